// The line editor for typed lines in raw mode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "shell/platform/term/keys.h"

namespace plat::keys {

// Minimal line editing on key events: typed characters are appended (and
// echoed), Backspace removes one whole character, Ctrl+U the whole line,
// Enter ends, Ctrl+D on an empty line is the end of input.
class LineEdit {
public:
    enum Result { More, Done, Eof, Interrupt };
    LineEdit(bool echo, Charset cs) : echo_(echo), cs_(cs) {}
    // Appends what the terminal must show to `echo_out`.
    Result apply(const Event& e, std::string& echo_out);
    const std::string& text() const { return text_; }

    static constexpr std::size_t MAX_BYTES = 4096;

private:
    void erase_last(std::string& echo_out);
    bool echo_;
    Charset cs_;
    std::string text_;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> chars_;  // bytes, columns
};

}  // namespace plat::keys
