// Who plays, as the login tells the front end, and the save-code panel's
// copy into that account, on the game's own files.
#include <gtest/gtest.h>

#include "account/screens.h"
#include "account_fixture.h"
#include "save/save.h"
#include "shell/files.h"
#include "shell/platform/random.h"
#include "shell/player.h"
#include "shell/seams.h"
#include "shell/state.h"

namespace {

namespace fs = std::filesystem;
using Copied = plat::SavePanel::Copied;
using test::AccountTest;

// Plays game_start to the end of the script. The tests ignore the returned run and look at what it
// leaves behind, such as dd::player().
test::Run start(const std::string& script) {
    return test::play(script, [](dd::Handle h) { dd::game_start(h); });
}

// Name and password go into the script as they are, one step to a line, so neither may hold a line
// break.
std::string login(const std::string& name, const std::string& password) {
    return "type 1\ntype " + name + "\ntype " + password + "\ntype 0\nkey none\nkey none\n";
}

// Each test starts with two accounts on the initial code, the current folder locked and no one in
// play. The player outlives a test, so it is cleared on both sides.
class Player : public AccountTest {
protected:
    void SetUp() override {
        AccountTest::SetUp();
        dd::set_player("");
        make_account("甲", "pw1", dd::initial_code());
        make_account("乙", "pw2", dd::initial_code());
        ASSERT_EQ(dd::lock_dir("."), dd::Locked::ok);
    }
    void TearDown() override {
        dd::set_player("");
        // Undone in the reverse order of SetUp: the lock goes before the base fixture takes its
        // own setup down.
        dd::unlock_dir(".");
        AccountTest::TearDown();
    }
};

TEST_F(Player, ALoginOpensItsAccountAndTheStartMenuClosesIt) {
    struct Case {
        const char* what;
        std::string script;
        std::string in_play;
    };
    const Case cases[] = {
        {"a login", login("甲", "pw1"), "甲"},
        {"a wrong password, back at the start menu", "type 1\ntype 甲\ntype nope\ntype 0\nkey none\ntype 9\n", ""},
        {"no such account", "type 1\ntype 丙\ntype pw\ntype 0\nkey none\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 乙 plays beforehand, so every case has to change something: an empty result shows the
        // start menu closed the account, and 甲 shows the login replaced it.
        dd::set_player("乙");
        start(c.script);
        EXPECT_EQ(dd::player(), c.in_play);
    }
    // Another login after the first: the second account plays.
    start(login("甲", "pw1"));
    start(login("乙", "pw2"));
    EXPECT_EQ(dd::player(), "乙");
}

// Stands in as a replay does, answering from the system.
class ReplayTap final : public dd::SeamTap {
public:
    bool random_bytes(void* buf, std::size_t n) override { return plat::random_bytes(buf, n); }
    plat::FetchResult fetch_url(const std::string& url, const std::filesystem::path& to,
                                const std::function<bool()>& cancelled) override {
        return plat::fetch_url(url, to, cancelled);
    }
    bool password_verdict(const std::function<bool()>& check) override { return check(); }
    std::string setting(const std::function<std::string()>& read) override { return read(); }
    // The one answer that differs from a plain run. The password check still passes, so this alone
    // must keep the account closed.
    bool replays() const override { return true; }
};

TEST_F(Player, AReplayedLoginOpensNoAccount) {
    ReplayTap tap;
    dd::install_seam_tap(&tap);
    start(login("甲", "pw1"));
    // The tap is a local installed by pointer, so it is taken out before it goes out of scope.
    dd::install_seam_tap(nullptr);
    EXPECT_EQ(dd::player(), "");
    EXPECT_EQ(dd::copy_save_code("甲"), Copied::nothing);
}

TEST_F(Player, TheCopyGoesOnlyIntoTheAccountInPlayAndSaysWhatHappened) {
    const std::string code = "Wa100\n";
    struct Case {
        const char* what;
        std::string in_play, asked;
        bool saved;          // userdata.txt is there
        bool folder;         // the account's userdata folder is there
        bool blocked;        // a folder stands where the code file goes
        Copied expect;
    };
    const Case cases[] = {
        {"the account in play", "甲", "甲", true, true, false, Copied::ok},
        {"another account than the one in play", "甲", "乙", true, true, false, Copied::nothing},
        {"no one plays", "", "", true, true, false, Copied::nothing},
        {"no save code yet", "甲", "甲", false, true, false, Copied::nothing},
        {"the account's folder is gone", "甲", "甲", true, false, false, Copied::nothing},
        {"the write fails", "甲", "甲", true, true, true, Copied::refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built afresh for each case, since the one before may have overwritten the code or
        // removed the folder.
        fs::remove_all(account("甲"));
        make_account("甲", "pw1", "old\n");
        fs::remove(dir() / "userdata.txt");
        if (c.saved) test::spit(dir() / "userdata.txt", code);
        fs::path info = account("甲") / "userdata" / "info.bqz";
        if (!c.folder) fs::remove_all(account("甲") / "userdata");
        if (c.blocked) {
            fs::remove(info);
            // The folder is given something inside, so a file cannot simply be renamed over it.
            fs::create_directories(info / "x");
        }
        dd::set_player(c.in_play);
        plat::SavePanel::State st = dd::save_panel_state();
        EXPECT_EQ(st.file, "info.bqz");
        EXPECT_EQ(st.code.has_value(), c.saved);
        // Ready depends on who plays, not on who is asked for: with 甲 in play and 乙 asked, the
        // panel is ready and the copy still does nothing.
        EXPECT_EQ(st.ready, c.saved && c.folder && !c.in_play.empty());
        EXPECT_EQ(dd::copy_save_code(c.asked), c.expect);
        // A folder cannot be read as a file, so the blocked case is told apart first. With the
        // userdata folder gone, the copy must not create it again.
        if (c.blocked) EXPECT_TRUE(fs::is_directory(info));
        else if (!c.folder) EXPECT_FALSE(fs::exists(info.parent_path()));
        else EXPECT_EQ(test::slurp(info), c.expect == Copied::ok ? code : "old\n");
        // Nothing of the write is left beside the file.
        if (c.folder)
            for (const auto& e : fs::directory_iterator(info.parent_path()))
                EXPECT_EQ(e.path().filename(), "info.bqz");
    }
}

TEST_F(Player, TheNextLoginReadsWhatTheCopyWrote) {
    const int achievements[3] = {1, 0, 1}, purchases[2] = {0, 1};
    ASSERT_TRUE(dd::output(dd::out(120, 3, 1, achievements, purchases)));
    // This login only puts 甲 in play, without which the copy would answer nothing.
    start(login("甲", "pw1"));
    ASSERT_EQ(dd::player(), "甲");
    ASSERT_EQ(dd::copy_save_code("甲"), Copied::ok);
    // Cleared between the logins, so the numbers below come from the second login's reading and
    // not from memory.
    dd::reset_state(1);
    start(login("甲", "pw1"));
    EXPECT_EQ(dd::coin, 120);
    EXPECT_EQ(dd::cs[1], 3);
    EXPECT_EQ(dd::cs[2], 1);
    EXPECT_EQ(dd::shop[1], 1);
    // The other account keeps its own.
    start(login("乙", "pw2"));
    // 乙 still holds the initial code from SetUp, so its coins must replace the 120 that 甲 left.
    EXPECT_EQ(dd::coin, dd::decode_code(dd::initial_code()).coin);
}

}  // namespace
