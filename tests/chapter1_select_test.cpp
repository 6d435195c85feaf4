// The chapter-1 select screen: level lines, key chain and briefing.
#include <string>

#include "chapter1/screens.h"
#include "support/harness.h"
#include "support/levels.h"

namespace {

// Drives dd::ch_case1 with short key scripts and checks the text transcript it leaves, where
// colour changes, pauses and sleeps show up as [[...]] markers. Progress reaches the screen
// through globals: a test writes the number of cleared levels to dd::cs[1], sets the display or
// difficulty options it needs, and only then calls run(). The script decides how a run finishes:
// either the screen returns by itself, which sets returned, or the keys run out and the transcript
// closes with the end-of-script and exit markers. Globals outlive a run, so loops that start
// levels reset them before each case.
class Select : public test::GameTest {
protected:
    test::Run run(const std::string& script) {
        return test::play(script, [this](dd::Handle h) {
            dd::ch_case1(h);
            returned = true;
        });
    }
    // Set by run() once ch_case1 has returned and cleared by nobody but the tests, so a test that
    // plays several scripts must put it back to false before each one or an earlier return would
    // satisfy the check.
    bool returned = false;
};

// The level names as the player reads them.
const char* const kLevelNames[7] = {
    "第一关:初探矩阵",
    "第二关:千万别手欠!",
    "第三关:我的密码!",
    "第四关:两面夹击",
    "第五关:天黑请闭眼",
    "第六关:防不胜防!",
    "第七关:千万别手欠2(boss!)"};

// Builds a colour marker the way the transcript spells it, so c(12) gives "[[c 12]]".
std::string c(int attr) { return "[[c " + std::to_string(attr) + "]]"; }

// Compares the whole list for several progress values. A cleared level is in colour 10, the next
// one to play in 12 and the rest in 8: with 3 cleared, levels 1 to 3 are 10, level 4 is 12 and
// levels 5 to 7 are 8. With show_all the locked lines and the challenge line reveal their names
// but keep colour 8.
TEST_F(Select, LevelLinesByProgress) {
    struct Case {
        int cleared, show_all;
        const char* screen;
    } cases[] = {
        {0, 0,
         "[[c 8]]开始冒险吧!\n[[c 7]]"
         "[[c 12]]第一关:初探矩阵(冒险中)\n"
         "[[c 8]]第二关:暂未解锁\n"
         "[[c 8]]第三关:暂未解锁\n"
         "[[c 8]]第四关:暂未解锁\n"
         "[[c 8]]第五关:暂未解锁\n"
         "[[c 8]]第六关:暂未解锁\n"
         "[[c 8]]第七关:暂未解锁\n"
         "[[c 8]]挑战关卡I:暂未制作,敬请期待!\n\n"
         "[[c 13]]温馨提示:关卡内按Ctrl+Z可退出关卡,播放剧情时按Ctrl+Z优先跳过剧情!\n"
         "[[c 9]]如果想游玩关卡,请按下关卡编号+3对应的数字按键\n小贴士:单击按键B即可返回首页!\n\n[[c 7]]"},
        {3, 0,
         "[[c 8]]开始冒险吧!\n[[c 7]]"
         "[[c 10]]第一关:初探矩阵\n"
         "[[c 10]]第二关:千万别手欠!\n"
         "[[c 10]]第三关:我的密码!\n"
         "[[c 12]]第四关:两面夹击(冒险中)\n"
         "[[c 8]]第五关:暂未解锁\n"
         "[[c 8]]第六关:暂未解锁\n"
         "[[c 8]]第七关:暂未解锁\n"
         "[[c 8]]挑战关卡I:暂未制作,敬请期待!\n\n"
         "[[c 13]]温馨提示:关卡内按Ctrl+Z可退出关卡,播放剧情时按Ctrl+Z优先跳过剧情!\n"
         "[[c 9]]如果想游玩关卡,请按下关卡编号+3对应的数字按键\n小贴士:单击按键B即可返回首页!\n\n[[c 7]]"},
        {3, 1,
         "[[c 8]]开始冒险吧!\n[[c 7]]"
         "[[c 10]]第一关:初探矩阵\n"
         "[[c 10]]第二关:千万别手欠!\n"
         "[[c 10]]第三关:我的密码!\n"
         "[[c 12]]第四关:两面夹击(冒险中)\n"
         "[[c 8]]第五关:天黑请闭眼\n"
         "[[c 8]]第六关:防不胜防!\n"
         "[[c 8]]第七关:千万别手欠2(boss!)\n"
         "[[c 8]]挑战关卡I:拼手速大战!(敬请期待)\n\n"
         "[[c 13]]温馨提示:关卡内按Ctrl+Z可退出关卡,播放剧情时按Ctrl+Z优先跳过剧情!\n"
         "[[c 9]]如果想游玩关卡,请按下关卡编号+3对应的数字按键\n小贴士:单击按键B即可返回首页!\n\n[[c 7]]"},
        {6, 0,
         "[[c 8]]开始冒险吧!\n[[c 7]]"
         "[[c 10]]第一关:初探矩阵\n"
         "[[c 10]]第二关:千万别手欠!\n"
         "[[c 10]]第三关:我的密码!\n"
         "[[c 10]]第四关:两面夹击\n"
         "[[c 10]]第五关:天黑请闭眼\n"
         "[[c 10]]第六关:防不胜防!\n"
         "[[c 12]]第七关:千万别手欠2(boss挑战中!)\n"
         "[[c 8]]挑战关卡I:暂未制作,敬请期待!\n\n"
         "[[c 13]]温馨提示:关卡内按Ctrl+Z可退出关卡,播放剧情时按Ctrl+Z优先跳过剧情!\n"
         "[[c 9]]如果想游玩关卡,请按下关卡编号+3对应的数字按键\n小贴士:单击按键B即可返回首页!\n\n[[c 7]]"},
        {7, 0,
         "[[c 8]]开始冒险吧!\n[[c 7]]"
         "[[c 10]]第一关:初探矩阵\n"
         "[[c 10]]第二关:千万别手欠!\n"
         "[[c 10]]第三关:我的密码!\n"
         "[[c 10]]第四关:两面夹击\n"
         "[[c 10]]第五关:天黑请闭眼\n"
         "[[c 10]]第六关:防不胜防!\n"
         "[[c 10]]第七关:千万别手欠2(boss!)\n"
         "[[c 8]]挑战关卡I:暂未制作,敬请期待!\n\n"
         "[[c 13]]温馨提示:关卡内按Ctrl+Z可退出关卡,播放剧情时按Ctrl+Z优先跳过剧情!\n"
         "[[c 9]]如果想游玩关卡,请按下关卡编号+3对应的数字按键\n小贴士:单击按键B即可返回首页!\n\n[[c 7]]"},
    };
    for (const auto& k : cases) {
        // Packs both inputs into one number for the failure message: 3 cleared with show_all 1
        // reads 31.
        SCOPED_TRACE(k.cleared * 10 + k.show_all);
        // Both globals are written for every case, because nothing resets them between the runs of
        // this loop.
        dd::cs[1] = k.cleared;
        dd::show_all_levels = k.show_all;
        auto r = run("");
        // The script is empty, so the run stops at the list's first key wait. The comparison is
        // exact, which is why the two closing markers have to be added to the expected screen.
        EXPECT_EQ(test::last_screen(r.transcript), std::string(k.screen) + "[[end of script]]\n[[exit 0]]\n");
    }
}

TEST_F(Select, KeyStartsALevelOnlyWhenItsPredecessorIsCleared) {
    // Level n is started by keys[n - 1]. The key is the level number plus 3, and level 7, which
    // would be 10, uses 0.
    const char keys[] = "4567890";
    // Covers no progress, partial progress and everything cleared. With 2 cleared, keys 4, 5 and 6
    // start a level while 7, 8, 9 and 0 are refused.
    for (int cleared : {0, 2, 7}) {
        for (int n = 1; n <= 7; ++n) {
            SCOPED_TRACE(std::to_string(cleared) + " key " + keys[n - 1]);
            // The reset comes before the assignments so that it cannot undo them, and it keeps one
            // started level from influencing the next case.
            dd::reset_state(0);
            dd::cs[1] = cleared;
            dd::hide_story = 1;
            returned = false;
            auto r = run(std::string("key ") + keys[n - 1] + "\n");
            // A level opens once the one before it is cleared: with 2 cleared, level 3 passes (2
            // >= 2) and level 4 does not (2 >= 3).
            const bool starts = n == 1 || cleared >= n - 1;
            // The list also prints level names, but in colours 8, 10 or 12. A name in colour 7
            // with the difficulty line right below it therefore marks the briefing.
            const std::string title = c(7) + c(7) + kLevelNames[n - 1] + "\n" + c(8) + "当前难度:";
            EXPECT_EQ(r.transcript.find(title) != std::string::npos, starts);
            // A refused key only redraws the select screen.
            EXPECT_EQ(test::count(r.transcript, "开始冒险吧!"), starts ? 1 : 2);
        }
    }
}

TEST_F(Select, TwoLevelKeysStartTheFirst) {
    // With everything cleared, 4 and 5 would each be accepted alone, so level 2 staying away can
    // only come from the order in which the keys are tested, not from a lock.
    dd::cs[1] = 7;
    auto r = run("key 4+5\n");
    EXPECT_NE(r.transcript.find(c(7) + kLevelNames[0] + "\n"), std::string::npos);
    EXPECT_EQ(r.transcript.find(c(7) + kLevelNames[1] + "\n"), std::string::npos);
}

// Works in two passes: seven complete briefings, one per level, and then only the rating line for
// all 21 pairs of level and difficulty.
TEST_F(Select, BriefingShowsDifficultyAndRatingThenWaits) {
    const char keys[] = "4567890";
    struct Case {
        int level, difficulty;
        // Runs from the title to the three-second sleep without a gap, so an extra or missing line
        // in between fails the test. Level 7 has one more hint line before its sleep.
        const char* brief;
    } cases[] = {
        {1, 1, "[[c 7]]第一关:初探矩阵\n[[c 8]]当前难度:[[c 10]]简单模式\n[[c 13]]综合难度:1.0 坑人指数:0.5\n[[c 3]]游戏将在3秒后开始\n[[sleep 3000]]"},
        {2, 2, "[[c 7]]第二关:千万别手欠!\n[[c 8]]当前难度:[[c 14]]普通模式\n[[c 13]]综合难度:1.1 坑人指数:0.7\n[[c 3]]游戏将在3秒后开始\n[[sleep 3000]]"},
        {3, 3, "[[c 7]]第三关:我的密码!\n[[c 8]]当前难度:[[c 12]]困难模式\n[[c 13]]综合难度:1.1 坑人指数:1.0\n[[c 3]]游戏将在3秒后开始\n[[sleep 3000]]"},
        {4, 1, "[[c 7]]第四关:两面夹击\n[[c 8]]当前难度:[[c 10]]简单模式\n[[c 13]]综合难度:1.0 坑人指数:0.9\n[[c 3]]游戏将在3秒后开始\n[[sleep 3000]]"},
        {5, 2, "[[c 7]]第五关:天黑请闭眼\n[[c 8]]当前难度:[[c 14]]普通模式\n[[c 13]]综合难度:1.1 坑人指数:0.9\n[[c 3]]游戏将在3秒后开始\n[[sleep 3000]]"},
        {6, 3, "[[c 7]]第六关:防不胜防!\n[[c 8]]当前难度:[[c 12]]困难模式\n[[c 13]]综合难度:1.2 坑人指数:1.2\n[[c 3]]游戏将在3秒后开始\n[[sleep 3000]]"},
        {7, 2, "[[c 7]]第七关:千万别手欠2(boss!)\n[[c 8]]当前难度:[[c 14]]普通模式\n[[c 13]]综合难度:????? 坑人指数:?????\n[[c 3]]游戏将在3秒后开始\n提示:如果你的Windows版本在win10以下,全屏游戏体验更佳!\n[[sleep 3000]]"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.level * 10 + k.difficulty);
        dd::reset_state(0);
        // Opens all seven levels, since a locked one would redraw the list instead of showing its
        // briefing.
        dd::cs[1] = 7;
        dd::difficulty = k.difficulty;
        auto r = run(std::string("key ") + keys[k.level - 1] + "\n");
        EXPECT_NE(r.transcript.find(k.brief), std::string::npos) << test::last_screen(r.transcript);
    }
    // Every level's rating on every difficulty.
    const char* const ratings[7][3] = {
        {"综合难度:1.0 坑人指数:0.5", "综合难度:1.0 坑人指数:0.6", "综合难度:1.0 坑人指数:0.6"},
        {"综合难度:1.1 坑人指数:0.6", "综合难度:1.1 坑人指数:0.7", "综合难度:1.1 坑人指数:0.8"},
        {"综合难度:1.0 坑人指数:0.9", "综合难度:1.0 坑人指数:1.0", "综合难度:1.1 坑人指数:1.0"},
        {"综合难度:1.0 坑人指数:0.9", "综合难度:1.1 坑人指数:1.0", "综合难度:1.2 坑人指数:1.0"},
        {"综合难度:1.1 坑人指数:0.9", "综合难度:1.1 坑人指数:0.9", "综合难度:1.2 坑人指数:1.0"},
        {"综合难度:1.1 坑人指数:1.1", "综合难度:1.2 坑人指数:1.2", "综合难度:1.2 坑人指数:1.2"},
        {"综合难度:????? 坑人指数:?????", "综合难度:????? 坑人指数:?????", "综合难度:????? 坑人指数:?????"},
    };
    for (int level = 1; level <= 7; ++level) {
        for (int difficulty = 1; difficulty <= 3; ++difficulty) {
            SCOPED_TRACE(level * 10 + difficulty);
            dd::reset_state(0);
            dd::cs[1] = 7;
            dd::difficulty = difficulty;
            auto r = run(std::string("key ") + keys[level - 1] + "\n");
            // The colour marker in front and the newline behind tie the match to a complete rating
            // line. Level 4 on difficulty 3 looks up ratings[3][2].
            EXPECT_NE(r.transcript.find(std::string("[[c 13]]") + ratings[level - 1][difficulty - 1] + "\n"),
                      std::string::npos);
        }
    }
}

TEST_F(Select, BackAndAfterALevelReturnToTheMenu) {
    auto r = run("key B\n");
    EXPECT_TRUE(returned);
    EXPECT_EQ(test::count(r.transcript, "开始冒险吧!"), 1);

    // Other keys redraw; "B" then leaves.
    returned = false;
    r = run("key X\nkey none\nkey B\n");
    EXPECT_TRUE(returned);
    // The heading is printed once per drawing: at the start, after X and after the empty key. B
    // leaves without another one, which makes three.
    EXPECT_EQ(test::count(r.transcript, "开始冒险吧!"), 3);

    // A level left with Ctrl+Z goes straight back, as does a finished one.
    for (const char* level : {"key Ctrl+Z\n", "key S\nkey S\nkey S\nkey Ctrl+Z\n"}) {
        returned = false;
        dd::cs[1] = 1;
        r = run(std::string("key 4\n") + level);
        EXPECT_TRUE(returned);
        // A single heading means the list was drawn before the level and not again after it, so
        // ch_case1 returned instead of looping.
        EXPECT_EQ(test::count(r.transcript, "开始冒险吧!"), 1);
    }
}

}  // namespace
