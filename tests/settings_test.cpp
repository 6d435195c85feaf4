// The settings console: both pages, their keys and the message box.
#include <string>

#include "screens/screens.h"
#include "screens/settings_texts.h"
#include "support/grid_screen.h"
#include "support/harness.h"

namespace {

namespace ts = dd::tset;

std::string c(int attr) { return "[[c " + std::to_string(attr) + "]]"; }

std::string page1(int difficulty) {
    auto mark = [&](int d) { return std::string(difficulty == d ? ts::kChosen : ""); };
    return c(8) + ts::kPage1 + "\n" + c(10) + ts::kEasy + mark(1) + c(14) + "\n" + ts::kNormal + mark(2) + c(12) +
           "\n" + ts::kHard + mark(3) + c(5) + "\n" + ts::kNightmare + "\n" + c(8) + ts::kPickDifficulty + "\n" +
           c(13) + ts::kReloadTip + "\n" + c(9) + ts::kPage1Keys + "\n" + c(7);
}

std::string page2(int hide, int all) {
    return c(8) + ts::kPage2 + "\n" + c(10) + ts::kStoryTitle + "\n" + c(12) +
           (hide ? ts::kStoryHidden : ts::kStoryShown) + "\n" + c(10) + ts::kNamesTitle + "\n" + c(12) +
           (all ? ts::kNamesAll : ts::kNamesCleared) + "\n\n" + c(9) + ts::kPage2Keys + "\n" + c(7);
}

const std::string kBox = std::string("[[box ") + ts::kBoxCaption + "|" + ts::kBoxText + "]]";

class Settings : public test::GameTest {
protected:
    test::Run run(const std::string& script) {
        returned = false;
        return test::play(script, [this](dd::Handle h) {
            dd::ctrl(h, h);
            returned = true;
        });
    }
    // The screen drawn after the last clear, without the end markers.
    static std::string screen(const test::Run& r) {
        std::string s = test::last_screen(r.transcript);
        return s.substr(0, s.find("[[end of script]]"));
    }
    bool returned = false;
};

TEST_F(Settings, PageOneMarksTheDifficulty) {
    for (int d = 1; d <= 3; ++d) {
        SCOPED_TRACE(d);
        dd::difficulty = 2;
        auto r = run("key " + std::to_string(d) + "\n");
        EXPECT_EQ(dd::difficulty, d);
        EXPECT_EQ(screen(r), page1(d));
        EXPECT_EQ(test::count_of(screen(r), ts::kChosen), 1);
    }
}

TEST_F(Settings, PageOneKeys) {
    struct Case {
        const char* key;
        bool box;
        bool page2;
    } cases[] = {
        {"4", true, false}, {"A", true, false}, {"none", true, false}, {"Y", true, false},
        {"0", true, false}, {"D", false, true}, {"1+D", false, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.key);
        dd::difficulty = 2;
        auto r = run(std::string("key ") + k.key + "\n");
        EXPECT_EQ(r.transcript.find(kBox) != std::string::npos, k.box);
        EXPECT_EQ(screen(r), k.page2 ? page2(0, 0) : page1(dd::difficulty));
        if (k.box) {
            EXPECT_EQ(dd::difficulty, 2);
            // The box comes after the key and before the page is drawn again.
            EXPECT_NE(r.transcript.find(kBox + "[[cls]]"), std::string::npos);
        }
        EXPECT_FALSE(returned);
    }
}

TEST_F(Settings, PageTwoKeys) {
    struct Case {
        const char* key;
        int hide, all;
        bool page1;
    } cases[] = {
        {"1", 1, 0, false}, {"Y", 0, 1, false}, {"D", 0, 0, false}, {"3", 0, 0, false},
        {"A", 0, 0, true},  {"0", 0, 0, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.key);
        dd::reset_state(0);
        auto r = run(std::string("key D\nkey ") + k.key + "\n");
        EXPECT_EQ(dd::hide_story, k.hide);
        EXPECT_EQ(dd::show_all_levels, k.all);
        EXPECT_EQ(dd::difficulty, 2);  // 1 and 3 mean nothing about difficulty here
        EXPECT_EQ(screen(r), k.page1 ? page1(2) : page2(k.hide, k.all));
        EXPECT_EQ(r.transcript.find(kBox), std::string::npos);
    }
    // 0 and N switch back.
    dd::reset_state(0);
    run("key D\nkey 1\nkey Y\nkey 0\nkey N\n");
    EXPECT_EQ(dd::hide_story, 0);
    EXPECT_EQ(dd::show_all_levels, 0);
}

TEST_F(Settings, BackFromEitherPageAndReopenOnPageOne) {
    auto r = run("key B\n");
    EXPECT_TRUE(returned);
    r = run("key D\nkey 1\nkey B\n");
    EXPECT_TRUE(returned);
    EXPECT_EQ(dd::hide_story, 1);
    r = run("");
    EXPECT_EQ(screen(r), page1(2));
}

TEST_F(Settings, ReloadRunsTheLoginAndLeaves) {
    auto r = run("key T\n");
    // Whatever the login shows, the console itself is not drawn again.
    auto after = r.transcript.substr(r.transcript.find("[[pause T]]"));
    EXPECT_EQ(after.find(ts::kPage1), std::string::npos);
    EXPECT_EQ(after.find(kBox), std::string::npos);
}

TEST_F(Settings, MessageBoxWording) {
    auto r = test::play("", [](dd::Handle h) { dd::qd(h); });
    EXPECT_NE(r.transcript.find(kBox), std::string::npos);
}

}  // namespace
