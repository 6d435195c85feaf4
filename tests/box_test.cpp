// The terminal message box's layout, drawn into a grid of characters.
#include <string>
#include <vector>

#include "shell/platform/term/box.h"
#include "support/harness.h"

namespace {

using plat::box::Row;

// The screen as text, spaces where the box is not; `attrs` gets, for each
// box row, the attribute of each column in hex ("F" for 0xF0 and so on:
// the high digit only, B for body, C for caption/button, M for the mark).
std::vector<std::string> draw(const std::vector<Row>& rows, int cols, int height, std::vector<std::string>* attrs) {
    std::vector<std::string> screen(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(cols), '.'));
    for (const Row& r : rows) {
        std::string text, marks;
        for (const auto& s : r.spans) {
            std::string u = test::utf8(s.gbk);
            char m = s.attr == plat::box::BODY ? 'B' : s.attr == plat::box::MARK ? 'M' : 'C';
            // Wide characters take two columns: mark both.
            int w = 0;
            for (std::size_t i = 0; i < s.gbk.size(); i += static_cast<unsigned char>(s.gbk[i]) < 0x80 ? 1 : 2)
                w += static_cast<unsigned char>(s.gbk[i]) < 0x80 ? 1 : 2;
            text += u;
            marks += std::string(static_cast<std::size_t>(w), m);
        }
        if (attrs) attrs->push_back(marks);
        std::string& line = screen[static_cast<std::size_t>(r.row - 1)];
        line = line.substr(0, static_cast<std::size_t>(r.col - 1)) + text;
    }
    return screen;
}

TEST(MessageBox, CentredWithMarkTextAndButton) {
    auto rows = plat::box::layout(test::gbk("敬请期待"), test::gbk("该功能暂未实现,敬请期待!"), 40, 12);
    std::vector<std::string> attrs;
    auto screen = draw(rows, 40, 12, &attrs);
    const std::vector<std::string> want = {
        "........................................",
        "........................................",
        "..... 敬请期待                     ",
        ".....                              ",
        "..... (X) 该功能暂未实现,敬请期待! ",
        ".....                              ",
        ".....           [ 确定 ]           ",
        ".....                              ",
        "........................................",
        "........................................",
        "........................................",
        "........................................",
    };
    EXPECT_EQ(screen, want);
    EXPECT_EQ(attrs[0], std::string(30, 'C'));
    EXPECT_EQ(attrs[2], "BMMM" + std::string(26, 'B'));
    // Every row is the box's width.
    for (const auto& a : attrs) EXPECT_EQ(a.size(), 30u);
    EXPECT_EQ(attrs[4], std::string(11, 'B') + std::string(8, 'C') + std::string(11, 'B'));
}

TEST(MessageBox, LongTextWrapsToTheScreenWithoutCuttingACharacter) {
    // 20 wide characters on a 30-column screen: the box takes 24 columns,
    // the text 20 of them, so ten characters a line.
    std::string text;
    for (int i = 0; i < 20; ++i) text += "豆";
    auto rows = plat::box::layout("t", test::gbk(text), 30, 24);
    ASSERT_EQ(rows.size(), 7u);  // caption, blank, two lines, blank, button, blank
    auto screen = draw(rows, 30, 24, nullptr);
    EXPECT_EQ(screen[rows[2].row - 1], ".. (X) 豆豆豆豆豆豆豆豆豆豆 ");
    EXPECT_EQ(screen[rows[3].row - 1], "..     豆豆豆豆豆豆豆豆豆豆 ");
    for (const Row& r : rows) EXPECT_EQ(r.col, 3);
}

TEST(MessageBox, TinyScreenKeepsTheBoxOnIt) {
    struct Case {
        int cols, rows;
    } cases[] = {{10, 3}, {1, 1}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
        auto rows = plat::box::layout("t", "x\ny", c.cols, c.rows);
        ASSERT_FALSE(rows.empty());
        EXPECT_GE(rows.front().row, 1);
        for (const Row& r : rows) EXPECT_GE(r.col, 1);
    }
}

}  // namespace
