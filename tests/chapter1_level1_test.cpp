// Level 1: the door, the runaway key and the kick.
#include <string>

#include "chapter1/early_texts.h"
#include "chapter1/level.h"
#include "chapter1/screens.h"
#include "support/grid_screen.h"
#include "support/harness.h"

namespace {

using test::keys;
namespace t1 = dd::t1;

// From the start (1,1) down column 1, along row 4 and round to the door (8,1).
const std::string kToDoor = "SSSDDDDDSDDSSAAASAAAA";
// Easy, from the door: to the key at (1,8), then to its second spot (6,1).
const std::string kChaseTwice = "DDDDWDDDWWWWWW" "SSSSSSAAAWAAAA";
// From (6,1) back to the door without touching (1,2).
const std::string kSixOneToDoor = "DDDDSSAAAA";
// From (6,1) to the key's last spot (1,2).
const std::string kSixOneToCatch = "DDDDSDDDWWWWWWAAAAAA";

class Level1 : public test::GameTest {};

struct Ending {
    const char* name;
    int difficulty;
    std::string presses;
    bool wins;
    std::string last_words;  // UTF-8, the end of the ending's story
};

TEST_F(Level1, EveryEndingByDifficulty) {
    const std::string brother = std::string(t1::kFailCleared);
    const Ending cases[] = {
        {"easy win after the key fled twice", 1, kToDoor + kChaseTwice + kSixOneToDoor, true, t1::kL1Unlock},
        {"easy catch then door", 1, kToDoor + kChaseTwice + kSixOneToCatch + "A" + kToDoor, false, brother},
        {"normal kick", 2, kToDoor + "SAAAA", true, t1::kL1Unlock},
        {"hard kick", 3, kToDoor + "SAAAA", true, t1::kL1Unlock},
        // Stepping into column 6 loses the kick; chasing the key twice and
        // going back without it angers the door.
        {"normal key still running", 2,
         kToDoor + "DDDWWWWWW" "SSSSSSAAAWAAAA" + kSixOneToDoor, false, "把你秒杀了\n通关失败"},
        {"hard caught key", 3,
         kToDoor + "DDDWWWWWW" "SSSSSSAAAWAAAA" + kSixOneToCatch + "A" + kToDoor, false, brother},
    };
    for (const auto& e : cases) {
        SCOPED_TRACE(e.name);
        dd::reset_state(0);
        std::filesystem::remove("userdata.txt");
        dd::difficulty = e.difficulty;
        dd::hide_story = 1;
        auto r = test::play(keys(e.presses + "."), [](dd::Handle h) { dd::case1(h); });
        std::string end = test::last_screen(r.transcript);
        EXPECT_NE(end.find(e.last_words), std::string::npos) << end;
        if (e.wins) {
            EXPECT_EQ(dd::cs[1], 1);
            EXPECT_EQ(dd::coin, 10);
            EXPECT_NE(end.find("恭喜获得:[金币]x10"), std::string::npos);
            EXPECT_EQ(test::slurp("userdata.txt"), "Wa000");
            EXPECT_EQ(end.find(t1::kBackHome), std::string::npos);
        } else {
            EXPECT_EQ(dd::cs[1], 0);
            EXPECT_EQ(dd::coin, 0);
            EXPECT_FALSE(std::filesystem::exists("userdata.txt"));
            EXPECT_NE(end.find(std::string(t1::kBackHome) + "\n[[pause none]]"), std::string::npos) << end;
        }
        // The level returned on the ending's key, with no key left over.
        EXPECT_EQ(r.transcript.find("[[end of script]]"), std::string::npos);
    }
}

// The first-clear reward that every chapter-1 level shares: a save that
// cannot be written (userdata.txt is a folder, which a file cannot be
// renamed over) is shown after the reward, before the last key wait, and
// the reward is kept.
TEST_F(Level1, FailedSaveIsShownAfterTheRewardAndTheRewardStays) {
    std::filesystem::create_directory("userdata.txt");
    dd::difficulty = 2;
    dd::hide_story = 1;
    auto r = test::play(keys(kToDoor + "SAAAA."), [](dd::Handle h) { dd::case1(h); });
    EXPECT_NE(r.transcript.find("[[c 6]]恭喜获得:[金币]x10\n"
                                "[[c 12]]存档失败:无法写入userdata.txt,请记下存档码:Wa000\n[[c 7]][[pause none]]"),
              std::string::npos)
        << test::last_screen(r.transcript);
    EXPECT_EQ(dd::cs[1], 1);
    EXPECT_EQ(dd::coin, 10);
}

TEST_F(Level1, WinTextFollowsDifficultyOnly) {
    dd::difficulty = 1;
    dd::cs[1] = 1;
    auto easy = test::play(keys(kToDoor + kChaseTwice + kSixOneToDoor + "."), [](dd::Handle h) { dd::case1(h); });
    dd::difficulty = 3;
    auto hard = test::play(keys(kToDoor + "SAAAA."), [](dd::Handle h) { dd::case1(h); });
    EXPECT_NE(test::last_screen(easy.transcript), test::last_screen(hard.transcript));
    EXPECT_NE(hard.transcript.find("一脚踹在门上"), std::string::npos);
    EXPECT_EQ(easy.transcript.find("一脚踹在门上"), std::string::npos);
}

TEST_F(Level1, HintsFollowTheChase) {
    dd::difficulty = 1;
    dd::cs[1] = 1;  // a replay: no story in the way
    struct Step {
        std::string presses;  // cumulative
        const char* hint;
        int row, col;
    } steps[] = {
        {"", t1::kL1HintStart, 1, 1},
        {kToDoor, t1::kL1HintNoKey, 8, 1},
        {kToDoor + "DDDDWDDDWWWWWW", t1::kL1HintRunning, 1, 8},
        {kToDoor + kChaseTwice, t1::kL1HintFled, 6, 1},
        {kToDoor + kChaseTwice + kSixOneToCatch, t1::kL1HintCaught, 1, 2},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.presses);
        auto r = test::play(keys(s.presses), [](dd::Handle h) { dd::case1(h); });
        std::string screen = test::last_screen(r.transcript);
        EXPECT_EQ(screen.rfind(std::string("[[c 13]]") + s.hint + "\n\n", 0), 0u) << screen;
        auto g = test::last_grid(r.transcript);
        EXPECT_EQ(g.row, s.row);
        EXPECT_EQ(g.col, s.col);
    }
}

TEST_F(Level1, KeyIsPlacedAndMovesOn) {
    dd::difficulty = 2;
    dd::cs[1] = 1;
    // The first door visit throws the player back and puts the key at (1,8).
    auto r = test::play(keys(kToDoor), [](dd::Handle h) { dd::case1(h); });
    auto g = test::last_grid(r.transcript);
    ASSERT_EQ(g.cells.size(), 10u);
    EXPECT_EQ(g.row, 7);
    EXPECT_EQ(g.col, 5);
    EXPECT_EQ(g.cells[1][8], "钥");
    EXPECT_NE(test::last_screen(r.transcript).find("[[c 14]]钥"), std::string::npos);
    // Reaching it sends it to (6,1), then to (1,2).
    r = test::play(keys(kToDoor + "DDDWWWWWW"), [](dd::Handle h) { dd::case1(h); });
    g = test::last_grid(r.transcript);
    EXPECT_EQ(g.cells[1][8], "我");
    EXPECT_EQ(g.cells[6][1], "钥");
    r = test::play(keys(kToDoor + "DDDWWWWWW" "SSSSSSAAAWAAAA"), [](dd::Handle h) { dd::case1(h); });
    g = test::last_grid(r.transcript);
    EXPECT_EQ(g.cells[6][1], "我");
    EXPECT_EQ(g.cells[1][2], "钥");
    EXPECT_EQ(g.cells[1][8], "  ");
}

TEST_F(Level1, DoorDoesNothingBeforeItsTime) {
    // Easy: standing on the door again with only "door tried" set.
    dd::difficulty = 1;
    dd::cs[1] = 1;
    auto r = test::play(keys(kToDoor + "DA"), [](dd::Handle h) { dd::case1(h); });
    auto g = test::last_grid(r.transcript);
    EXPECT_EQ(g.row, 8);
    EXPECT_EQ(g.col, 1);
    EXPECT_EQ(test::last_screen(r.transcript).rfind(std::string("[[c 13]]") + t1::kL1HintNoKey, 0), 0u);

    // Normal: a step into column 6 loses the kick; the door then does nothing.
    dd::reset_state(0);
    dd::difficulty = 2;
    dd::cs[1] = 1;
    r = test::play(keys(kToDoor + "DASAAAA"), [](dd::Handle h) { dd::case1(h); });
    g = test::last_grid(r.transcript);
    EXPECT_EQ(g.row, 8);
    EXPECT_EQ(g.col, 1);
    EXPECT_EQ(test::last_screen(r.transcript).rfind(std::string("[[c 13]]") + t1::kL1HintNoKey, 0), 0u);
    EXPECT_EQ(r.transcript.find(t1::kL1Unlock), std::string::npos);
}

TEST_F(Level1, MoveStepTestsEachKeyInTurn) {
    dd::cs[1] = 1;
    struct Case {
        const char* name;
        std::string presses;
        const char* chord;
        int row, col;
    } cases[] = {
        // D first, then S from where D left the player; S first would hit the wall at (5,5).
        {"D and S together", "SSSDDDD", "D+S", 5, 6},
        // A is blocked by (7,4), S still moves.
        {"A and S together", kToDoor, "A+S", 8, 5},
        {"a wall stops the move", "", "W", 1, 1},
        {"Ctrl does not matter", "", "Ctrl+D", 1, 2},
        {"all four at once", "SSSDDDD", "W+A+S+D", 4, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dd::difficulty = 2;
        auto r = test::play(keys(c.presses) + "key " + c.chord + "\n", [](dd::Handle h) { dd::case1(h); });
        auto g = test::last_grid(r.transcript);
        EXPECT_EQ(g.row, c.row);
        EXPECT_EQ(g.col, c.col);
    }
}

TEST_F(Level1, OpeningStoryOnlyOnTheFirstVisit) {
    struct Case {
        int cleared, hide;
        bool story;
    } cases[] = {{0, 0, true}, {0, 1, false}, {1, 0, false}, {5, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cleared * 10 + c.hide);
        dd::reset_state(0);
        dd::cs[1] = c.cleared;
        dd::hide_story = c.hide;
        auto r = test::play(c.story ? "key none\n" : "", [](dd::Handle h) { dd::case1(h); });
        bool shown = r.transcript.find("潮湿的走廊") != std::string::npos;
        EXPECT_EQ(shown, c.story);
        // No empty line before the prompt on this level.
        EXPECT_EQ(r.transcript.find("[[c 7]]\n" + std::string(t1::kContinue) + "\n[[pause none]]") !=
                      std::string::npos,
                  c.story);
    }
}

TEST_F(Level1, ReplayPaysNothingAndLeavingChangesNothing) {
    dd::difficulty = 2;
    dd::cs[1] = 4;
    dd::coin = 30;
    auto r = test::play(keys(kToDoor + "SAAAA."), [](dd::Handle h) { dd::case1(h); });
    EXPECT_NE(r.transcript.find(t1::kL1Unlock), std::string::npos);
    EXPECT_EQ(r.transcript.find("恭喜获得"), std::string::npos);
    EXPECT_EQ(dd::cs[1], 4);
    EXPECT_EQ(dd::coin, 30);
    EXPECT_FALSE(std::filesystem::exists("userdata.txt"));

    // Ctrl+Z leaves at once; the next entry starts from the map again.
    dd::cs[1] = 0;
    dd::hide_story = 1;
    bool returned = false;
    r = test::play(keys(kToDoor) + "key Ctrl+Z\n", [&](dd::Handle h) {
        dd::case1(h);
        returned = true;
    });
    EXPECT_TRUE(returned);
    EXPECT_TRUE(test::last_screen(r.transcript).find("钥") != std::string::npos);
    r = test::play("", [](dd::Handle h) { dd::case1(h); });
    auto g = test::last_grid(r.transcript);
    EXPECT_EQ(g.row, 1);
    EXPECT_EQ(g.col, 1);
    EXPECT_EQ(test::strip_markers(r.transcript).find("钥"), std::string::npos);
    EXPECT_EQ(dd::cs[1], 0);
}

// Levels 1 to 3 keep the player off the outer ring even where it is floor.
TEST_F(Level1, OuterRingIsNeverEntered) {
    for (int size : {10, 12}) {
        SCOPED_TRACE(size);
        dd::Grid g;
        g.h = g.w = size;
        g.cells.assign(static_cast<size_t>(size * size), 0);
        const auto b = dd::inner_bounds(g);
        int r = 1, c = 1;
        auto moved = test::play("key W+A\n", [&](dd::Handle h) {
            h->wait_key();
            dd::move_step(g, b, r, c);
        });
        EXPECT_EQ(r, 1);
        EXPECT_EQ(c, 1);
        r = c = size - 2;
        moved = test::play("key D+S\n", [&](dd::Handle h) {
            h->wait_key();
            dd::move_step(g, b, r, c);
        });
        EXPECT_EQ(r, size - 2);
        EXPECT_EQ(c, size - 2);
    }
}

}  // namespace
