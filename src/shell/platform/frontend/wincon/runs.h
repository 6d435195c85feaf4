// What the game has written on the Windows console, as runs of text in one
// attribute: the output still to draw, and the whole frame since the last
// clear (drawn again after the window was too small). Pure: no console.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/platform/interactive/text.h"

namespace plat::win {

// Clean UTF-8 (interactive/text.h's output rule) in one console attribute.
struct Run {
    std::uint16_t attr;
    std::string utf8;
};

class TextRuns : private tty::TextSink {
public:
    void write(std::string_view gbk) { filter_.write(gbk, *this); }
    void set_attr(int attr);
    // The screen is cleared: the next draw is a new frame.
    void clear();
    std::uint16_t attr() const { return attr_; }

    // A clear is pending: draw frame() on a blank screen, else pending().
    bool framing() const { return framing_; }
    const std::vector<Run>& pending() const { return pending_; }
    const std::vector<Run>& frame() const { return frame_; }
    // What was pending has been drawn.
    void drawn();

    // Bytes kept for a redraw at most: a long screen's oldest text goes first.
    static constexpr std::size_t MAX_FRAME = 1 << 16;

private:
    void text(std::string_view utf8) override;
    void line_break(int) override { text("\n"); }

    tty::TextFilter filter_;
    std::vector<Run> pending_;
    std::vector<Run> frame_;
    std::size_t frame_size_ = 0;
    std::uint16_t attr_ = 7;
    bool framing_ = false;
};

}  // namespace plat::win
