#include "shell/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace dd {

bool write_whole(const std::string& path, std::string_view bytes) {
    std::vector<char> tmp(path.begin(), path.end());
    for (char c : std::string_view(".tmpXXXXXX")) tmp.push_back(c);
    tmp.push_back('\0');
    int fd = mkstemp(tmp.data());
    if (fd < 0) return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<size_t>(n);
    }
    // Files the game writes are ordinary files, readable like any other.
    if (ok) ok = fchmod(fd, 0644) == 0;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(tmp.data(), path.c_str()) != 0) ok = false;
    if (!ok) ::unlink(tmp.data());
    return ok;
}

}  // namespace dd
