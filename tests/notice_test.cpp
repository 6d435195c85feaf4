/*
 * Tests the notice pages at three depths: the layout of a text into colour, title and text pieces,
 * the reading of the page files, and the whole screen driven by scripted keys. Layout cases
 * compare piece lists directly, while screen cases cut the transcript at its clears and look at
 * what each screen shows. The files hold GBK bytes and the transcript is UTF-8, so expectations
 * are converted where the two meet. The last part holds the shipped files to the rules that
 * byte-wise markup needs.
 */
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "screens/notice_render.h"
#include "screens/screens.h"
#include "support/os.h"
#include "shell/platform/forward.h"
#include "support/harness.h"

namespace dd {
// Readable pieces in failure messages.
void PrintTo(const NoticePiece& p, std::ostream* os) {
    // GoogleTest finds this function by argument-dependent lookup, so it has to stand in the
    // namespace of the piece.
    switch (p.kind) {
        case NoticePiece::Kind::attr: *os << "colour " << p.attr; break;
        case NoticePiece::Kind::logo: *os << "logo"; break;
        // The bytes are GBK and are converted to be readable; the count is of the raw bytes, which
        // helps with long runs of spaces.
        case NoticePiece::Kind::text: *os << "text \"" << test::utf8(p.text) << "\" (" << p.text.size() << " bytes)"; break;
    }
}
}  // namespace dd

namespace {

using dd::NoticePiece;
using Pieces = std::vector<NoticePiece>;

NoticePiece c(int a) { return NoticePiece::colour(a); }
NoticePiece tx(std::string s) { return NoticePiece::bytes(std::move(s)); }
NoticePiece logo() { return NoticePiece::title(); }
std::string sp(int n) { return std::string(n, ' '); }

const std::string kHead = "0123456789abcdefg";  // exactly the 17 head bytes

struct RenderCase {
    const char* name;
    std::string text;
    Pieces want;
};

class RenderNotice : public ::testing::TestWithParam<RenderCase> {};

TEST_P(RenderNotice, LaysOutHeadAndBody) {
    // The lists must match piece for piece, so neighbouring text has to arrive merged: "Dx" in the
    // body is one piece of 54 spaces and x, not two. Only a colour change or a title line splits
    // text.
    EXPECT_EQ(dd::render_notice(GetParam().text), GetParam().want);
}

// 丏 (81 44), 丒 (81 45) and 丩 (81 4C) end in the bytes of D, E and L.
INSTANTIATE_TEST_SUITE_P(, RenderNotice, ::testing::Values(
    RenderCase{"empty", "", {c(9), tx("\n"), c(7)}},
    RenderCase{"short_file_is_all_head", "abc\n", {c(9), tx("abc\n\n"), c(7)}},
    RenderCase{"head_shows_markup_bytes_as_they_are", "a L D E\n", {c(9), tx("a L D E\n\n"), c(7)}},
    RenderCase{"exactly_the_head", kHead, {c(9), tx(kHead + "\n"), c(7)}},
    RenderCase{"plain_body", kHead + "xyz\n", {c(9), tx(kHead + "\n"), c(7), tx("xyz\n")}},
    RenderCase{"space_breaks_the_line", kHead + "a b", {c(9), tx(kHead + "\n"), c(7), tx("a\nb")}},
    RenderCase{"L_draws_the_title_line", kHead + "aLb", {c(9), tx(kHead + "\n"), c(7), tx("a"), logo(), tx("b")}},
    RenderCase{"two_title_lines", kHead + "LL", {c(9), tx(kHead + "\n"), c(7), logo(), logo()}},
    RenderCase{"D_indents_54", kHead + "Dx", {c(9), tx(kHead + "\n"), c(7), tx(sp(54) + "x")}},
    RenderCase{"E_indents_49", kHead + "Ex", {c(9), tx(kHead + "\n"), c(7), tx(sp(49) + "x")}},
    RenderCase{"lower_case_is_no_markup", kHead + "lde", {c(9), tx(kHead + "\n"), c(7), tx("lde")}},
    RenderCase{"all_markup_together", kHead + "L\nD E\n", {c(9), tx(kHead + "\n"), c(7), logo(), tx("\n" + sp(54) + "\n" + sp(49) + "\n")}},
    RenderCase{"head_cut_inside_a_character",
               std::string(16, 'a') + "\xD6\xD0x",  // 中 straddles bytes 16 and 17
               {c(9), tx(std::string(16, 'a') + "\xD6\n"), c(7), tx("\xD0x")}},
    RenderCase{"second_byte_D_is_cut", kHead + "\x81\x44" "a", {c(9), tx(kHead + "\n"), c(7), tx("\x81" + sp(54) + "a")}},
    RenderCase{"second_byte_E_is_cut", kHead + "\x81\x45", {c(9), tx(kHead + "\n"), c(7), tx("\x81" + sp(49))}},
    RenderCase{"second_byte_L_is_cut", kHead + "\x81\x4C" "a", {c(9), tx(kHead + "\n"), c(7), tx("\x81"), logo(), tx("a")}},
    RenderCase{"other_characters_pass_whole", kHead + "\xD6\xD0\xCE\xC4", {c(9), tx(kHead + "\n"), c(7), tx("\xD6\xD0\xCE\xC4")}}),
    [](const auto& info) { return std::string(info.param.name); });

// Reading the files.

class NoticeFiles : public test::GameTest {};

TEST_F(NoticeFiles, ReadsLinesEachEndedByALineBreak) {
    struct Case {
        const char* name;
        std::string file;
        std::string text;
    };
    const Case cases[] = {
        {"no final line break", "abc", "abc\n"},
        {"final line break", "abc\n", "abc\n"},
        {"empty file", "", ""},
        {"empty lines kept", "a\n\nb", "a\n\nb\n"},
        {"only a line break", "\n", "\n"},
        {"CR LF line ends", "a\r\nb\r\n", "a\nb\n"},
        {"bytes kept as they are", "\xD6\xD0 L\x81", "\xD6\xD0 L\x81\n"},
    };
    for (const Case& k : cases) {
        // The same file is rewritten for each case, so the reader must go back to the disk on each
        // call.
        test::spit("strings/notice1.bqz", k.file);
        EXPECT_EQ(dd::notice_in(1), k.text) << k.name;
    }
}

TEST_F(NoticeFiles, PageOneOnlyForOne) {
    test::spit("strings/notice1.bqz", "one");
    test::spit("strings/notice2.bqz", "two");
    EXPECT_EQ(dd::notice_in(1), "one\n");
    for (int page : {2, 0, 3, -1}) EXPECT_EQ(dd::notice_in(page), "two\n") << page;
}

// A named pipe would freeze the screen waiting for a writer, and a link to
// /dev/zero would be read until memory runs out: both show an empty page.
TEST_F(NoticeFiles, MissingOrUnreadableIsEmpty) {
    EXPECT_EQ(dd::notice_in(1), "");
    std::filesystem::create_directories("strings/notice2.bqz");
    EXPECT_EQ(dd::notice_in(2), "");
    // Where the system has them.
    if (test::os::make_fifo("strings/notice1.bqz")) {
        EXPECT_EQ(dd::notice_in(1), "");
        // Frees the path, so that the link below can be made under the same name.
        std::filesystem::remove("strings/notice1.bqz");
    }
    if (test::os::make_link("/dev/zero", "strings/notice1.bqz")) {
        EXPECT_EQ(dd::notice_in(1), "");
        std::filesystem::remove("strings/notice1.bqz");
    }
    // One byte more than 1 MiB, or 1048577 bytes: such a file gives an empty page, not its
    // beginning.
    test::spit("strings/notice1.bqz", std::string((1 << 20) + 1, 'a'));
    EXPECT_EQ(dd::notice_in(1), "");
}

// The screen.

const std::string kKeys = "<- A 上一页 | 下一页 D ->\n按任意键返回首页";

// What the screens of a run showed, one entry per clear.
std::vector<std::string> screens(const std::string& transcript) {
    // Whatever comes before the first clear is dropped, and the last entry runs to the end of the
    // transcript: "x[[cls]]a[[cls]]b" gives "a" and "b".
    std::vector<std::string> out;
    const std::string mark = "[[cls]]";
    for (auto at = transcript.find(mark); at != std::string::npos;) {
        const auto next = transcript.find(mark, at + mark.size());
        out.push_back(transcript.substr(at + mark.size(), next == std::string::npos ? std::string::npos : next - at - mark.size()));
        at = next;
    }
    return out;
}

// The head of each page shown, in order.
std::vector<std::string> pages_shown(const std::string& transcript) {
    // The head is taken up to the first line break, so this suits test files whose first line fits
    // into the head, such as "one".
    std::vector<std::string> heads;
    for (const std::string& s : screens(transcript)) {
        const std::string blue = "[[c 9]]";
        const auto end = s.find('\n');
        // A screen that does not start in colour 9 gives a marked entry, so the comparison fails
        // and prints the screen.
        heads.push_back(s.rfind(blue, 0) == 0 ? s.substr(blue.size(), end - blue.size()) : "(no blue head) " + s);
    }
    return heads;
}

class NoticeScreen : public test::GameTest {};

TEST_F(NoticeScreen, ShortFileShowsItsHeadThenTheKeyLine) {
    test::spit("strings/notice1.bqz", "abc");
    auto r = test::play("key Q\n", [](dd::Handle h) { dd::notice(h); });
    EXPECT_EQ(r.status, 0);
    // The reader ends "abc" with a line break and the head adds another, which makes two before
    // colour 7. The break after colour 7 belongs to the key line.
    EXPECT_EQ(r.transcript, "[[cls]][[c 9]]abc\n\n[[c 7]]\n" + kKeys + "\n[[pause Q]]\n[[exit 0]]\n");
}

TEST_F(NoticeScreen, MissingFileShowsAnEmptyPage) {
    auto r = test::play("key D\nkey Q\n", [](dd::Handle h) { dd::notice(h); });
    EXPECT_EQ(r.status, 0);
    // Even an empty page has the line break of its head. D still turns to page 2, which is missing
    // as well.
    const std::string empty = "[[c 9]]\n[[c 7]]\n" + kKeys + "\n";
    EXPECT_EQ(r.transcript, "[[cls]]" + empty + "[[pause D]][[cls]]" + empty + "[[pause Q]]\n[[exit 0]]\n");
}

TEST_F(NoticeScreen, BodyMarkupReachesTheScreen) {
    // L draws the title line, D indents 中 by 54, the space breaks the line, and E indents x by 49.
    test::spit("strings/notice1.bqz", kHead + "L" + "D" + "\xD6\xD0 E" + "x");
    auto r = test::play("key Q\n", [](dd::Handle h) { dd::notice(h); });
    const auto s = screens(r.transcript);
    ASSERT_EQ(s.size(), 1u);
    // The title line in its colours, left in colour 7, then the indented text.
    EXPECT_NE(s[0].find("[[c 7]][[c 14]]新[[c 7]]·[[c 4]]豆"), std::string::npos) << s[0];
    EXPECT_NE(s[0].find("\n[[c 7]]" + sp(54) + "中\n" + sp(49) + "x\n\n" + kKeys), std::string::npos) << s[0];
}

TEST_F(NoticeScreen, AAndDTurnThePagesBothWaysRound) {
    test::spit("strings/notice1.bqz", "one");
    test::spit("strings/notice2.bqz", "two");
    struct Case {
        const char* keys;
        std::vector<std::string> pages;
    };
    const Case cases[] = {
        {"key Q", {"one"}},
        {"key A\nkey Q", {"one", "two"}},
        {"key D\nkey Q", {"one", "two"}},
        {"key A\nkey A\nkey Q", {"one", "two", "one"}},
        {"key D\nkey D\nkey Q", {"one", "two", "one"}},
        {"key D\nkey A\nkey Q", {"one", "two", "one"}},
        {"key A+D\nkey Q", {"one", "two"}},  // A wins
        {"key none", {"one"}},
        {"key Ctrl+Z", {"one"}},
        {"key 9", {"one"}},
    };
    // The first page shown is part of each list, so Q alone gives one entry. With two pages A and
    // D lead to the same place; if A+D acted twice, the list would end in "one" again.
    for (const Case& k : cases) {
        auto r = test::play(std::string(k.keys) + "\nkey A\n", [](dd::Handle h) { dd::notice(h); });
        EXPECT_EQ(pages_shown(r.transcript), k.pages) << k.keys;
        // The key that left is the last one taken: the spare A stays unread.
        EXPECT_EQ(r.transcript.find("[[end of script]]"), std::string::npos) << k.keys;
    }
}

// A console that rewrites a notice file whenever the game waits for a key.
class EditingConsole : public plat::ForwardConsole {
public:
    EditingConsole(plat::Console& inner, std::function<void()> edit)
        : ForwardConsole(inner), edit_(std::move(edit)) {}
    // The edit runs before the inner wait, so the file has already changed when the key is taken.
    void wait_key() override {
        edit_();
        inner_.wait_key();
    }

private:
    std::function<void()> edit_;
};

TEST_F(NoticeScreen, FileChangedWhileOpenShowsAtTheNextOpening) {
    test::spit("strings/notice1.bqz", "old");
    test::spit("strings/notice2.bqz", "two");
    auto r = test::play("key A\nkey A\nkey Q\nkey Q\n", [](dd::Handle h) {
        EditingConsole con(*h, [] { test::spit("strings/notice1.bqz", "new"); });
        // Declared after con, so it is destroyed first and never outlasts the console it refers
        // to.
        test::UseConsole use(con);
        dd::notice(h);  // turns to page 2 and back while the file changes
        dd::notice(h);  // opened again
    });
    // The second "old" is the point: the file already says "new" by then, so turning back must
    // show the text read at opening. Only the second call reads it afresh.
    EXPECT_EQ(pages_shown(r.transcript), (std::vector<std::string>{"old", "two", "old", "new"}));
}

// The notice files we ship.

std::string shipped(int page) {
    // Read from the source tree, not from the strings folder that the tests write to.
    return test::slurp(std::filesystem::path(DOUDING_SOURCE_DIR) / "strings" / ("notice" + std::to_string(page) + ".bqz"));
}

class ShippedNotices : public test::GameTest, public ::testing::WithParamInterface<int> {};

// The markup works on bytes: a character must never straddle the end of the
// head, and no body character may end in a markup byte.
TEST_P(ShippedNotices, MarkupNeverCutsACharacter) {
    const std::string data = shipped(GetParam());
    ASSERT_GT(data.size(), dd::kNoticeHeadBytes);
    EXPECT_EQ(data.substr(0, dd::kNoticeHeadBytes).find('\n'), std::string::npos) << "the title is shorter than the head";
    // Steps one byte for ASCII and two for a GBK character. The range checks stop the test,
    // because after a bad byte the walk would no longer know where characters begin.
    for (std::size_t i = 0; i < data.size();) {
        const auto lead = static_cast<unsigned char>(data[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        ASSERT_TRUE(lead >= 0x81 && lead <= 0xFE) << "byte " << i;
        ASSERT_LT(i + 1, data.size()) << "a lone lead byte at the end";
        const auto trail = static_cast<unsigned char>(data[i + 1]);
        ASSERT_TRUE(trail >= 0x40 && trail <= 0xFE && trail != 0x7F) << "byte " << i + 1;
        // The head is bytes 0 to 16, so a second byte at 17 means that its lead byte was the
        // head's last.
        EXPECT_NE(i + 1, dd::kNoticeHeadBytes) << "the head ends inside a character";
        // Second bytes inside the head may be D, E or L, since the head shows markup bytes as they
        // are.
        if (i + 1 >= dd::kNoticeHeadBytes) {
            EXPECT_TRUE(trail != 'D' && trail != 'E' && trail != 'L')
                << "byte " << i << ": " << test::utf8(data.substr(i, 2)) << " ends in a markup byte";
        }
        i += 2;
    }
}

// On screen: the blue head, the coloured title line, every character whole.
TEST_P(ShippedNotices, ShowWithTheirTitleLine) {
    // Both files are needed even for page 2, as the screen opens on page 1 and D turns to it; page
    // n is therefore the nth screen.
    test::spit("strings/notice1.bqz", shipped(1));
    test::spit("strings/notice2.bqz", shipped(2));
    auto r = test::play(GetParam() == 1 ? "key Q\n" : "key D\nkey Q\n", [](dd::Handle h) { dd::notice(h); });
    const auto s = screens(r.transcript);
    ASSERT_EQ(s.size(), static_cast<std::size_t>(GetParam()));
    const std::string& page = s.back();
    // The title line must follow the head directly, so the first body byte of each shipped file
    // has to be L.
    const std::string top = "[[c 9]]" + test::utf8(shipped(GetParam()).substr(0, dd::kNoticeHeadBytes)) + "\n[[c 7]][[c 14]]新";
    EXPECT_EQ(page.rfind(top, 0), 0u) << page;
    EXPECT_EQ(page.find("\xEF\xBF\xBD"), std::string::npos) << page;  // U+FFFD: a cut character
}

// The GBK files are made from UTF-8 drafts by tools/make_notices.py.
TEST_P(ShippedNotices, AreBuiltFromTheirDrafts) {
    const auto draft = std::filesystem::path(DOUDING_SOURCE_DIR) / "tools" / "notices" / ("notice" + std::to_string(GetParam()) + ".txt");
    // Compares every byte, so changing only the draft or only the shipped file fails here.
    EXPECT_EQ(test::gbk(test::slurp(draft)), shipped(GetParam())) << "run tools/make_notices.py";
}

// Names the runs by page, notice1 and notice2, instead of by index from 0.
INSTANTIATE_TEST_SUITE_P(, ShippedNotices, ::testing::Values(1, 2),
                         [](const auto& info) { return "notice" + std::to_string(info.param); });

}  // namespace
