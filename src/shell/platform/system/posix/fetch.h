// The POSIX fetch's client: its command line, for tests.
#pragma once

#include <string>
#include <vector>

namespace plat {

// The client's argument list for fetching `url` to standard output: quiet,
// bounded in time, no URL globbing, no configuration file.
std::vector<std::string> fetch_args(const std::string& url);

}  // namespace plat
