// The frame writer: game text (GBK) and attributes in, the bytes a terminal
// needs out, built up in a buffer and handed over whole at each flush
// point. No I/O of its own, so its output is tested as bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "shell/platform/interactive/text.h"
#include "shell/platform/term/keys.h"

namespace plat::tty {

class FrameWriter : private TextSink {
public:
    // How a clear reaches the terminal. Overwrite turns it into cursor-home,
    // each following line ended by erase-to-end, the frame by erase-below, so
    // nothing flickers; Erase clears the screen and its scrollback (the
    // page's terminal, which draws nothing half-way).
    enum class Clear { Overwrite, Erase };
    explicit FrameWriter(keys::Charset cs, Clear clear = Clear::Overwrite) : cs_(cs), clear_(clear) {}

    // The terminal brackets frames in synchronized output.
    void set_sync(bool on) { sync_ = on; }
    // The terminal's width, for telling an exact wrap from a line break.
    void set_width(int cols) { width_ = cols; }

    // Game text, through the output rule of text.h.
    void write(std::string_view gbk);
    // The attribute for what is written next; sent only when it changes
    // what the terminal shows.
    void set_attr(int attr);
    // Sends the attribute now, text or not (a line read's echo is in it).
    void ensure_attr();
    // A clear, on a terminal `width` columns wide now.
    void clear(int width);
    void cursor(bool visible);
    // Escape sequences of the backend's own (cursor moves), as they are.
    void raw(std::string_view bytes) { buf_ += bytes; }

    // The bytes built since the last take, with the frame ended; empty
    // when there are none.
    std::string take();
    // Bytes the backend sent past the buffer (a typed line's echo): part
    // of what the frame shows.
    void sent(std::string_view bytes) { frame_.append(bytes); }
    // The bytes that draw the frame again, from its clear, on a blank
    // screen: after the window was too small to show it.
    std::string redraw() const;

    // Where the cursor is, as far as the text went: its column, and
    // whether typed text was echoed since the last line break.
    int col() const { return text_.col(); }
    void set_col(int col) { text_.set_col(col); }
    bool echoed() const { return echoed_; }
    void set_echoed(bool e) { echoed_ = e; }
    bool fresh_line() const { return col() == 0 && !echoed_; }

    // What a message box drawn over the page changes and must give back.
    struct Saved {
        int attr, shown, cursor, col;
    };
    Saved save() const { return {attr_, shown_, cursor_, col()}; }
    // After the terminal's own cursor restore (ESC 8), which restored the
    // colours as well.
    void restore(const Saved& s);

private:
    void text(std::string_view utf8) override;
    void line_break(int col) override;
    void default_ground();
    void end_frame();

    keys::Charset cs_;
    Clear clear_;
    TextFilter text_;
    std::string buf_;
    bool sync_ = false;
    bool sync_open_ = false;
    bool framing_ = false;  // a clear became cursor-home; old text is still below
    int attr_ = 7;
    int shown_ = 7;
    int cursor_ = -1;  // unknown
    int width_ = 80;
    bool echoed_ = false;         // typed text shown since the last line break
    std::string frame_;           // what the terminal got since the last clear
    std::size_t frame_mark_ = 0;  // where the current frame starts in buf_
    int frame_attr_ = 7;          // the colour shown when it started
};

}  // namespace plat::tty
