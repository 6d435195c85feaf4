// The game's own folder: which one a run picks, and how the shipped notice
// pages reach it without overwriting a player's edits.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "shell/home.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

// Sets or unsets environment variables for one scope.
class EnvGuard {
public:
    void set(const char* name, std::optional<std::string> value) {
        const char* old = std::getenv(name);
        // Copies the old value before setenv or unsetenv can invalidate the pointer from getenv.
        // nullopt records that the variable was not set, which differs from set but empty.
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~EnvGuard() {
        // Undone newest first, so a name set twice in one scope ends with the value it had before
        // the first set.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) setenv(it->first, it->second->c_str(), 1);
            else unsetenv(it->first);
        }
    }

private:
    // The names are kept as bare pointers and must outlive the guard; string literals do.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

struct HomeCase {
    const char* name;
    // nullopt removes the variable, "" sets it to nothing; the EmptyDoudingHomeIsUnset case needs
    // the two kept apart.
    std::optional<std::string> douding_home, xdg_data_home;
    std::string want;
};

// Readable test names in ctest.
void PrintTo(const HomeCase& c, std::ostream* os) { *os << c.name; }

class DefaultHome : public ::testing::TestWithParam<HomeCase> {};

TEST_P(DefaultHome, FollowsTheSettingsInOrder) {
    const HomeCase& c = GetParam();
    EnvGuard env;
    // All three variables are set or removed for each case, so the settings of the machine running
    // the test cannot leak into the result.
    env.set("HOME", "/home/p");
    env.set("DOUDING_HOME", c.douding_home);
    env.set("XDG_DATA_HOME", c.xdg_data_home);
    EXPECT_EQ(dd::game_home(), c.want);
}

// A non-empty DOUDING_HOME is taken as it is, even when relative. Next comes XDG_DATA_HOME with
// "/douding" added, but only if absolute: "data" falls through to HOME's .local/share/douding. The
// case names become test names, so they must be letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Settings, DefaultHome,
    ::testing::Values(HomeCase{"DoudingHomeFirst", "/games/dd", "/data", "/games/dd"},
                      HomeCase{"RelativeDoudingHomeKept", "saves", std::nullopt, "saves"},
                      HomeCase{"XdgDataHome", std::nullopt, "/data", "/data/douding"},
                      HomeCase{"EmptyDoudingHomeIsUnset", "", "/data", "/data/douding"},
                      HomeCase{"RelativeXdgIgnored", std::nullopt, "data", "/home/p/.local/share/douding"},
                      HomeCase{"NothingSet", std::nullopt, std::nullopt, "/home/p/.local/share/douding"}),
    [](const auto& info) { return std::string(info.param.name); });

class Home : public test::GameTest {};

TEST_F(Home, PagesAreCopiedWhereMissingOrOlderAndEditsAreKept) {
    struct Case {
        const char* page;
        std::optional<int> home_age;  // seconds after the shipped page; nullopt: no copy yet
        std::string want;
    };
    // A day back, so that an edit 60 seconds later still lies in the past, and a copy stamped with
    // the time of copying would differ plainly from the shipped page.
    const fs::file_time_type shipped = fs::file_time_type::clock::now() - std::chrono::hours(24);
    const Case cases[] = {
        {"missing.bqz", std::nullopt, "shipped missing.bqz"},
        {"older.bqz", -60, "shipped older.bqz"},
        {"same.bqz", 0, "player's same.bqz"},
        {"edited.bqz", 60, "player's edited.bqz"},
    };
    fs::create_directories("ship");
    fs::create_directories("home/strings");
    for (const Case& c : cases) {
        test::spit(fs::path("ship") / c.page, std::string("shipped ") + c.page);
        fs::last_write_time(fs::path("ship") / c.page, shipped);
        if (c.home_age) {
            test::spit(fs::path("home/strings") / c.page, std::string("player's ") + c.page);
            fs::last_write_time(fs::path("home/strings") / c.page, shipped + std::chrono::seconds(*c.home_age));
        }
    }
    test::spit("ship/readme.txt", "not a page");
    // A folder already holds this page's name. It must stay a folder, and the page must not count
    // as copied.
    fs::create_directories("home/strings/dir.bqz");
    test::spit("ship/dir.bqz", "shipped dir.bqz");

    // Two copies: the missing page and the one 60 seconds older. Equal age keeps the player's
    // page, and the readme is passed over for not being a .bqz file.
    EXPECT_EQ(dd::refresh_pages("ship", "home/strings"), 2);
    for (const Case& c : cases) EXPECT_EQ(test::slurp(fs::path("home/strings") / c.page), c.want) << c.page;
    EXPECT_FALSE(fs::exists("home/strings/readme.txt"));
    EXPECT_TRUE(fs::is_directory("home/strings/dir.bqz"));

    // The copy carries the shipped time: a second start copies nothing, and
    // an edit made after the copy is newer than the shipped page.
    EXPECT_EQ(fs::last_write_time("home/strings/missing.bqz"), fs::last_write_time("ship/missing.bqz"));
    // The copies now have the shipped time, so they fall under the same rule as same.bqz and are
    // left alone.
    EXPECT_EQ(dd::refresh_pages("ship", "home/strings"), 0);
}

TEST_F(Home, PagesReachAFreshHomeAndNeverCopyOntoThemselves) {
    fs::create_directories("ship");
    test::spit("ship/notice1.bqz", "page");
    EXPECT_EQ(dd::refresh_pages("ship", "fresh/strings"), 0);  // no parent: nothing made
    fs::create_directories("fresh");
    // Once the parent exists, the last folder, "strings", is made by the call itself.
    EXPECT_EQ(dd::refresh_pages("ship", "fresh/strings"), 1);
    EXPECT_EQ(test::slurp("fresh/strings/notice1.bqz"), "page");
    EXPECT_EQ(dd::refresh_pages("ship", "ship"), 0);
    // An empty source is what shipped_strings_dir() returns when it finds no pages, so it has to
    // be accepted as nothing to copy.
    EXPECT_EQ(dd::refresh_pages("", "fresh/strings"), 0);
}

TEST_F(Home, EnterHomeMakesEveryMissingFolder) {
    std::string why;
    fs::path want = dir() / "a/b/douding";
    ASSERT_TRUE(dd::enter_home(want.string(), why)) << why;
    EXPECT_EQ(fs::current_path(), want);
    // enter_home() changed the working folder of the process; the relative path below needs the
    // test's own folder again.
    fs::current_path(dir());
    test::spit("file", "x");
    // A regular file stands where a parent folder is needed, so the folder cannot be made and the
    // reason must be filled in.
    EXPECT_FALSE(dd::enter_home((dir() / "file/douding").string(), why));
    EXPECT_FALSE(why.empty());
}

TEST_F(Home, ShippedPagesAreFoundFromTheProgramsFolder) {
    fs::create_directories("inst/bin");
    fs::create_directories("inst/share/douding/strings");
    fs::create_directories("unpacked/strings");
    fs::create_directories("bare");
    // Two layouts are known: share/douding/strings next to bin, and strings right beside the
    // program. The results are compared as strings, so the first must come back without a ".." in
    // it.
    EXPECT_EQ(dd::shipped_strings_dir((dir() / "inst/bin").string()), (dir() / "inst/share/douding/strings").string());
    EXPECT_EQ(dd::shipped_strings_dir((dir() / "unpacked").string()), (dir() / "unpacked/strings").string());
    EXPECT_EQ(dd::shipped_strings_dir((dir() / "bare").string()), "");
    // The program's own folder is the running executable's.
    EXPECT_EQ(fs::path(dd::program_dir()), fs::canonical("/proc/self/exe").parent_path());
}

}  // namespace
