// The input pump: reads what the terminal sends, timestamps it on arrival
// and decodes it into key events, waking also for window resizes.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/platform/term/decoder.h"

namespace plat::posix {

class InputPump {
public:
    InputPump(int fd, keys::Charset cs) : fd_(fd), dec_(cs) {}

    // Reads everything pending, waiting until `until` (monotonic ns, or
    // NEVER) for the first byte, or earlier when the decoder must settle a
    // pending sequence (a lone ESC); then settles what has timed out. A
    // resize sets `resized` and ends the wait. False once the terminal is
    // gone.
    bool pump(std::int64_t until, std::vector<keys::Event>& out, bool& resized);

    bool eof() const { return eof_; }

private:
    // One read of what is there.
    enum Read { Got, Again, End };
    Read read_some(std::vector<keys::Event>& out);

    int fd_;
    keys::Decoder dec_;
    bool eof_ = false;
};

}  // namespace plat::posix
