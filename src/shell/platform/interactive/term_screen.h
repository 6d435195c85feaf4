// The screen of a terminal that takes escape sequences (a POSIX terminal,
// the page's xterm.js): the frame writer's bytes handed to the system whole
// at each flush point.
#pragma once

#include <string_view>
#include <vector>

#include "shell/platform/interactive/backend.h"
#include "shell/platform/interactive/frame.h"

namespace plat::tty {

// Where a terminal screen's bytes go.
class TermOut {
public:
    // Writes bytes now; `fresh_line` tells whether the cursor is then at
    // the start of a line with nothing typed on it.
    virtual void send(std::string_view bytes, bool fresh_line) = 0;
    // A clear was asked for (the page times its frames from there).
    virtual void cleared() {}

protected:
    ~TermOut() = default;
};

class TermScreen final : public Screen {
public:
    TermScreen(TermOut& out, keys::Charset cs, FrameWriter::Clear clear) : out_(out), cs_(cs), frame_(cs, clear) {}

    FrameWriter& frame() { return frame_; }
    bool fresh_line() const { return frame_.fresh_line(); }

    void write(std::string_view gbk) override { frame_.write(gbk); }
    void set_attr(int attr) override { frame_.set_attr(attr); }
    void clear(int cols) override;
    void cursor(bool visible) override { frame_.cursor(visible); }
    void flush() override;
    void begin_line() override;
    void echo(std::string_view typed) override;
    void end_line() override;
    void too_small(std::string_view gbk) override;
    void fits(int cols, bool after_too_small) override;
    void show_box(const std::vector<box::Row>& rows) override;
    void hide_box() override;

private:
    TermOut& out_;
    keys::Charset cs_;
    FrameWriter frame_;
    FrameWriter::Saved saved_{};
};

}  // namespace plat::tty
