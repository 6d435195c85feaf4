// The settings console: both pages, their keys and the message box.
#include <string>

#include "screens/screens.h"
#include "support/harness.h"
#include "support/levels.h"

namespace {

// Builds the page exactly as the transcript records it, colour markers included. The label goes on
// the row whose number equals difficulty, so a value outside 1 to 3 marks no row.
std::string page1(int difficulty) {
    auto mark = [&](int d) { return std::string(difficulty == d ? "(已选择)" : ""); };
    return "[[c 8]]控制台(第1页)\n[[c 10]]1.简单模式" + mark(1) + "[[c 14]]\n2.普通模式" + mark(2) +
           "[[c 12]]\n3.困难模式" + mark(3) +
           "[[c 5]]\n4.噩梦模式(未开发)\n"
           "[[c 8]]按下对应数字调整难度\n\n"
           "[[c 13]]温馨提示:如果想重新输入存档码,请按下字符T\n\n"
           "[[c 9]]D->下一页\n单击B返回首页\n[[c 7]]";
}

// Both arguments act as flags, but in opposite senses: a nonzero hide means the story is not
// shown, while a nonzero all means every level is.
std::string page2(int hide, int all) {
    return std::string("[[c 8]]控制台(第2页)\n[[c 10]]游戏剧情设置:剧情显示调节(0/1)\n[[c 12]]") +
           (hide ? "目前状态:不显示剧情" : "目前状态:显示剧情") + "\n[[c 10]]游戏设置:关卡名显示调节(y/n)\n[[c 12]]" +
           (all ? "目前状态:显示所有关卡" : "目前状态:只显示已通过的关卡") + "\n\n[[c 9]]A<-上一页\n单击B返回首页\n[[c 7]]";
}

const std::string kBox = "[[box 敬请期待|该功能暂未实现,敬请期待!]]";

class Settings : public test::GameTest {
protected:
    // returned becomes true only if dd::ctrl comes back by itself. When the script runs out inside
    // it, the lambda is left before that statement. It is cleared on each call because one test
    // may run several scripts.
    test::Run run(const std::string& script) {
        returned = false;
        return test::play(script, [this](dd::Handle h) {
            dd::ctrl(h);
            returned = true;
        });
    }
    // The screen drawn after the last clear, without the end markers.
    static std::string screen(const test::Run& r) {
        std::string s = test::last_screen(r.transcript);
        // If the marker is absent, find gives npos and substr keeps the whole screen.
        return s.substr(0, s.find("[[end of script]]"));
    }
    bool returned = false;
};

TEST_F(Settings, PageOneMarksTheDifficulty) {
    for (int d = 1; d <= 3; ++d) {
        SCOPED_TRACE(d);
        // Starting from 2 makes key 2 the case where the choice stays as it was.
        dd::difficulty = 2;
        auto r = run("key " + std::to_string(d) + "\n");
        EXPECT_EQ(dd::difficulty, d);
        EXPECT_EQ(screen(r), page1(d));
        EXPECT_EQ(test::count(screen(r), "(已选择)"), 1);
    }
}

TEST_F(Settings, PageOneKeys) {
    struct Case {
        const char* key;
        bool box;
        bool page2;
    } cases[] = {
        {"4", true, false}, {"A", true, false}, {"none", true, false}, {"Y", true, false},
        {"0", true, false}, {"D", false, true}, {"1+D", false, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.key);
        dd::difficulty = 2;
        auto r = run(std::string("key ") + k.key + "\n");
        EXPECT_EQ(r.transcript.find(kBox) != std::string::npos, k.box);
        // The chord 1+D stays on page one, so the digit wins over D. It may also change the
        // difficulty, which is why the expected page is built from the current value and not from
        // 2.
        EXPECT_EQ(screen(r), k.page2 ? page2(0, 0) : page1(dd::difficulty));
        if (k.box) {
            EXPECT_EQ(dd::difficulty, 2);
            // The box comes after the key and before the page is drawn again.
            EXPECT_NE(r.transcript.find(kBox + "[[cls]]"), std::string::npos);
        }
        EXPECT_FALSE(returned);
    }
}

TEST_F(Settings, PageTwoKeys) {
    struct Case {
        const char* key;
        int hide, all;
        bool page1;
    } cases[] = {
        {"1", 1, 0, false}, {"Y", 0, 1, false}, {"D", 0, 0, false}, {"3", 0, 0, false},
        {"A", 0, 0, true},  {"0", 0, 0, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.key);
        // The settings are globals and outlive a run, so without this a flag set by one case would
        // show in the next. It also puts the difficulty back to the 2 expected below.
        dd::reset_state(0);
        auto r = run(std::string("key D\nkey ") + k.key + "\n");
        EXPECT_EQ(dd::hide_story, k.hide);
        EXPECT_EQ(dd::show_all_levels, k.all);
        EXPECT_EQ(dd::difficulty, 2);  // 1 and 3 mean nothing about difficulty here
        EXPECT_EQ(screen(r), k.page1 ? page1(2) : page2(k.hide, k.all));
        EXPECT_EQ(r.transcript.find(kBox), std::string::npos);
    }
    // 0 and N switch back.
    dd::reset_state(0);
    // Key 0 in the table starts from a flag that is already 0 and proves little. Here 1 and Y
    // first set both flags, so 0 and N have something to clear.
    run("key D\nkey 1\nkey Y\nkey 0\nkey N\n");
    EXPECT_EQ(dd::hide_story, 0);
    EXPECT_EQ(dd::show_all_levels, 0);
}

TEST_F(Settings, BackFromEitherPageAndReopenOnPageOne) {
    auto r = run("key B\n");
    EXPECT_TRUE(returned);
    r = run("key D\nkey 1\nkey B\n");
    EXPECT_TRUE(returned);
    EXPECT_EQ(dd::hide_story, 1);
    // The run before left from page two, yet an empty script shows page one: the page is not
    // remembered between calls, while the settings are.
    r = run("");
    EXPECT_EQ(screen(r), page1(2));
}

TEST_F(Settings, ReloadRunsTheLoginAndLeaves) {
    auto r = run("key T\n");
    // Page one was drawn before T was pressed, so the text up to the key has to be cut off for the
    // checks below to mean anything. If the marker is missing, substr throws and the test fails.
    auto after = r.transcript.substr(r.transcript.find("[[pause T]]"));
    EXPECT_NE(after.find("[[c 8]]===== 用户登录 =====\n[[c 1]]请输入用户名: "), std::string::npos) << after;
    // Whatever the login shows, the console itself is not drawn again.
    EXPECT_EQ(after.find("控制台(第1页)"), std::string::npos);
    EXPECT_EQ(after.find(kBox), std::string::npos);
}

TEST_F(Settings, MessageBoxWording) {
    auto r = test::play("", [](dd::Handle h) { dd::qd(h); });
    EXPECT_NE(r.transcript.find(kBox), std::string::npos);
}

}  // namespace
