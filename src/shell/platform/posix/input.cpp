/*
 * Waits with ppoll on the terminal and a resize descriptor together, and feeds the bytes read to
 * the shared parser, stamped in milliseconds. pump drains what is pending and then settles
 * timeouts, while wait_any handles one wakeup and settles none. Both read through read_some, which
 * sets eof_ for good.
 */
#include "shell/platform/posix/input.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>

#include "shell/platform/posix/io.h"
#include "shell/platform/posix/signals.h"

namespace plat::posix {

std::int64_t InputPump::wake_time(std::int64_t until) const {
    // The parser counts in milliseconds, the pump in nanoseconds: a deadline of 250 becomes
    // 250000000.
    if (auto d = parser_.deadline()) return std::min(until, *d * MS);
    return until;
}

InputPump::Read InputPump::read_some(std::vector<keys::Event>* raw) {
    char b[4096];
    ssize_t n = ::read(fd_, b, sizeof b);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return Again;
    if (n <= 0) {
        eof_ = true;
        return End;
    }
    std::int64_t ms = now_ns() / MS;
    std::string_view bytes(b, static_cast<size_t>(n));
    if (raw) parser_.decoder().add(bytes, ms, *raw);
    else parser_.add(bytes, ms);
    return Got;
}

bool InputPump::pump(std::int64_t until, std::vector<keys::Event>* raw, const std::function<void()>& on_resize) {
    if (eof_) return false;
    for (;;) {
        std::int64_t left = std::max<std::int64_t>(0, until - now_ns());
        pollfd p[2] = {{fd_, POLLIN, 0}, {resize_fd(), POLLIN, 0}};
        int r;
        if (until == NEVER) {
            r = ppoll(p, 2, nullptr, nullptr);
        } else {
            timespec ts{static_cast<time_t>(left / 1000000000), static_cast<long>(left % 1000000000)};
            r = ppoll(p, 2, &ts, nullptr);
        }
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        if (p[1].revents & POLLIN) {
            if (take_resize() && on_resize) on_resize();
            // The callback may itself read through wait_any and meet the end there.
            if (eof_) return false;
            until = 0;  // the wait is over: take what is there, then the caller looks again
            continue;
        }
        Read got = read_some(raw);
        if (got == End) return false;
        if (got == Again) continue;
        until = 0;  // take whatever else is already there, then stop
    }
    // Only after the drain, so an ESC whose remaining bytes were already waiting is not settled as
    // a lone key.
    if (raw) parser_.decoder().timeout(now_ns() / MS, *raw);
    else parser_.timeout(now_ns() / MS);
    return true;
}

bool InputPump::wait_any() {
    for (;;) {
        // ppoll skips a negative descriptor; an ended terminal left in could wake every call at
        // once.
        pollfd p[2] = {{eof_ ? -1 : fd_, POLLIN, 0}, {resize_fd(), POLLIN, 0}};
        if (p[0].fd < 0 && p[1].fd < 0) return false;  // nothing could ever change
        int r = ppoll(p, 2, nullptr, nullptr);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return false;
        take_resize();
        // Hangup and error also lead to a read, which is what finds the end.
        if (!eof_ && (p[0].revents & (POLLIN | POLLHUP | POLLERR))) return read_some(nullptr) != End;
        return true;
    }
}

}  // namespace plat::posix
