// Start menu, login and registration, played through the start menu.
#include <sys/resource.h>
#include <sys/stat.h>

#include <chrono>
#include <regex>

#include <gtest/gtest.h>

#include "account/account.h"
#include "account/screens.h"
#include "account_fixture.h"
#include "save/save.h"
#include "shell/state.h"
#include "shell/toolkit.h"

namespace {

namespace fs = std::filesystem;
using test::AccountTest;
using test::count;

using test::Run;

Run start(const std::string& script) {
    return test::play(script, [](dd::Handle h) { dd::game_start(h); });
}

class StartMenu : public AccountTest {};

TEST_F(StartMenu, RegisterThenLoginGivesTheInitialState) {
    // Progress from before the login must not survive it.
    dd::coin = 70;
    dd::cs[1] = 3;
    dd::cs[2] = 1;
    dd::ac[0] = dd::ac[2] = 1;
    dd::shop[1] = 1;
    auto r = start(
        "type 2\ntype 张三\ntype 口令abc\nkey none\n"
        "type 1\ntype 张三\ntype 口令abc\ntype 0\nkey none\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.transcript.find("\n注册成功！已保存用户数据\n"), std::string::npos);
    EXPECT_NE(r.transcript.find("\n玩家数据读取成功!按任意键开始游戏"), std::string::npos);
    // game_start returned after the login: the script was not used up.
    EXPECT_EQ(r.transcript.find("[[end of script]]"), std::string::npos);
    EXPECT_EQ(dd::coin, 0);
    EXPECT_EQ(dd::cs[1], 0);
    EXPECT_EQ(dd::cs[2], 0);
    EXPECT_EQ(dd::ac[0] + dd::ac[1] + dd::ac[2], 0);
    EXPECT_EQ(dd::shop[0] + dd::shop[1], 0);
    EXPECT_EQ(dd::ly, 0);
    // The directory carries the name in UTF-8; the data file the initial code.
    EXPECT_TRUE(fs::is_directory(account("张三")));
    EXPECT_EQ(test::slurp(account("张三") / "userdata" / "info.bqz"), dd::initial_code());
    // The record is its scheme, count, salt and hash and nothing else, so the
    // password is not in it; the salt is random, so nothing may be read into
    // what it happens to spell.
    std::string record = test::slurp(account("张三") / "password" / "password.bqz");
    EXPECT_TRUE(std::regex_match(record, std::regex(R"(pbkdf2_sha256\$1000\$[0-9a-f]{32}\$[A-Za-z0-9+/]{43}=)")))
        << record;
    EXPECT_TRUE(dd::password_check(test::gbk("口令abc"), record));
    EXPECT_FALSE(dd::password_check(test::gbk("口令abd"), record));
    // The password never reaches the screen.
    EXPECT_EQ(r.transcript.find("口令"), std::string::npos);
    // No temporary file is left beside the written files.
    for (auto& e : fs::recursive_directory_iterator(dir() / "user"))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(StartMenu, ShowsTheMenuInItsColours) {
    auto r = start("");
    std::string s = test::last_screen(r.transcript);
    const char* want[] = {"[[c 8]]请输入你要进行的操作\n", "[[c 7]]1.登录账号\n2.注册账号\n3.下载存档&导入存档\n\n",
                          "[[c 14]]注:以上操作均在本机电脑上完成\n", "[[c 13]]小贴士:如果想在另一台电脑上玩,只需要下载自己的存档并上传即可!\n[[c 7]]"};
    std::size_t at = 0;
    for (const char* w : want) {
        auto p = s.find(w, at);
        ASSERT_NE(p, std::string::npos) << w << "\n" << s;
        at = p;
    }
    EXPECT_EQ(r.transcript.rfind("[[cursor on]][[cls]]", 0), 0u);
}

TEST_F(StartMenu, EveryOtherChoiceOpensExportAndImport) {
    // The rest of a line after a non-number is dropped: the screen reads its
    // name from the next line.
    for (const char* line : {"3", "0", "7", "-1", "abc", "x 张三 pw"}) {
        SCOPED_TRACE(line);
        dd::reset_input();
        auto r = start(std::string("type ") + line + "\ntype nobody pw\nkey none\n");
        EXPECT_EQ(count(r.transcript, "===== 下载存档&导入存档 =====\n"), 1);
        EXPECT_NE(r.transcript.find("[[typed nobody pw]]"), std::string::npos);
        EXPECT_NE(r.transcript.find("\n操作失败：该用户不存在"), std::string::npos);
        // Then the start menu again.
        EXPECT_EQ(count(r.transcript, "请输入你要进行的操作"), 2);
    }
}

TEST_F(StartMenu, ManyFailedAttemptsInARowThenSuccess) {
    make_account("tester", "secret", "Q0000");
    std::string script;
    for (int i = 0; i < 300; ++i) script += "type 1\ntype tester\ntype wrong\ntype 0\nkey none\n";
    script += "type 1\ntype tester\ntype secret\ntype 0\nkey none\n";
    auto r = start(script);
    EXPECT_EQ(count(r.transcript, "\n登录失败：密码错误"), 300);
    EXPECT_EQ(count(r.transcript, "\n玩家数据读取成功!按任意键开始游戏"), 1);
    EXPECT_EQ(r.transcript.find("[[end of script]]"), std::string::npos);
}

class Login : public AccountTest {
protected:
    test::Run login(const std::string& name, const std::string& pw, const std::string& consent = "0",
              const std::string& more = "key none\n") {
        return test::play("type " + name + "\ntype " + pw + "\ntype " + consent + "\n" + more,
                          [](dd::Handle h) { dd::login_192(h); });
    }
};

TEST_F(Login, PlainTextPasswordFileAcceptsExactlyItsWord) {
    make_account("tester", "secret", "W0000");
    struct Case {
        const char* typed;
        bool ok;
    } cases[] = {{"secret", true}, {"Secret", false}, {"secre", false}, {"secret1", false}, {"secret\\0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        dd::reset_state(0);
        dd::reset_input();
        auto r = login("tester", c.typed);
        EXPECT_EQ(r.transcript.find("\n玩家数据读取成功!按任意键开始游戏") != std::string::npos, c.ok);
        EXPECT_EQ(r.transcript.find("\n登录失败：密码错误") != std::string::npos, !c.ok);
        EXPECT_EQ(dd::coin, c.ok ? 10 : 0);
    }
}

TEST_F(Login, RecordAcceptsItsPasswordAndRefusesItsOwnText) {
    std::string record = dd::make_record(test::gbk("张三的密码"), 1000);
    make_account("tester", record, "Q0000");
    EXPECT_NE(login("tester", "张三的密码").transcript.find("\n玩家数据读取成功!按任意键开始游戏"), std::string::npos);
    dd::reset_input();
    EXPECT_NE(login("tester", record).transcript.find("\n登录失败：密码错误"), std::string::npos);
}

TEST_F(Login, FailuresShowTheirLineAndGoBackToTheStartMenu) {
    make_account("tester", "secret", "Q0000");
    fs::create_directories(account("nopass"));
    make_account("empty", "", "Q0000");
    // A valid account reachable only through a path of two components.
    make_account("a/b", "pw", "Q0000");
    struct Case {
        const char* name;
        const char* pw;
        const char* line;
    } cases[] = {
        {"nobody", "x", "\n登录失败：该用户目录不存在"}, {".", "x", "\n登录失败：该用户目录不存在"},       {"..", "x", "\n登录失败：该用户目录不存在"},
        {"a/b", "pw", "\n登录失败：该用户目录不存在"},   {"a\\b", "pw", "\n登录失败：该用户目录不存在"},    {"a:b", "pw", "\n登录失败：该用户目录不存在"},
        {"nopass", "x", "\n登录失败：密码文件读取失败"}, {"tester", "wrong", "\n登录失败：密码错误"}, {"empty", "x", "\n登录失败：密码错误"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dd::reset_input();
        auto r = login(c.name, c.pw, "0", "key none\n");
        EXPECT_NE(r.transcript.find(std::string("[[c 12]]") + c.line + "\n[[c 7]][[pause none]]"), std::string::npos)
            << r.transcript;
        // The start menu follows, waiting for a choice.
        EXPECT_NE(test::last_screen(r.transcript).find("请输入你要进行的操作"), std::string::npos);
        EXPECT_EQ(count(r.transcript, "[[c 12]]"), 1);
    }
}

// What can stand where a password or data file should be. A named pipe
// without a writer would hold an ordinary open for good, a link to
// /dev/zero would be read until memory runs out, and a folder used to read
// as an empty file.
struct NotAFile {
    const char* name;
    void (*make)(const fs::path& at);
};
const NotAFile kNotAFile[] = {
    {"folder", [](const fs::path& at) { fs::create_directories(at); }},
    {"named pipe", [](const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    {"link to /dev/zero", [](const fs::path& at) { fs::create_symlink("/dev/zero", at); }},
    // The right word, then more than 1 MiB: too large to be a password file.
    {"too large", [](const fs::path& at) { test::spit(at, "secret" + std::string(1 << 20, ' ')); }},
};

TEST_F(Login, PasswordFileThatIsNoFileCannotBeRead) {
    for (const auto& k : kNotAFile) {
        SCOPED_TRACE(k.name);
        dd::reset_input();
        fs::remove_all(dir() / "user");
        make_account("tester", "secret", "Q0000");
        fs::path pw = account("tester") / "password" / "password.bqz";
        fs::remove(pw);
        k.make(pw);
        auto r = login("tester", "secret");
        EXPECT_NE(r.transcript.find("[[c 12]]\n登录失败：密码文件读取失败\n[[c 7]][[pause none]]"), std::string::npos)
            << r.transcript;
        EXPECT_EQ(dd::coin, 0);
    }
}

TEST_F(Login, DataFileThatIsNoFileGivesTheFallbackNote) {
    for (const auto& k : kNotAFile) {
        SCOPED_TRACE(k.name);
        dd::reset_state(0);
        dd::reset_input();
        fs::remove_all(dir() / "user");
        make_account("tester", "secret", "Q0000");
        fs::path data = account("tester") / "userdata" / "info.bqz";
        fs::remove(data);
        k.make(data);
        auto r = login("tester", "secret", "0", "key none\nkey none\n");
        EXPECT_NE(r.transcript.find("[[c 12]]\n注：由于游戏在读取存档码时发现了错误，自动将您的存档码设置为" +
                                    dd::initial_code() + "\n[[pause none]]"),
                  std::string::npos)
            << r.transcript;
        EXPECT_EQ(dd::coin, 0);
    }
}

TEST_F(Login, ConsentIsStoredEvenWhenTheLoginFails) {
    for (const char* answer : {"1", "0", "2", "x"}) {
        SCOPED_TRACE(answer);
        dd::reset_state(0);
        dd::reset_input();
        dd::ly = 7;
        login("nobody", "pw", answer);
        EXPECT_EQ(dd::ly, std::string(answer) == "1" ? 1 : std::string(answer) == "2" ? 2 : 0);
        // Nothing was checked online.
        EXPECT_FALSE(fs::exists(dir() / "data.txt"));
    }
}

TEST_F(Login, MissingDataFileFallsBackAfterTwoKeyPresses) {
    make_account("tester", "secret", "E0000");
    fs::remove(account("tester") / "userdata" / "info.bqz");
    dd::coin = 90;
    auto r = login("tester", "secret", "0", "key none\nkey none\n");
    std::string note = std::string("[[c 12]]\n注：由于游戏在读取存档码时发现了错误，自动将您的存档码设置为") + dd::initial_code() + "\n";
    auto at = r.transcript.find(note);
    ASSERT_NE(at, std::string::npos) << r.transcript;
    EXPECT_EQ(count(r.transcript.substr(at), "[[pause"), 2);
    EXPECT_EQ(r.transcript.find("[[end of script]]"), std::string::npos);
    EXPECT_EQ(dd::coin, 0);

    // With one key only, the run waits for the second.
    dd::reset_input();
    r = login("tester", "secret", "0", "key none\n");
    EXPECT_NE(r.transcript.find("[[end of script]]"), std::string::npos);
}

TEST_F(Login, EmptyDataFileUsesTheInitialCodeWithoutANote) {
    make_account("tester", "secret", "");
    dd::coin = 90;
    dd::cs[1] = 3;
    auto r = login("tester", "secret");
    EXPECT_NE(r.transcript.find("\n玩家数据读取成功!按任意键开始游戏"), std::string::npos);
    // No red line at all: neither the note nor a code that fails to decode.
    EXPECT_EQ(r.transcript.find("[[c 12]]"), std::string::npos) << r.transcript;
    // The game goes on: the login's last key is waited for and used.
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.transcript.find("[[end of script]]"), std::string::npos) << r.transcript;
    EXPECT_EQ(dd::coin, 0);
    EXPECT_EQ(dd::cs[1], 0);
}

TEST_F(Login, DecodesTheSavedCodeAndKeepsSettings) {
    make_account("tester", "secret", dd::C_O_I_N.substr(3, 1) + "c73a");
    dd::difficulty = 3;
    dd::news = 1;
    login("tester", "secret");
    EXPECT_EQ(dd::coin, 30);
    EXPECT_EQ(dd::cs[1], 3);
    EXPECT_EQ(dd::cs[2], 1);
    EXPECT_EQ(dd::ac[0] + dd::ac[1] + dd::ac[2], 3);
    EXPECT_EQ(dd::shop[0] + dd::shop[1], 2);
    EXPECT_EQ(dd::difficulty, 3);
    EXPECT_EQ(dd::news, 1);
}

TEST_F(Login, MalformedProgressStopsTheRun) {
    make_account("tester", "secret", "Qh000");
    auto r = login("tester", "secret");
    EXPECT_EQ(r.status, 1);
}

TEST_F(Login, FailureLeadsToTheStartMenuAndReturnsAfterALaterSuccess) {
    make_account("tester", "secret", "W0000");
    auto r = login("tester", "bad", "0", "key none\ntype 1\ntype tester\ntype secret\ntype 0\nkey none\n");
    EXPECT_NE(r.transcript.find("\n登录失败：密码错误"), std::string::npos);
    EXPECT_EQ(r.transcript.find("[[end of script]]"), std::string::npos);
    EXPECT_EQ(dd::coin, 10);
}

class Register : public AccountTest {
protected:
    test::Run reg(const std::string& name, const std::string& pw, const std::string& more = "key none\n") {
        return test::play("type " + name + "\ntype " + pw + "\n" + more, [](dd::Handle h) { dd::logup_192(h); });
    }
};

TEST_F(Register, ExistingNameIsNotTouched) {
    make_account("tester", "old", "W0000");
    auto r = reg("tester", "new");
    EXPECT_NE(r.transcript.find("[[c 12]]\n错误：该用户名已被注册，无法重复创建！\n[[c 8]]按任意键返回开始界面...[[pause none]][[c 7]]"), std::string::npos)
        << r.transcript;
    EXPECT_EQ(test::slurp(account("tester") / "password" / "password.bqz"), "old");
    EXPECT_EQ(test::slurp(account("tester") / "userdata" / "info.bqz"), "W0000");
}

TEST_F(Register, RefusedNamesCreateNothing) {
    for (const char* name : {".", "..", "a/b", "/", "../x", "a\\b", "\\", "a:b", "C:", "张/三"}) {
        SCOPED_TRACE(name);
        dd::reset_input();
        auto r = reg(name, "pw");
        EXPECT_NE(r.transcript.find("[[typed (hidden)]]\n[[c 8]]按任意键返回开始界面...[[pause none]][[c 7]]"), std::string::npos)
            << r.transcript;
        EXPECT_EQ(r.transcript.find("[[c 12]]"), std::string::npos);
        EXPECT_FALSE(fs::exists(dir() / "user"));
        EXPECT_FALSE(fs::exists(dir() / "b"));
        EXPECT_FALSE(fs::exists(dir() / "x"));
    }
}

TEST_F(Register, ChineseNamesAreAcceptedEvenWithABackslashTrailByte) {
    // 乗 is 0x81 0x5C in GBK: its second byte looks like a backslash.
    auto r = reg("乗", "pw");
    EXPECT_NE(r.transcript.find("\n注册成功！已保存用户数据\n"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(account("乗") / "password" / "password.bqz"));
    EXPECT_TRUE(dd::name_ok(test::gbk("张三")));
    EXPECT_FALSE(dd::name_ok("\x81"));  // a cut character
}

TEST_F(Register, UnwritableAccountIsReportedAndLeavesNothingBehind) {
    test::spit(dir() / "user", "not a folder");
    auto r = reg("tester", "pw");
    EXPECT_EQ(r.transcript.find("\n注册成功！已保存用户数据\n"), std::string::npos);
    EXPECT_NE(r.transcript.find("[[c 12]]"), std::string::npos);
    EXPECT_NE(r.transcript.find("[[c 8]]按任意键返回开始界面...[[pause none]][[c 7]]"), std::string::npos);
    EXPECT_EQ(test::slurp(dir() / "user"), "not a folder");
}

TEST_F(Register, AccountsArePrivateToThePlayer) {
    reg("tester", "pw");
    struct Case {
        fs::path path;
        fs::perms want;
    } cases[] = {
        {account("tester"), fs::perms::owner_all},
        {account("tester") / "password", fs::perms::owner_all},
        {account("tester") / "userdata", fs::perms::owner_all},
        {account("tester") / "password" / "password.bqz", fs::perms::owner_read | fs::perms::owner_write},
        {account("tester") / "userdata" / "info.bqz", fs::perms::owner_read | fs::perms::owner_write},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fs::status(c.path).permissions() & fs::perms::all, c.want) << c.path;
}

// The work folders a registration builds its account in.
std::vector<fs::path> work_folders(const fs::path& user) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(user))
        if (e.path().filename().string().rfind(std::string(dd::layout::WORK_PREFIX), 0) == 0) out.push_back(e.path());
    return out;
}

// The run is killed half-way by the file-size limit: writing the password
// record raises SIGXFSZ, whose default action ends the process at once, as
// a closed terminal would. Before, this left user/tester with two empty
// folders, a name that could neither log in nor be registered again.
TEST_F(Register, InterruptedRegistrationLeavesNoAccount) {
    test::spit("reg.txt", "type 2\ntype tester\ntype pw\nkey none\n");
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        rlimit one{1, 1};
        rlimit none{0, 0};
        ::setrlimit(RLIMIT_FSIZE, &one);
        ::setrlimit(RLIMIT_CORE, &none);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::execl(DOUDING_BINARY, DOUDING_BINARY, "--script", "reg.txt", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    EXPECT_FALSE(fs::exists(account("tester")));
    auto left = work_folders(dir() / "user");
    ASSERT_EQ(left.size(), 1u);

    // The name is free. A work folder this young may belong to a run still
    // going, so it stays.
    auto r = reg("tester", "pw");
    EXPECT_NE(r.transcript.find("\n注册成功！已保存用户数据\n"), std::string::npos) << r.transcript;
    EXPECT_EQ(test::slurp(account("tester") / "userdata" / "info.bqz"), dd::initial_code());
    EXPECT_EQ(work_folders(dir() / "user"), left);

    // Once stale, the next registration takes it away.
    fs::last_write_time(left[0], fs::file_time_type::clock::now() - std::chrono::hours(1));
    dd::reset_input();
    reg("other", "pw");
    EXPECT_TRUE(work_folders(dir() / "user").empty());
    EXPECT_TRUE(fs::exists(account("other")));
}

// Another run made the folder between the check and the rename: the name
// is taken, and what that run made stays.
TEST_F(Register, NameTakenMeanwhileKeepsTheOtherAccount) {
    fs::create_directories(account("tester"));
    test::spit(account("tester") / "mark", "theirs");
    EXPECT_EQ(dd::create_account("tester", "record"), dd::Created::taken);
    EXPECT_EQ(test::slurp(account("tester") / "mark"), "theirs");
    EXPECT_FALSE(fs::exists(account("tester") / "password"));
    EXPECT_TRUE(work_folders(dir() / "user").empty());
    // Even an empty folder is never replaced.
    fs::remove(account("tester") / "mark");
    EXPECT_EQ(dd::create_account("tester", "record"), dd::Created::taken);
    EXPECT_TRUE(fs::is_empty(account("tester")));
}

}  // namespace
