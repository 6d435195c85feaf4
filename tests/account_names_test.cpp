// Account names that travel: the names a new account may take, one folder
// per name whatever the letter case, and a login only by the exact name.
// Built for every system: the same table passes natively and under wine.
#include <filesystem>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "account/account.h"
#include "account/screens.h"
#include "shell/state.h"
#include "shell/toolkit.h"
#include "support/harness.h"
#include "support/os.h"

namespace {

namespace fs = std::filesystem;

const std::string REFUSED = "[[typed (hidden)]]\n[[c 8]]按任意键返回开始界面...[[pause none]][[c 7]]";
// In red, as every refusal.
const std::string TAKEN = "[[c 12]]\n错误：该用户名已被注册，无法重复创建！\n";
const std::string MADE = "\n注册成功！已保存用户数据\n";

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

struct NameCase {
    std::string utf8;
    bool portable;
};

// Names a new account may take (true) or not, as typed (UTF-8 here).
const NameCase NAMES[] = {
    {"张三", true}, {"tester", true}, {"a.b", true}, {".hidden", true}, {"乗", true},
    {"CONSOLE", true}, {"COM10", true}, {"LPT", true}, {"auxiliary", true}, {"nul_", true}, {"con-txt", true},
    // Windows device names, in any case, with any extension.
    {"CON", false}, {"con", false}, {"Con", false}, {"con.txt", false}, {"NUL.tar.gz", false}, {"PRN", false},
    {"AUX", false}, {"aux.c", false}, {"COM1", false}, {"com9", false}, {"COM0", false}, {"LPT1", false},
    {"lpt9.log", false}, {"COM\u00b9", false}, {"lpt\u00b3", false}, {"ＣＯＮ", true},
    // Characters no Windows folder name holds.
    {"a*b", false}, {"a?b", false}, {"a\"b", false}, {"a<b", false}, {"a>b", false}, {"a|b", false},
    {"a:b", false}, {"a/b", false}, {"a\\b", false}, {"*", false},
    {"a\x01" "b", false}, {"a\x1f", false}, {"a\x7f" "b", false},
    // A trailing dot or space, which Windows drops.
    {"abc.", false}, {"abc ", false}, {".", false}, {"..", false}, {"...", false}, {"张三。", true},
    // 255 UTF-8 bytes at most (85 Chinese characters are 255).
    {repeat("a", 255), true}, {repeat("a", 256), false}, {repeat("豆", 85), true}, {repeat("豆", 86), false},
    {repeat("豆", 84) + "abcd", false}, {repeat("豆", 84) + "abc", true},
};

TEST(AccountNames, PortableNames) {
    for (const NameCase& c : NAMES) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(dd::name_portable(test::gbk(c.utf8)), c.portable);
    }
    EXPECT_FALSE(dd::name_portable(""));
    EXPECT_FALSE(dd::name_portable("\x81"));  // a cut character
}

class Names : public test::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        test::os::set_env("DOUDING_PBKDF2_ITERATIONS", "1000");
        test::os::set_env("DOUDING_DESKTOP", (dir() / "Desktop").string());
    }
    void TearDown() override {
        test::os::set_env("DOUDING_PBKDF2_ITERATIONS", std::nullopt);
        test::os::set_env("DOUDING_DESKTOP", std::nullopt);
        GameTest::TearDown();
    }
    test::Run reg(const std::string& name) {
        dd::reset_input();
        return test::play("type " + name + "\ntype pw\nkey none\n", [](dd::Handle h) { dd::logup_192(h); });
    }
    test::Run login(const std::string& name, const std::string& pw) {
        dd::reset_input();
        return test::play("type " + name + "\ntype " + pw + "\ntype 0\nkey none\nkey none\n",
                          [](dd::Handle h) { dd::login_192(h); });
    }
    // An account folder as an earlier release made it; false where this
    // system cannot hold a folder of that name.
    bool old_account(const std::string& name, const std::string& password) {
        fs::path base = dir() / "user" / fs::path(std::u8string(name.begin(), name.end()));
        std::error_code ec;
        fs::create_directories(base / "password", ec);
        fs::create_directories(base / "userdata", ec);
        if (ec) return false;
        test::spit(base / "password" / "password.bqz", password);
        test::spit(base / "userdata" / "info.bqz", "W0000");
        for (const auto& e : fs::directory_iterator(dir() / "user"))
            if (e.path().filename().u8string() == std::u8string(name.begin(), name.end())) return true;
        return false;
    }
};

TEST_F(Names, RegistrationRefusesWhatIsNoFolderEverywhere) {
    for (const char* name : {"CON", "con.txt", "AUX", "COM1", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b", "abc."}) {
        SCOPED_TRACE(name);
        auto r = reg(name);
        EXPECT_NE(r.transcript.find(REFUSED), std::string::npos) << r.transcript;
        EXPECT_EQ(r.transcript.find("[[c 12]]"), std::string::npos) << r.transcript;
        EXPECT_FALSE(fs::exists(dir() / "user" / name));
    }
    auto r = reg(repeat("豆", 86));
    EXPECT_NE(r.transcript.find(REFUSED), std::string::npos);
    r = reg(repeat("豆", 85));
    EXPECT_NE(r.transcript.find(MADE), std::string::npos);
}

TEST_F(Names, ANameButForCaseIsAlreadyRegistered) {
    struct Pair {
        const char* first;
        const char* second;
    };
    for (Pair p : {Pair{"abc", "ABC"}, Pair{"Tester", "tESTER"}, Pair{"ｄｏｕ", "ＤＯＵ"}, Pair{"Ωμέγα", "ωμέγα"},
                   Pair{"Дуд", "дуД"}, Pair{"Ёлка", "ёлка"}, Pair{"Ängel", "äNGEL"}, Pair{"Łódź", "łÓDŹ"},
                   Pair{"ÀÞ", "àþ"}, Pair{"АЯ", "ая"}, Pair{"ΑΩ", "αω"}, Pair{"ＡＺ", "ａｚ"}, Pair{"AZ", "az"},
                   Pair{"ĀĹŹ", "āĺź"}, Pair{"Ÿ", "ÿ"}}) {
        SCOPED_TRACE(p.second);
        ASSERT_NE(reg(p.first).transcript.find(MADE), std::string::npos);
        auto r = reg(p.second);
        EXPECT_NE(r.transcript.find(TAKEN), std::string::npos) << r.transcript;
        // The first account is the only one, and keeps its own spelling.
        int folders = 0;
        for (const auto& e : fs::directory_iterator(dir() / "user")) folders += e.is_directory();
        EXPECT_EQ(folders, 1);
        fs::remove_all(dir() / "user");
    }
    // Letters without a case pair stay apart.
    ASSERT_NE(reg("ab").transcript.find(MADE), std::string::npos);
    EXPECT_NE(reg("ab1").transcript.find(MADE), std::string::npos);
    EXPECT_NE(reg("张三").transcript.find(MADE), std::string::npos);
    EXPECT_NE(reg("张四").transcript.find(MADE), std::string::npos);
    EXPECT_NE(reg("×").transcript.find(MADE), std::string::npos);
    EXPECT_NE(reg("÷").transcript.find(MADE), std::string::npos);
}

// Another game registers the same name between the check and the account's
// rename into place: the second is refused as taken, and the first stays.
class RegisteredMeanwhile : public dd::ForwardingFiles {
public:
    using ForwardingFiles::ForwardingFiles;
    dd::Moved move_to_new(const std::string& from, const std::string& to) override {
        if (to.rfind("./user/", 0) == 0 && to.find('/', 7) == std::string::npos) inner_.make_dir(to, dd::Access::Private);
        return ForwardingFiles::move_to_new(from, to);
    }
};

TEST_F(Names, ANameRegisteredMeanwhileIsRefusedAsTaken) {
    RegisteredMeanwhile race(dd::system_files());
    test::Run r;
    {
        dd::FilesOverride use(race);
        r = reg("abc");
    }
    EXPECT_NE(r.transcript.find(TAKEN), std::string::npos) << r.transcript;
    EXPECT_EQ(r.transcript.find("注册成功"), std::string::npos);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir() / "user"), fs::directory_iterator{}), 1)
        << "the work folder was left behind";
    EXPECT_TRUE(fs::is_empty(dir() / "user" / "abc")) << "the other game's account was written into";
}

TEST_F(Names, LoginOpensOnlyTheExactName) {
    ASSERT_NE(reg("abc").transcript.find(MADE), std::string::npos);
    for (const char* other : {"ABC", "Abc", "abc.", "abc..", "./abc"}) {
        SCOPED_TRACE(other);
        auto r = login(other, "pw");
        EXPECT_NE(r.transcript.find("\n登录失败：该用户目录不存在"), std::string::npos) << r.transcript;
    }
    auto r = login("abc", "pw");
    EXPECT_NE(r.transcript.find("玩家数据读取成功!按任意键开始游戏"), std::string::npos) << r.transcript;
}

TEST_F(Names, AccountsFromBeforeKeepWorkingWhereTheirFolderExists) {
    // Names refused now, which an earlier release registered where the system
    // could hold them (on POSIX all of these).
    for (const char* name : {"a*b", "CON", "abc.", "a|b"}) {
        SCOPED_TRACE(name);
        if (!old_account(name, "old")) continue;
        auto r = login(name, "old");
        EXPECT_NE(r.transcript.find("玩家数据读取成功!按任意键开始游戏"), std::string::npos) << r.transcript;
        // The export and import screen opens it too, but brings no folder of
        // that name in from the desktop.
        fs::path desk = dir() / "Desktop" / fs::path(std::u8string(name, name + std::char_traits<char>::length(name)));
        std::error_code ec;
        fs::create_directories(desk / "userdata", ec);
        test::spit(desk / "userdata" / "info.bqz", "Wa000");
        dd::reset_input();
        r = test::play(std::string("type ") + name + "\ntype old\nkey none\ntype 2\nkey none\n",
                       [](dd::Handle h) { dd::download(h); });
        EXPECT_NE(r.transcript.find("验证成功"), std::string::npos) << r.transcript;
        EXPECT_NE(r.transcript.find("\n桌面未找到对应备份文件夹，导入失败"), std::string::npos) << r.transcript;
        EXPECT_EQ(test::slurp(dir() / "user" / name / "userdata" / "info.bqz"), "W0000");
    }
}

TEST_F(Names, ImportStillBringsAPortableNameIn) {
    ASSERT_NE(reg("张三").transcript.find(MADE), std::string::npos);
    fs::path desk = dir() / "Desktop" / fs::path(u8"张三") / "userdata";
    fs::create_directories(desk);
    test::spit(desk / "info.bqz", "Wa000");
    dd::reset_input();
    auto r = test::play("type 张三\ntype pw\nkey none\ntype 2\nkey none\n", [](dd::Handle h) { dd::download(h); });
    EXPECT_NE(r.transcript.find("存档已导入至./user目录"), std::string::npos) << r.transcript;
    EXPECT_EQ(test::slurp(dir() / "user" / fs::path(u8"张三") / "userdata" / "info.bqz"), "Wa000");
}

}  // namespace
