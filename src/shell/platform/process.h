// Fetching a file from the web: the update check's one use of the network.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace plat {

enum class FetchResult {
    Done,       // the server answered; its body (an error page, or empty,
                // as it may be) is in the file
    Failed,     // no answer, a bad address, a timeout: the file is empty
    Cancelled,  // `cancelled` said stop; the fetch was ended at once
};

// Fetches `url` (http or https only) and writes the body to `to`, which is
// created or truncated first, so a failed fetch leaves an empty file and
// never the previous one. Takes a few seconds at most on a dead network.
// While it waits it calls `cancelled` about every 20 ms; when that returns
// true the transfer (a child process, if the backend uses one) is ended and
// reaped, and Cancelled comes back within one more interval. Nothing of the
// transfer reads the player's keys or writes on the game's screen. The URL
// never passes through a shell.
FetchResult fetch_url(const std::string& url, const std::filesystem::path& to,
                      const std::function<bool()>& cancelled);

}  // namespace plat
