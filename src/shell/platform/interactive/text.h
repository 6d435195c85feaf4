// The output rule every interactive console keeps: game text (GBK, written
// in pieces) becomes clean UTF-8. A character cut across two writes is
// joined; one cut before a colour change or a clear is U+FFFD. Text from a
// file or from typing is never a command to the screen: a tab becomes
// spaces to the next stop, every other C0 control, DEL and C1 shows as
// U+FFFD; only the line feed passes, as a line break.
#pragma once

#include <string>
#include <string_view>

#include "shell/platform/gbk.h"

namespace plat::tty {

// Where clean text goes: plain UTF-8 with no control character, and the
// line breaks between (with the column the line had reached).
class TextSink {
public:
    virtual void text(std::string_view utf8) = 0;
    virtual void line_break(int col) = 0;

protected:
    ~TextSink() = default;
};

class TextFilter {
public:
    void write(std::string_view gbk, TextSink& out);
    // A colour change follows: a pending half character is shown as U+FFFD
    // now, so it never swallows the next character.
    void settle(TextSink& out);
    // The screen is cleared: a pending half character goes with it.
    void drop();

    // Columns since the last line break, as the text went.
    int col() const { return col_; }
    void set_col(int col) { col_ = col; }

private:
    void emit(std::string_view utf8, TextSink& out);

    GbkDecoder dec_;
    int col_ = 0;
};

}  // namespace plat::tty
