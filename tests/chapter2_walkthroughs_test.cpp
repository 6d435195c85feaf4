// Writes the level-8 walkthroughs from flights planned with the game's own
// rules, and checks that the committed scripts are still what the planner
// makes. After a change to the pipe, regenerate them with
//   DOUDING_WRITE_WALKTHROUGHS=1 ./build/default/tests/douding_tests --gtest_filter='Level8Walkthroughs.*'
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/harness.h"
#include "support/level8_plan.h"

namespace {

using dd::flight::Outcome;

// Builds each walkthrough as text and compares it with the script of the same name under
// tests/walkthroughs. walks() describes the scripts as Walk records, and render() turns a record
// into a file: header with account and expectations, login, optional settings and debug keys, the
// way into level 8 and the flight. Flights are planned unless the record brings fixed keys. The
// constants hold the game's screen texts as the expectations quote them, so a change of wording in
// the game has to be made here as well. Mileages are the column minus 2.
const std::string MILEAGE = "累计里程:";
const std::string WON = "恭喜通关v1.1.1的全部内容!\n更多内容敬请期待!";  // two lines
const std::string LOST = "过关失败";
const std::string BACK = "按任意键返回首页";
const std::string PAID = "恭喜获得:[金币]x15";
const std::string CLEARED = "第二章节:管道追踪(已通关)";
const std::string OPEN = "第二章节:管道追踪(冒险中)";
const std::string QUESTION2 = "58/29=? 上:2  下:2.2";
const std::string QUESTION2_HARD = "10%+58/29+0.3=?  上:2.3  下:2.4";

// Logs in with the account that render() names in the script header, so the two must be changed
// together.
const char* const LOGIN =
    "# Log in; the main menu then waits for a key.\n"
    "type 1\ntype tester\ntype secret\ntype 0\nkey none\n";

// An expectation is a single line of the script header, while the winning text spans two, so each
// half is expected separately.
std::string won_first_line() { return WON.substr(0, WON.find('\n')); }
std::string won_second_line() { return WON.substr(WON.find('\n') + 1); }

// The defaults describe a flight on normal, without debug mode, to the exit doors.
struct Walk {
    std::string name;
    std::string about;
    int mode = 0;
    int difficulty = 2;
    test::Goal goal{Outcome::exit, -1};
    // A flight of fixed keys instead of a planned one.
    std::string fixed;
    // Complete header lines, prefix included, which render() copies unchanged. This is how one
    // list can mix texts that must appear, texts that must not and checks on the save file.
    std::vector<std::string> expects;
};

// Difficulty 2 needs no keys, which relies on the game starting on it.
std::string settings(int difficulty) {
    if (difficulty == 2) return "";
    return "# Settings console, page 1: choose the difficulty, then back.\n"
           "key Ctrl+E\nkey " + std::to_string(difficulty) + "\nkey B\n";
}

std::string debug(int mode) {
    if (mode == 0) return "";
    return "# Command console: switch the debug mode on, then leave.\n"
           "key C\ntype /test2-8-" + std::to_string(mode) + "\nkey none\ntype /exit\n";
}

// Returns an empty text and fills error when the planner finds no flight, so callers must look at
// error before using the result.
std::string render(const Walk& w, std::string& error) {
    std::string flight = w.fixed;
    // Stays -1 for fixed keys, which leaves out the generated mileage limit below; those walks
    // list their own.
    int end_col = -1;
    if (flight.empty()) {
        const auto plan = test::plan_flight(w.mode, w.difficulty, w.goal);
        if (!plan) {
            error = "no flight reaches the goal";
            return {};
        }
        flight = test::plan_script(*plan);
        // Flies the plan once more with the rules alone to learn the column it stops in.
        end_col = test::fly(w.mode, w.difficulty, *plan).col;
    }
    std::string s = "# " + w.about + "\n";
    s += "# Made by tests/chapter2_walkthroughs_test.cpp, which plans the flight with the\n"
         "# game's own rules; regenerate with DOUDING_WRITE_WALKTHROUGHS=1 (see there).\n";
    s += "# account: tester secret Qg000\n";
    for (const auto& e : w.expects) s += e + "\n";
    // Forbids the mileage one past the end. A flight ending in column 237 shows 235, so 236 must
    // not appear, which catches a flight that runs on too far.
    if (end_col >= 0) s += "# expect-not: " + MILEAGE + std::to_string(end_col - 2 + 1) + "\n";
    s += LOGIN;
    // Settings and debug keys are meant for the main menu, so they have to come before the keys
    // that lead into the level.
    s += settings(w.difficulty);
    s += debug(w.mode);
    s += "# Chapter 2, level 8: the briefing, the story, then the first frame waits.\n"
         "key 2\nkey 4\n";
    s += "# The flight: one poll of W every 50 ms from the first frame's key on.\n";
    s += flight;
    s += "# Every W press also queued as a keystroke: the ending's key wait takes the\n"
         "# first, the main menu redraws for each of the rest, then for this last key.\n"
         "key none\n";
    return s;
}

std::vector<Walk> walks() {
    std::vector<Walk> out;
    // Index 0 is a filler, so the difficulty numbers 1 to 3 can be used directly.
    const char* names[] = {"", "easy", "normal", "hard"};
    for (int d = 1; d <= 3; ++d) {
        Walk w;
        w.name = std::string("level8_exit_") + names[d];
        w.about = std::string("Level 8 on ") + names[d] + ", flown to the exit doors: the first clear pays 15 coins.";
        w.difficulty = d;
        // The easy doors are in column 237 and the normal exit in column 294, which makes 235 and
        // 292.
        const int end = d == 1 ? 235 : 292;
        w.expects = {"# expect: " + (d == 3 ? QUESTION2_HARD : QUESTION2),
                     "# expect: " + MILEAGE + std::to_string(end),
                     "# expect: " + won_first_line(),
                     "# expect: " + won_second_line(),
                     "# expect: " + PAID,
                     "# expect: " + CLEARED,
                     "# expect-not: " + LOST,
                     "# expect-file: userdata.txt Wg00a"};
        out.push_back(w);
    }
    // Stops at normal because the expectations quote the question asked on easy and normal; hard
    // shows a different one.
    for (int d = 1; d <= 2; ++d) {
        Walk w;
        w.name = std::string("level8_wrong_") + names[d];
        w.about = std::string("Level 8 on ") + names[d] +
                  ": through the upper half of the second gate, the wrong answer.";
        w.difficulty = d;
        // Asks the planner for a wrong answer in column 206 exactly, which is mileage 204.
        w.goal = {Outcome::wrong, 206};
        w.expects = {"# expect: " + QUESTION2, "# expect: " + MILEAGE + "204", "# expect: " + LOST,
                     "# expect: " + BACK,      "# expect: " + OPEN,             "# expect-not: " + won_first_line(),
                     "# expect-no-file: userdata.txt"};
        out.push_back(w);
    }
    {
        Walk w;
        w.name = "level8_top_wall";
        w.about = "Level 8 with W held from the start: rows 6, 4, 2, then the top wall.";
        w.fixed = "key W hold 2000\n";
        // Three steps take the player from row 6 to the wall in row 0, so mileage 3 is the last
        // one shown and 4 must not appear.
        w.expects = {"# expect: " + MILEAGE + "3", "# expect: " + LOST, "# expect: " + BACK,
                     "# expect-not: " + MILEAGE + "4", "# expect-no-file: userdata.txt"};
        out.push_back(w);
    }
    {
        Walk w;
        w.name = "level8_bottom_wall";
        w.about = "Level 8 without ever pressing W: eight steps down into the bottom wall.";
        w.fixed = "key none\n";
        // Row 6 to the wall in row 14 takes eight steps of one row each, hence mileage 8 and never
        // 9.
        w.expects = {"# expect: " + MILEAGE + "8", "# expect: " + LOST, "# expect: " + BACK,
                     "# expect-not: " + MILEAGE + "9", "# expect-no-file: userdata.txt"};
        out.push_back(w);
    }
    // Start columns 150, 215 and 250 as mileage. Slot 0 is there so that the mode can be the
    // index.
    const int starts[] = {0, 148, 213, 248};
    const char* opened[] = {"", "已打开2-8的调试模式1\n返回:Okay", "已打开2-8的调试模式2\n返回:Okay", "已打开2-8的调试模式3\n返回:Okay"};
    for (int m = 1; m <= 3; ++m) {
        Walk w;
        w.name = "level8_debug" + std::to_string(m);
        w.about = "Debug mode " + std::to_string(m) + " from the command console, then level 8 flown to the exit.";
        w.mode = m;
        const std::string o = opened[m];
        // The console answers in two lines and an expectation holds one, so only the part before
        // the newline is used.
        w.expects = {"# expect: " + o.substr(0, o.find('\n')),
                     "# expect: " + MILEAGE + std::to_string(starts[m]),
                     "# expect: " + MILEAGE + "292",
                     "# expect: " + won_first_line(),
                     "# expect: " + PAID,
                     "# expect-file: userdata.txt Wg00a"};
        out.push_back(w);
    }
    return out;
}

// Points into the source tree rather than the build folder, so regenerating changes the committed
// scripts themselves.
std::filesystem::path walk_dir() { return std::filesystem::path(DOUDING_SOURCE_DIR) / "tests" / "walkthroughs"; }

TEST(Level8Walkthroughs, CommittedScriptsMatchThePlanner) {
    // Only the presence of the variable counts; even a value of 0 turns writing on.
    const bool write = std::getenv("DOUDING_WRITE_WALKTHROUGHS") != nullptr;
    for (const Walk& w : walks()) {
        std::string error;
        const std::string text = render(w, error);
        // Must stay ahead of the write: a failed plan gives an empty text, which would otherwise
        // replace a good script.
        ASSERT_TRUE(error.empty()) << w.name << ": " << error;
        const auto path = walk_dir() / (w.name + ".script");
        // Writing comes before the comparison, so a regenerating run reads back what it has just
        // written.
        if (write) test::spit(path, text);
        EXPECT_EQ(test::slurp(path), text) << w.name << " is out of date; regenerate it";
    }
}

}  // namespace
