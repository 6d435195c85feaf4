// Level 5: the monster's jumps and what they erase, the gun, the sight
// radius, the traps and the three endings.
#include <gtest/gtest.h>

#include "chapter1/level5.h"
#include "chapter1/screens.h"
#include "save/save.h"
#include "shell/toolkit.h"
#include "support/harness.h"
#include "support/levels.h"

namespace {

using test::count;
using test::keys;

// Ways through, from the start cell.
const char* kEasyWay =
    "S S S S S S S W W D D W W D W D D D W W D D D A A A S S D S D D W D W D W D D D D S S S S D D D W W W D D D D D "
    "S S S D D W W D D W W";
// The first twelve moves are those of kAboveMonster, so the thirteenth, S, goes from (4, 10) to
// (5, 10), where the chase starts on hard.
const char* kHardWay =
    "D D D D D D S S D S D D S D S D S D W D D D D D D W D D D D W D D S D D W D D W D W W";
// To (4, 10), above the sleeping monster's column.
const char* kAboveMonster = "D D D D D D S S D S D D";

const std::string kChasing = "你发现了一只怪物,怪物也发现了你...";
const std::string kFlashlight = "你拾取了道具:手电筒x1,你可以看到更大范围内的物品了...";
const std::string kAchievement = "恭喜获得成就:[极限拉扯I] !";
// The prompt after a lost run, not the capture sentence itself. Tests look for it to tell a loss
// from a clear.
const std::string kCaught = "按下任意键返回首页";

// Writes one digit per cell and a newline per row, so a whole map compares in one EXPECT_EQ. Cell
// (r, c) lands at index r * (g.w + 1) + c. Codes have to stay within 0 to 9 to come out as digits.
std::string rows(const dd::Grid& g) {
    std::string s;
    for (int r = 0; r < g.h; ++r) {
        for (int c = 0; c < g.w; ++c) s += static_cast<char>('0' + g.at(r, c));
        s += '\n';
    }
    return s;
}

class Level5Test : public test::GameTest {
protected:
    // Sets just the difficulty. Progress, coins and shop stay as the test left them, so a second
    // run carries on from the results of the first unless reset_state comes between.
    test::Run run(int difficulty, const std::string& tokens) {
        dd::difficulty = difficulty;
        return test::play(keys(tokens), [](dd::Handle h) { dd::case5(h); });
    }
};

TEST_F(Level5Test, MonsterJumpsTwoCellsAndErasesWhatItPasses) {
    // The monster starts at (2, 4) and moves along one axis per turn: up or down while the rows
    // differ, sideways once it is in the player's row. With the player at (0, 6) it lands on (0,
    // 4), which is no catch because the columns still differ.
    struct Case {
        const char* name;
        int pr, pc;
        int mr, mc;  // where it lands
        bool caught;
        const char* after;
    } cases[] = {
        {"player above", 0, 6, 0, 4, false, "1111111\n1111011\n1111011\n1111111\n1111111\n"},
        {"player below", 4, 0, 4, 4, false, "1111111\n1111111\n1111011\n1111011\n1111111\n"},
        {"player left in its row", 2, 0, 2, 2, false, "1111111\n1111111\n1110011\n1111111\n1111111\n"},
        {"player right in its row", 2, 6, 2, 6, true, "1111111\n1111111\n1111001\n1111111\n1111111\n"},
        {"player on its cell goes right", 2, 4, 2, 6, false, "1111111\n1111111\n1111005\n1111111\n1111111\n"},
        {"player jumped over", 1, 4, 0, 4, false, "1111511\n1111011\n1111011\n1111111\n1111111\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dd::Level5 s;
        // The 5 in the picture and mr, mc describe the same monster, so both have to say (2, 4).
        s.g = dd::Grid::from_rows({"1111111", "1111111", "1111511", "1111111", "1111111"});
        s.mr = 2;
        s.mc = 4;
        s.pr = c.pr;
        s.pc = c.pc;
        // A catch means landing on the player. The jump from row 2 to row 0 passes over a player
        // at (1, 4) and returns false.
        EXPECT_EQ(dd::level5_monster_step(s), c.caught);
        EXPECT_EQ(s.mr, c.mr);
        EXPECT_EQ(s.mc, c.mc);
        // The picture holds the erased cells and the landing cell is patched in after it. A row
        // takes eight characters, seven cells and a newline, so (2, 6) is index 2 * 8 + 6 = 22.
        std::string want = c.after;
        // Where the monster lands it takes the cell, whatever it held.
        want[static_cast<size_t>(c.mr * 8 + c.mc)] = '5';
        EXPECT_EQ(rows(s.g), want);
    }
}

TEST_F(Level5Test, MonsterStepPastTheLastColumnIsNotTaken) {
    dd::difficulty = 2;
    dd::Level5 s = dd::kLevel5.start();
    // Clears the monster's starting cell, since the test puts it at (4, 28) instead.
    s.g.at(8, 10) = 0;
    s.mr = 4;
    s.mc = 28;
    s.g.at(4, 28) = 5;
    s.pr = 4;
    s.pc = 28;  // the player walked into it
    const std::string before = rows(s.g);
    // With the player on its own cell the monster tries to go right, from column 28 to 30, but the
    // last column is 29. The jump is dropped whole: nothing is erased, and sharing the cell does
    // not count as a catch.
    EXPECT_FALSE(dd::level5_monster_step(s));
    EXPECT_EQ(s.mr, 4);
    EXPECT_EQ(s.mc, 28);
    EXPECT_EQ(rows(s.g), before);
}

TEST_F(Level5Test, ShotRangeAndDirection) {
    // dr and dc are the monster's offset from the player at (4, 10). A hit needs it one or two
    // cells away in a straight line, in the direction of the chord: (0, 2) with Ctrl+D hits, (0,
    // 3) is too far, and (1, 1) is diagonal.
    struct Case {
        int dr, dc;
        const char* chord;
        bool hits;
    } cases[] = {
        {0, 1, "Ctrl+D", true},  {0, 2, "Ctrl+D", true},   {0, 3, "Ctrl+D", false},
        {0, -2, "Ctrl+A", true}, {0, -1, "Ctrl+D", false}, {2, 0, "Ctrl+S", true},
        {-1, 0, "Ctrl+W", true}, {1, 1, "Ctrl+S", false},  {1, 1, "Ctrl+D", false},
        {0, 2, "D", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.chord) + " " + std::to_string(c.dr) + "," + std::to_string(c.dc));
        dd::Level5 s = dd::kLevel5.start();
        s.pr = 4;
        s.pc = 10;
        s.mr = 4 + c.dr;
        s.mc = 10 + c.dc;
        bool hit = false;
        test::play(std::string("key ") + c.chord + "\n", [&](dd::Handle) {
            // level5_shot_hits takes no key as an argument, so the scripted chord has to be read
            // by pause before the check.
            dd::pause(dd::Handle{});
            hit = dd::level5_shot_hits(dd::Handle{}, s);
        });
        EXPECT_EQ(hit, c.hits);
    }
}

TEST_F(Level5Test, WaysThroughClearTheLevel) {
    struct Case {
        int difficulty;
        const char* way;
        bool chased;
    } cases[] = {{1, kEasyWay, false}, {2, kEasyWay, false}, {3, kHardWay, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difficulty);
        // Without the reset the coins of the previous case would carry over, and the second clear
        // would end at 20 instead of 10.
        dd::reset_state(0);
        dd::cs[1] = 4;
        dd::hide_story = 1;
        auto r = run(c.difficulty, std::string(c.way) + " none");
        EXPECT_EQ(dd::cs[1], 5);
        EXPECT_EQ(dd::coin, 10);
        EXPECT_EQ(count(r.transcript, kCaught), 0);
        EXPECT_EQ(count(r.transcript, kAchievement), c.chased ? 1 : 0);
        EXPECT_EQ(dd::ac[1], c.chased ? 1 : 0);
        // The code is built before the achievement is given.
        const int none[3] = {0, 0, 0};
        EXPECT_EQ(test::slurp("userdata.txt"), dd::out(10, 5, 0, none, dd::shop));
    }
}

// The achievement is for having been chased: the monster left its cell,
// along one axis or both.
TEST_F(Level5Test, DoorGivesTheAchievementWhenTheMonsterLeftItsCell) {
    // The starting cell is (8, 10). The cases with one axis changed would expose a check that
    // wants both row and column to differ.
    struct Case {
        const char* name;
        int mr, mc;
        bool chased;
    } cases[] = {
        {"never moved", 8, 10, false},
        {"up only", 6, 10, true},
        {"sideways only", 8, 12, true},
        {"both ways", 2, 20, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dd::reset_state(0);
        dd::cs[1] = 4;
        dd::difficulty = 2;
        dd::Level5 s = dd::kLevel5.start();
        s.mr = c.mr;
        s.mc = c.mc;
        // Calls the ending directly with no turns played, so the monster's position is the one
        // input that varies between cases.
        auto r = test::play("key none\nkey none\nkey none\n",
                            [&](dd::Handle h) { dd::kLevel5.ending(h, s, dd::Level5::End::door); });
        EXPECT_EQ(count(r.transcript, kAchievement), c.chased ? 1 : 0);
        EXPECT_EQ(dd::ac[1], c.chased ? 1 : 0);
        EXPECT_EQ(dd::cs[1], 5);
    }
}

// Level 5 writes its code itself, after the achievement line; userdata.txt
// is a folder here so that the write fails.
TEST_F(Level5Test, FailedSaveIsShownAfterTheAchievement) {
    std::filesystem::create_directory("userdata.txt");
    dd::cs[1] = 4;
    dd::hide_story = 1;
    auto r = run(3, std::string(kHardWay) + " none");
    const int none[3] = {0, 0, 0};
    const std::string code = dd::out(10, 5, 0, none, dd::shop);
    EXPECT_NE(r.transcript.find(kAchievement + "\n[[c 12]]存档失败:无法写入userdata.txt,请记下存档码:" + code +
                                "\n[[c 7]][[pause none]]"),
              std::string::npos)
        << test::last_screen(r.transcript);
    // A failed write leaves the new progress and coins in memory; the player still has them for
    // this session.
    EXPECT_EQ(dd::cs[1], 5);
    EXPECT_EQ(dd::coin, 10);
}

TEST_F(Level5Test, SightRadiusOnlyGrows) {
    auto unseen = [](const std::string& screen) { return count(screen, "[[c 8]]??"); };
    // Start: radius 1 around (1, 1) covers rows 0..2 and columns 0..2.
    auto r = run(1, "");
    EXPECT_EQ(unseen(test::last_screen(r.transcript)), 300 - 9);
    // The flashlight widens it to 3 (rows 5..9 by columns 0..4 at (8, 1)).
    r = run(1, "S S S S S S S");
    EXPECT_NE(test::last_screen(r.transcript).find(kFlashlight), std::string::npos);
    // Radius 3 around (8, 1) would reach row 11 and column -2; the map's edges cut it to 25 cells.
    EXPECT_EQ(unseen(test::last_screen(r.transcript)), 300 - 5 * 5);
    // The key does not take it back: at (1, 10), rows 0..4 by columns 7..13.
    r = run(1, "S S S S S S S W W D D W W D W D D D W W D D D");
    EXPECT_EQ(unseen(test::last_screen(r.transcript)), 300 - 5 * 7);
}

TEST_F(Level5Test, HardKeyWakesTheMonsterAndTheChaseWidensTheView) {
    // Stops one step short of the waking cell. The second run adds a single S, so that step alone
    // accounts for the message and the wider view.
    auto r = run(3, kAboveMonster);
    auto screen = test::last_screen(r.transcript);
    EXPECT_EQ(screen.find(kChasing), std::string::npos);
    EXPECT_EQ(count(screen, "[[c 8]]??"), 300 - 9);  // no flashlight on hard
    r = run(3, std::string(kAboveMonster) + " S");
    screen = test::last_screen(r.transcript);
    EXPECT_NE(screen.find(kChasing), std::string::npos);
    // Radius 5 around (5, 10): rows 0..9 by columns 5..15.
    EXPECT_EQ(count(screen, "[[c 8]]??"), 300 - 10 * 11);
}

TEST_F(Level5Test, NormalTrapSealsTheFlashlightFromTheEast) {
    // Along row 4 and down to (8, 3), then west: (8, 2) has become a wall.
    const std::string east = "S S S D D S S D S S A A A";
    // Both difficulties get the same keys, so the difference in the result comes from the map's
    // trap and not from the route.
    auto normal = run(2, east);
    EXPECT_EQ(count(normal.transcript, kFlashlight), 0);
    dd::reset_state(0);
    auto easy = run(1, east);
    EXPECT_GT(count(easy.transcript, kFlashlight), 0);
}

TEST_F(Level5Test, WakingAndBeingCaught) {
    dd::cs[1] = 4;
    dd::hide_story = 1;
    // Two steps down from (4, 10) lead to (6, 10), two cells above where the monster starts, and
    // the run is lost.
    auto r = run(1, std::string(kAboveMonster) + " S S none");
    EXPECT_NE(r.transcript.find(test::typed("你被怪物抓住了 过关失败")), std::string::npos);
    EXPECT_NE(r.transcript.find(kCaught), std::string::npos);
    EXPECT_EQ(dd::cs[1], 4);
    EXPECT_EQ(dd::coin, 0);
}

TEST_F(Level5Test, BlastEndingPaysEveryTime) {
    dd::cs[1] = 6;
    dd::shop[0] = 1;
    // State is kept between the visits on purpose: the coins have to go to 10 and then to 20,
    // although progress is already past this level.
    for (int visit = 1; visit <= 2; ++visit) {
        SCOPED_TRACE(visit);
        auto r = run(2, std::string(kAboveMonster) + " S cS none none");
        EXPECT_EQ(count(r.transcript, "炸炸炸炸炸炸炸炸炸炸炸炸炸炸炸炸炸炸炸炸炸炸炸炸炸炸炸炸炸炸\n"), 10);
        EXPECT_NE(r.transcript.find("'钞'能力的力量!"), std::string::npos);
        EXPECT_NE(test::last_screen(r.transcript).find("恭喜获得:[金币]x10"), std::string::npos);
        // The frame with the light ring shows before the blast.
        EXPECT_NE(r.transcript.find("[[c 11]]光"), std::string::npos);
        EXPECT_EQ(dd::coin, 10 * visit);
    }
    EXPECT_EQ(dd::ac[2], 1);
    EXPECT_EQ(dd::cs[1], 6);
    EXPECT_FALSE(std::filesystem::exists("userdata.txt"));
}

TEST_F(Level5Test, WithoutTheGunCtrlOnlyMoves) {
    // The same keys as in the blast test, but with no gun bought: Ctrl+S is then just a step down.
    auto r = run(2, std::string(kAboveMonster) + " S cS none");
    EXPECT_EQ(r.transcript.find("炸"), std::string::npos);
    EXPECT_EQ(r.transcript.find("看来你也不是第一次玩了,既然你已经买下了枪械,就快去和怪物决一死战吧!"), std::string::npos);
    EXPECT_NE(r.transcript.find(kCaught), std::string::npos);  // it stepped onto (6, 10)
}

TEST_F(Level5Test, ReplayShowsNoStoryAndPaysNothingThroughTheDoor) {
    // 5 is the progress a first clear leaves behind. The test does not touch hide_story, so
    // progress has to keep the story away.
    dd::cs[1] = 5;
    auto r = run(1, std::string(kEasyWay) + " none");
    EXPECT_EQ(r.transcript.find("按任意键继续游戏"), std::string::npos);
    EXPECT_EQ(r.transcript.find("恭喜获得"), std::string::npos);
    EXPECT_EQ(dd::coin, 0);
    EXPECT_FALSE(std::filesystem::exists("userdata.txt"));
}

TEST_F(Level5Test, FirstVisitTellsTheStory) {
    dd::cs[1] = 4;
    auto r = run(1, "none");
    EXPECT_NE(r.transcript.find("按任意键继续游戏\n[[pause none]]"), std::string::npos);
}

}  // namespace
