// The chapter-1 select screen: level lines, key chain and briefing.
#include <string>

#include "chapter1/early_texts.h"
#include "chapter1/screens.h"
#include "support/grid_screen.h"
#include "support/harness.h"

namespace {

namespace t1 = dd::t1;

class Select : public test::GameTest {
protected:
    test::Run run(const std::string& script) {
        return test::play(script, [this](dd::Handle h) {
            dd::ch_case1(h);
            returned = true;
        });
    }
    bool returned = false;
};

std::string c(int attr) { return "[[c " + std::to_string(attr) + "]]"; }

std::string expected_screen(int cleared, int show_all) {
    std::string s = c(8) + t1::kAdventure + "\n" + c(7);
    for (int n = 1; n <= 7; ++n) {
        if (cleared >= n)
            s += c(10) + t1::kLevelName[n - 1];
        else if (cleared == n - 1)
            s += c(12) + t1::kLevelCurrent[n - 1];
        else
            s += c(8) + (show_all ? t1::kLevelName[n - 1] : t1::kLevelLocked[n - 1]);
        s += "\n";
    }
    s += c(8) + (show_all ? t1::kChallengeNamed : t1::kChallengeHidden) + "\n\n";
    s += c(13) + t1::kTipLeave + "\n";
    s += c(9) + t1::kTipKeys + "\n\n" + c(7);
    return s;
}

TEST_F(Select, LevelLinesByProgress) {
    for (int cleared : {0, 1, 3, 6, 7}) {
        for (int show_all : {0, 1}) {
            SCOPED_TRACE(cleared * 10 + show_all);
            dd::cs[1] = cleared;
            dd::show_all_levels = show_all;
            auto r = run("");
            EXPECT_EQ(test::last_screen(r.transcript), expected_screen(cleared, show_all) + "[[end of script]]\n[[exit 0]]\n");
        }
    }
}

TEST_F(Select, KeyStartsALevelOnlyWhenItsPredecessorIsCleared) {
    const char keys[] = "4567890";
    for (int cleared : {0, 2, 7}) {
        for (int n = 1; n <= 7; ++n) {
            SCOPED_TRACE(std::to_string(cleared) + " key " + keys[n - 1]);
            dd::reset_state(0);
            dd::cs[1] = cleared;
            dd::hide_story = 1;
            returned = false;
            auto r = run(std::string("key ") + keys[n - 1] + "\n");
            const bool starts = n == 1 || cleared >= n - 1;
            const std::string title = c(7) + c(7) + t1::kLevelName[n - 1] + "\n" + c(8) + t1::kNowDifficulty;
            EXPECT_EQ(r.transcript.find(title) != std::string::npos, starts);
            // A refused key only redraws the select screen.
            EXPECT_EQ(test::count_of(r.transcript, t1::kAdventure), starts ? 1 : 2);
        }
    }
}

TEST_F(Select, TwoLevelKeysStartTheFirst) {
    dd::cs[1] = 7;
    auto r = run("key 4+5\n");
    EXPECT_NE(r.transcript.find(c(7) + t1::kLevelName[0] + "\n"), std::string::npos);
    EXPECT_EQ(r.transcript.find(c(7) + t1::kLevelName[1] + "\n"), std::string::npos);
}

TEST_F(Select, BriefingShowsDifficultyAndRatingThenWaits) {
    const int name_attr[] = {10, 14, 12};
    const char keys[] = "4567890";
    for (int n = 1; n <= 7; ++n) {
        for (int d = 1; d <= 3; ++d) {
            SCOPED_TRACE(n * 10 + d);
            dd::reset_state(0);
            dd::cs[1] = 7;
            dd::difficulty = d;
            auto r = run(std::string("key ") + keys[n - 1] + "\n");
            const std::string brief = c(7) + t1::kLevelName[n - 1] + "\n" + c(8) + t1::kNowDifficulty +
                                      c(name_attr[d - 1]) + t1::kDifficultyName[d - 1] + "\n" + c(13) +
                                      t1::kRating[n - 1][d - 1] + "\n" + c(3) +
                                      (n == 7 ? t1::kCountdownBoss : t1::kCountdown) + "\n[[sleep 3000]]";
            EXPECT_NE(r.transcript.find(brief), std::string::npos) << test::last_screen(r.transcript);
        }
    }
}

TEST_F(Select, BackAndAfterALevelReturnToTheMenu) {
    auto r = run("key B\n");
    EXPECT_TRUE(returned);
    EXPECT_EQ(test::count_of(r.transcript, t1::kAdventure), 1);

    // Other keys redraw; "B" then leaves.
    returned = false;
    r = run("key X\nkey none\nkey B\n");
    EXPECT_TRUE(returned);
    EXPECT_EQ(test::count_of(r.transcript, t1::kAdventure), 3);

    // A level left with Ctrl+Z goes straight back, as does a finished one.
    for (const char* level : {"key Ctrl+Z\n", "key S\nkey S\nkey S\nkey Ctrl+Z\n"}) {
        returned = false;
        dd::cs[1] = 1;
        r = run(std::string("key 4\n") + level);
        EXPECT_TRUE(returned);
        EXPECT_EQ(test::count_of(r.transcript, t1::kAdventure), 1);
    }
}

}  // namespace
