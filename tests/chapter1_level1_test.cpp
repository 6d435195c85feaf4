// Level 1: the door, the runaway key and the kick.
#include <string>

#include "chapter1/grid.h"
#include "chapter1/level1.h"
#include "chapter1/screens.h"
#include "support/harness.h"
#include "support/levels.h"

namespace {

using test::presses;
// From the start (1,1) down column 1, along row 4 and round to the door (8,1).
const std::string kToDoor = "SSSDDDDDSDDSSAAASAAAA";
// Easy, from the door: to the key at (1,8), then to its second spot (6,1).
const std::string kChaseTwice = "DDDDWDDDWWWWWW" "SSSSSSAAAWAAAA";
// From (6,1) back to the door without touching (1,2).
const std::string kSixOneToDoor = "DDDDSSAAAA";
// From (6,1) to the key's last spot (1,2).
const std::string kSixOneToCatch = "DDDDSDDDWWWWWWAAAAAA";

// The empty subclass only gives the suite its name. GoogleTest builds a new fixture for each
// TEST_F but not for each row of a table inside one, so a loop whose rows can win has to put the
// game state back itself.
class Level1 : public test::GameTest {};

// One play-through from the start at (1,1) to an ending. The presses leave out the final key,
// which the loop adds. Difficulty is 1 for easy, 2 for normal and 3 for hard, and it changes the
// route: after the first door visit easy leaves the player at (8,1), while normal and hard throw
// it back to (7,5). That is why "SAAAA" is enough to return for the kick: S to (8,5), then four
// steps left to (8,1).
struct Ending {
    const char* name;
    int difficulty;
    std::string presses;
    bool wins;
    std::string last_words;  // UTF-8, the end of the ending's story
};

TEST_F(Level1, EveryEndingByDifficulty) {
    // This is the closing line of a defeat, so a row that expects it proves the loss but not its
    // cause. The turn table at the end of the file separates the causes, with End::brother for a
    // caught key and End::no_key for a key still running.
    const std::string brother = std::string("通关失败");
    const Ending cases[] = {
        {"easy win after the key fled twice", 1, kToDoor + kChaseTwice + kSixOneToDoor, true, "恭喜解锁第二关:千万别手欠!"},
        {"easy catch then door", 1, kToDoor + kChaseTwice + kSixOneToCatch + "A" + kToDoor, false, brother},
        {"normal kick", 2, kToDoor + "SAAAA", true, "恭喜解锁第二关:千万别手欠!"},
        {"hard kick", 3, kToDoor + "SAAAA", true, "恭喜解锁第二关:千万别手欠!"},
        // Stepping into column 6 loses the kick; chasing the key twice and
        // going back without it angers the door.
        {"normal key still running", 2,
         kToDoor + "DDDWWWWWW" "SSSSSSAAAWAAAA" + kSixOneToDoor, false, "把你秒杀了\n通关失败"},
        {"hard caught key", 3,
         kToDoor + "DDDWWWWWW" "SSSSSSAAAWAAAA" + kSixOneToCatch + "A" + kToDoor, false, brother},
    };
    for (const auto& e : cases) {
        SCOPED_TRACE(e.name);
        // All rows run inside one test body. Without the reset, a winning row would leave cs[1] at
        // 1 and 10 coins behind, and the next row would be a replay that pays nothing.
        dd::reset_state(0);
        // A winning row writes this file and the losing rows assert that it does not exist, so the
        // file must go before each run. Removing a file that is not there is no error.
        std::filesystem::remove("userdata.txt");
        dd::difficulty = e.difficulty;
        // cs[1] has to be 0 for the win to pay, but that also makes this a first visit with an
        // opening story. Hiding the story keeps it from taking the first press of the route.
        dd::hide_story = 1;
        // The added "." answers the key wait of the ending, so case1 can return before the script
        // runs out.
        auto r = test::play(presses(e.presses + "."), [](dd::Handle h) { dd::case1(h); });
        std::string end = test::last_screen(r.transcript);
        EXPECT_NE(end.find(e.last_words), std::string::npos) << end;
        if (e.wins) {
            EXPECT_EQ(dd::cs[1], 1);
            EXPECT_EQ(dd::coin, 10);
            EXPECT_NE(end.find("恭喜获得:[金币]x10"), std::string::npos);
            EXPECT_EQ(test::slurp("userdata.txt"), "Wa000");
            // A win goes from the reward to its key wait without the return prompt. A defeat must
            // show that prompt, directly followed by the wait.
            EXPECT_EQ(end.find("按任意键返回首页"), std::string::npos);
        } else {
            EXPECT_EQ(dd::cs[1], 0);
            EXPECT_EQ(dd::coin, 0);
            EXPECT_FALSE(std::filesystem::exists("userdata.txt"));
            EXPECT_NE(end.find("按任意键返回首页\n[[pause none]]"), std::string::npos) << end;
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
    // After the first door visit the player stands at (7,5). S leads to (8,5) and four A presses
    // to the door at (8,1), where the kick wins. The last "." answers the single key wait that
    // follows the save error.
    auto r = test::play(presses(kToDoor + "SAAAA."), [](dd::Handle h) { dd::case1(h); });
    // One unbroken string fixes the order as well as the wording: reward in colour 6, save error
    // in colour 12, colour back to 7, then the wait. Text slipped in between any two of them would
    // fail the search.
    EXPECT_NE(r.transcript.find("[[c 6]]恭喜获得:[金币]x10\n"
                                "[[c 12]]存档失败:无法写入userdata.txt,请记下存档码:Wa000\n[[c 7]][[pause none]]"),
              std::string::npos)
        << test::last_screen(r.transcript);
    EXPECT_EQ(dd::cs[1], 1);
    EXPECT_EQ(dd::coin, 10);
}

// Both runs are replays, so neither an opening story nor a reward gets in the way, and cs[1] needs
// no reset between them. Easy wins by bringing no key after two flights, hard by the kick, and
// only the hard transcript may contain the kick's text.
TEST_F(Level1, WinTextFollowsDifficultyOnly) {
    dd::difficulty = 1;
    dd::cs[1] = 1;
    auto easy = test::play(presses(kToDoor + kChaseTwice + kSixOneToDoor + "."), [](dd::Handle h) { dd::case1(h); });
    dd::difficulty = 3;
    auto hard = test::play(presses(kToDoor + "SAAAA."), [](dd::Handle h) { dd::case1(h); });
    EXPECT_NE(test::last_screen(easy.transcript), test::last_screen(hard.transcript));
    EXPECT_NE(hard.transcript.find("一脚踹在门上"), std::string::npos);
    EXPECT_EQ(easy.transcript.find("一脚踹在门上"), std::string::npos);
}

// Each step plays the level again from (1,1) with a longer script and looks at the last screen
// drawn, so a failing step does not disturb those after it. The scripts end in the middle of the
// level, which is why they have no closing ".".
TEST_F(Level1, HintsFollowTheChase) {
    dd::difficulty = 1;
    dd::cs[1] = 1;  // a replay: no story in the way
    struct Step {
        std::string presses;  // cumulative
        const char* hint;
        // Where the last press leaves the player. For the third step, from the door at (8,1): DDDD
        // to (8,5), W to (7,5), DDD to (7,8) and six W to (1,8), the key's first spot.
        int row, col;
    } steps[] = {
        {"", "尝试着使用W,A,S,D控制角色进入大门吧!", 1, 1},
        {kToDoor, "你没有钥匙打不开门,钥匙就在地图的某个角落,加油!", 8, 1},
        {kToDoor + "DDDDWDDDWWWWWW", "钥匙:我先溜了,再见~~~", 1, 8},
        {kToDoor + kChaseTwice, "钥匙:还想抓住我?没门!!!!!", 6, 1},
        {kToDoor + kChaseTwice + kSixOneToCatch, "你把钥匙成功制服了,快去开门吧!\n钥匙:嘤嘤嘤,为我花生~", 1, 2},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.presses);
        auto r = test::play(presses(s.presses), [](dd::Handle h) { dd::case1(h); });
        std::string screen = test::last_screen(r.transcript);
        // rfind with position 0 can match only at the very start, so this is a "starts with" test:
        // the hint must be the first thing on the screen. The two line breaks at the end stop a
        // longer hint with the same beginning from passing.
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
    auto r = test::play(presses(kToDoor), [](dd::Handle h) { dd::case1(h); });
    auto g = test::last_grid(r.transcript);
    // An assertion that stops the test, because the lines below index rows of the grid and would
    // read out of range if no map had been found.
    ASSERT_EQ(g.cells.size(), 10u);
    EXPECT_EQ(g.row, 7);
    EXPECT_EQ(g.col, 5);
    EXPECT_EQ(g.cells[1][8], "钥");
    EXPECT_NE(test::last_screen(r.transcript).find("[[c 14]]钥"), std::string::npos);
    // Reaching it sends it to (6,1), then to (1,2).
    r = test::play(presses(kToDoor + "DDDWWWWWW"), [](dd::Handle h) { dd::case1(h); });
    // From (7,5), DDD and six W reach (1,8). The player's glyph replaces the key's there, and in
    // the same turn the key shows up at (6,1).
    g = test::last_grid(r.transcript);
    EXPECT_EQ(g.cells[1][8], "我");
    EXPECT_EQ(g.cells[6][1], "钥");
    r = test::play(presses(kToDoor + "DDDWWWWWW" "SSSSSSAAAWAAAA"), [](dd::Handle h) { dd::case1(h); });
    g = test::last_grid(r.transcript);
    EXPECT_EQ(g.cells[6][1], "我");
    EXPECT_EQ(g.cells[1][2], "钥");
    // The old spot must be plain floor once the player has walked off it. Floor is drawn as two
    // spaces, the width of one Chinese glyph on the console.
    EXPECT_EQ(g.cells[1][8], "  ");
}

TEST_F(Level1, DoorDoesNothingBeforeItsTime) {
    // Easy: standing on the door again with only "door tried" set.
    dd::difficulty = 1;
    dd::cs[1] = 1;
    // On easy the player is still on the door cell after the first visit, so D steps off to (8,2)
    // and A steps back on. The hint staying the same shows that the second arrival changed
    // nothing.
    auto r = test::play(presses(kToDoor + "DA"), [](dd::Handle h) { dd::case1(h); });
    auto g = test::last_grid(r.transcript);
    EXPECT_EQ(g.row, 8);
    EXPECT_EQ(g.col, 1);
    EXPECT_EQ(test::last_screen(r.transcript).rfind("[[c 13]]你没有钥匙打不开门,钥匙就在地图的某个角落,加油!", 0), 0u);

    // Normal: a step into column 6 loses the kick; the door then does nothing.
    dd::reset_state(0);
    dd::difficulty = 2;
    dd::cs[1] = 1;
    // From (7,5), D enters (7,6) and so loses the kick, A returns to (7,5), and SAAAA walks to the
    // door. Without the "DA" this would be the winning route.
    r = test::play(presses(kToDoor + "DASAAAA"), [](dd::Handle h) { dd::case1(h); });
    g = test::last_grid(r.transcript);
    EXPECT_EQ(g.row, 8);
    EXPECT_EQ(g.col, 1);
    EXPECT_EQ(test::last_screen(r.transcript).rfind("[[c 13]]你没有钥匙打不开门,钥匙就在地图的某个角落,加油!", 0), 0u);
    EXPECT_EQ(r.transcript.find("恭喜解锁第二关:千万别手欠!"), std::string::npos);
}

// Several keys held in one turn are handled one after another, each from the cell the previous one
// reached. The row with all four fixes more of the order: from (4,5), W is stopped by (3,5), A and
// D cancel out, and S is stopped by (5,5). Had S come between A and D or before them, the player
// could end elsewhere.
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
        // The route is sent as single presses and the chord as one key event, so the keys of the
        // chord fall into the same turn. The player's place after that turn is the result.
        auto r = test::play(presses(c.presses) + "key " + c.chord + "\n", [](dd::Handle h) { dd::case1(h); });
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
        // Packs both inputs into one number for the failure message: cleared 5 with hide 0 prints
        // 50, cleared 0 with hide 1 prints 1.
        SCOPED_TRACE(c.cleared * 10 + c.hide);
        dd::reset_state(0);
        dd::cs[1] = c.cleared;
        dd::hide_story = c.hide;
        // Only the run that shows the story waits for a key before the map, so only that run is
        // given one.
        auto r = test::play(c.story ? "key none\n" : "", [](dd::Handle h) { dd::case1(h); });
        bool shown = r.transcript.find("潮湿的走廊") != std::string::npos;
        EXPECT_EQ(shown, c.story);
        // No empty line before the prompt on this level.
        EXPECT_EQ(r.transcript.find("[[c 7]]\n按任意键继续游戏\n[[pause none]]") !=
                      std::string::npos,
                  c.story);
    }
}

// cs[1] starts at 4, well past this level, and a win must neither lower it to 1 nor add to the 30
// coins. The win text still appears, but no save file is written.
TEST_F(Level1, ReplayPaysNothingAndLeavingChangesNothing) {
    dd::difficulty = 2;
    dd::cs[1] = 4;
    dd::coin = 30;
    auto r = test::play(presses(kToDoor + "SAAAA."), [](dd::Handle h) { dd::case1(h); });
    EXPECT_NE(r.transcript.find("恭喜解锁第二关:千万别手欠!"), std::string::npos);
    EXPECT_EQ(r.transcript.find("恭喜获得"), std::string::npos);
    EXPECT_EQ(dd::cs[1], 4);
    EXPECT_EQ(dd::coin, 30);
    EXPECT_FALSE(std::filesystem::exists("userdata.txt"));

    // Ctrl+Z leaves at once; the next entry starts from the map again.
    dd::cs[1] = 0;
    dd::hide_story = 1;
    bool returned = false;
    // The flag is set after case1 comes back, so it shows that Ctrl+Z ended the level. It is
    // captured by reference and must outlive the call to play.
    r = test::play(presses(kToDoor) + "key Ctrl+Z\n", [&](dd::Handle h) {
        dd::case1(h);
        returned = true;
    });
    EXPECT_TRUE(returned);
    EXPECT_TRUE(test::last_screen(r.transcript).find("钥") != std::string::npos);
    r = test::play("", [](dd::Handle h) { dd::case1(h); });
    auto g = test::last_grid(r.transcript);
    EXPECT_EQ(g.row, 1);
    EXPECT_EQ(g.col, 1);
    // The run before had put the key on the map. No key glyph in the new run means that the chase
    // starts over with each entry and is not kept between visits.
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
            dd::move_step(dd::Handle{}, g, b, r, c, {});
        });
        EXPECT_EQ(r, 1);
        EXPECT_EQ(c, 1);
        r = c = size - 2;
        moved = test::play("key D+S\n", [&](dd::Handle h) {
            h->wait_key();
            dd::move_step(dd::Handle{}, g, b, r, c, {});
        });
        EXPECT_EQ(r, size - 2);
        EXPECT_EQ(c, size - 2);
    }
}

}  // namespace

namespace {

using End = dd::Level1::End;

// Turns on the map, drawn before, then the cells each changes: digits are cell
// codes (3 the key), '@' is the player.

dd::Level1 chase(bool door_tried, bool running, bool fled, int kick = 0) {
    dd::Level1 s;
    s.door_tried = door_tried;
    s.key_running = running;
    s.key_fled_twice = fled;
    s.kick = kick;
    return s;
}

using Turn = test::Turn<dd::Level1>;
using Level1Turn = test::TurnTest<dd::Level1>;

TEST_P(Level1Turn, MapBeforeAndAfter) { check(dd::kLevel1); }

// The board the turns below start from, named once: test::at() puts the
// player on it and changes the cells a case needs.
const test::Picture kBoard = {"1111111111",
                              "1000000001",
                              "1011111101",
                              "1011111101",
                              "1000000101",
                              "1111110001",
                              "1000001101",
                              "1111100001",
                              "1200001111",
                              "1111111111"};

INSTANTIATE_TEST_SUITE_P(, Level1Turn, ::testing::Values(
    Turn{"first door visit on normal: thrown back, the key appears", 2, chase(false, false, false),
         test::at(kBoard, 8, 2), "A", "",
         {1, {"        3",
              "",
              "",
              "",
              "",
              "",
              "     @",
              "  0"}}, End::none},
    Turn{"first door visit on easy: the player stays at the door", 1, chase(false, false, false),
         test::at(kBoard, 8, 2), "A", "",
         {1, {"        3",
              "",
              "",
              "",
              "",
              "",
              "",
              " @0"}}, End::none},
    Turn{"reaching the key sends it to (6,1)", 2, chase(true, false, false, -1),
         test::at(kBoard, 1, 7, {{1, 8, '3'}}), "D", "",
         {1, {"       0@",
              "",
              "",
              "",
              "",
              " 3"}}, End::none},
    Turn{"D and S in one turn: S moves from where D left the player", 2, chase(false, false, false),
         test::at(kBoard, 4, 5), "D+S", "",
         {4, {"     0",
              "      @"}}, End::none},
    Turn{"the second flight puts the key at (1,2)", 1, chase(true, true, false),
         test::at(kBoard, 7, 1, {{6, 1, '3'}}), "W", "",
         {1, {"  3",
              "",
              "",
              "",
              "",
              " @",
              " 0"}}, End::none},
    Turn{"catching the key clears it from the map", 1, chase(true, true, true),
         test::at(kBoard, 1, 1, {{1, 2, '3'}}), "D", "",
         {1, {" 0@"}}, End::none},
    Turn{"back at the door with the kick still on: the door is kicked", 2, chase(true, false, false, 2),
         test::at(kBoard, 8, 2, {{1, 8, '3'}}), "A", "",
         {8, {" @0"}}, End::won},
    Turn{"the kick lost: the door only waits", 2, chase(true, false, false, -1),
         test::at(kBoard, 8, 2), "A", "",
         {8, {" @0"}}, End::none},
    Turn{"easy: back without the fleeing key, the door gives way", 1, chase(true, true, true),
         test::at(kBoard, 8, 2), "A", "",
         {8, {" @0"}}, End::won},
    Turn{"normal: back without the fleeing key, the door kills", 2, chase(true, true, true, -1),
         test::at(kBoard, 8, 2), "A", "",
         {8, {" @0"}}, End::no_key},
    Turn{"the caught key at the door is its brother", 3, chase(true, false, true, -1),
         test::at(kBoard, 8, 2), "A", "",
         {8, {" @0"}}, End::brother}),
    [](const auto& info) { return test::case_name(info.param.name); });

}  // namespace
