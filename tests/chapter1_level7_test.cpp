// Level 7: the gun gate, the wake band, the flashlight's lost turn, the
// monster's capture reset, the misfire, the count overflow and its losses.
#include <gtest/gtest.h>

#include <limits>

#include "chapter1/level7.h"
#include "chapter1/screens.h"
#include "save/save.h"
#include "shell/toolkit.h"
#include "support/harness.h"
#include "support/levels.h"

namespace {

using test::count;
using test::keys;

// To the yellow bullet without waking the boss, then the one shot that counts.
const char* kToYellow =
    "S S S D D D S D D D D S D S S D S D S D D S D S D S S D D D D W D S D S D S D";
// Continues from the cell where kToYellow ends, so it makes sense only after that string.
const char* kYellowToShot = "S D S D D D D D S S S cS";
// A blue bullet instead of the yellow one, then the shot: an honest count.
const char* kHonestShot =
    "S S S D D D S D D D D S D S S D S D S D D S D S D S S D D D D W D S D S D S W D W A S A S A A A A W "
    "W D W A A A A W D W W D W A S A A S A W A A S S S D D D S D A S A A S A W D W W D D D S D S D D S D "
    "S D S S D S D S D D S D S D S S D D D D W D S D S D S S D S S D D D D S S S S S S S D D D cW";
// Wake the boss far to the west, wait for the spikes and step into them.
const char* kIntoTheSpikes = "S S S S S S D D D D S D S S D S S A S S D S S S D D D D D A";

const std::string kVictory = "敬请期待:[第二章节:管道追踪]";
const std::string kLost = "按任意键返回首页";
const std::string kCaught = "你被怪物抓住了";

class Level7Test : public test::GameTest {
protected:
    void SetUp() override {
        test::GameTest::SetUp();
        // case7 turns away a player without the gun, so the tests here start with it bought. The
        // test of that refusal sets it back to 0.
        dd::shop[0] = 1;
    }
    test::Run run(int difficulty, const std::string& tokens) {
        dd::difficulty = difficulty;
        return test::play(keys(tokens), [](dd::Handle h) { dd::case7(h); });
    }
    // One key wait and one turn per token on `s`.
    std::string turns(dd::Level7& s, const std::string& tokens) {
        // The tokens are counted first so that the number of turns matches the number of keys.
        // Turns act on s directly, without case7, so its opening screens do not appear in the
        // returned transcript.
        std::istringstream in(tokens);
        int n = 0;
        for (std::string t; in >> t;) ++n;
        return test::play(keys(tokens),
                          [&](dd::Handle h) {
                              for (int i = 0; i < n; ++i) {
                                  dd::pause(dd::Handle{});
                                  dd::take_turn(dd::kLevel7, h, s);
                              }
                          })
            .transcript;
    }
};

TEST_F(Level7Test, WithoutTheGunTheLevelTurnsThePlayerAway) {
    dd::shop[0] = 0;
    dd::cs[1] = 6;
    // No keys are scripted because the refusal waits for none: it shows the text for two seconds
    // and returns.
    auto r = run(2, "");
    EXPECT_NE(r.transcript.find("[[c 8]]温馨提示:\n[[c 12]]通过此关需要商品[能量弹枪],请先前往商店购买\n[[c 13]]作者的提醒:这关都叫做boss关了,你以为你赤手空拳可以打败boss吗?上一边去!\n[[c 7]][[sleep 2000]]"),
              std::string::npos)
        << r.transcript;
    EXPECT_EQ(r.transcript.find("[[pause"), std::string::npos);
    EXPECT_EQ(r.transcript.find("按任意键开始挑战!"), std::string::npos);
}

TEST_F(Level7Test, WakeBand) {
    // The boss stands at (20, 24), and being within three of its row or of its column is enough to
    // wake it. (17, 1) wakes it by row alone and (1, 27) by column alone, while (16, 1) and (1,
    // 28) are four away.
    struct Case {
        int pr, pc;
        bool wakes;
    } cases[] = {
        {17, 1, true},  {16, 1, false}, {23, 1, true},  {1, 21, true},
        {1, 20, false}, {1, 27, true},  {1, 28, false}, {20, 24, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pr) + "," + std::to_string(c.pc));
        dd::Level7 s = dd::kLevel7.start();
        s.pr = c.pr;
        s.pc = c.pc;
        turns(s, "none");
        EXPECT_EQ(s.boss == dd::Level7::Boss::awake, c.wakes);
        // Waking widens the view from 2 to 100, more than the map's 25 rows and 30 columns, so the
        // whole map is visible.
        EXPECT_EQ(s.radius, c.wakes ? 100 : 2);
    }
}

TEST_F(Level7Test, WakingTakesTheMonsterAwayExceptOnHard) {
    for (int d = 1; d <= 3; ++d) {
        SCOPED_TRACE(d);
        dd::difficulty = d;
        dd::Level7 s = dd::kLevel7.start();
        s.pr = 17;
        s.pc = 1;
        turns(s, "none");
        if (d == 3) {
            // On hard the monster stays in play and takes its normal turn, from (7, 13) two rows
            // down towards the player in row 17.
            EXPECT_EQ(s.mr, 9);
            EXPECT_EQ(s.mc, 13);
        } else {
            // On easy and normal the monster is moved to coordinates far outside the map instead
            // of being removed by a flag.
            EXPECT_EQ(s.mr, -2147483647);
            EXPECT_EQ(s.mc, 2147483647);
        }
        // Spikes start one turn after the wake.
        EXPECT_EQ(s.front, -1);
        turns(s, "none");
        EXPECT_EQ(s.front, 0);
    }
}

TEST_F(Level7Test, FlashlightSkipsTheRestOfTheTurn) {
    dd::Level7 s = dd::kLevel7.start();
    s.pr = 4;
    s.pc = 1;
    // The late stage is set by hand, so that a skipped turn shows: the spike front and the monster
    // would both have moved otherwise.
    s.boss = dd::Level7::Boss::awake;
    s.radius = 100;
    s.front = 5;
    turns(s, "S");
    EXPECT_EQ(s.pr, 5);
    EXPECT_EQ(s.g.at(5, 1), 0);
    EXPECT_EQ(s.radius, 3);  // even after the boss has woken
    EXPECT_EQ(s.front, 5);
    EXPECT_EQ(s.mr, 7);
    EXPECT_EQ(s.mc, 13);
    // An ordinary turn for contrast: the front goes from 5 to 6, and the monster goes from row 7
    // to row 5, where the player now stands.
    turns(s, "none");
    EXPECT_EQ(s.front, 6);
    EXPECT_EQ(s.mr, 5);
}

TEST_F(Level7Test, CaptureResetOnlyBeforeTheSpikes) {
    dd::difficulty = 3;
    dd::Level7 s = dd::kLevel7.start();
    s.pr = 7;
    s.pc = 11;  // the monster at (7, 13) jumps onto it
    auto t = turns(s, "none");
    // Before the spikes start a capture is not the end: the player goes back to (3, 1), the
    // monster is put at (24, 13), and play goes on.
    EXPECT_EQ(std::make_pair(s.pr, s.pc), std::make_pair(3, 1));
    EXPECT_EQ(s.mr, 24);
    EXPECT_EQ(s.mc, 13);
    EXPECT_NE(t.find("[[c 4]]\n" + kCaught + "\n[[sleep 2000]]"), std::string::npos) << t;

    s = dd::kLevel7.start();
    s.pr = 7;
    s.pc = 11;
    // 0 means the spikes are running. The same capture now leaves both on (7, 11) and still prints
    // its message once.
    s.front = 0;
    t = turns(s, "none");
    EXPECT_EQ(std::make_pair(s.pr, s.pc), std::make_pair(7, 11));
    EXPECT_EQ(s.mc, 11);
    EXPECT_EQ(count(t, kCaught), 1);
}

TEST_F(Level7Test, FirstHitDecidesByTheCount) {
    // The win depends on the exact count that the yellow bullet sets. One more than that loses,
    // just as ordinary counts such as 0 and 3 do.
    struct Case {
        std::int64_t ammo;
        bool wins;
    } cases[] = {
        {dd::kYellowAmmo, true},
        {dd::kYellowAmmo + 1, false},  // a blue bullet after the yellow one
        {0, false},
        {3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ammo);
        dd::Level7 s = dd::kLevel7.start();
        s.boss = dd::Level7::Boss::awake;
        s.pr = 20;
        s.pc = 22;
        s.ammo = c.ammo;
        turns(s, "cD");  // steps to (20, 23) and fires at the boss next to it
        EXPECT_EQ(s.shots, 1);
        if (c.wins) {
            // The winning shot leaves the largest 64-bit value rather than a count one lower, and
            // the whole map is overwritten with -2.
            EXPECT_EQ(s.ammo, std::numeric_limits<std::int64_t>::max());
            for (int v : s.g.cells) ASSERT_EQ(v, -2);
        } else {
            // A losing hit moves the boss to (1, 1) and the player to (23, 23), with walls placed
            // beside that corner.
            EXPECT_EQ(s.boss, dd::Level7::Boss::lost);
            EXPECT_EQ(s.br, 1);
            EXPECT_EQ(s.bc, 1);
            EXPECT_EQ(std::make_pair(s.pr, s.pc), std::make_pair(23, 23));
            EXPECT_EQ(s.g.at(22, 24), 1);
            EXPECT_EQ(s.g.at(23, 24), 1);
        }
    }
}

TEST_F(Level7Test, ShotsNeedRangeAndDirection) {
    // The chord moves the player first and then fires, so range is measured from the new cell.
    // (17, 24) with cS fires from (18, 24), two above the boss, and hits. The last case ends on
    // (20, 23), right beside the boss, yet misses because the shot goes down.
    struct Case {
        int pr, pc;
        const char* chord;
        bool hits;
    } cases[] = {
        {18, 24, "cS", true},   // steps to (19, 24), one above the boss
        {17, 24, "cS", true},   // steps to (18, 24), two above
        {16, 24, "cS", false},  // three above after the step
        {20, 27, "cA", true},
        {22, 24, "cW", true},
        {19, 23, "cS", false},  // diagonal
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pr) + "," + std::to_string(c.pc) + " " + c.chord);
        dd::Level7 s = dd::kLevel7.start();
        s.boss = dd::Level7::Boss::awake;
        s.pr = c.pr;
        s.pc = c.pc;
        turns(s, c.chord);
        // shots counts hits, not key presses, so a miss leaves it at 0. A hit counts even with no
        // bullets picked up.
        EXPECT_EQ(s.shots, c.hits ? 1 : 0);
    }
}

TEST_F(Level7Test, WinOnEveryDifficultyCompletesTheChapter) {
    for (int d = 1; d <= 3; ++d) {
        SCOPED_TRACE(d);
        dd::reset_state(0);
        // SetUp bought the gun once, before this loop, so it is set again after the reset.
        dd::shop[0] = 1;
        dd::cs[1] = 6;
        dd::coin = 10;
        dd::hide_story = 1;
        auto r = run(d, std::string(kToYellow) + " " + kYellowToShot + " none none");
        EXPECT_NE(r.transcript.find("剩余弹药:-2147483646"), std::string::npos);
        EXPECT_NE(r.transcript.find("原来,黄色子弹里装的是退弹器,把你的子弹退成了负数(提示:按Ctrl+Z可以重开)"), std::string::npos);
        EXPECT_NE(r.transcript.find("剩余弹药:9223372036854775807"), std::string::npos);
        EXPECT_NE(r.transcript.find(kVictory), std::string::npos);
        EXPECT_EQ(dd::cs[1], 7);
        // Starts from 10, so the win pays 20. Progress moves from 6 to 7.
        EXPECT_EQ(dd::coin, 30);
        EXPECT_EQ(test::slurp("userdata.txt"), dd::out(30, 7, 0, dd::ac, dd::shop));
    }
}

TEST_F(Level7Test, HonestCountLoses) {
    dd::cs[1] = 6;
    dd::hide_story = 1;
    auto r = run(1, std::string(kHonestShot) + " none none");
    EXPECT_NE(r.transcript.find("[[c 12]]规则3:不要攻击boss!"), std::string::npos);
    const auto at = r.transcript.find("过关失败");
    ASSERT_NE(at, std::string::npos);
    // Searches from the failure text onwards, so the prompt has to come after it and not just
    // somewhere in the run.
    EXPECT_NE(r.transcript.find(kLost, at), std::string::npos);
    EXPECT_EQ(dd::cs[1], 6);
    EXPECT_EQ(dd::coin, 0);
}

TEST_F(Level7Test, SpikesKill) {
    dd::cs[1] = 7;
    // Played on easy, where waking the boss takes the monster off the map, so it cannot catch the
    // player while the spikes advance.
    auto r = run(1, std::string(kIntoTheSpikes) + " none");
    EXPECT_NE(r.transcript.find(test::typed("你被boss召唤的尖刺扎到了 过关失败")), std::string::npos);
    EXPECT_NE(r.transcript.find("按任意键继续游戏"), std::string::npos);
    EXPECT_EQ(dd::cs[1], 7);
}

TEST_F(Level7Test, MisfireBeforeTheBossWakesSendsThePlayerBack) {
    dd::cs[1] = 7;
    // The chord is the first key, while the boss still waits. The none answers the key wait that
    // follows the two second pause and the cleared screen.
    auto r = run(2, "cS none");
    EXPECT_NE(r.transcript.find("[[sleep 2000]][[cls]]"), std::string::npos);
    EXPECT_NE(r.transcript.find("按任意键继续游戏\n[[pause none]]"), std::string::npos);
    // Header of three lines, then the grid: the player is back at (1, 1).
    auto rows = test::glyphs(test::last_screen(r.transcript));
    EXPECT_EQ(test::find_glyph(rows, "我"), std::make_pair(3 + 1, 1));
}

TEST_F(Level7Test, YellowBulletStaysOnTheMap) {
    dd::cs[1] = 7;
    // The final A steps off the bullet's cell, because the player's glyph would hide it. The
    // bullet must still be drawn there, unlike a blue one, whose cell becomes 0 when taken.
    auto r = run(2, std::string(kToYellow) + " A");
    auto screen = test::last_screen(r.transcript);
    EXPECT_NE(screen.find("剩余弹药:-2147483646"), std::string::npos);
    EXPECT_NE(screen.find("[[c 6]]弹"), std::string::npos);
}

}  // namespace

namespace {

// Turns on the map (hard, so the monster stays), drawn before, then the cells
// each changes: digits are cell codes (3 an off-colour wall, 4 the flashlight,
// 5 a blue bullet, 6 the yellow one, 9 the door), '@' is the player.

dd::Level7 boss_at(dd::Level7::Boss boss, int br, int bc) {
    // Starts from the type's default values and not from kLevel7.start(), so a case sets just the
    // boss here and draws its map and player in the picture.
    dd::Level7 s;
    s.boss = boss;
    s.br = br;
    s.bc = bc;
    return s;
}

// The cell the player ends on, and the ammunition left.
std::function<void(const dd::Level7&)> ends_on(int under, std::int64_t ammo) {
    // Captures by value because the check runs after ends_on has returned, when references to its
    // parameters would dangle. The picture shows '@' on the player's cell, so the code under it
    // has to be checked here.
    return [=](const dd::Level7& s) {
        EXPECT_EQ(s.g.at(s.pr, s.pc), under);
        EXPECT_EQ(s.ammo, ammo);
    };
}

using Turn = test::Turn<dd::Level7>;

// With the gun bought.
class Level7Turn : public test::TurnTest<dd::Level7> {
protected:
    void SetUp() override {
        TurnTest::SetUp();
        dd::shop[0] = 1;
    }
};

TEST_P(Level7Turn, MapBeforeAndAfter) { check(dd::kLevel7); }

// The board the turns below start from, named once: test::at() puts the
// player on it and changes the cells a case needs.
const test::Picture kBoard = {"393111111111111111111111111111",
                              "303000100010001000100010001011",
                              "303010101010101010101010101011",
                              "303010001010100010101000101001",
                              "100011111010111110101111101101",
                              "141000001010000010100000100001",
                              "101111101011111010111110111101",
                              "100005101000001010000010100001",
                              "111110101111101011111010101111",
                              "100010100000101000001010101001",
                              "101110111110101111101010101011",
                              "101000000510100000101010001011",
                              "101010001010000010101000001011",
                              "101510101011111010601110101011",
                              "101010101000001010100000001011",
                              "101010101111101010111110000001",
                              "101010100000101010000010000001",
                              "101010111110101011111010000001",
                              "101010000010101000001010000001",
                              "101011111010101111101010000001",
                              "101000001010100000101010000001",
                              "101111101010111110101010000001",
                              "100000101010000010101010000001",
                              "100000100000101010101000000001",
                              "111111111111111111111111111111"};

// std::nullopt means the turn brings no ending. In the third case the player steps from (20, 23)
// to (20, 24) and hits the boss at (20, 25). The count goes from 0 to -1, which is not the winning
// one, so the player lands on (23, 23) with walls at (22, 23), (22, 24) and (23, 24). The empty
// string stands for row 21, which does not change.
INSTANTIATE_TEST_SUITE_P(, Level7Turn, ::testing::Values(
    Turn{"the flashlight is taken", 3, boss_at(dd::Level7::Boss::waiting, 20, 24),
         test::at(kBoard, 4, 1), "S", "",
         {4, {" 0",
              " @"}}, std::nullopt, ends_on(0, 0)},
    Turn{"a blue bullet is taken", 3, boss_at(dd::Level7::Boss::waiting, 20, 24),
         test::at(kBoard, 7, 4), "D", "",
         {7, {"    0@"}}, std::nullopt, ends_on(0, 1)},
    Turn{"a hit with a plain count breaks rule 3: walled in at (23,23)", 3, boss_at(dd::Level7::Boss::awake, 20, 25),
         test::at(kBoard, 20, 23), "Ctrl+D", "",
         {20, {"                       0",
               "",
               "                       11",
               "                       @1"}}, std::nullopt, ends_on(0, -1)}),
    [](const auto& info) { return test::case_name(info.param.name); });

}  // namespace
