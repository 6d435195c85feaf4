// Level 4: the closing spike bands, the status line, the code 1, 1, 3,
// 笨笨 and the spike wall at column 11.
#include <gtest/gtest.h>

#include "chapter1/level4.h"
#include "chapter1/screens.h"
#include "save/save.h"
#include "shell/toolkit.h"
#include "support/harness.h"
#include "support/levels.h"

namespace {

using test::count;
using test::keys;
using test::times;

const std::string kDead = "你被尖刺扎成了刺猬,通关失败";
const std::string kTvFound = "你发现了一台电视,按E键和电视交互";
const std::string kTvQuote = "电视里正在播放一段知名哲学家笨笨的名言:一加一等于三";
const std::string kAchievement = "恭喜解锁成就:[数学天才!]";
const std::string kArgued = "听了笨笨的离谱发言,你十分生气,1+1=2才对!你掏出手机打算投诉,恨不得马上喊一声‘是2!!!!!!!!’";
const std::string kMet = "你掏出手机,却发现电视里的笨笨凭空出现了!";
const std::string kStopped = "慢慢靠近的墙壁似乎停下了......";
const std::string kBackPrompt = "按任意键返回首页";

class Level4Test : public test::GameTest {
protected:
    // Plays a replay visit (no story) on the given difficulty.
    test::Run run(int difficulty, std::string_view tokens) {
        // cs[1] at 4 marks the level as cleared, so play starts without the story and the first
        // token is already a turn.
        dd::cs[1] = 4;
        dd::difficulty = difficulty;
        return test::play(keys(tokens), [](dd::Handle h) { dd::case4(h); });
    }
    // Drives the turn logic alone: one key wait and one turn per token.
    dd::Level4 turns(int difficulty, std::string_view tokens, int n) {
        dd::difficulty = difficulty;
        // start() comes after the difficulty is set, because the bands begin in different rows: on
        // normal upper is 1 and lower 13, on easy and hard upper is 0.
        dd::Level4 s = dd::kLevel4.start();
        test::play(keys(tokens), [&](dd::Handle h) {
            for (int i = 0; i < n; ++i) {
                // The wait takes the next token and the turn then acts on its keys, so n should
                // equal the number of tokens in the script.
                dd::pause(dd::Handle{});
                dd::take_turn(dd::kLevel4, h, s);
            }
        });
        return s;
    }
};

// The player starts on row 7 and the upper band moves down one row a turn. From 0 it arrives on
// the seventh turn, from 1 on normal on the sixth, which leaves 6 and 5 turns to survive.
TEST_F(Level4Test, StepBudgetPerDifficulty) {
    struct Case {
        int difficulty;
        int safe_turns;
    } cases[] = {{1, 6}, {2, 5}, {3, 6}};
    for (auto c : cases) {
        SCOPED_TRACE(c.difficulty);
        auto alive = run(c.difficulty, times("none", c.safe_turns));
        EXPECT_EQ(count(alive.transcript, kDead), 0);
        auto dead = run(c.difficulty, times("none", c.safe_turns + 1));
        EXPECT_EQ(count(dead.transcript, kDead), 1);
        // The draw that shows the bands on the player's row ends the level.
        EXPECT_NE(test::last_screen(dead.transcript).find(kDead), std::string::npos);
    }
}

TEST_F(Level4Test, FirstDrawShowsTheBandsOfTheDifficulty) {
    struct Case {
        int difficulty;
        int spike_rows;
    } cases[] = {{1, 2}, {2, 4}, {3, 2}};
    // One full spike row: fifteen glyphs, each with its own colour code, and the newline. Normal
    // shows four, as its bands already cover rows 0, 1, 13 and 14, while the other difficulties
    // cover just the two edge rows.
    const std::string row = "[[c 8]]刺[[c 8]]刺[[c 8]]刺[[c 8]]刺[[c 8]]刺[[c 8]]刺[[c 8]]刺[[c 8]]刺"
                            "[[c 8]]刺[[c 8]]刺[[c 8]]刺[[c 8]]刺[[c 8]]刺[[c 8]]刺[[c 8]]刺\n";
    for (auto c : cases) {
        SCOPED_TRACE(c.difficulty);
        auto r = run(c.difficulty, "");
        EXPECT_EQ(count(r.transcript, row), c.spike_rows);
    }
}

TEST_F(Level4Test, WandSTogetherKeepTheRow) {
    // W and S in one turn cancel out, yet the turn still counts: two turns take the bands from 1
    // and 13 to 3 and 11.
    dd::Level4 s = turns(2, "W+S W+S", 2);
    EXPECT_EQ(s.pr, 7);
    EXPECT_EQ(s.upper, 3);
    EXPECT_EQ(s.lower, 11);
}

TEST_F(Level4Test, StatusLinePrecedence) {
    struct Case {
        int difficulty;
        const char* tokens;
        std::string shown;
        std::string hidden;
    } cases[] = {
        {2, "D D", kTvFound, kTvQuote},
        {2, "D D E", kTvQuote, kTvFound},
        {2, "D D E 2", kArgued, kTvQuote},
        {2, "D D E 2 A", kMet, kArgued},
        // The stopped walls outrank the television, seen or not.
        {1, "1 1 3", kStopped, kTvFound},
        {1, "D D E 1 1 3", kStopped, kTvQuote},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tokens);
        auto screen = test::last_screen(run(c.difficulty, c.tokens).transcript);
        EXPECT_NE(screen.find(c.shown), std::string::npos) << screen;
        EXPECT_EQ(screen.find(c.hidden), std::string::npos);
    }
}

TEST_F(Level4Test, EmptyStatusLineBeforeTheTelevision) {
    auto screen = test::last_screen(run(2, "none").transcript);
    EXPECT_EQ(screen.rfind("\n[[c 8]]刺", 0), 0u) << screen;
}

TEST_F(Level4Test, AchievementLineOnlyWhileLocked) {
    auto r = run(2, "D D E none");
    // The quote stays for both draws from E onwards, but the achievement line appears in the first
    // alone, since dd::ac[0] is already 1 by the second.
    EXPECT_EQ(count(r.transcript, kTvQuote), 2);
    EXPECT_EQ(count(r.transcript, kAchievement), 1);
    EXPECT_EQ(dd::ac[0], 1);

    dd::ac[0] = 1;
    r = run(2, "D D E none");
    EXPECT_EQ(count(r.transcript, kAchievement), 0);
}

TEST_F(Level4Test, AchievementOutlivesDeathAndLeaving) {
    // Six turns on normal bring the upper band from 1 to 7, the player's row, so this run ends in
    // death with the achievement already set.
    run(2, "D D E none none none");
    EXPECT_EQ(dd::ac[0], 1);
    dd::ac[0] = 0;
    run(2, "D D E none cZ");
    EXPECT_EQ(dd::ac[0], 1);
    EXPECT_EQ(dd::cs[1], 4);
}

TEST_F(Level4Test, TelevisionWorksFromAnyCellOnceSeen) {
    // The second D is what finds the television, and two steps back to the starting column do not
    // undo it. After a single D it is not yet found and E does nothing.
    dd::Level4 s = turns(2, "D D A A E", 5);
    EXPECT_TRUE(s.tv_on);
    s = turns(2, "D E", 2);
    EXPECT_FALSE(s.tv_on);
}

// The bands end the level when they reach the player's row, from above or
// below; on hard the television's column gives way.
TEST_F(Level4Test, TheBandsOnThePlayersRowEndTheLevel) {
    using End = dd::Level4::End;
    struct Case {
        int difficulty;
        int pr, pc;
        End end;
    } cases[] = {
        {2, 4, 5, End::none}, {2, 10, 5, End::none}, {2, 3, 5, End::spiked}, {2, 11, 5, End::spiked},
        {3, 11, 11, End::won}, {3, 3, 11, End::won}, {2, 11, 11, End::spiked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.difficulty) + ": " + std::to_string(c.pr) + "," + std::to_string(c.pc));
        dd::difficulty = c.difficulty;
        dd::Level4 s = dd::kLevel4.start();
        // With the bands at 3 and 11, rows 4 and 10 are the nearest free ones. shown() is called
        // with no turn before it, so the bands are judged exactly where they are set here.
        s.upper = 3;
        s.lower = 11;
        s.pr = c.pr;
        s.pc = c.pc;
        End end = End::none;
        test::play("", [&](dd::Handle h) { end = dd::kLevel4.shown(h, s); });
        EXPECT_EQ(end, c.end);
    }
}

// code counts how many of the three keys have been accepted in order. On easy upper starts at 0
// and each turn adds 1 until code is 3: 1 1 3 gives 2, since the third turn already stands still,
// and 1 1 1 3 gives 3.
TEST_F(Level4Test, EasyCodeCountsOneOneThreeInOrder) {
    struct Case {
        int difficulty;
        const char* tokens;
        int code;
        int upper;  // after the turns
    } cases[] = {
        {1, "1 1 3", 3, 2},      // the turn of the 3 no longer moves the walls
        {1, "1 1 3 none none", 3, 2},
        {1, "3 1 1", 2, 3},      // a 3 first does nothing
        {1, "1 1 1 3", 3, 3},    // a third 1 does nothing
        {1, "1+3 1", 2, 2},      // one turn counts a 1 before it can count a 3
        {2, "1 1 3", 0, 4},      // only easy listens
        {3, "1 1 3", 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tokens);
        std::istringstream in(c.tokens);
        int n = 0;
        for (std::string t; in >> t;) ++n;
        dd::Level4 s = turns(c.difficulty, c.tokens, n);
        EXPECT_EQ(s.code, c.code);
        EXPECT_EQ(s.upper, c.upper);
    }
}

TEST_F(Level4Test, KeyTwoSummonsBenbenOnlyOnNormalWithTheTelevisionOn) {
    struct Case {
        int difficulty;
        const char* tokens;
        int turns;
        bool summoned;
    } cases[] = {
        {2, "D D E 2", 4, true},
        {2, "D D 2", 3, false},
        {1, "D D E 2", 4, false},
        {3, "D D E 2", 4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tokens);
        dd::Level4 s = turns(c.difficulty, c.tokens, c.turns);
        EXPECT_EQ(s.g.at(7, 10) == 9, c.summoned);
        EXPECT_EQ(s.benben == dd::Level4::Benben::argued, c.summoned);
    }
}

// On normal K must come no later than the sixth turn. D D E 2 A K fits exactly; an extra K before
// the A pushes the deciding one to the seventh, after the upper band has reached row 7.
TEST_F(Level4Test, NormalWinIsKOnBenben) {
    struct Case {
        const char* tokens;
        bool won;
    } cases[] = {
        {"D D E 2 A K", true},
        {"D D E A+2 K", true},       // the move comes before the summons in a turn
        {"D D E 2 K A K", false},    // K anywhere else only wastes a turn
        {"D D E+2 A K", false},      // the television is not on yet when 2 is read
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tokens);
        auto r = run(2, c.tokens);
        EXPECT_EQ(count(r.transcript, "/kill"), c.won ? 1 : 0);
    }
}

// From column 9 two D presses reach column 11. Waiting there lets the upper band arrive on turn 7;
// walking up or down meets a band earlier, so the last keys of those rows are spare. With one D
// the player stands at column 10 and dies.
TEST_F(Level4Test, HardSpikeWallGivesWayOnlyAtColumnEleven) {
    struct Case {
        int difficulty;
        const char* tokens;
        bool won;
    } cases[] = {
        {3, "D D none none none none none", true},   // wait for the bands
        {3, "D D W W W W W W", true},                // or walk into them
        {3, "D D S S S S S S", true},
        {3, "D none none none none none none", false},
        {1, "D D none none none none none", false},
        {2, "D D none none none none", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.difficulty) + " " + c.tokens);
        auto r = run(c.difficulty, c.tokens);
        EXPECT_EQ(count(r.transcript, kDead), c.won ? 0 : 1);
        EXPECT_EQ(count(r.transcript, kBackPrompt) > 0, true);
    }
}

TEST_F(Level4Test, FirstClearPaysAndWritesTheCodeOnce) {
    dd::cs[1] = 3;
    dd::difficulty = 1;
    dd::hide_story = 1;
    // The code halts the bands after they have moved twice, so there is time for the eight steps
    // from column 9 to column 1, although they would otherwise arrive on turn 7.
    auto r = test::play(keys("1 1 3 " + times("A", 8)), [](dd::Handle h) { dd::case4(h); });
    EXPECT_NE(r.transcript.find("你赶紧抓住机会向大门跑去,你进入了一片黑暗中......"), std::string::npos);
    EXPECT_NE(r.transcript.find("恭喜获得:[金币]x10"), std::string::npos);
    EXPECT_EQ(dd::cs[1], 4);
    EXPECT_EQ(dd::coin, 10);
    EXPECT_EQ(test::slurp("userdata.txt"), dd::out(10, 4, 0, dd::ac, dd::shop));

    std::filesystem::remove("userdata.txt");
    // cs[1] is 4 from the first visit, which makes this a replay. The file was deleted just above,
    // so its absence afterwards shows that nothing was saved.
    auto again = test::play(keys("1 1 3 " + times("A", 8)), [](dd::Handle h) { dd::case4(h); });
    EXPECT_EQ(again.transcript.find("恭喜获得"), std::string::npos);
    EXPECT_EQ(dd::coin, 10);
    EXPECT_FALSE(std::filesystem::exists("userdata.txt"));
}

TEST_F(Level4Test, OpeningStoryCountsTheSteps) {
    struct Case {
        int difficulty;
        std::string steps;
    } cases[] = {{1, "你还有走6步的时间逃离这里"}, {2, "你还有走5步的时间逃离这里"}, {3, "你还有走5步的时间逃离这里"}};
    for (const auto& c : cases) {
        dd::cs[1] = 3;
        dd::difficulty = c.difficulty;
        auto r = test::play("", [](dd::Handle h) { dd::case4(h); });
        EXPECT_NE(r.transcript.find(c.steps), std::string::npos);
        EXPECT_NE(r.transcript.find("按任意键继续游戏\n"), std::string::npos);
    }
    // cs[1] is still 3 from the loop, so it is hide_story alone that drops the prompt here.
    dd::hide_story = 1;
    auto r = test::play("", [](dd::Handle h) { dd::case4(h); });
    EXPECT_EQ(r.transcript.find("按任意键继续游戏"), std::string::npos);
}

}  // namespace

namespace {

// The room with the television, named once: test::at() puts the player on it
// and changes the cells a case needs.
const test::Picture kBoard = {"111111111111111",
                              "100000000000001",
                              "100000000000001",
                              "100000000000001",
                              "100000000000001",
                              "100000000000001",
                              "100000000000001",
                              "120000000003001",
                              "100000000000001",
                              "100000000000001",
                              "100000000000001",
                              "100000000000001",
                              "100000000000001",
                              "100000000000001",
                              "111111111111111"};

// Normal, the television on: 2 brings 笨笨 (code 9) beside it, and the walls
// close in (the bands are not on the map).
TEST_F(Level4Test, TwoBringsBenbenBesideTheTelevision) {
    dd::difficulty = 2;
    dd::Level4 s = dd::kLevel4.start();
    // The flags take the place of the keys D D E, so no turn has passed and the bands still stand
    // at 1 and 13; the one turn below moves them to 2 and 12.
    s.tv_seen = s.tv_on = true;
    test::set_picture(s, test::at(kBoard, 6, 9));
    EXPECT_EQ(test::turn(dd::kLevel4, s, "2"), dd::Level4::End::none);
    EXPECT_EQ(test::picture_of(s), (test::at(kBoard, 6, 9, {{7, 10, '9'}})));
    EXPECT_EQ(s.upper, 2);
    EXPECT_EQ(s.lower, 12);
}

}  // namespace
