// The screen on the Windows console: the game's runs (runs.h) drawn with
// the console's own attributes, each new frame into the buffer not on view
// and then put on view whole, so no half-drawn frame is ever seen.
#pragma once

#include <windows.h>

#include <string_view>
#include <vector>

#include "shell/platform/interactive/backend.h"
#include "shell/platform/frontend/wincon/draw.h"
#include "shell/platform/frontend/wincon/runs.h"

namespace plat::win {

class WinScreen final : public tty::Screen {
public:
    explicit WinScreen(HANDLE out);

    void write(std::string_view gbk) override { runs_.write(gbk); }
    void set_attr(int attr) override { runs_.set_attr(attr); }
    void clear(int cols) override;
    void cursor(bool visible) override;
    void flush() override;
    void begin_line() override { flush(); }
    void echo(std::string_view typed) override;
    void end_line() override {}
    void too_small(std::string_view gbk) override;
    void fits(int cols, bool after_too_small) override;

    // The buffer on view now.
    HANDLE active() const { return screens_[active_].h; }
    // On the way out the player's own buffer comes back on view, showing
    // the game's last screen (a stop's message must stay readable).
    void keep_last_frame();

private:
    void draw(const std::vector<Run>& runs);
    void put(Buffer& b, const std::vector<Run>& runs);
    void blank(Buffer& b);
    Buffer* back_buffer();

    HANDLE out_;
    Buffer screens_[2];  // the player's own buffer, and one of ours
    int active_ = 0;
    TextRuns runs_;
    bool visible_ = true;
};

}  // namespace plat::win
