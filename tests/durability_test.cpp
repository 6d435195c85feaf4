// Saves under faults: every file operation of each save path is failed in
// turn (once, and from then on, as a dying disk does) or the run is cut off
// there as a kill would. The files are then the old ones or the new ones,
// never a mix; a failure is never shown as success; and the next start
// cleans up and logs in.
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "account/account.h"
#include "account/screens.h"
#include "menu/menu.h"
#include "chapter1/story.h"
#include "shell/files.h"
#include "shell/layout.h"
#include "support/fault_files.h"
#include "support/harness.h"
#include "support/os.h"
#include "shell/toolkit.h"

namespace {

namespace fs = std::filesystem;
using test::FaultFiles;

// Every file and folder below the game's folder (the desktop is inside
// it), by relative path: a folder as "<dir>", a password record as the
// password it verifies, anything else as its bytes.
using Tree = std::map<std::string, std::string>;

bool any_leftover(const fs::path& rel) {
    for (const fs::path& part : rel)
        if (dd::layout::is_leftover_name(part.string())) return true;
    return false;
}

Tree snapshot(const fs::path& root) {
    Tree t;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        fs::path rel = fs::relative(it->path(), root);
        if (rel == plat::LOCK_NAME) continue;
        std::string key = rel.generic_string();
        if (it->is_directory()) {
            t[key] = "<dir>";
            continue;
        }
        std::string bytes = test::slurp(it->path());
        if (rel.filename() == "password.bqz")
            for (const char* pw : {"old", "new"})
                if (dd::password_check(pw, bytes)) bytes = std::string("<record of ") + pw + ">";
        t[key] = bytes;
    }
    return t;
}

// What a player sees: the game's work names left out.
Tree visible(Tree t) {
    for (auto it = t.begin(); it != t.end();) it = any_leftover(it->first) ? t.erase(it) : std::next(it);
    return t;
}

// Left-overs a tidy start may keep: the desktop is shared with games of
// other folders, so its young work folders stay until they are stale.
Tree without_desktop_work(Tree t) {
    for (auto it = t.begin(); it != t.end();)
        it = it->first.rfind("Desktop/" + std::string(dd::layout::WORK_PREFIX), 0) == 0 ? t.erase(it) : std::next(it);
    return t;
}

std::string show(const Tree& t) {
    std::string s;
    for (const auto& [k, v] : t) s += "  " + k + " = " + v + "\n";
    return s;
}

struct Login {
    const char* name;
    const char* password;
};

struct SavePath {
    const char* name;
    std::function<void()> before;          // lays out the old files
    std::function<test::Run()> act;        // runs the save
    std::function<bool(const std::string&)> reported_done;
    Login old_login, new_login;            // who logs in afterwards
};

void lay_account(const fs::path& at, const std::string& record, const std::string& code) {
    test::spit(at / "password" / "password.bqz", record);
    test::spit(at / "userdata" / "info.bqz", code);
}

bool shows(const std::string& transcript, const char* text) { return transcript.find(text) != std::string::npos; }

std::vector<SavePath> save_paths() {
    auto base = [] {
        lay_account("user/abc", dd::make_record("old", 1000), "Q0000");
        fs::create_directories("Desktop");
    };
    auto start = [](const std::string& script) {
        return test::play(script, [](dd::Handle h) { dd::game_start(h); });
    };
    return {
        {"registration", base, [=] { return start("type 2\ntype neu\ntype new\nkey none\n"); },
         [](const std::string& t) { return shows(t, "注册成功！已保存用户数据"); }, {"abc", "old"}, {"neu", "new"}},
        {"key 0",
         [=] {
             base();
             test::spit("userdata.txt", "Q0000");
             dd::coin = 10;
             dd::cs[1] = 1;
         },
         [] { return test::play("key 0\n", [](dd::Handle h) { dd::main_menu_pass(h); }); },
         [](const std::string& t) { return shows(t, "修改已生效"); }, {"abc", "old"}, {"abc", "old"}},
        {"first clear", base, [] { return test::play("", [](dd::Handle h) { dd::first_clear(h, 1, 10); }); },
         [](const std::string& t) { return !shows(t, "存档失败"); }, {"abc", "old"}, {"abc", "old"}},
        {"export",
         [=] {
             base();
             lay_account("Desktop/abc", dd::make_record("new", 1000), "W0000");
             test::spit("Desktop/abc/notes.txt", "mine");
         },
         [=] { return start("type 3\ntype abc old\nkey none\ntype 1\nkey none\n"); },
         [](const std::string& t) { return shows(t, "存档已下载至桌面"); }, {"abc", "old"}, {"abc", "old"}},
        {"import",
         [=] {
             base();
             lay_account("Desktop/abc", dd::make_record("new", 1000), "E0000");
             test::spit("Desktop/abc/userdata/info.bqz.tmpAbC123", "torn");
             test::spit("Desktop/abc/notes.txt", "carried");
         },
         [=] { return start("type 3\ntype abc old\nkey none\ntype 2\nkey none\n"); },
         [](const std::string& t) { return shows(t, "存档已导入至./user目录"); }, {"abc", "old"}, {"abc", "new"}},
    };
}

class Durability : public test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        test::os::set_env("DOUDING_DESKTOP", (dir() / "Desktop").string());
        test::os::set_env("DOUDING_PBKDF2_ITERATIONS", "1000");
    }
    void TearDown() override {
        test::os::set_env("DOUDING_DESKTOP", std::nullopt);
        test::os::set_env("DOUDING_PBKDF2_ITERATIONS", std::nullopt);
        GameTest::TearDown();
    }
    // A fresh folder and fresh globals, then the old files.
    void fresh(const SavePath& p) {
        for (const auto& e : fs::directory_iterator(dir())) fs::remove_all(e.path());
        dd::reset_state(0);
        dd::reset_input();
        p.before();
    }
    // The player logs in.
    bool logs_in(const Login& who) {
        dd::reset_state(0);
        dd::reset_input();
        auto r = test::play(std::string("type 1\ntype ") + who.name + "\ntype " + who.password + "\ntype 0\nkey none\n",
                            [](dd::Handle h) { dd::game_start(h); });
        return shows(r.transcript, "玩家数据读取成功");
    }
};

// One save path a case, so that the paths run side by side.
class EverySave : public Durability, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(EverySave, EveryFileOperationFailingOrCutOff) {
    const std::pair<FaultFiles::Mode, const char*> modes[] = {
        {FaultFiles::Mode::fail_once, "fails once"},
        {FaultFiles::Mode::fail_on, "fails from then on"},
        {FaultFiles::Mode::kill, "is cut off"},
    };
    {
        const SavePath p = save_paths().at(GetParam());
        fresh(p);
        const Tree old_tree = snapshot(dir());
        FaultFiles counter(dd::system_files());
        test::Run clean;
        {
            dd::FilesOverride use(counter);
            clean = p.act();
        }
        ASSERT_TRUE(p.reported_done(clean.transcript)) << clean.transcript;
        const Tree new_tree = snapshot(dir());
        ASSERT_NE(old_tree, new_tree);
        // What a save writes is a kind of the layout (a desktop backup holds
        // what an account does), so the start knows how to tidy it; the
        // stray file of the "export" and "import" cases is the player's.
        for (const auto& [path, bytes] : new_tree) {
            if (old_tree.count(path) && old_tree.at(path) == bytes) continue;
            std::string at = path.rfind("Desktop/", 0) == 0 ? "user/" + path.substr(8) : path;
            EXPECT_TRUE(dd::layout::kind_of(at) || fs::path(path).filename() == "notes.txt") << path;
        }
        // Nothing of the work stays in the game's folder (the desktop's
        // stray file is the player's), and the stray is never copied in.
        for (const auto& [path, bytes] : new_tree)
            EXPECT_TRUE(path.rfind("Desktop/", 0) == 0 || !any_leftover(path)) << path;
        const int ops = counter.count();
        std::map<bool, bool> logged_in;
        ASSERT_GT(ops, 0);
        for (int n = 1; n <= ops; ++n) {
            for (auto [mode, mode_name] : modes) {
                SCOPED_TRACE(std::string("operation ") + std::to_string(n) + " (" + counter.log()[n - 1] + ") " + mode_name);
                fresh(p);
                FaultFiles faults(dd::system_files(), mode, n, n % 2 ? "Input/output error" : "No space left on device");
                test::Run r;
                bool killed = false;
                {
                    dd::FilesOverride use(faults);
                    try {
                        r = p.act();
                    } catch (const test::Killed&) {
                        killed = true;
                    }
                }
                const bool was_done = !killed && p.reported_done(r.transcript);
                // Until its folder is flushed, the new state is not on the disk: a
                // failed flush is never shown as saved. (One after removing what
                // is left of the old state only tidies up.)
                const auto& what = counter.log();
                if (mode != FaultFiles::Mode::kill && what[n - 1].rfind("flush ", 0) == 0 &&
                    (n < 2 || what[n - 2].rfind("rm", 0) != 0)) {
                    EXPECT_FALSE(was_done) << r.transcript;
                }
                // Shown as saved: it is, before any restart.
                if (was_done) {
                    EXPECT_EQ(visible(snapshot(dir())), visible(new_tree)) << r.transcript;
                }
                {
                    dd::reset_state(0);
                    test::play("", [](dd::Handle) { dd::tidy_home(); });
                }
                Tree after = without_desktop_work(snapshot(dir()));
                if (was_done) {
                    EXPECT_EQ(after, new_tree) << show(after);
                } else {
                    EXPECT_TRUE(after == old_tree || after == new_tree) << show(after);
                }
                // The same files log in alike: each of the two is tried once.
                const bool now_new = after == new_tree;
                if (!logged_in.count(now_new)) logged_in[now_new] = logs_in(now_new ? p.new_login : p.old_login);
                EXPECT_TRUE(logged_in[now_new]);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, EverySave, ::testing::Range<std::size_t>(0, save_paths().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             std::string name = save_paths().at(info.param).name;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

// What each cut-off point of a swap leaves in user/, and the account the
// next start makes of it: always a whole one, the newest whole one there.
TEST_F(Durability, TheStartFinishesEverySwapThatWasCutOff) {
    const std::string fresh = "user/" + std::string(dd::layout::NEW_PREFIX) + "abc",
                      old = "user/" + std::string(dd::layout::OLD_PREFIX) + "abc",
                      work = "user/" + std::string(dd::layout::WORK_PREFIX) + "Ab12Cd";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, const char*>> folders;  // folder, its code
        const char* want;
    } cases[] = {
        {"work not finished", {{"user/abc", "Q0000"}, {work, "E0000"}}, "Q0000"},
        {"whole new folder beside the account", {{"user/abc", "Q0000"}, {fresh, "E0000"}}, "E0000"},
        {"cut between the two renames", {{old, "Q0000"}, {fresh, "E0000"}}, "E0000"},
        {"cut while the old one went", {{"user/abc", "E0000"}, {old, "Q0000"}}, "E0000"},
        {"an old folder alone", {{old, "Q0000"}}, "Q0000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& e : fs::directory_iterator(dir())) fs::remove_all(e.path());
        for (const auto& [folder, code] : c.folders) lay_account(folder, dd::make_record("old", 1000), code);
        test::play("", [](dd::Handle) { dd::tidy_home(); });
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator("user")) names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"abc"});
        EXPECT_EQ(test::slurp("user/abc/userdata/info.bqz"), c.want);
        EXPECT_TRUE(logs_in({"abc", "old"}));
    }
}

// Left-overs of the game's own writes go at the start; files of the same
// look that are not the game's, and everything else, stay.
TEST_F(Durability, TheStartRemovesOnlyTheGamesOwnLeftovers) {
    lay_account("user/abc", "old", "Q0000");
    // A torn write of every file of the layout written whole, in the game
    // folder, and each with the temporary's other letters and digits.
    std::vector<std::string> gone;
    const char* marks[] = {".tmpAbC123", ".tmpx1Y2z3", ".tmpKiLLed", ".tmp000000"};
    for (const dd::layout::Rule& s : dd::layout::all()) {
        if (s.folder || !(s.temps & dd::layout::WHOLE) || dd::layout::pattern(s.kind).rfind("<desktop>", 0) == 0) continue;
        std::string at = dd::layout::path(s.kind, s.kind == dd::layout::Kind::notice_page ? "notice1" : "abc");
        gone.push_back(at + marks[gone.size() % std::size(marks)]);
    }
    ASSERT_GE(gone.size(), 5u);
    const char* kept[] = {"notes.txt.tmpAbC123", "userdata.txt.tmpAbC12", "userdata.txt.tmpAbC12-",
                          "user/abc/userdata/info.bqz", "userdata.txt", "user/abc/notes.txt.tmpAbC123"};
    for (const std::string& f : gone) test::spit(f, "x");
    for (const char* f : kept) test::spit(f, "x");
    test::play("", [](dd::Handle) { dd::tidy_home(); });
    for (const std::string& f : gone) EXPECT_FALSE(fs::exists(f)) << f;
    for (const char* f : kept) EXPECT_TRUE(fs::exists(f)) << f;
}

}  // namespace
