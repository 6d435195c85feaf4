// The input pump: reads what the terminal sends, timestamps it on arrival
// and feeds the key parser, waking also for window resizes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "shell/platform/term/keyboard.h"

namespace plat::posix {

class InputPump {
public:
    InputPump(int fd, keys::KeyParser& parser) : fd_(fd), parser_(parser) {}

    // Reads everything pending, waiting until `until` (monotonic ns, or
    // NEVER) for the first byte; then settles what has timed out (a lone
    // ESC). Events go to `raw` when given (a line read), else into the
    // keyboard. A resize calls `on_resize` and ends the wait. False once the
    // terminal is gone.
    bool pump(std::int64_t until, std::vector<keys::Event>* raw, const std::function<void()>& on_resize);

    // Waits, with no timeout, for input or a resize. Input goes into the
    // keyboard. False when the terminal is gone or nothing can ever come.
    bool wait_any();

    // `until`, or earlier when the parser must settle a pending sequence.
    std::int64_t wake_time(std::int64_t until) const;

    bool eof() const { return eof_; }

private:
    // One read of what is there.
    enum Read { Got, Again, End };
    Read read_some(std::vector<keys::Event>* raw);

    int fd_;
    keys::KeyParser& parser_;
    bool eof_ = false;
};

}  // namespace plat::posix
