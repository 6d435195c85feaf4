// The message box drawn on a terminal, as a pure layout: which text goes
// where in which colour. The console only moves the cursor and writes the
// spans, so the layout is tested without a terminal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat::box {

// Text in one attribute (console attribute numbers, GBK text).
struct Span {
    int attr;
    std::string gbk;
};

// One row of the box: its screen position (1-based) and its spans, which
// together are the box's width (only a caption too long for the screen
// runs past it).
struct Row {
    int row;
    int col;
    std::vector<Span> spans;
};

inline constexpr int BODY = 0xF0;     // black on white
inline constexpr int CAPTION = 0x1F;  // white on blue, as the button
inline constexpr int MARK = 0xFC;     // the red (X) beside the text

// A box with a caption bar, the text beside an (X) mark, wrapped to fit,
// and one OK button, centred on a screen of `cols` x `rows`. Never wider
// than the screen allows for a readable box; never above row 1 or left of
// column 1.
std::vector<Row> layout(std::string_view caption_gbk, std::string_view text_gbk, int cols, int rows);

}  // namespace plat::box
