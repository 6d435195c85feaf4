#include "shell/platform/posix/frame.h"

#include <algorithm>
#include <cstdint>

#include "shell/platform/chars.h"
#include "shell/platform/term/sgr.h"
#include "shell/platform/term/width.h"

namespace plat::posix {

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
        buf_ += "\x1b[0m";
        shown_ = 7;
    }
}

void FrameWriter::emit_text(std::string_view utf8) {
    std::string run;  // UTF-8 of the current stretch of plain text
    auto put_run = [&] {
        if (run.empty()) return;
        ensure_attr();
        buf_ += cs_ == Charset::Gbk ? utf8_to_gb18030(run) : run;
        run.clear();
    };
    for (size_t i = 0; i < utf8.size();) {
        char c = utf8[i];
        if (c == '\n') {
            put_run();
            // Old text right of the new line; at an exact wrap the cursor
            // sits on the last character, which must stay.
            if (framing_ && !(col_ > 0 && col_ % width_ == 0)) {
                default_ground();
                buf_ += "\x1b[K";
            }
            buf_ += '\n';
            col_ = 0;
            ++i;
            continue;
        }
        size_t start = i;
        std::uint32_t cp = next_code_point(utf8, i);
        if (cp == '\t') {
            // Spaces to the next stop: what the terminal would show, without
            // handing it a control character.
            int n = 8 - col_ % 8;
            run.append(static_cast<size_t>(n), ' ');
            col_ += n;
        } else if (cp < 0x20 || (cp >= 0x7f && cp < 0xa0)) {
            // Text from a file or from typing is never a terminal command:
            // every other C0 control, DEL and C1 shows as U+FFFD, like a cut
            // character. The game's own escapes never pass this way.
            run += "\xef\xbf\xbd";
            col_ += 1;
        } else {
            col_ += keys::columns(cp);
            run.append(utf8.substr(start, i - start));
        }
    }
    put_run();
}

void FrameWriter::write(std::string_view gbk) {
    std::string utf8;
    dec_.feed(gbk, utf8);
    emit_text(utf8);
}

void FrameWriter::set_attr(int attr) {
    // A character cut before a colour change must not swallow the next one.
    if (dec_.pending()) {
        std::string utf8;
        dec_.finish(utf8);
        emit_text(utf8);
    }
    attr_ = attr & 0xff;
}

void FrameWriter::clear(int width) {
    if (dec_.pending()) {
        std::string dropped;
        dec_.finish(dropped);  // about to be cleared anyway
    }
    frame_.clear();
    frame_mark_ = buf_.size();
    frame_attr_ = shown_;
    if (!framing_ && sync_) {
        buf_ += "\x1b[?2026h";
        sync_open_ = true;
    }
    buf_ += "\x1b[H";
    framing_ = true;
    col_ = 0;
    echoed_ = false;
    width_ = width;
}

void FrameWriter::end_frame() {
    if (framing_) {
        default_ground();
        buf_ += "\x1b[J";
        framing_ = false;
    }
    if (sync_open_) {
        buf_ += "\x1b[?2026l";
        sync_open_ = false;
    }
}

void FrameWriter::cursor(bool visible) {
    if (cursor_ == static_cast<int>(visible)) return;
    buf_ += visible ? "\x1b[?25h" : "\x1b[?25l";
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
    std::string again = "\x1b[0m\x1b[H\x1b[J";
    if (frame_attr_ != 7) again += sgr(frame_attr_);
    return again + frame_;
}

void FrameWriter::restore(const Saved& s) {
    shown_ = s.shown;
    attr_ = s.attr;
    col_ = s.col;
    cursor(s.cursor != 0);  // never set: the terminal showed it
}

}  // namespace plat::posix
