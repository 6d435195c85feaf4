// Level 6: the spike-laying monster and its bounds, the traps, the spike
// reset and the elevator ride.
#include <gtest/gtest.h>

#include "chapter1/level6.h"
#include "chapter1/screens.h"
#include "save/save.h"
#include "shell/toolkit.h"
#include "support/harness.h"
#include "support/levels.h"

namespace {

using test::count;
using test::keys;

// From (1, 1) down through the off-colour wall at (2, 1) and on to (8, 1), then eleven steps right
// through the hidden passages of row 8 to (8, 12), and S onto the elevator door at (9, 12).
const char* kMainWay = "S S S D S S A S S D D D D D D D D D D D S";
// Four D reach (1, 5), W enters the top wall at (0, 5), and the next D meets the false door, which
// drops the player at (6, 11). Two D, two S and an A then lead to (8, 12), above the elevator
// door. Easy refuses the W, so this route is for normal and hard.
const char* kShortcut = "D D D D W D D D S S A S";
const std::string kReset = "你被突然出现的尖刺扎成了刺猬";

class Level6Test : public test::GameTest {
protected:
    test::Run run(int difficulty, const std::string& tokens) {
        dd::difficulty = difficulty;
        return test::play(keys(tokens), [](dd::Handle h) { dd::case6(h); });
    }
    // Plays turns on `s` alone, one per token.
    void turns(dd::Level6& s, const std::string& tokens) {
        // Counts the tokens first, so the loop plays one turn per key. The caller has to set
        // dd::difficulty before it builds s.
        std::istringstream in(tokens);
        int n = 0;
        for (std::string t; in >> t;) ++n;
        test::play(keys(tokens), [&](dd::Handle h) {
            for (int i = 0; i < n; ++i) {
                // The key is read here, before take_turn, which has no key among its arguments.
                dd::pause(dd::Handle{});
                dd::take_turn(dd::kLevel6, h, s);
            }
        });
    }
};

TEST_F(Level6Test, MonsterStaysOnEvenRowsAndOddColumns) {
    dd::difficulty = 3;
    dd::Level6 s = dd::kLevel6.start();
    // A fixed seed gives the same 2000 player positions on each run, so a failure can be repeated.
    // The arithmetic is unsigned because it wraps, where a signed overflow would be undefined.
    unsigned seed = 12345;
    for (int step = 0; step < 2000; ++step) {
        seed = seed * 1103515245u + 12345u;
        // Anywhere the player can stand: rows 0..9, columns 1..13.
        s.pr = static_cast<int>((seed >> 8) % 10);
        s.pc = 1 + static_cast<int>((seed >> 16) % 13);
        // The monster is not put back between steps, so the bounds are tested over one long chase.
        // Jumps of two cells keep the row even and the column odd.
        dd::level6_monster_step(s);
        ASSERT_EQ(s.mr % 2, 0);
        ASSERT_GE(s.mr, 0);
        ASSERT_LE(s.mr, 10);
        ASSERT_EQ(s.mc % 2, 1);
        ASSERT_GE(s.mc, 1);
        // 15 is one past the last column, 14. In the player's own column the monster goes right,
        // so with both at column 13 it jumps to 15, and the next jump brings it back.
        ASSERT_LE(s.mc, 15);
    }
}

TEST_F(Level6Test, MonsterOnePastTheGridSpikesTheNextRowsFirstCell) {
    dd::difficulty = 2;
    dd::Level6 s = dd::kLevel6.start();
    // This monster moves on both axes in one turn. The player is further down, so row 4 becomes 6;
    // the columns are equal, which counts as right, so column 13 becomes 15.
    s.mr = 4;
    s.mc = 13;
    s.pr = 8;
    s.pc = 13;
    dd::level6_monster_step(s);
    EXPECT_EQ(s.mr, 6);
    EXPECT_EQ(s.mc, 15);
    // The map is one flat array of 15 by 15 cells. (6, 15) is index 6 * 15 + 15 = 105, the same as
    // 7 * 15 + 0, so the spike shows up at (7, 0).
    EXPECT_EQ(s.g.at(7, 0), 6);
    for (int c = 0; c < 15; ++c) EXPECT_NE(s.g.at(6, c), 6) << c;

}

TEST_F(Level6Test, MonsterNeverWritesPastTheArray) {
    dd::difficulty = 2;
    dd::Level6 s = dd::kLevel6.start();
    const auto before = s.g.cells;
    // Equal rows count as down, so row 14 becomes 16, and column 13 becomes 15. That is index 16 *
    // 15 + 15 = 255, while the last valid index is 224, so the write has to be skipped.
    s.mr = 14;
    s.mc = 13;
    s.pr = 14;
    s.pc = 14;
    dd::level6_monster_step(s);  // lands on (16, 15), far past the last cell
    EXPECT_EQ(s.g.cells, before);
    EXPECT_EQ(s.g.cells.size(), 225u);
}

TEST_F(Level6Test, EasyHasNoMonster) {
    dd::difficulty = 1;
    dd::Level6 s = dd::kLevel6.start();
    turns(s, "D D D S S");
    // Easy keeps the monster's position at (0, 0), and five turns must not move it or lay a spike.
    EXPECT_EQ(s.mr, 0);
    EXPECT_EQ(s.mc, 0);
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 15; ++c) EXPECT_NE(s.g.at(r, c), 6) << r << "," << c;
    auto r = run(1, "D D D");
    EXPECT_EQ(r.transcript.find("怪"), std::string::npos);
}

TEST_F(Level6Test, SpikeTrapResetsThePlayerOnEveryDifficulty) {
    for (int d = 1; d <= 3; ++d) {
        SCOPED_TRACE(d);
        // Five D from (1, 1) end on the trap at (1, 6). The none answers the key wait, and the
        // last D shows where the player carries on from.
        auto r = run(d, "D D D D D none D");
        EXPECT_EQ(count(r.transcript, kReset), 1);
        // The reset pass reads no keys: the D after it moves from (1, 1).
        auto rows = test::glyphs(test::last_screen(r.transcript));
        EXPECT_EQ(test::find_glyph(rows, "我"), std::make_pair(1, 2));
        EXPECT_EQ(rows[1][6], "刺");
    }
}

TEST_F(Level6Test, ResetPassSkipsTheMonster) {
    dd::cs[1] = 6;
    auto r = run(2, "D D D D D none");
    auto at_reset = r.transcript.rfind(kReset);
    ASSERT_NE(at_reset, std::string::npos);
    // Cutting the transcript just before the message makes last_screen return the frame the
    // message belongs to. The full transcript gives the frame after the reset, so the two can be
    // compared.
    auto reset_frame = r.transcript.substr(0, at_reset);
    reset_frame = test::last_screen(reset_frame);
    auto before = test::find_glyph(test::glyphs(reset_frame), "怪");
    auto after = test::find_glyph(test::glyphs(test::last_screen(r.transcript)), "怪");
    // find_glyph reports a missing glyph as -1. Without this line two frames with no monster at
    // all would compare equal and the test would pass.
    EXPECT_NE(before.first, -1);
    EXPECT_EQ(before, after);
    EXPECT_EQ(test::find_glyph(test::glyphs(test::last_screen(r.transcript)), "我"),
              std::make_pair(1, 1));
}

TEST_F(Level6Test, PushBackCorridorWallsItself) {
    dd::difficulty = 1;
    dd::Level6 s = dd::kLevel6.start();
    // One S from (6, 6) enters row 7 inside the corridor at columns 5 to 7. The player comes back
    // to the same cell, and the three corridor cells turn to wall behind the attempt.
    s.pr = 6;
    s.pc = 6;
    turns(s, "S");
    EXPECT_EQ(s.pr, 6);
    EXPECT_EQ(s.pc, 6);
    EXPECT_EQ(s.g.at(6, 5), 0);
    EXPECT_EQ(s.g.at(7, 5), 1);
    EXPECT_EQ(s.g.at(7, 6), 1);
    EXPECT_EQ(s.g.at(7, 7), 1);
}

TEST_F(Level6Test, EasyClosingPassage) {
    for (int d : {1, 2}) {
        SCOPED_TRACE(d);
        dd::difficulty = d;
        dd::Level6 s = dd::kLevel6.start();
        // One S from here reaches (6, 13), the cell that triggers the change on easy. Normal has
        // to leave (7, 13) open, because kShortcut goes through it.
        s.pr = 5;
        s.pc = 13;
        turns(s, "S");
        EXPECT_EQ(s.g.at(7, 13), d == 1 ? 1 : 0);
        EXPECT_EQ(s.g.at(8, 7), d == 1 ? 0 : 9);
        EXPECT_EQ(s.g.at(8, 8), d == 1 ? 0 : 9);
    }
}

TEST_F(Level6Test, MovesAndWhatBlocksThem) {
    // er and ec are the cell the player should end on after one key. A blocked move repeats the
    // starting cell, as in (8, 11) with S.
    struct Case {
        const char* name;
        int difficulty;
        int pr, pc;
        const char* key;
        int er, ec;
    } cases[] = {
        {"off-colour wall is passable", 1, 1, 1, "S", 2, 1},
        {"hidden passage is passable", 1, 8, 2, "D", 8, 3},
        {"S stops at an elevator wall", 1, 8, 11, "S", 8, 11},
        {"S onto the elevator door", 1, 8, 12, "S", 9, 12},
        {"top wall shortcut on normal", 2, 1, 5, "W", 0, 5},
        {"top wall shortcut on hard", 3, 1, 5, "W", 0, 5},
        {"no shortcut on easy", 1, 1, 5, "W", 1, 5},
        {"D into the last column", 1, 1, 12, "D", 1, 13},
        {"W into the first row", 1, 2, 9, "W", 1, 9},
        {"false door drops mid-maze", 2, 0, 5, "D", 6, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dd::difficulty = c.difficulty;
        dd::Level6 s = dd::kLevel6.start();
        s.pr = c.pr;
        s.pc = c.pc;
        turns(s, c.key);
        EXPECT_EQ(s.pr, c.er);
        EXPECT_EQ(s.pc, c.ec);
    }
}

TEST_F(Level6Test, ElevatorWallStopsOnlyS) {
    dd::difficulty = 1;
    dd::Level6 s = dd::kLevel6.start();
    // Puts an elevator side into the open corridor of row 8, where a sideways move can meet it.
    // Code 3 blocks a move down, as the cases above show, but A must pass.
    s.g.at(8, 12) = 3;
    s.pr = 8;
    s.pc = 13;
    turns(s, "A");
    EXPECT_EQ(s.pc, 12);
}

TEST_F(Level6Test, WaysThroughRideTheElevator) {
    struct Case {
        int difficulty;
        const char* way;
    } cases[] = {{1, kMainWay}, {2, kShortcut}, {3, kShortcut}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difficulty);
        // Clears the coins and progress of the previous case, so that each difficulty is a first
        // clear worth 10 coins.
        dd::reset_state(0);
        dd::cs[1] = 5;
        dd::hide_story = 1;
        auto r = run(c.difficulty, std::string(c.way) + " none");
        EXPECT_EQ(dd::cs[1], 6);
        EXPECT_EQ(dd::coin, 10);
        EXPECT_EQ(test::slurp("userdata.txt"), dd::out(10, 6, 0, dd::ac, dd::shop));
        // The ride is three frames with a one second sleep each.
        EXPECT_EQ(count(r.transcript, "[[sleep 1000]]"), 3);
        EXPECT_NE(r.transcript.find("恭喜获得:[金币]x10\n[[pause none]]"), std::string::npos);
    }
}

TEST_F(Level6Test, ElevatorFramesDrawOnlyWallsDoorsAndThePlayer) {
    dd::cs[1] = 6;
    auto r = run(2, std::string(kShortcut) + " none");
    // Finds the first one second sleep, then goes back to the screen clear before it, which is
    // where the first ride frame begins. The maze frames before that do show the monster and
    // spikes and would spoil the checks below.
    auto ride = r.transcript.substr(r.transcript.rfind("[[cls]]", r.transcript.find("[[sleep 1000]]")));
    EXPECT_EQ(ride.find("怪"), std::string::npos);
    EXPECT_EQ(ride.find("刺"), std::string::npos);
    // One player glyph for each of the three ride frames.
    EXPECT_EQ(count(ride, "我"), 3);
    // The last frame: the car's door on top at (12, 12), the player below it.
    auto last = test::last_screen(r.transcript);
    EXPECT_NE(last.find("[[c 9]]墙[[c 9]]门[[c 9]]墙"), std::string::npos) << last;
    EXPECT_NE(last.find("[[c 9]]墙[[c 7]]我[[c 9]]墙"), std::string::npos);
    EXPECT_EQ(dd::coin, 0);  // a replay pays nothing
    EXPECT_FALSE(std::filesystem::exists("userdata.txt"));
}

}  // namespace

namespace {

using End = dd::Level6::End;

// Turns on the map, drawn before, then the cells each changes: digits are cell
// codes (3 the elevator's sides, 4 an off-colour wall, 6 spikes, 9 a hidden
// passage), '@' is the player. The monster starts at (6, 9); on easy it is
// parked.

using Turn = test::Turn<dd::Level6>;
using Level6Turn = test::TurnTest<dd::Level6>;

TEST_P(Level6Turn, MapBeforeAndAfter) { check(dd::kLevel6); }

// The board the turns below start from, named once: test::at() puts the
// player on it and changes the cells a case needs.
const test::Picture kBoard = {"111111211111111",
                              "100000000010001",
                              "141110111011101",
                              "101011101000001",
                              "100000000010001",
                              "110100110100111",
                              "100001000010001",
                              "101010001101101",
                              "100909099000001",
                              "111111111113231",
                              "000000000003030",
                              "000000000003030",
                              "000000000003330",
                              "000000000000000",
                              "111111111111111"};

// The number in front of the changed rows is the map row of their first line, and a space or an
// empty line means no change. In the first case that gives (6, 12) empty, the player on (6, 13), a
// wall at (7, 13) and openings at (8, 7) and (8, 8). In the top wall case the player moves to (0,
// 5), so the monster goes from (6, 9) two up and two left and leaves a spike at (4, 7).
INSTANTIATE_TEST_SUITE_P(, Level6Turn, ::testing::Values(
    Turn{"easy: (6,13) walls the way down and opens (8,7) and (8,8)", 1, {},
         test::at(kBoard, 6, 12), "D", "",
         {6, {"            0@",
              "             1",
              "       00"}}, End::none},
    Turn{"a step into row 7 at columns 5 to 7 is thrown back and walled", 1, {},
         test::at(kBoard, 6, 6), "S", "",
         {6, {"     0",
              "     111"}}, End::none},
    Turn{"so is a step into row 7 at column 7, the corridor's last cell", 1, {},
         test::at(kBoard, 6, 7), "S", "",
         {6, {"     0",
              "     111"}}, End::none},
    Turn{"normal: up from (1,5) into the top wall; the monster leaps and lays spikes", 2, {},
         test::at(kBoard, 1, 5), "W", "",
         {0, {"     @",
              "     0",
              "",
              "",
              "       6"}}, End::none},
    Turn{"easy: no way into the top wall", 1, {},
         test::at(kBoard, 1, 5), "W", "",
         {}, End::none},
    Turn{"the elevator's side stops a move down", 1, {},
         test::at(kBoard, 8, 11), "S", "",
         {}, End::none},
    Turn{"the elevator door", 1, {},
         test::at(kBoard, 8, 12), "S", "",
         {8, {"            0",
              "            @"}}, End::elevator}),
    [](const auto& info) { return test::case_name(info.param.name); });

}  // namespace
