/*
 * Wraps the clock, write and window-size system calls so that callers need not handle interrupted
 * or partial writes themselves.
 */
#include "shell/platform/frontend/terminal/io.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace plat::posix {

std::int64_t now_ns() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void write_all(int fd, std::string_view s) {
    while (!s.empty()) {
        ssize_t n = ::write(fd, s.data(), s.size());
        if (n > 0) {
            s.remove_prefix(static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            // Waits at most 100 ms for room, then the loop tries the write again whatever poll
            // returned.
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, 100);
        } else {
            // Any other error, or a write of nothing, ends the attempt.
            return;
        }
    }
}

bool window_size(int fd, int& cols, int& rows) {
    winsize ws{};
    if (ioctl(fd, TIOCGWINSZ, &ws) != 0) return false;
    cols = ws.ws_col;
    rows = ws.ws_row;
    return true;
}

}  // namespace plat::posix
