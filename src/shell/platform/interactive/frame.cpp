#include "shell/platform/interactive/frame.h"

#include "shell/platform/gbk.h"
#include "shell/platform/term/protocol.h"
#include "shell/platform/term/sgr.h"

namespace plat::tty {

namespace {

using keys::Charset;

constexpr std::size_t MAX_FRAME = 1 << 20;  // bytes kept for a redraw

}  // namespace

void FrameWriter::ensure_attr() {
    if (attr_ != shown_) {
        buf_ += sgr(attr_);
        shown_ = attr_;
    }
}

// Erasing paints the current ground colour; a real clear leaves the default.
void FrameWriter::default_ground() {
    if ((shown_ >> 4) != 0) {
        buf_ += term::ATTRS_RESET;
        shown_ = 7;
    }
}

void FrameWriter::text(std::string_view utf8) {
    ensure_attr();
    if (cs_ == Charset::Gbk) buf_ += utf8_to_gb18030(utf8);
    else buf_ += utf8;
}

void FrameWriter::line_break(int col) {
    // Old text right of the new line; at an exact wrap the cursor sits on
    // the last character, which must stay.
    if (framing_ && !(col > 0 && col % width_ == 0)) {
        default_ground();
        buf_ += term::ERASE_LINE_RIGHT;
    }
    buf_ += '\n';
}

void FrameWriter::write(std::string_view gbk) { text_.write(gbk, *this); }

void FrameWriter::set_attr(int attr) {
    text_.settle(*this);
    attr_ = attr & 0xff;
}

void FrameWriter::clear(int width) {
    text_.drop();  // about to be cleared anyway
    frame_.clear();
    frame_mark_ = buf_.size();
    frame_attr_ = shown_;
    if (clear_ == Clear::Erase) {
        // A cleared screen shows the default ground, whatever the colour.
        buf_ += std::string(term::ATTRS_RESET) + term::HOME + term::ERASE_SCREEN + term::ERASE_SCROLLBACK;
        shown_ = 7;
    } else {
        if (!framing_ && sync_) {
            buf_ += term::SYNC_BEGIN;
            sync_open_ = true;
        }
        buf_ += term::HOME;
        framing_ = true;
    }
    text_.set_col(0);
    echoed_ = false;
    width_ = width;
}

void FrameWriter::end_frame() {
    if (framing_) {
        default_ground();
        buf_ += term::ERASE_BELOW;
        framing_ = false;
    }
    if (sync_open_) {
        buf_ += term::SYNC_END;
        sync_open_ = false;
    }
}

void FrameWriter::cursor(bool visible) {
    if (cursor_ == static_cast<int>(visible)) return;
    buf_ += visible ? term::CURSOR_SHOW : term::CURSOR_HIDE;
    cursor_ = visible;
}

std::string FrameWriter::take() {
    end_frame();
    if (buf_.empty()) return {};
    frame_.append(buf_, frame_mark_);
    frame_mark_ = 0;
    if (frame_.size() > MAX_FRAME) {
        // A screen that never clears (a long console session): a redraw
        // starts from here, in the colour shown now.
        frame_.clear();
        frame_attr_ = shown_;
    }
    std::string out;
    out.swap(buf_);
    return out;
}

std::string FrameWriter::redraw() const {
    std::string again = std::string(term::ATTRS_RESET) + term::HOME + term::ERASE_BELOW;
    if (frame_attr_ != 7) again += sgr(frame_attr_);
    return again + frame_;
}

void FrameWriter::restore(const Saved& s) {
    shown_ = s.shown;
    attr_ = s.attr;
    text_.set_col(s.col);
    cursor(s.cursor != 0);  // never set: the terminal showed it
}

}  // namespace plat::tty
