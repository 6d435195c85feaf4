// The maker's web site and the update check's answer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dd {

// The maker's web site: DOUDING_SITE or the built-in address.
std::string site_base();

// True for "http(s)://host" with an optional ":port" and an optional final
// "/", and nothing else: no user, path, query or fragment.
bool site_ok(std::string_view base);

// The first line of a file read in text mode: up to the first line break,
// without it and without a carriage return just before it.
std::string first_line(std::string_view bytes);

}  // namespace dd
