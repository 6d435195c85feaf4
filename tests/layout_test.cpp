// The save layout (src/shell/layout.*): the paths it gives, the questions it
// answers, and docs/accounts.md's table of it.
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "shell/layout.h"

namespace {

using dd::layout::Kind;
namespace layout = dd::layout;

// Checks path() row by row. The root column matters only to the desktop and backup rows, and a
// kind that takes no name passes an empty one. The wanted strings also pin the prefix:
// userdata.txt stands bare, while the account folders start with "./".
TEST(Layout, PathsAreTheOnesTheGameAlwaysUsed) {
    // Recordings name these paths: a change would make every recording
    // replay out of step.
    const struct {
        Kind kind;
        const char* name;
        const char* root;
        const char* want;
    } cases[] = {
        {Kind::home, "", "", "."},
        {Kind::lock, "", "", ".douding-lock"},
        {Kind::save_code, "", "", "userdata.txt"},
        {Kind::update_answer, "", "", "data.txt"},
        {Kind::notices, "", "", "./strings"},
        {Kind::notice_page, "notice2", "", "./strings/notice2.bqz"},
        {Kind::accounts, "", "", "./user"},
        {Kind::account, "张三", "", "./user/张三"},
        {Kind::password, "abc", "", "./user/abc/password/password.bqz"},
        {Kind::account_code, "abc", "", "./user/abc/userdata/info.bqz"},
        {Kind::desktop, "", "/home/p/Desktop", "/home/p/Desktop"},
        {Kind::backup, "abc", "/home/p/Desktop", "/home/p/Desktop/abc"},
    };
    for (const auto& c : cases) EXPECT_EQ(layout::path(c.kind, c.name, c.root), c.want) << c.want;
    // inside() gives the part below the outer kind's folder, with no leading slash: "./user/abc"
    // plus "/" plus this result is the password path in the table above.
    EXPECT_EQ(layout::inside(Kind::account, Kind::password), "password/password.bqz");
    EXPECT_EQ(layout::inside(Kind::account, Kind::userdata_dir), "userdata");
}

// The way back from path(): kind_of() names the kind and name_in() takes out the variable part. A
// leading "./" makes no difference, an empty name matches nothing (strings/.bqz,
// user//userdata/info.bqz), and neither does a path that goes on below a known file.
TEST(Layout, PathsAreKnownForWhatTheyAre) {
    const struct {
        const char* path;
        std::optional<Kind> kind;
        const char* name;  // the "<x>" part
    } cases[] = {
        {"userdata.txt", Kind::save_code, ""},
        {"./data.txt", Kind::update_answer, ""},
        {"./user/abc/userdata/info.bqz", Kind::account_code, "abc"},
        {"user/张三/password/password.bqz", Kind::password, "张三"},
        {"user/abc", Kind::account, "abc"},
        {"strings/notice1.bqz", Kind::notice_page, "notice1"},
        {"recordings/2026-01-01_00-00-00.ddrec", Kind::recording, "2026-01-01_00-00-00"},
        {"strings/.bqz", std::nullopt, ""},
        {"user/abc/userdata/info.bqz/x", std::nullopt, ""},
        {"user/abc/userdata", Kind::userdata_dir, "abc"},
        {"user//userdata/info.bqz", std::nullopt, ""},
        {"userdata.txt.tmpAbC123", std::nullopt, ""},
        {"notes.txt", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(layout::kind_of(c.path), c.kind);
        // Rows without a kind stop here, since dereferencing an empty optional is undefined; their
        // name column is not compared.
        if (c.kind) {
            EXPECT_EQ(layout::name_in(*c.kind, c.path), c.name);
        }
    }
    // The whole path has to fit the kind asked for: "abc" sits in the right place here, but the
    // rest is a password path, so no name comes back.
    EXPECT_EQ(layout::name_in(Kind::account_code, "user/abc/password/password.bqz"), std::nullopt);
}

// What counts is the ending password/password.bqz, whatever folders come before it and with either
// slash as separator. Both parts must match whole, so xpassword.bqz and mypassword are not secret.
TEST(Layout, OnlyThePasswordRecordIsSecretWhereverItLies) {
    const struct {
        const char* path;
        bool secret;
    } cases[] = {
        {"./user/abc/password/password.bqz", true},
        {"./user/.pending Ab12Cd/password/password.bqz", true},
        {"/home/p/Desktop/abc/password/password.bqz", true},
        {"C:\\Users\\p\\Desktop\\abc\\password/password.bqz", true},
        {"password/password.bqz", true},
        {"./user/abc/password/xpassword.bqz", false},
        {"./user/abc/mypassword/password.bqz", false},
        {"./user/abc/userdata/info.bqz", false},
        {"./user/abc/password/password.bqz.tmpAbC123", false},
        {"userdata.txt", false},
    };
    for (const auto& c : cases) EXPECT_EQ(layout::is_secret(c.path), c.secret) << c.path;
}

// A temporary's ending is exactly six letters or digits: tmpAbC12 is one short, and tmpAbC12- has
// six characters but one is a dash. The second flag is narrower, as notes.txt.tmpAbC123 is a
// leftover but not the game's own. A work prefix with nothing after it does not count.
TEST(Layout, WorkNamesAndTheGamesTemporaries) {
    const struct {
        const char* name;
        bool leftover, game_temporary;
    } cases[] = {
        {"userdata.txt.tmpAbC123", true, true},
        {"data.txt.tmp000000", true, true},
        {"info.bqz.tmpx1Y2z3", true, true},
        {"notice1.bqz.tmpKiLLed", true, true},
        {"notes.txt.tmpAbC123", true, false},
        {".bqz.tmpAbC123", true, false},
        {"2026-01-01_00-00-00.ddrec.tmpAbC123", true, false},
        {"userdata.txt.tmpAbC12", false, false},
        {"userdata.txt.tmpAbC12-", false, false},
        {".pending Ab12Cd", true, false},
        {".douding-new abc", true, false},
        {".douding-old abc", true, false},
        {".douding-new ", false, false},
        {"abc", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(layout::is_leftover_name(c.name), c.leftover) << c.name;
        EXPECT_EQ(layout::is_game_temporary(c.name), c.game_temporary) << c.name;
    }
}

// docs/accounts.md shows the table between two marks, as this renders it.
std::string rendered() {
    // The eight headings must stay in the order in which the loop below joins its cells.
    std::string t = "| path | what | who may read it | secret | while it changes | at the start | an export or import copies | written by |\n"
                    "|---|---|---|---|---|---|---|---|\n";
    for (const layout::Rule& s : layout::all()) {
        std::string changes, start;
        // temps is a set of bits; with neither bit set the cell stays blank.
        if (s.temps & layout::WHOLE) changes = "`NAME.tmpXXXXXX` beside it";
        if (s.temps & layout::SWAPPED)
            changes = "built in `" + std::string(layout::WORK_PREFIX) + "XXXXXX`, swapped through `" +
                      std::string(layout::NEW_PREFIX) + "NAME` and `" + std::string(layout::OLD_PREFIX) + "NAME` beside it";
        if (s.work == layout::Work::own) start = "swaps cut off finished, work folders removed";
        if (s.work == layout::Work::shared) start = "swaps cut off finished, work folders removed once stale";
        // Appended to the text chosen above, with "; " only when there is some.
        if (s.tidied) start += std::string(start.empty() ? "" : "; ") + "the game's temporaries in it removed";
        // The conditionals need their parentheses because + binds tighter than ?:. A copy_depth of
        // 0 leaves its cell blank.
        t += "| `" + layout::pattern(s.kind) + "` | " + std::string(s.what) + " | " +
             (s.access == dd::Access::Private ? "the player alone" : "as its folder lets") + " | " +
             (s.secret ? "yes" : "") + " | " + changes + " | " + start + " | " +
             (s.copy_depth ? std::to_string(s.copy_depth) + " levels" : "") + " | " + std::string(s.writer) + " |\n";
    }
    return t;
}

// The comparison is exact, so a changed rule, wording or row order fails until the document is
// updated; the failure message prints the table to paste in.
TEST(Layout, TheDocsShowTheTable) {
    std::ifstream in(std::string(DOUDING_SOURCE_DIR) + "/docs/accounts.md");
    std::stringstream doc;
    doc << in.rdbuf();
    // The begin mark includes its line break and the end mark does not, so the slice runs from the
    // table's first character through its last row's line break, just as rendered() ends.
    const std::string text = doc.str(), begin = "<!-- the layout: begin -->\n", end = "<!-- the layout: end -->";
    std::size_t a = text.find(begin), b = text.find(end);
    // An unreadable document leaves the text empty and stops here, before npos can enter the
    // arithmetic below.
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    // substr() takes a length: with the 27-byte begin mark at 100 and the end mark at 500, it
    // starts at 127 and takes 373 bytes.
    EXPECT_EQ(text.substr(a + begin.size(), b - a - begin.size()), rendered())
        << "docs/accounts.md's table of the files, as it should read:\n" << rendered();
}

}  // namespace
