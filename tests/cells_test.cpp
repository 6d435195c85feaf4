// The Windows console's cells (src/shell/platform/frontend/wincon/cells.*): the
// game's text laid out as a terminal lays it out, each wide character in
// two cells of its own. Pure code: tested on every build.
#include <string>

#include <gtest/gtest.h>

#include "shell/platform/frontend/wincon/cells.h"

namespace {

using plat::win::Grid;
using plat::win::LEADING;
using plat::win::TRAILING;

// A row as text: a wide character's right half shows as '>' and a cell
// never written as '.', so every column can be seen.
std::u16string row(const Grid& g, int r) {
    std::u16string out;
    for (int c = 0; c < g.width(); ++c) {
        const auto& cell = g.at(r, c);
        out += !cell.set ? u'.' : (cell.attr & TRAILING) ? u'>' : cell.ch;
    }
    return out;
}

TEST(Cells, WideCharactersTakeTwoCellsOfTheirOwn) {
    // Level 1's map: "墙" and "  " are two columns each, as in a terminal.
    Grid g(12, 0, 7);
    g.write(u"墙墙  我  墙\n墙    门", 10);
    EXPECT_EQ(row(g, 0), u"墙>墙>  我>  墙>");
    EXPECT_EQ(row(g, 1), u"墙>    门>....");
    EXPECT_EQ(g.at(0, 0).attr, 10 | LEADING);
    EXPECT_EQ(g.at(0, 1).attr, 10 | TRAILING);
    EXPECT_EQ(g.at(0, 1).ch, u' ');
    EXPECT_EQ(g.at(0, 4).attr, 10);
    // "我" one cell further on: the rest of the row stays where it was.
    Grid moved(12, 0, 7);
    moved.write(u"墙墙    我墙>", 7);
    EXPECT_EQ(row(moved, 0).substr(8, 2), u"我>");
    EXPECT_EQ(row(moved, 0).substr(10, 2), u"墙>");
    EXPECT_EQ(g.cursor_row(), 1);
    EXPECT_EQ(g.cursor_col(), 8);
}

TEST(Cells, ControlsMoveTheCursorAsTheConsoleDoes) {
    struct Case {
        const char* what;
        std::u16string text;
        std::u16string first_row;
        int row, col;
    };
    const Case cases[] = {
        {"carriage return overwrites", u"abcd\rX", u"Xbcd....", 0, 1},
        {"backspace over a wide character, as the line editor erases it", u"ab张\b\b  \b\b", u"ab  ....", 0, 2},
        {"backspace stops at the row's start", u"\b\bab", u"ab......", 0, 2},
        {"backspace from the second column", u"a\bX", u"X.......", 0, 1},
        {"line feed", u"ab\ncd", u"ab......", 1, 2},
        {"tab to the next multiple of eight", u"a\tb", u"a       ", 1, 1},
        {"bell and other controls draw nothing", u"a\a\x01" u"b", u"ab......", 0, 2},
        {"the last column written: the next row starts with the next character", u"abcdefgh", u"abcdefgh", 1, 0},
        {"a full row and a line feed leave no empty row", u"abcdefgh\nX", u"abcdefgh", 1, 1},
        {"a carriage return after a full row stays on it", u"abcdefgh\rX", u"Xbcdefgh", 0, 1},
        {"a wide character that does not fit the row's end starts the next", u"abcdefg张", u"abcdefg.", 1, 2},
        {"beyond 16 bits: a replacement character in its two columns", u"a\U0001F600b", u"a\uFFFD b....", 0, 4},
        {"a lone surrogate is dropped", u"a\xD800" u"b", u"ab......", 0, 2},
        {"the last low surrogate", u"a\U000203FFb", u"a\uFFFD b....", 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Grid g(8, 0, 7);
        g.write(c.text, 7);
        EXPECT_EQ(row(g, 0), c.first_row);
        EXPECT_EQ(g.cursor_row(), c.row);
        EXPECT_EQ(g.cursor_col(), c.col);
    }
}

TEST(Cells, WritingFromTheCursorTouchesOnlyWhatItWrites) {
    Grid g(9, 6, 7);
    g.write(u"张三", 14);
    EXPECT_EQ(row(g, 0), u"......张>.");
    EXPECT_EQ(row(g, 1), u"三>.......");
    EXPECT_EQ(g.written(0), std::make_pair(6, 7));
    EXPECT_EQ(g.written(1), std::make_pair(0, 1));
    EXPECT_EQ(g.rows(), 2);
    Grid full(4, 0, 7);
    full.write(u"abcd", 7);
    EXPECT_EQ(full.written(0), std::make_pair(0, 3));
    // A cursor given past the row's end stands on its last column.
    Grid past(4, 9, 7);
    past.write(u"x", 7);
    EXPECT_EQ(row(past, 0), u"...x");
    Grid narrow(0, 0, 7);
    EXPECT_EQ(narrow.width(), 1);
    Grid two(2, 0, 7);
    two.write(u"张", 7);
    EXPECT_EQ(row(two, 0), u"张>") << "a wide character fits a row of two";
    Grid none(10, 3, 7);
    EXPECT_EQ(none.written(0), std::make_pair(-1, -1));
    EXPECT_EQ(none.at(0, 0).attr, 7);
    // Attributes of the caller never carry half flags into a narrow cell.
    Grid flags(4, 0, 7);
    flags.write(u"a", 7 | TRAILING);
    EXPECT_EQ(flags.at(0, 0).attr, 7);
}

}  // namespace
