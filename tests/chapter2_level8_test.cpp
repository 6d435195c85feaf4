// Level 8 played in-process: the frames, the endings, the first clear and
// the flights planned with the game's own rules.
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chapter2/flight.h"
#include "chapter2/screens.h"
#include "save/save.h"
#include "support/harness.h"
#include "support/level8_plan.h"

namespace {

using dd::flight::Outcome;

// Plays level 8 through dd::case8 and takes the transcript apart again to see what the player saw.
// strip() removes the [[...]] markers, lines() splits the text, frames() picks out the screens
// that show a flight and cells() cuts a row into its glyphs. Planned flights come from the planner
// as lists of keys and are replayed through the real loop, so a disagreement between plan and game
// shows up in the last frame. Most tests set the difficulty, progress and debug mode globals
// before the level starts.
std::string strip(const std::string& s) {
    static const std::regex marker(R"(\[\[[^\]]*\]\])");
    return std::regex_replace(s, marker, "");
}

std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    size_t at = 0;
    // The <= yields one more, empty line when the text ends in a newline, and a single empty line
    // for empty text.
    while (at <= s.size()) {
        size_t nl = s.find('\n', at);
        if (nl == std::string::npos) nl = s.size();
        out.push_back(s.substr(at, nl - at));
        at = nl + 1;
    }
    return out;
}

// One flight screen without its markers: two header lines, then the fifteen rows of the window.
struct Frame {
    std::string stage_line;
    std::string mileage_line;
    std::vector<std::string> rows;
    int player_row = -1;  // -1: not on screen
};

// The flight frames of a transcript: every cleared screen that shows the
// mileage line.
std::vector<Frame> frames(const std::string& transcript) {
    const std::string mileage = "累计里程:";
    std::vector<Frame> out;
    size_t at = 0;
    while ((at = transcript.find("[[cls]]", at)) != std::string::npos) {
        // Steps over the seven characters of the marker, so the text starts behind it and the next
        // search cannot find the same one again.
        at += 7;
        size_t next = transcript.find("[[cls]]", at);
        const auto ls = lines(strip(transcript.substr(at, next == std::string::npos ? std::string::npos : next - at)));
        // A flight screen has two header lines plus fifteen rows, 17 in all, and its second line
        // begins with the mileage label. Story and ending screens fail this test and are skipped.
        if (ls.size() < 17 || ls[1].rfind(mileage, 0) != 0) continue;
        Frame f;
        f.stage_line = ls[0];
        f.mileage_line = ls[1];
        for (int r = 0; r < 15; ++r) {
            f.rows.push_back(ls[static_cast<size_t>(2 + r)]);
            if (f.rows.back().find("我") != std::string::npos) f.player_row = r;
        }
        out.push_back(f);
    }
    return out;
}

// The glyphs of a window row, one per two-column cell ("  " is floor).
std::vector<std::string> cells(const std::string& row) {
    std::vector<std::string> out;
    // The index moves inside the loop because the glyphs differ in width: a floor cell is two
    // bytes, a CJK glyph three.
    for (size_t i = 0; i < row.size();) {
        const size_t n = row[i] == ' ' ? 2 : 3;  // UTF-8 CJK glyphs are three bytes
        out.push_back(row.substr(i, n));
        i += n;
    }
    return out;
}

// Enters the level directly, without the list or briefing, so the first key of the script goes to
// the level itself.
test::Run fly(const std::string& script) {
    return test::play(script, [](dd::Handle h) { dd::case8(h); });
}

class Level8 : public test::GameTest {};

// With no keys the level draws one frame and stops at its key wait.
TEST_F(Level8, FirstFrameShowsTheWindowAndWaitsForAKey) {
    const auto r = fly("");
    const auto fs = frames(r.transcript);
    ASSERT_EQ(fs.size(), 1u);
    EXPECT_EQ(fs[0].stage_line, "按W上升 碰到墙壁就会G");
    EXPECT_EQ(fs[0].mileage_line, "累计里程:0");
    // Counting cells instead of bytes shows that each row is 20 wide whatever mix of floor and
    // glyphs it holds.
    for (const auto& row : fs[0].rows) EXPECT_EQ(cells(row).size(), 20u) << row;
    EXPECT_EQ(fs[0].player_row, 6);
    // Column 0 is wall; the jetpack sits just behind the player.
    EXPECT_EQ(fs[0].rows[6].substr(0, 9), "墙" "喷" "我");
    EXPECT_NE(r.transcript.find("[[c 9]]喷[[c 7]]我"), std::string::npos);
    // The story comes first, then the frame, then the key wait.
    EXPECT_LT(r.transcript.find("[[c 13]]"), r.transcript.find("累计里程:0"));
    EXPECT_NE(r.transcript.find("[[end of script]]"), std::string::npos);
}

TEST_F(Level8, HoldingWFromTheStartHitsTheTopWall) {
    // The first key starts the flight and keeps W down; the second answers the key wait of the
    // ending.
    const auto r = fly("key W hold 2000\nkey none\n");
    const auto fs = frames(r.transcript);
    ASSERT_EQ(fs.size(), 4u);
    // Two rows up per step from row 6. Row 0 is the wall, and its frame is still drawn before the
    // crash ends the flight.
    const int rows[] = {6, 4, 2, 0};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(fs[i].player_row, rows[i]) << "frame " << i;
    const std::string end = strip(test::last_screen(r.transcript));
    EXPECT_NE(end.find("过关失败\n\n按任意键返回首页\n"), std::string::npos);
    EXPECT_NE(r.transcript.find("[[sleep 50]]"), std::string::npos);
}

TEST_F(Level8, NeverPressingWHitsTheBottomWall) {
    const auto r = fly("key none\nkey none\n");
    const auto fs = frames(r.transcript);
    // Rows 6 to 14: eight steps down.
    ASSERT_EQ(fs.size(), 9u);
    for (size_t i = 0; i < fs.size(); ++i) EXPECT_EQ(fs[i].player_row, static_cast<int>(6 + i));
    EXPECT_NE(strip(test::last_screen(r.transcript)).find("过关失败"), std::string::npos);
    // A crash must not count as clearing the level.
    EXPECT_EQ(dd::cs[2], 0);
}

TEST_F(Level8, CtrlZLeavesAtOnceWithoutText) {
    // Ctrl+Z is held for 100 ms while the game polls every 50 ms, so the press cannot fall between
    // two polls.
    const auto r = fly("key none\nkey Ctrl+Z at +75 hold 100\nkey none\n");
    EXPECT_EQ(frames(r.transcript).size(), 3u);
    EXPECT_EQ(r.transcript.find("过关失败"), std::string::npos);
    EXPECT_EQ(r.transcript.find("恭喜通关v1.1.1的全部内容!\n更多内容敬请期待!"), std::string::npos);
    // Returned with a keystroke still unused.
    EXPECT_EQ(r.transcript.find("[[end of script]]"), std::string::npos);
}

TEST_F(Level8, DebugModesStartFurtherAlong) {
    const struct {
        int mode;
        const char* mileage;
    } cases[] = {{1, "累计里程:" "148"}, {2, "累计里程:" "213"}, {3, "累计里程:" "248"}};
    for (const auto& c : cases) {
        // Each mode begins at a later column, and the expected mileage is that column minus 2:
        // 150, 215 and 250 give 148, 213 and 248.
        dd::test_2_8 = c.mode;
        const auto fs = frames(fly("key none\n").transcript);
        ASSERT_GE(fs.size(), 2u);
        EXPECT_EQ(fs[0].mileage_line, c.mileage) << "mode " << c.mode;
        EXPECT_EQ(fs[0].player_row, 6);
        // The first frame still shows the first line; the stage is caught up
        // before the window is drawn and shows from the next frame on.
        EXPECT_EQ(fs[0].stage_line, "按W上升 碰到墙壁就会G");
        EXPECT_NE(fs[1].stage_line, fs[0].stage_line) << "mode " << c.mode;
    }
}

TEST_F(Level8, EasyDoorsShowOnlyOnEasy) {
    for (int d = 1; d <= 3; ++d) {
        dd::difficulty = d;
        const auto r = test::play("", [](dd::Handle h) {
            dd::flight::Flight fl = dd::flight::start(0);
            // The window begins two columns to the left of the player. Mileage 228 is also past
            // the swap of the gate at column 228, which frame() applies itself before drawing.
            fl.col = 230;
            fl.row = 3;
            dd::flight::frame(h, fl);
        });
        const auto ls = lines(strip(r.transcript));
        ASSERT_GE(ls.size(), 17u);
        // Window from column 228: column 237 is the tenth cell.
        const auto row9 = cells(ls[2 + 9]);
        ASSERT_EQ(row9.size(), 20u);
        // Outside easy the door is drawn as floor, in line with judge(), which treats it as
        // harmless there.
        EXPECT_EQ(row9[9], d == 1 ? "门" : "  ") << "difficulty " << d;
        EXPECT_EQ(row9[0], "上");  // gate 228, swapped by now
    }
}

TEST_F(Level8, HardAsksTheHarderSecondQuestion) {
    const struct {
        int difficulty;
        const char* line;
    } cases[] = {{1, "58/29=? 上:2  下:2.2"}, {2, "58/29=? 上:2  下:2.2"}, {3, "10%+58/29+0.3=?  上:2.3  下:2.4"}};
    for (const auto& c : cases) {
        dd::difficulty = c.difficulty;
        const auto r = test::play("", [](dd::Handle h) {
            dd::flight::Flight fl = dd::flight::start(0);
            fl.col = 190;
            // Has to be set by hand: start() gives stage 1, and the question line is written
            // before frame() catches the stage up. Mileage 188 belongs to stage 7 anyway, so the
            // later update agrees with it.
            fl.stage = 7;
            dd::flight::frame(h, fl);
        });
        EXPECT_EQ(lines(strip(r.transcript))[0], c.line);
        EXPECT_NE(r.transcript.find("[[c 9]]"), std::string::npos);
    }
}

// Planned flights played through the real loop.
struct Case {
    int mode, difficulty;
    test::Goal goal;
    // The column in which the flight ends. Exits are at 237 on easy and 294 otherwise, though mode
    // 3 starts at 250, beyond the easy doors, and so flies on to 294 on easy too.
    int end_col;
};

TEST_F(Level8, PlannedFlightsReachTheirEndings) {
    const Case cases[] = {
        {0, 1, {Outcome::exit, -1}, 237},  {0, 2, {Outcome::exit, -1}, 294},
        {0, 3, {Outcome::exit, -1}, 294},  {1, 2, {Outcome::exit, -1}, 294},
        {2, 1, {Outcome::exit, -1}, 237},  {3, 1, {Outcome::exit, -1}, 294},
        {0, 1, {Outcome::wrong, 206}, 206}, {0, 2, {Outcome::wrong, 206}, 206},
        {0, 3, {Outcome::wrong, 175}, 175},
    };
    for (const auto& c : cases) {
        // The reset comes first so that it cannot wipe the settings of this case, and so that no
        // earlier flight affects it.
        dd::reset_state(0);
        dd::cs[1] = 7;
        dd::cs[2] = 1;  // a replay: nothing is paid
        dd::difficulty = c.difficulty;
        dd::test_2_8 = c.mode;
        const auto plan = test::plan_flight(c.mode, c.difficulty, c.goal);
        ASSERT_TRUE(plan) << "mode " << c.mode << " difficulty " << c.difficulty;
        // The added key answers the wait at the end of the level.
        const auto r = fly(test::plan_script(*plan) + "key none\n");
        const auto fs = frames(r.transcript);
        ASSERT_FALSE(fs.empty());
        // The frame is drawn before the landing cell is judged, so the last one already shows the
        // final column: 237 reads as mileage 235.
        EXPECT_EQ(fs.back().mileage_line, "累计里程:" + std::to_string(c.end_col - 2))
            << "mode " << c.mode << " difficulty " << c.difficulty;
        const std::string end = strip(test::last_screen(r.transcript));
        if (c.goal.outcome == Outcome::exit) {
            EXPECT_NE(end.find("恭喜通关v1.1.1的全部内容!\n更多内容敬请期待!"), std::string::npos);
            EXPECT_EQ(end.find("恭喜获得:[金币]x"), std::string::npos);
        } else {
            EXPECT_NE(end.find("过关失败"), std::string::npos);
            EXPECT_NE(end.find("练习册"), std::string::npos);
        }
    }
}

// Plays the same flight twice without a reset between, so that the second run finds cs[2] at 1 and
// is a replay.
TEST_F(Level8, FirstClearPaysOnceAndWritesTheCode) {
    dd::cs[1] = 7;
    dd::difficulty = 1;
    const auto plan = test::plan_flight(0, 1, {Outcome::exit, -1});
    ASSERT_TRUE(plan);
    const std::string script = test::plan_script(*plan) + "key none\n";
    auto r = fly(script);
    EXPECT_NE(r.transcript.find("[[c 14]]\n恭喜通关v1.1.1的全部内容!\n更多内容敬请期待!\n[[c 7]]\n[[c 6]]恭喜获得:[金币]x15\n"),
              std::string::npos);
    EXPECT_EQ(dd::coin, 15);
    EXPECT_EQ(dd::cs[2], 1);
    // Checked twice: against the game's own encoder, which ties the code to the state, and against
    // fixed text, which would notice a change in the encoder itself.
    EXPECT_EQ(test::slurp("userdata.txt"), dd::out(15, 7, 1, dd::ac, dd::shop));
    EXPECT_EQ(test::slurp("userdata.txt"), "Wg00a");

    // Removed so that the check after the replay can tell whether the file was written again.
    std::filesystem::remove("userdata.txt");
    r = fly(script);
    EXPECT_NE(r.transcript.find("恭喜通关v1.1.1的全部内容!\n更多内容敬请期待!"), std::string::npos);
    EXPECT_EQ(dd::coin, 15);
    EXPECT_FALSE(std::filesystem::exists("userdata.txt"));
}

// userdata.txt is a folder, so the write fails (a file cannot be renamed
// over a folder, even by root).
TEST_F(Level8, FailedSaveIsShownAfterTheReward) {
    std::filesystem::create_directory("userdata.txt");
    dd::cs[1] = 7;
    dd::difficulty = 1;
    const auto plan = test::plan_flight(0, 1, {Outcome::exit, -1});
    ASSERT_TRUE(plan);
    auto r = fly(test::plan_script(*plan) + "key none\n");
    // Fixes the order of reward, error and pause. The error shows the same code the file would
    // have held, so the player can write it down before the screen goes.
    EXPECT_NE(r.transcript.find("[[c 6]]恭喜获得:[金币]x15\n"
                                "[[c 12]]存档失败:无法写入userdata.txt,请记下存档码:Wg00a\n[[c 7]][[pause "),
              std::string::npos)
        << test::last_screen(r.transcript);
    // Coins and progress stay in memory although nothing could be stored.
    EXPECT_EQ(dd::coin, 15);
    EXPECT_EQ(dd::cs[2], 1);
}

}  // namespace
