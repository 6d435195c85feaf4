// The script format and the script console: the ground every replayed test
// stands on.
#include <sstream>

#include <gtest/gtest.h>

#include "shell/platform/script.h"
#include "support/harness.h"

namespace {

using plat::ScriptItem;

// error_line is compared only when ok is false and first only when ok is true, so the one a case
// does not use holds 0 or nullptr.
struct ParseCase {
    const char* script;
    bool ok;
    int error_line;
    const char* first;  // the first item's keys or text
};

TEST(ScriptParse, ItemsAndErrors) {
    const ParseCase cases[] = {
        {"key D\n", true, 0, "D"},
        {"key d+s\n", true, 0, "D+S"},
        {"key ctrl+e\n", true, 0, "Ctrl+E"},
        {"key S+Ctrl+1\n", true, 0, "Ctrl+1+S"},
        {"key none\n", true, 0, "none"},
        {"# comment\n\n   key W at +100 hold 300   # trailing\n", true, 0, "W"},
        {"type 张三 # not a comment\n", true, 0, "张三 # not a comment"},
        {"type \n", true, 0, ""},
        {"key D\r\nkey A\r\n", true, 0, "D"},
        {"key\n", false, 1, nullptr},
        {"key D\nkey F1\n", false, 2, nullptr},
        {"key D at 100\n", false, 1, nullptr},
        {"key D hold\n", false, 1, nullptr},
        {"key D hold 10 at +5\n", false, 1, nullptr},
        {"\n\npress D\n", false, 3, nullptr},
        {"key D\nend\nthis is ignored\n", true, 0, "D"},
    };
    for (const auto& c : cases) {
        std::vector<ScriptItem> items;
        plat::ScriptError err{};
        bool ok = plat::parse_script(c.script, items, err);
        ASSERT_EQ(ok, c.ok) << c.script;
        if (!ok) {
            EXPECT_EQ(err.line, c.error_line) << c.script;
            continue;
        }
        // Needed before items[0], which is undefined on an empty vector. ASSERT returns from the
        // test, so a failure here also skips the remaining cases.
        ASSERT_FALSE(items.empty()) << c.script;
        const ScriptItem& it = items[0];
        std::string got = it.kind == ScriptItem::Type ? it.text : it.keys.text();
        EXPECT_EQ(got, c.first) << c.script;
    }
}

TEST(ScriptParse, TimingFields) {
    std::vector<ScriptItem> items;
    plat::ScriptError err;
    ASSERT_TRUE(plat::parse_script("key W at +100 hold 300\nkey D hold 5\nkey A\n", items, err));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(*items[0].at_ms, 100);
    EXPECT_EQ(items[0].hold_ms, 300);
    // Without an `at` part at_ms is empty, which is not the same as a time of 0.
    EXPECT_FALSE(items[1].at_ms);
    EXPECT_EQ(items[1].hold_ms, 5);
    // "key A" gives no hold, so this is the default the parser fills in: 100 ms.
    EXPECT_EQ(items[2].hold_ms, 100);
}

// Drives the console directly; returns the transcript.
std::string drive(const char* script, const std::function<void(plat::Console&)>& body, int* status = nullptr) {
    std::vector<ScriptItem> items;
    plat::ScriptError err;
    // EXPECT and not ASSERT, because ASSERT's bare return does not compile in a function that
    // returns a string.
    EXPECT_TRUE(plat::parse_script(script, items, err));
    std::ostringstream os;
    plat::ScriptConsole con(std::move(items), os);
    int st = 0;
    // The body can be cut short in two ways. Stop carries an exit status, which is kept;
    // InputEnded leaves st at 0, so a script that merely runs out still ends with [[exit 0]].
    try {
        body(con);
    } catch (const plat::Stop& s) {
        st = s.status;
    } catch (const plat::InputEnded&) {
    }
    // Must run on each of these paths and before os is read, since it writes the closing [[exit
    // N]] line.
    con.finish(st);
    if (status) *status = st;
    return os.str();
}

// A hold starts when wait_key delivers the keystroke, and its end is exclusive: with hold 50, D is
// still down at 49 ms and up at 50.
TEST(ScriptConsole, HoldWindowAndChords) {
    std::vector<int> seen;
    drive("key D+S hold 50\n", [&](plat::Console& c) {
        c.wait_key();
        seen.push_back(c.held('D') && c.held('S') && !c.held('W'));
        c.sleep_ms(49);
        seen.push_back(c.held('D'));
        c.sleep_ms(1);
        seen.push_back(c.held('D'));
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 0}));
}

TEST(ScriptConsole, NextKeystrokeReleasesTheKeysBefore) {
    // Starts as true so that the test also fails if the second wait never comes back.
    bool one_still_held = true;
    // No sleep separates the two waits, so the default 100 ms hold of key 1 has not run out. It is
    // the arrival of the next keystroke, even an empty one, that lets it go.
    drive("key 1\nkey none\n", [&](plat::Console& c) {
        c.wait_key();
        c.wait_key();
        one_still_held = c.held('1');
    });
    EXPECT_FALSE(one_still_held);
}

TEST(ScriptConsole, KeysTypedWhileBusyQueueForTheNextWait) {
    std::vector<int> held_w;
    // `at +N` counts from the keystroke before, so the second W falls at 100 + 200 = 300 ms. With
    // the default hold of 100 it ends at 400, just as the first one does.
    std::string t = drive("key none\nkey W at +100 hold 300\nkey W at +200\n", [&](plat::Console& c) {
        c.wait_key();
        for (int i = 0; i < 10; ++i) {
            held_w.push_back(c.held('W'));
            c.sleep_ms(50);
        }
        c.wait_key();  // both W keystrokes were queued while busy
        c.wait_key();
        c.wait_key();  // script used up
    });
    // Polls at 0, 50, ... 450: W held over [100, 400) then [300, 400).
    EXPECT_EQ(held_w, (std::vector<int>{0, 0, 1, 1, 1, 1, 1, 1, 0, 0}));
    // The ten 50 ms sleeps come out as one [[sleep 500]]. The W markers stand where the waits took
    // the keys from the queue, not where the keys were typed.
    EXPECT_NE(t.find("[[pause none]][[sleep 500]][[pause W]][[pause W]][[end of script]]\n[[exit 0]]\n"),
              std::string::npos)
        << t;
}

TEST(ScriptConsole, TimedKeyWhileWaitingAdvancesTheClock) {
    std::int64_t when = -1;
    drive("key none\nkey A at +700\n", [&](plat::Console& c) {
        c.wait_key();
        c.wait_key();
        when = c.steady_ms();
    });
    // With nothing queued, the wait moves the virtual clock forward to the key's own time instead
    // of really waiting.
    EXPECT_EQ(when, 700);
}

// Asking for one kind of input when the next item is the other kind throws Stop. Both directions
// are tried, a key wait meeting a typed line and then a line read meeting a key, and each reports
// the script line of the item that did not fit.
TEST(ScriptConsole, MismatchStopsWithStatus3AndTheLine) {
    int status = 0;
    std::string t = drive("key D\ntype hello\n", [](plat::Console& c) {
        c.wait_key();
        c.wait_key();
    }, &status);
    EXPECT_EQ(status, 3);
    EXPECT_NE(t.find("[[script error 2: "), std::string::npos) << t;
    EXPECT_NE(t.find("[[exit 3]]"), std::string::npos);

    t = drive("type x\nkey D\n", [](plat::Console& c) {
        std::string line;
        c.read_line(line, true);
        c.read_line(line, true);
    }, &status);
    EXPECT_EQ(status, 3);
    EXPECT_NE(t.find("[[script error 2: "), std::string::npos) << t;
}

TEST(ScriptConsole, TypedLinesAndMarkers) {
    std::string line1, line2;
    bool third = true;
    std::string t = drive("type 张三\ntype secret\n", [&](plat::Console& c) {
        c.set_attr(12);
        c.write(test::gbk("错"));
        c.sleep_ms(30);
        c.sleep_ms(30);
        c.clear();
        c.read_line(line1, true);
        c.read_line(line2, false);
        third = c.read_line(line2, true);
        c.message_box(test::gbk("敬请期待"), test::gbk("暂未实现"));
        c.open_url("https://x.example/bqz/down.html");
        c.cursor(true);
    });
    EXPECT_EQ(line1, test::gbk("张三"));
    EXPECT_FALSE(third);
    // The code writes and reads GBK while the transcript is UTF-8. The two 30 ms sleeps merge into
    // 60, a line read with false is recorded without its text, and the end marker follows the
    // output made after the failed read.
    EXPECT_EQ(t,
              "[[c 12]]错[[sleep 60]][[cls]][[typed 张三]]\n[[typed (hidden)]]\n"
              "[[box 敬请期待|暂未实现]][[open https://x.example/bqz/down.html]][[cursor on]]"
              "[[end of script]]\n[[exit 0]]\n");
}

TEST(ScriptConsole, WallClockFollowsVirtualTime) {
    std::int64_t w0 = 0, w1 = 0;
    drive("", [&](plat::Console& c) {
        w0 = c.wall_time();
        c.sleep_ms(2500);
        w1 = c.wall_time();
    });
    EXPECT_EQ(w0, plat::SCRIPT_EPOCH);
    // The wall clock counts whole seconds, so 2500 ms moves it by 2.
    EXPECT_EQ(w1, plat::SCRIPT_EPOCH + 2);
}

// 豆 takes two bytes in GBK and substr(0, 1) keeps only the lead byte. A newline or a colour change
// after it shows that the half is given up as U+FFFD (EF BF BD) and not joined to the next byte.
TEST(ScriptConsole, CutCharacterBecomesReplacementWithoutEatingTheNext) {
    std::string t = drive("", [](plat::Console& c) {
        std::string g = test::gbk("豆");
        c.write(g.substr(0, 1));
        c.write("\n");
        c.write(g.substr(0, 1));
        c.set_attr(7);
        c.write(g);
    });
    EXPECT_EQ(t, "\xEF\xBF\xBD\n\xEF\xBF\xBD[[c 7]]豆\n[[exit 0]]\n");
}

}  // namespace
