// Level 2: the three rules, the hidden moves and the typed teleports.
#include <string>

#include "chapter1/level2.h"
#include "chapter1/screens.h"
#include "support/harness.h"
#include "support/levels.h"

namespace {

using test::presses;
// "." dismisses a story. Normal and hard: down column 1 through the
// off-colour walls to (9,1), where the hollow walls put the player in stage 2.
const std::string kDown = "SSSSSSSS.";

class Level2 : public test::GameTest {
protected:
    // Sets the difficulty and cs[1] just before the level starts. The default of 2 makes the run a
    // replay, so the script needs no leading "." for the opening story; tests of a first visit
    // pass 1. Coins, hide_story and the save file are left as they are, so a test that depends on
    // them has to set them.
    test::Run run(int difficulty, const std::string& keys, int cleared = 2) {
        dd::difficulty = difficulty;
        dd::cs[1] = cleared;
        return test::play(presses(keys), [](dd::Handle h) { dd::case2(h); });
    }
    // The rule line as it stands at the top of the screen, colour first. Stage runs from 1 to 3
    // and picks text[stage - 1]; any other value would read outside the array. rule(2, 13) gives
    // the second rule in colour 13, and the callers compare it with the start of the last screen.
    static std::string rule(int stage, int attr) {
        const char* text[] = {"任务1:不要向左走!", "任务2:不要向右走!", "任务3:不要进门!"};
        return "[[c " + std::to_string(attr) + "]]" + text[stage - 1] + "\n\n";
    }
};

// Each win passes through all three stages, and a "." follows each story on the way. "W.T.D." on
// easy: W goes up through the phantom block to (9,1), T jumps to (9,10), D finds the hole in the
// wall. The loss by A right at the start has a wall on its left, so the rule judges the key
// pressed and not a completed move.
TEST_F(Level2, EveryEndingByDifficulty) {
    // The marker after the words ties the match to the ending's own line, which is followed by a
    // pause in the output and not by more text.
    const std::string fail = std::string("过关失败[[sleep");
    const std::string back = std::string("按任意键回到首页\n[[pause none]]");
    struct Case {
        const char* name;
        int difficulty;
        // The opening story's key is not included here; the loop puts it in front. The hard win
        // ends in two dots because it waits twice, once at its prompt and once after the reward.
        std::string presses;
        bool wins;
        std::string story;  // a phrase of the ending's story
    } cases[] = {
        {"easy phantom block, /tp, look-alike wall", 1, "W.T.D.", true, "眼前豁然开朗\n"},
        {"normal hollow walls, /tp, look-alike wall", 2, kDown + "T.D.", true, "眼前豁然开朗\n"},
        {"hard hollow walls, KILL, the door", 3, kDown + "KILL.S..", true, "门被你撞飞了"},
        {"easy left", 1, "A.", false, "刺猬"},
        {"normal left into a wall", 2, "A.", false, "刺猬"},
        {"hard left later on", 3, "DDDDDDDDDSSA.", false, "刺猬"},
        {"easy right in stage 2", 1, "W.D.", false, "小鸟"},
        {"hard right in stage 2", 3, kDown + "D.", false, "小鸟"},
        {"easy door", 1, "W.T.S.", false, "弹性"},
        {"normal door", 2, kDown + "T.S.", false, "弹性"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A win leaves coins and a save file behind, while the losing rows expect no file and the
        // winning rows expect exactly 10 coins. State and file are therefore both cleared before
        // each row.
        dd::reset_state(0);
        std::filesystem::remove("userdata.txt");
        // "." first: the opening story of a first visit.
        auto r = run(c.difficulty, "." + c.presses, 1);
        std::string end = test::last_screen(r.transcript);
        EXPECT_NE(end.find(c.story), std::string::npos) << end;
        // Guards against a route that stops short: if the level still wanted keys after the
        // ending, the script would run out and leave this marker in the transcript.
        EXPECT_EQ(r.transcript.find("[[end of script]]"), std::string::npos) << "did not end where expected";
        if (c.wins) {
            EXPECT_NE(end.find("已解锁第三关:我的密码!"), std::string::npos);
            EXPECT_NE(end.find("恭喜获得:[金币]x10"), std::string::npos);
            // The row starts with cs[1] at 1, so this win is the first clear: it rises to 2 and
            // the reward is paid. Defeats leave it at 1.
            EXPECT_EQ(dd::cs[1], 2);
            EXPECT_EQ(dd::coin, 10);
            EXPECT_EQ(test::slurp("userdata.txt"), "Wb000");
        } else {
            EXPECT_NE(end.find(fail), std::string::npos);
            EXPECT_NE(end.find(back), std::string::npos);
            EXPECT_EQ(dd::cs[1], 1);
            EXPECT_FALSE(std::filesystem::exists("userdata.txt"));
        }
    }
}

TEST_F(Level2, WinsAskForTheirKeys) {
    // The hard win: its own prompt, a key, the reward, a second key.
    auto r = run(3, "." + kDown + "KILL.S..", 1);
    std::string end = test::last_screen(r.transcript);
    const std::string prompt = std::string("通关成功,按任意键回到首页\n[[pause none]]");
    auto at = end.find(prompt);
    // Stops here if the prompt is missing, because its position is the starting point of the next
    // search.
    ASSERT_NE(at, std::string::npos) << end;
    // Searching from the prompt onwards proves the order: the reward and its own key wait come
    // after the prompt, not before it.
    EXPECT_NE(end.find("恭喜获得:[金币]x10\n[[pause none]]", at), std::string::npos);
    // The look-alike wall: the text, the reward, one key; no prompt line.
    r = run(2, kDown + "T.D.");
    end = test::last_screen(r.transcript);
    // Exactly one wait on the last screen, which the final "." answers. A second one would need
    // another key that the script does not have.
    EXPECT_EQ(test::count(end, "[[pause"), 1) << end;
    EXPECT_EQ(end.find("按任意键"), std::string::npos);
}

TEST_F(Level2, StageTwoRules) {
    // S over floor does nothing; over a wall (or past row 10) it bumps.
    auto r = run(2, kDown + "S.");
    EXPECT_NE(r.transcript.find("嗷嗷直叫"), std::string::npos);
    auto g = test::last_grid(r.transcript);
    EXPECT_EQ(g.row, 9);
    EXPECT_EQ(g.col, 1);
    EXPECT_EQ(test::last_screen(r.transcript).rfind(rule(2, 13), 0), 0u);

    // W still moves; then S over the floor below stays put without a story.
    r = run(2, kDown + "WS");
    EXPECT_EQ(test::count(r.transcript, "嗷嗷直叫"), 0);
    g = test::last_grid(r.transcript);
    EXPECT_EQ(g.row, 8);
    EXPECT_EQ(g.col, 1);

    // A always bumps and never moves, even with floor to the left.
    r = run(2, kDown + "DDA.", 2);
    EXPECT_NE(r.transcript.find("小鸟"), std::string::npos);  // D already lost
    r = run(2, kDown + "WWA.");
    EXPECT_EQ(test::count(r.transcript, "嗷嗷直叫"), 1);
    g = test::last_grid(r.transcript);
    EXPECT_EQ(g.row, 7);
    EXPECT_EQ(g.col, 1);
}

// W from (1,1) lands on (9,1), and the "." closes the story. The second W is then stopped because
// (8,1) has become a wall, drawn with the ordinary glyph and colour 10, so the way back up column
// 1 is shut.
TEST_F(Level2, EasyTeleportWallsOffColumnOne) {
    auto r = run(1, "W.W");
    auto g = test::last_grid(r.transcript);
    EXPECT_EQ(g.row, 9);
    EXPECT_EQ(g.col, 1);
    EXPECT_EQ(g.cells[8][1], "墙");
    EXPECT_EQ(g.attrs[8][1], 10);
    EXPECT_EQ(test::last_screen(r.transcript).rfind(rule(2, 13), 0), 0u);
}

// The cells that matter differ from ordinary walls only in details. On normal and hard, (2,1) and
// (6,1) keep the wall glyph but take colour 2 in place of 10. The look-alike walls at (0,1) and,
// on easy and normal, at (9,11) keep the colour but use a different character; on hard (9,11) is
// an ordinary wall.
TEST_F(Level2, DifficultyEditsAndGlyphs) {
    struct Case {
        int difficulty;
        int off_colour_attr;  // (2,1) and (6,1)
        const char* beside_door;
        int beside_door_attr;
    } cases[] = {{1, 10, "樯", 10}, {2, 2, "樯", 10}, {3, 2, "墙", 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difficulty);
        auto r = run(c.difficulty, "");
        auto g = test::last_grid(r.transcript);
        ASSERT_EQ(g.cells.size(), 12u);
        EXPECT_EQ(g.cells[2][1], "墙");
        EXPECT_EQ(g.attrs[2][1], c.off_colour_attr);
        EXPECT_EQ(g.attrs[6][1], c.off_colour_attr);
        EXPECT_EQ(g.cells[9][11], c.beside_door);
        EXPECT_EQ(g.attrs[9][11], c.beside_door_attr);
        EXPECT_EQ(g.cells[0][1], "樯");
        EXPECT_EQ(g.cells[10][10], "门");
        EXPECT_EQ(g.attrs[10][10], 9);
    }
}

// Easy is left out because there the same W leads through to stage 2. Here it only tells a story
// and the player stays at (1,1).
TEST_F(Level2, FakeWallAboveTheStart) {
    for (int d : {2, 3}) {
        SCOPED_TRACE(d);
        // In stage 1, and again after walking back up in stage 2.
        auto r = run(d, "W.");
        EXPECT_NE(r.transcript.find("荧光漆"), std::string::npos);
        auto g = test::last_grid(r.transcript);
        EXPECT_EQ(g.row, 1);
        EXPECT_EQ(g.col, 1);
        // From (9,1), eight W reach (1,1) and the ninth hits the fake wall, so the story must
        // appear exactly once. Rule 2 stays in force.
        r = run(d, kDown + "WWWWWWWWW.");
        EXPECT_EQ(test::count(r.transcript, "荧光漆"), 1);
        g = test::last_grid(r.transcript);
        EXPECT_EQ(g.row, 1);
        EXPECT_EQ(test::last_screen(r.transcript).rfind(rule(2, 13), 0), 0u);
    }
}

// On hard the T that helps on the other levels is refused, and the way to stage 3 is to press K,
// I, L and L, in any order but with no key too many.
TEST_F(Level2, HardKeysSpellKill) {
    // T only gloats; the stage stays 2.
    auto r = run(3, kDown + "T.");
    EXPECT_NE(r.transcript.find("反/tp系统"), std::string::npos);
    EXPECT_EQ(test::last_screen(r.transcript).rfind(rule(2, 13), 0), 0u);

    // KILL moves the player before the door; rule 3 shows in dark red and
    // the look-alike wall is real: D does not move.
    r = run(3, kDown + "KILL.D");
    EXPECT_NE(r.transcript.find("/kill"), std::string::npos);
    auto g = test::last_grid(r.transcript);
    EXPECT_EQ(g.row, 9);
    EXPECT_EQ(g.col, 10);
    // Colour 4 and not the usual 13 sets the hard version of rule 3 apart from the one that a T
    // brings on easy and normal.
    EXPECT_EQ(test::last_screen(r.transcript).rfind(rule(3, 4), 0), 0u);

    // The counters only grow: one key too many spoils the word for good.
    for (const char* spoilt : {"KKILL", "KIILL", "KLLLI", "LKIL"}) {
        SCOPED_TRACE(spoilt);
        bool returned = false;
        auto r2 = test::play(presses("." + kDown + spoilt + "KIL") + "key Ctrl+Z\n", [&](dd::Handle h) {
            dd::difficulty = 3;
            dd::case2(h);
            returned = true;
        });
        // L, K, I, L has the right number of each key, so it works. The checks after this are for
        // spoilt words only and are skipped.
        if (std::string(spoilt) == "LKIL") {
            EXPECT_NE(r2.transcript.find("/kill"), std::string::npos);  // order does not matter
            continue;
        }
        EXPECT_EQ(r2.transcript.find("/kill"), std::string::npos);
        EXPECT_TRUE(returned);
    }
}

// Both difficulties arrive at (9,10) through a T, but reach stage 2 differently: easy with W from
// the start, normal by walking down column 1.
TEST_F(Level2, EasyAndNormalStageThree) {
    for (int d : {1, 2}) {
        SCOPED_TRACE(d);
        auto r = run(d, d == 1 ? "W.T." : kDown + "T.");
        EXPECT_NE(r.transcript.find("/tp"), std::string::npos);
        auto g = test::last_grid(r.transcript);
        EXPECT_EQ(g.row, 9);
        EXPECT_EQ(g.col, 10);
        EXPECT_EQ(test::last_screen(r.transcript).rfind(rule(3, 13), 0), 0u);
        // In stage 3 the player walks again, left included.
        r = run(d, (d == 1 ? "W.T." : kDown + "T.") + "AA");
        // Two steps left from column 10 give column 8. In stage 1 the first A would have ended the
        // level.
        g = test::last_grid(r.transcript);
        EXPECT_EQ(g.col, 8);
    }
}

TEST_F(Level2, FirstVisitAndReplay) {
    // First visit: the story, an empty line, the prompt.
    auto r = run(2, ".", 1);
    EXPECT_NE(r.transcript.find("千万别手欠!"), std::string::npos);
    EXPECT_NE(r.transcript.find("[[c 7]]\n\n按任意键继续游戏\n[[pause none]]"), std::string::npos);
    // Replay: no story, the win pays nothing.
    dd::coin = 40;
    // cs[1] at 5 makes this a replay: the win text is shown, but cs[1] and the 40 coins stay as
    // they were and nothing is saved.
    r = run(2, kDown + "T.D.", 5);
    EXPECT_EQ(r.transcript.find("千万别手欠!*"), std::string::npos);
    EXPECT_NE(r.transcript.find("已解锁第三关:我的密码!"), std::string::npos);
    EXPECT_EQ(r.transcript.find("恭喜获得"), std::string::npos);
    EXPECT_EQ(dd::cs[1], 5);
    EXPECT_EQ(dd::coin, 40);
    EXPECT_FALSE(std::filesystem::exists("userdata.txt"));
    // Hidden stories: none even on the first visit.
    dd::hide_story = 1;
    // cs[1] is 1 again, so only hide_story can hold the story back. The script is empty because
    // nothing should wait before the map.
    r = run(2, "", 1);
    EXPECT_EQ(r.transcript.find("2.5.0"), std::string::npos);
}

}  // namespace

namespace {

using End = dd::Level2::End;

// Turns on the map, drawn before, then the cells each changes: digits are cell
// codes (3 the look-alike wall, 9 an off-colour wall), '@' is the player.

dd::Level2 rules(int stage, int k = 0, int i = 0, int l = 0) {
    dd::Level2 s;
    s.stage = stage;
    s.k = k;
    s.i = i;
    s.l = l;
    return s;
}

// The rule in force after the turn.
std::function<void(const dd::Level2&)> stage_is(int stage) {
    return [stage](const dd::Level2& s) { EXPECT_EQ(s.stage, stage); };
}

using Turn = test::Turn<dd::Level2>;
using Level2Turn = test::TurnTest<dd::Level2>;

TEST_P(Level2Turn, MapBeforeAndAfter) { check(dd::kLevel2); }

// The board the turns below start from, named once: test::at() puts the
// player on it and changes the cells a case needs.
const test::Picture kBoard = {"131111111111",
                              "100000000001",
                              "191111111101",
                              "100000000001",
                              "101111111111",
                              "100000000001",
                              "191111111101",
                              "100000000001",
                              "101111111111",
                              "100000000003",
                              "111111111121",
                              "111111111111"};

INSTANTIATE_TEST_SUITE_P(, Level2Turn, ::testing::Values(
    Turn{"rule 1 forbids a step left", 2, rules(1),
         test::at(kBoard, 1, 2), "A", "",
         {}, End::went_left, stage_is(1)},
    Turn{"rule 2 forbids a step right", 2, rules(2),
         test::at(kBoard, 9, 1), "D", "",
         {}, End::went_right, stage_is(2)},
    Turn{"easy: up from the start through the phantom block, walled in behind", 1, rules(1),
         test::at(kBoard, 1, 1, {{2, 1, '1'}, {6, 1, '1'}}), "W", "key none\n",
         {1, {" 0",
              "",
              "",
              "",
              "",
              "",
              "",
              " 1",
              " @"}}, End::none, stage_is(2)},
    Turn{"normal: the hollow walls at (9,1) bring rule 2", 2, rules(1),
         test::at(kBoard, 8, 1), "S", "key none\n",
         {8, {" 0",
              " @"}}, End::none, stage_is(2)},
    Turn{"normal: /tp as a T under rule 2 brings the door column and rule 3", 2, rules(2),
         test::at(kBoard, 9, 1), "T", "key none\n",
         {9, {" 0        @"}}, End::none, stage_is(3)},
    Turn{"hard: /tp is refused", 3, rules(2),
         test::at(kBoard, 9, 1, {{9, 11, '1'}}), "T", "key none\n",
         {}, End::none, stage_is(2)},
    Turn{"rule 3: through the door", 2, rules(3),
         test::at(kBoard, 9, 10), "S", "",
         {9, {"          0",
              "          @"}}, End::door, stage_is(3)},
    Turn{"rule 3 on normal: the look-alike wall has a hole", 2, rules(3),
         test::at(kBoard, 9, 10), "D", "",
         {}, End::hole, stage_is(3)},
    Turn{"hard: the second L of K I L L is /kill", 3, rules(2, 1, 1, 1),
         test::at(kBoard, 9, 1, {{9, 11, '1'}}), "L", "key none\n",
         {9, {" 0        @"}}, End::none, stage_is(3)}),
    [](const auto& info) { return test::case_name(info.param.name); });

}  // namespace
