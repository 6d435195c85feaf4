/*
 * Waits on the terminal and the resize pipe together and passes what it reads to the decoder with
 * its arrival time. The first input or resize sets the deadline to 0, so the same loop then drains
 * what is left without waiting. The end of input is remembered, and later calls return false at
 * once.
 */
#include "shell/platform/frontend/terminal/input.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "shell/platform/frontend/terminal/io.h"
#include "shell/platform/frontend/terminal/signals.h"

namespace plat::posix {

InputPump::Read InputPump::read_some(std::vector<keys::Event>& out) {
    char b[4096];
    ssize_t n = ::read(fd_, b, sizeof b);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return Again;
    if (n <= 0) {
        eof_ = true;
        return End;
    }
    dec_.add(std::string_view(b, static_cast<size_t>(n)), now_ns() / MS, out);
    return Got;
}

bool InputPump::pump(std::int64_t until, std::vector<keys::Event>& out, bool& resized) {
    if (eof_) return false;
    // The decoder's deadline is in ms, until in ns; the earlier one ends the wait.
    if (auto d = dec_.deadline()) until = std::min(until, *d * MS);
    for (;;) {
        std::int64_t left = std::max<std::int64_t>(0, until - now_ns());
        // Without a resize pipe its descriptor is -1, which poll ignores.
        pollfd p[2] = {{fd_, POLLIN, 0}, {resize_fd(), POLLIN, 0}};
        int r;
        if (until == NEVER) {
            r = ppoll(p, 2, nullptr, nullptr);
        } else {
            // 1.5 s is 1500000000 ns and splits into 1 s and 500000000 ns.
            timespec ts{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
            r = ppoll(p, 2, &ts, nullptr);
        }
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        if (p[1].revents & POLLIN) {
            if (take_resize()) resized = true;
            until = 0;  // the wait is over: take what is there, then the caller looks again
            continue;
        }
        Read got = read_some(out);
        if (got == End) return false;
        if (got == Again) continue;
        until = 0;  // take whatever else is already there, then stop
    }
    dec_.timeout(now_ns() / MS, out);
    return true;
}

}  // namespace plat::posix
