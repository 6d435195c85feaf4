// The toolkit every screen uses: typewriter, random draws, coins, typed input.
#include <set>
#include <vector>

#include "shell/rand.h"
#include "shell/toolkit.h"
#include "support/harness.h"

namespace {

using test::GameTest;
using test::gbk;
using test::play;

class Toolkit : public GameTest {};

struct PrintCase {
    const char* name;
    const char* text;  // UTF-8, converted to GBK
    const char* script;
    const char* transcript;
};

TEST_F(Toolkit, Typewriter) {
    const PrintCase cases[] = {
        {"empty", "", "", "[[c 13]][[c 7]]\n"},
        {"space breaks the line", "a b", "", "[[c 13]]a\nb[[sleep 90]][[c 7]]\n"},
        {"chinese is two bytes", "豆", "", "[[c 13]]豆[[sleep 60]][[c 7]]\n"},
        {"star waits two seconds", "a*", "", "[[c 13]]a[[sleep 2060]][[c 7]]\n"},
        // Ctrl+Z held from the start: the first byte, then the line ends.
        {"ctrl+z stops after the current byte", "abc", "key Ctrl+Z at +0 hold 1000\n",
         "[[c 13]]a\n[[sleep 30]][[c 7]]\n"},
        // Cut inside a character: the lead byte is lost, nothing after it.
        {"ctrl+z inside a character", "豆丁", "key Ctrl+Z at +0 hold 1000\n",
         "[[c 13]]\xEF\xBF\xBD\n[[sleep 30]][[c 7]]\n"},
        {"ctrl+z pressed later", "abcdef", "key Ctrl+Z at +65 hold 1000\n",
         "[[c 13]]abc\n[[sleep 90]][[c 7]]\n"},
        {"ctrl without z does nothing", "ab", "key Ctrl at +0 hold 1000\n", "[[c 13]]ab[[sleep 60]][[c 7]]\n"},
    };
    for (const auto& c : cases) {
        auto r = play(c.script, [&](dd::Handle h) { dd::print(gbk(c.text), h); });
        EXPECT_EQ(r.transcript, std::string(c.transcript) + "[[exit 0]]\n") << c.name;
    }
}

TEST_F(Toolkit, TypewriterPacesAgainstADeadline) {
    std::string story(1000, 'x');
    std::int64_t took = 0;
    play("", [&](dd::Handle h) {
        std::int64_t t0 = h->steady_ms();
        dd::print(story, h);
        took = h->steady_ms() - t0;
    });
    EXPECT_EQ(took, 30000);
}

TEST_F(Toolkit, RndCoversItsBoundsOnly) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(dd::rnd(0, 6));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
}

// The draws after seeding with 0, pinned: every build (GCC's library, the
// web build's, the Windows one) must give these, so a script replays alike.
TEST_F(Toolkit, RndDrawsTheSameOnEveryBuild) {
    struct Case {
        std::int64_t low, high;
        std::vector<int> draws;
    } cases[] = {
        {0, 6, {1, 6, 0, 4, 3, 0, 4, 2}},
        {1, 100, {16, 100, 4, 60, 55, 6, 64, 43}},
        {-5, 5, {-4, 5, -5, 1, 0, -5, 1, -1}},
        {0, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
        {0, 2147483647, {343153634, 2130615614, 84973835, 1283110017, 1164548105, 122749717, 1356196857, 909610786}},
    };
    for (const Case& c : cases) {
        dd::rng.seed(0);
        std::vector<int> got;
        for (std::size_t i = 0; i < c.draws.size(); ++i) got.push_back(dd::rnd(c.low, c.high));
        EXPECT_EQ(got, c.draws) << c.low << ".." << c.high;
    }
}

// The values the Windows C runtime's rand gives after each srand: the game
// draws level 3's digits with them on every build.
TEST_F(Toolkit, RandFollowsTheWindowsRuntime) {
    struct Case {
        unsigned seed;
        int first[5];
    } cases[] = {
        {1, {41, 18467, 6334, 26500, 19169}},
        {0, {38, 7719, 21238, 2437, 8855}},
        {0xFFFFFFFFu, {35, 29739, 3374, 11141, 31308}},  // the state wraps at 2^32
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seed);
        dd::srand(c.seed);
        for (int want : c.first) EXPECT_EQ(dd::rand(), want);
    }
    // A fresh game is seeded 1, as that runtime is before any srand.
    dd::srand(12345);
    dd::rand();
    dd::reset_state(0);
    EXPECT_EQ(dd::rand(), 41);
}

TEST_F(Toolkit, WaitTruncatesToMilliseconds) {
    auto r = play("", [](dd::Handle) {
        dd::wait(dd::Handle{}, 0.03);
        dd::wait(dd::Handle{}, 0.05);
        dd::wait(dd::Handle{}, 3);
    });
    EXPECT_EQ(r.transcript, "[[sleep 3080]]\n[[exit 0]]\n");
}

TEST_F(Toolkit, GetCoinAndLogo) {
    auto r = play("", [](dd::Handle h) {
        dd::get_coin(h, 10);
        dd::logo(h);
    });
    EXPECT_EQ(dd::coin, 10);
    EXPECT_EQ(r.transcript,
              "\n[[c 6]]恭喜获得:[金币]x10\n"
              "[[c 14]]新[[c 7]]·[[c 4]]豆[[c 6]]丁[[c 2]]闯[[c 1]]关[[c 5]]记\n[[c 7]]\n[[exit 0]]\n");
}

TEST_F(Toolkit, ChordsNeedCtrlAndTheLetter) {
    std::vector<int> got;
    play("key Ctrl+E\nkey E\nkey Ctrl+Z+W\n", [&](dd::Handle) {
        for (int i = 0; i < 3; ++i) {
            dd::pause(dd::Handle{});
            got.push_back(dd::Ctrl_E(dd::Handle{}) * 1 + dd::exit(dd::Handle{}) * 2 + dd::GUN_W(dd::Handle{}) * 4);
        }
    });
    EXPECT_EQ(got, (std::vector<int>{1, 0, 6}));
}

// Reads as `cin >>` does: words across lines, type-ahead kept.
TEST_F(Toolkit, WordsAndNumbers) {
    std::vector<std::string> words;
    std::vector<int> nums;
    auto r = play("type  1 张三  pw\ntype\ntype 42abc\ntype x9 rest\ntype -7\ntype 99999999999\ntype 5\n",
                  [&](dd::Handle) {
                      nums.push_back(dd::read_menu_number(dd::Handle{}));      // 1
                      words.push_back(test::utf8(dd::read_word(dd::Handle{})));  // 张三, same line
                      words.push_back(dd::read_word(dd::Handle{}, false));       // pw, same line
                      nums.push_back(dd::read_menu_number(dd::Handle{}));      // skips the empty line: 42
                      words.push_back(dd::read_word(dd::Handle{}));            // abc: what the number left
                      nums.push_back(dd::read_menu_number(dd::Handle{}));      // x9: not a number, line dropped
                      nums.push_back(dd::read_menu_number(dd::Handle{}));      // -7
                      nums.push_back(dd::read_menu_number(dd::Handle{}));      // overflow counts as no number
                      nums.push_back(dd::read_menu_number(dd::Handle{}));      // 5
                  });
    EXPECT_EQ(words, (std::vector<std::string>{"张三", "pw", "abc"}));
    EXPECT_EQ(nums, (std::vector<int>{1, 42, 0, -7, 0, 5}));
    EXPECT_EQ(r.status, 0);
}

TEST_F(Toolkit, FailedNumberKeepsInputFailedUntilCleared) {
    int n = 1;
    bool second = true;
    std::string after;
    play("type abc def\ntype ghi\n", [&](dd::Handle) {
        EXPECT_FALSE(dd::read_int(dd::Handle{}, n));
        second = dd::read_int(dd::Handle{}, n);
        dd::cinclear();
        after = dd::read_word(dd::Handle{});
    });
    EXPECT_EQ(n, 0);
    EXPECT_FALSE(second);
    EXPECT_EQ(after, "ghi");
}

TEST_F(Toolkit, EndOfInputIsNotASpin) {
    auto r = play("type 1\n", [](dd::Handle) {
        for (;;) dd::read_menu_number(dd::Handle{});
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.transcript.find("[[end of script]]"), std::string::npos);
}

}  // namespace
