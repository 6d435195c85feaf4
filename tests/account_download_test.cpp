// Export of an account to the desktop and import back from it.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "account/account.h"
#include "account/screens.h"
#include "account_fixture.h"
#include "save/save.h"
#include "shell/state.h"
#include "shell/toolkit.h"

namespace {

namespace fs = std::filesystem;
using test::count;
using test::slurp;
using test::spit;

// Plays the download screen from a script of typed lines and key presses, then checks the
// transcript it leaves. The transcript holds the printed text with markers between, such as [[c
// 12]] for a change to colour 12, so one search string can pin down wording, colour and waits
// together.
class Download : public test::AccountTest {
protected:
    // Only names the folder. A test that needs a desktop creates it, because a missing one is a
    // case of its own.
    fs::path desktop() { return dir() / "Desktop"; }
    test::Run screen(const std::string& script) {
        return test::play(script, [](dd::Handle h) { dd::download(h); });
    }
    // Verification, then the choice.
    test::Run run(const std::string& name, const std::string& pw, const std::string& choice,
                  const std::string& more = "key none\n") {
        // Name and password share a line because they are read as two words. With abc, pw and 1
        // the script types "abc pw", presses a key to leave the verification message, types 1 and
        // presses a key for the closing wait.
        return screen("type " + name + " " + pw + "\nkey none\ntype " + choice + "\n" + more);
    }
};

// Each refusal prints its own line in colour 12, restores colour 7 and waits for one key, without
// reaching the choice of operation.
TEST_F(Download, VerificationFailures) {
    make_account("tester", "secret", "Q0000");
    // A folder without a password file, which separates the missing file message from the unknown
    // user one.
    fs::create_directories(account("nopass"));
    // An account is made under this name, so the answer that no such user exists has to come from
    // refusing the name itself.
    make_account("a/b", "pw", "Q0000");
    struct Case {
        const char* name;
        const char* pw;
        const char* line;
    } cases[] = {{"nobody", "x", "\n操作失败：该用户不存在"},   {"..", "x", "\n操作失败：该用户不存在"},  {"a/b", "pw", "\n操作失败：该用户不存在"},
                 {"a:b", "pw", "\n操作失败：该用户不存在"},     {"nopass", "x", "\n操作失败：密码文件丢失或不存在"}, {"tester", "secreT", "\n操作失败：用户所对应的权限密码错误"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The toolkit keeps unread input and its failed state in globals, so without this the rest
        // of one case's line would be read by the next.
        dd::reset_input();
        auto r = screen(std::string("type ") + c.name + " " + c.pw + "\nkey none\n");
        EXPECT_NE(r.transcript.find(std::string("[[c 12]]") + c.line + "\n[[c 7]][[pause none]]"), std::string::npos)
            << r.transcript;
        EXPECT_EQ(r.transcript.find("\n验证成功，按任意键继续"), std::string::npos);
        // The script holds exactly one line and one key. This marker would show that the screen
        // asked for more.
        EXPECT_EQ(r.transcript.find("[[end of script]]"), std::string::npos);
    }
}

// A folder, a named pipe (which would hold an ordinary open for good) or a
// device where the password file should be: the file cannot be opened.
TEST_F(Download, PasswordFileThatIsNoFileCannotBeOpened) {
    struct Case {
        const char* name;
        void (*make)(const fs::path& at);
    } cases[] = {
        {"folder", [](const fs::path& at) { fs::create_directories(at); }},
        {"named pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
        {"link to /dev/zero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dd::reset_input();
        // The last case left a folder, pipe or link at the password path, so the account is built
        // again from nothing.
        fs::remove_all(dir() / "user");
        make_account("abc", "pw", "Q0000");
        fs::path pw = account("abc") / "password" / "password.bqz";
        // The real file has to go first: neither a pipe nor a link can be created over an existing
        // name, and a folder cannot replace a file.
        fs::remove(pw);
        c.make(pw);
        auto r = screen("type abc pw\nkey none\n");
        EXPECT_NE(r.transcript.find("[[c 12]]\n操作失败：密码文件丢失或不存在\n[[c 7]][[pause none]]"), std::string::npos)
            << r.transcript;
    }
}

TEST_F(Download, ScreensAndInvalidChoices) {
    make_account("tester", "secret", "Q0000");
    // One past the last choice, one below the first, and no number at all: the three must end in
    // the same message.
    for (const char* choice : {"3", "0", "abc"}) {
        SCOPED_TRACE(choice);
        dd::reset_input();
        auto r = run("tester", "secret", choice);
        EXPECT_NE(r.transcript.find("[[c 8]]===== 下载存档&导入存档 =====\n[[c 1]]请分别输入用户名与密码进行信息验证：\n[[c 7]][[typed tester secret]]"),
                  std::string::npos)
            << r.transcript;
        EXPECT_NE(r.transcript.find("[[c 10]]\n验证成功，按任意键继续\n[[c 7]][[pause none]][[cls]]"
                                    "[[c 8]]===== 选择操作 =====\n[[c 7]]1、下载存档（自动备份到桌面）\n2、读入存档（导入至游戏./user目录）\n[[c 1]]请输入数字选择操作：[[c 7]]"),
                  std::string::npos);
        EXPECT_NE(r.transcript.find("[[c 12]]\n输入无效\n[[pause none]]"), std::string::npos);
    }
    // The screen must not make a desktop folder on its own.
    EXPECT_FALSE(fs::exists(desktop()));
}

// An export writes over the files it has copies of and leaves the others alone. The Chinese name
// also takes the path through its encoding on both sides.
TEST_F(Download, ExportTwiceReplacesCopiesAndKeepsHandAddedFiles) {
    fs::create_directories(desktop());
    make_account("张三", "secret", "Q0000");
    auto r = run("张三", "secret", "1");
    EXPECT_NE(r.transcript.find("[[c 10]]\n存档已下载至桌面\n[[pause none]]"), std::string::npos) << r.transcript;
    fs::path out = desktop() / "张三";
    EXPECT_EQ(slurp(out / "password" / "password.bqz"), "secret");
    EXPECT_EQ(slurp(out / "userdata" / "info.bqz"), "Q0000");

    // One extra file at the top and one in a subfolder, so that clearing either level before the
    // copy would show.
    spit(out / "notes.txt", "mine");
    spit(out / "userdata" / "extra.txt", "also mine");
    // The code changes between the two exports, so W0000 on the desktop can only come from the
    // second.
    spit(account("张三") / "userdata" / "info.bqz", "W0000");
    dd::reset_input();
    run("张三", "secret", "1");
    EXPECT_EQ(slurp(out / "userdata" / "info.bqz"), "W0000");
    EXPECT_EQ(slurp(out / "notes.txt"), "mine");
    EXPECT_EQ(slurp(out / "userdata" / "extra.txt"), "also mine");
}

TEST_F(Download, ImportReplacesThePasswordAndTheCode) {
    fs::create_directories(desktop());
    make_account("abc", "local", "Q0000");
    // The backup holds a record of another password, which tells afterwards whose password file
    // the account has.
    spit(desktop() / "abc" / "password" / "password.bqz", dd::make_record("carried", 1000));
    spit(desktop() / "abc" / "userdata" / "info.bqz", "E0000");
    // Verification runs against the account as it is before the import, so the old password is
    // typed here.
    auto r = run("abc", "local", "2");
    EXPECT_NE(r.transcript.find("[[c 14]]\n请将要上传的存档文件夹放置桌面：abc\n"), std::string::npos) << r.transcript;
    EXPECT_NE(r.transcript.find("[[c 10]]\n存档已导入至./user目录\n[[pause none]]"), std::string::npos);
    std::string stored = slurp(account("abc") / "password" / "password.bqz");
    // Asks the password check both ways: the carried password must open the account and the local
    // one must no longer do so.
    EXPECT_TRUE(dd::password_check("carried", stored));
    EXPECT_FALSE(dd::password_check("local", stored));
    EXPECT_EQ(slurp(account("abc") / "userdata" / "info.bqz"), "E0000");
    // The game state waits for the next login.
    EXPECT_EQ(dd::coin, 0);
}

// The backup's own password is typed first, yet a backup alone does not make an account: one has
// to exist in the game before anything can be imported into it.
TEST_F(Download, ImportNeedsTheAccountAndTheFolder) {
    fs::create_directories(desktop() / "abc" / "password");
    spit(desktop() / "abc" / "password" / "password.bqz", "x");
    auto r = run("abc", "x", "2");
    EXPECT_NE(r.transcript.find("\n操作失败：该用户不存在"), std::string::npos);
    // A refused import leaves no trace, not even the folder that holds the accounts.
    EXPECT_FALSE(fs::exists(dir() / "user"));

    // Now the account exists and so does the desktop, but the folder there belongs to abc, so the
    // search for one named other fails.
    make_account("other", "pw", "Q0000");
    dd::reset_input();
    r = run("other", "pw", "2");
    EXPECT_NE(r.transcript.find("[[c 14]]\n请将要上传的存档文件夹放置桌面：other\n[[c 12]]\n桌面未找到对应备份文件夹，导入失败\n[[c 7]][[pause none]]"),
              std::string::npos)
        << r.transcript;
}

// The copy takes the files at the top of the account folder and those in its direct subfolders.
TEST_F(Download, CopyCoversTwoLevelsOnly) {
    fs::create_directories(desktop());
    make_account("abc", "pw", "Q0000");
    spit(desktop() / "abc" / "top.txt", "1");
    spit(desktop() / "abc" / "userdata" / "info.bqz", "R0000");
    // One level too deep: the file is left out, and the import still reports success without
    // making an empty folder for it.
    spit(desktop() / "abc" / "userdata" / "deep" / "x.txt", "3");
    // The account has no such subfolder yet, so the import must create it.
    spit(desktop() / "abc" / "new" / "y.txt", "2");
    auto r = run("abc", "pw", "2");
    EXPECT_NE(r.transcript.find("\n存档已导入至./user目录"), std::string::npos);
    EXPECT_EQ(slurp(account("abc") / "top.txt"), "1");
    EXPECT_EQ(slurp(account("abc") / "new" / "y.txt"), "2");
    EXPECT_EQ(slurp(account("abc") / "userdata" / "info.bqz"), "R0000");
    EXPECT_FALSE(fs::exists(account("abc") / "userdata" / "deep"));
    // Nothing at the destination is deleted.
    EXPECT_EQ(slurp(account("abc") / "password" / "password.bqz"), "pw");
}

// Each setup arranges the places a desktop can be named in and returns the one that should win.
// The loop checks the path found, then sends the account out and back through it, since a path can
// compare equal and still fail when used.
TEST_F(Download, DesktopFolderIsFoundLikeTheDesktopDoes) {
    make_account("张三", "pw", "Q0000");
    struct Case {
        const char* what;
        std::function<fs::path()> setup;
    } cases[] = {
        {"XDG_DESKTOP_DIR with Chinese characters",
         [this]() {
             fs::path d = dir() / "我的 桌面";
             fs::create_directories(d);
             fs::create_directories(desktop());  // loses to the variable
             env.set("XDG_DESKTOP_DIR", d.string());
             return d;
         }},
        {"user-dirs.dirs relative to $HOME",
         [this]() {
             fs::create_directories(dir() / "桌面");
             // The wanted entry comes after a comment and another folder's entry, so both have to
             // be passed over, and $HOME has to be expanded.
             spit(dir() / ".config" / "user-dirs.dirs", "# comment\nXDG_DOWNLOAD_DIR=\"$HOME/dl\"\n"
                                                         "XDG_DESKTOP_DIR=\"$HOME/桌面\"\n");
             return dir() / "桌面";
         }},
        {"user-dirs.dirs below XDG_CONFIG_HOME, absolute",
         [this]() {
             fs::create_directories(dir() / "abs");
             env.set("XDG_CONFIG_HOME", (dir() / "cfg").string());
             // The file sits in the folder XDG_CONFIG_HOME names instead of .config, and its path
             // has no $HOME to expand.
             spit(dir() / "cfg" / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"" + (dir() / "abs").string() + "\"\n");
             return dir() / "abs";
         }},
        {"DOUDING_DESKTOP over every other setting",
         [this]() {
             fs::path d = dir() / "选的桌面";
             fs::create_directories(d);
             fs::create_directories(dir() / "桌面");
             fs::create_directories(desktop());
             // All three folders exist, so only the order of precedence can decide between them.
             env.set("XDG_DESKTOP_DIR", (dir() / "桌面").string());
             env.set("DOUDING_DESKTOP", d.string());
             return d;
         }},
        {"a variable naming no folder falls through to $HOME/Desktop",
         [this]() {
             // This folder is never created, so the variable is set but useless and the search has
             // to go on.
             env.set("XDG_DESKTOP_DIR", (dir() / "gone").string());
             fs::create_directories(desktop());
             return desktop();
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path want = c.setup();
        EXPECT_EQ(dd::desktop_dir(), want.string());
        dd::reset_input();
        // The password stays pw through every round trip, because the import brings back the same
        // file the export took.
        auto r = run("张三", "pw", "1");
        EXPECT_NE(r.transcript.find("\n存档已下载至桌面"), std::string::npos);
        EXPECT_EQ(slurp(want / "张三" / "userdata" / "info.bqz"), "Q0000");
        // Import from the same place works too.
        spit(want / "张三" / "userdata" / "info.bqz", "T0000");
        dd::reset_input();
        r = run("张三", "pw", "2");
        EXPECT_NE(r.transcript.find("\n存档已导入至./user目录"), std::string::npos);
        EXPECT_EQ(slurp(account("张三") / "userdata" / "info.bqz"), "T0000");
        // The next case exports again and expects Q0000, so the imported T0000 is taken back.
        spit(account("张三") / "userdata" / "info.bqz", "Q0000");
        // A variable or folder left over would compete with the next case's own and could win over
        // it.
        env.set("DOUDING_DESKTOP", std::nullopt);
        env.set("XDG_DESKTOP_DIR", std::nullopt);
        env.set("XDG_CONFIG_HOME", std::nullopt);
        for (const char* p : {"我的 桌面", "桌面", "选的桌面", "abs", "Desktop", ".config", "cfg"}) fs::remove_all(dir() / p);
    }
}

// Covers two ways to have no desktop, for export and import alike: DOUDING_DESKTOP naming a
// missing folder, then no setting at all. Unlike XDG_DESKTOP_DIR, the first does not fall through
// to other places.
TEST_F(Download, NoDesktopFolderIsOneRedLine) {
    make_account("abc", "pw", "Q0000");
    for (const char* choice : {"1", "2"}) {
        SCOPED_TRACE(choice);
        dd::reset_input();
        // DOUDING_DESKTOP naming no folder: no desktop, whatever else exists.
        fs::create_directories(dir() / "桌面");
        env.set("XDG_DESKTOP_DIR", (dir() / "桌面").string());
        env.set("DOUDING_DESKTOP", (dir() / "gone").string());
        auto set = run("abc", "pw", choice);
        EXPECT_NE(set.transcript.find("\n操作失败：未找到桌面文件夹"), std::string::npos) << set.transcript;
        // The named folder is reported as missing, not created.
        EXPECT_FALSE(fs::exists(dir() / "gone"));
        env.set("DOUDING_DESKTOP", std::nullopt);
        env.set("XDG_DESKTOP_DIR", std::nullopt);
        fs::remove_all(dir() / "桌面");
        dd::reset_input();
        auto r = run("abc", "pw", choice);
        // Only the part after the choice prompt is counted, so colour marks from the earlier steps
        // do not matter. If the prompt never came, substr throws and the test fails.
        std::string tail = r.transcript.substr(r.transcript.find("请输入数字选择操作："));
        EXPECT_EQ(count(tail, "[[c 12]]"), 1) << tail;
        EXPECT_NE(tail.find("\n[[c 7]][[pause none]]"), std::string::npos);
        EXPECT_EQ(tail.find("\n存档已下载至桌面"), std::string::npos);
        EXPECT_EQ(tail.find("\n存档已导入至./user目录"), std::string::npos);
        EXPECT_EQ(tail.find("\n桌面未找到对应备份文件夹，导入失败"), std::string::npos);
        EXPECT_FALSE(fs::exists(desktop()));
    }
}

TEST_F(Download, ACopyThatFailsIsNotReportedAsDone) {
    fs::create_directories(desktop());
    make_account("abc", "pw", "Q0000");
    // A plain file holds the name the export needs for its folder, so that folder cannot be made.
    spit(desktop() / "abc", "a file where the folder should be");
    auto r = run("abc", "pw", "1");
    EXPECT_EQ(r.transcript.find("\n存档已下载至桌面"), std::string::npos);
    EXPECT_NE(r.transcript.find("[[c 12]]"), std::string::npos);
    // The failed export must not delete or overwrite what was in its way.
    EXPECT_EQ(slurp(desktop() / "abc"), "a file where the folder should be");

    // Import into an account whose data folder became a file.
    fs::remove(desktop() / "abc");
    spit(desktop() / "abc" / "userdata" / "info.bqz", "W0000");
    fs::remove_all(account("abc") / "userdata");
    // The same obstacle on the other side: the backup's userdata folder meets a file of that name
    // in the account.
    spit(account("abc") / "userdata", "in the way");
    dd::reset_input();
    r = run("abc", "pw", "2");
    EXPECT_EQ(r.transcript.find("\n存档已导入至./user目录"), std::string::npos);
    // Exactly one line in colour 12, so the failure is reported once and not again for each file.
    EXPECT_EQ(test::count(r.transcript, "[[c 12]]"), 1);
}

// Links in the folders are never followed: a link to a file or a folder
// outside is skipped, like a folder two levels deep.
TEST_F(Download, LinksAreNeitherFollowedNorCopied) {
    fs::create_directories(desktop());
    make_account("abc", "pw", "Q0000");
    spit(dir() / "outside" / "secret.txt", "not yours");
    spit(desktop() / "abc" / "userdata" / "info.bqz", "R0000");
    // Three places for a link: a file at the top, a file in a subfolder, and a whole folder.
    fs::create_symlink(dir() / "outside" / "secret.txt", desktop() / "abc" / "top.txt");
    fs::create_symlink(dir() / "outside" / "secret.txt", desktop() / "abc" / "userdata" / "more.txt");
    fs::create_symlink(dir() / "outside", desktop() / "abc" / "linked");
    auto r = run("abc", "pw", "2");
    EXPECT_NE(r.transcript.find("\n存档已导入至./user目录"), std::string::npos) << r.transcript;
    EXPECT_EQ(slurp(account("abc") / "userdata" / "info.bqz"), "R0000");
    // symlink_status looks at the entry itself, so a link copied as a link would be found here,
    // whether or not its target exists.
    for (const char* skipped : {"top.txt", "userdata/more.txt", "linked"})
        EXPECT_FALSE(fs::exists(fs::symlink_status(account("abc") / skipped))) << skipped;

    // Export: a link in the account is not copied, and a link in the desktop
    // folder where a subfolder goes is never written through.
    fs::create_symlink(dir() / "outside" / "secret.txt", account("abc") / "password" / "extra.bqz");
    // Starts empty, so a single file written through the link below would show.
    fs::create_directories(dir() / "elsewhere");
    // remove_all deletes the links themselves and does not touch what they point to.
    fs::remove_all(desktop() / "abc");
    fs::create_directories(desktop() / "abc");
    fs::create_symlink(dir() / "elsewhere", desktop() / "abc" / "password");
    dd::reset_input();
    r = run("abc", "pw", "1");
    EXPECT_EQ(r.transcript.find("\n存档已下载至桌面"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(dir() / "elsewhere"));
    // A backup that cannot be replaced whole stays as it was.
    EXPECT_TRUE(fs::is_symlink(desktop() / "abc" / "password"));
    // This half could have been copied, but a backup with a new code beside an old password would
    // not belong together.
    EXPECT_FALSE(fs::exists(desktop() / "abc" / "userdata"));
}

// A file that cannot be copied (here one over the 1 MiB read limit) fails
// the import before anything moves; a move that fails (here a folder stands
// where the code goes) puts back what had moved. Either way the account
// keeps its password and its code together.
TEST_F(Download, ImportIsAllOrNothing) {
    // Each spoil function gets the backup folder and the account folder, and breaks one of them
    // after both have been filled properly.
    struct Case {
        const char* name;
        void (*spoil)(const fs::path& desktop_folder, const fs::path& account);
    } cases[] = {
        {"a file too large to copy",
         [](const fs::path& d, const fs::path&) { spit(d / "userdata" / "big.bin", std::string((1 << 20) + 1, 'x')); }},
        {"a folder where the code goes",
         [](const fs::path&, const fs::path& a) {
             // The code file makes way for a folder of the same name.
             fs::remove(a / "userdata" / "info.bqz");
             fs::create_directories(a / "userdata" / "info.bqz");
             // With a file inside, the folder cannot be cleared away by a plain remove either.
             spit(a / "userdata" / "info.bqz" / "keep", "k");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dd::reset_input();
        fs::remove_all(dir() / "user");
        fs::remove_all(desktop());
        make_account("abc", "local", "Q0000");
        spit(desktop() / "abc" / "password" / "password.bqz", "carried");
        spit(desktop() / "abc" / "userdata" / "info.bqz", "E0000");
        // This file is new to the account, so undoing the import means deleting it, where the
        // password file has to be put back.
        spit(desktop() / "abc" / "new.txt", "n");
        c.spoil(desktop() / "abc", account("abc"));
        auto r = run("abc", "local", "2");
        EXPECT_NE(r.transcript.find("[[c 12]]\n操作失败：存档未能完整导入\n[[c 7]][[pause none]]"), std::string::npos)
            << r.transcript;
        // The old password, no new file and no oversized one: the account looks as if the import
        // had never begun.
        EXPECT_EQ(slurp(account("abc") / "password" / "password.bqz"), "local");
        EXPECT_FALSE(fs::exists(account("abc") / "new.txt"));
        EXPECT_FALSE(fs::exists(account("abc") / "userdata" / "big.bin"));
        // Nothing of the work is left beside the account.
        int entries = 0;
        // Adds one for each entry that is not the account, so a working folder left behind would
        // make the sum 1.
        for (auto& e : fs::directory_iterator(dir() / "user")) entries += e.path().filename() != "abc";
        EXPECT_EQ(entries, 0);
    }
}

// The whole road: register, play, export, lose the account, register anew,
// import, and log in with the old password.
TEST_F(Download, AccountTravelsThroughTheDesktop) {
    fs::create_directories(desktop());
    // The whole start menu is played here. In the scripts 2 registers, 1 logs in, and 3 opens the
    // export and import screen.
    auto game = [](dd::Handle h) { dd::game_start(h); };
    auto r = test::play("type 2\ntype 张三\ntype 旧密码\nkey none\n"
                        "type 1\ntype 张三\ntype 旧密码\ntype 0\nkey none\n",
                        game);
    // The later steps need this account, so the test stops here if it cannot be used.
    ASSERT_NE(r.transcript.find("\n玩家数据读取成功!按任意键开始游戏"), std::string::npos);
    dd::reset_input();
    r = test::play("type 3\ntype 张三 旧密码\nkey none\ntype 1\nkey none\n", game);
    ASSERT_NE(r.transcript.find("\n存档已下载至桌面"), std::string::npos);
    spit(desktop() / "张三" / "userdata" / "info.bqz", "Wa000");  // progress from elsewhere

    // Only the game's copy is lost; the desktop still holds the backup.
    fs::remove_all(dir() / "user" / "张三");
    dd::reset_input();
    // Registers the same name with a new password, imports with it, then tries both passwords. The
    // import brought the old password file back, so the new password is now the wrong one.
    r = test::play("type 2\ntype 张三\ntype 新密码\nkey none\n"
                   "type 3\ntype 张三 新密码\nkey none\ntype 2\nkey none\n"
                   "type 1\ntype 张三\ntype 新密码\ntype 0\nkey none\n"
                   "type 1\ntype 张三\ntype 旧密码\ntype 0\nkey none\n",
                   game);
    EXPECT_NE(r.transcript.find("\n存档已导入至./user目录"), std::string::npos);
    // One failure and one success: with the new password still valid, the counts would be the same
    // only if the old one failed, so the state below settles which code was loaded.
    EXPECT_EQ(count(r.transcript, "\n登录失败：密码错误"), 1);
    EXPECT_EQ(count(r.transcript, "\n玩家数据读取成功!按任意键开始游戏"), 1);
    // These values come from the Wa000 put into the backup: 10 coins and one level of chapter 1
    // passed.
    EXPECT_EQ(dd::coin, 10);
    EXPECT_EQ(dd::cs[1], 1);
}

}  // namespace
