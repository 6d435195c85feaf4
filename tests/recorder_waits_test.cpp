// The recorder at the player's waits, and the bound of the recording folder:
// a session killed while the game waits keeps every screen shown before
// the wait; pruning keeps the newest sessions up to the folder's bounds.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/platform/forward.h"
#include "shell/platform/script.h"
#include "shell/record/format.h"
#include "shell/record/recorder.h"
#include "shell/record/store.h"
#include "support/harness.h"
#include "support/os.h"

namespace {

namespace fs = std::filesystem;

// Notes, when the game starts to wait for the player, what the recording's
// file holds by then and what the recorder still keeps back.
class Probe : public plat::ForwardConsole {
public:
    using ForwardConsole::ForwardConsole;
    const rec::Recorder* recorder = nullptr;
    const std::string* file = nullptr;
    std::size_t held_back = 0;
    std::string on_file;

    void wait_key() override {
        note();
        ForwardConsole::wait_key();
    }
    bool read_line(std::string& line, bool echo) override {
        note();
        return ForwardConsole::read_line(line, echo);
    }
    void message_box(std::string_view caption, std::string_view text) override {
        note();
        ForwardConsole::message_box(caption, text);
    }

private:
    void note() {
        held_back = recorder->encoder().pending();
        on_file = *file;
    }
};

struct Wait {
    const char* name;
    const char* script;
    std::function<void(plat::Console&)> call;
};

TEST(RecorderWaits, WhatWasShownIsOnFileBeforeEveryWaitForThePlayer) {
    const Wait waits[] = {
        {"a key wait", "key none\n", [](plat::Console& c) { c.wait_key(); }},
        {"a line", "type abc\n",
         [](plat::Console& c) {
             std::string line;
             c.read_line(line, true);
         }},
        {"a hidden line", "type abc\n",
         [](plat::Console& c) {
             std::string line;
             c.read_line(line, false);
         }},
        {"a message box", "", [](plat::Console& c) { c.message_box("t", "x"); }},
    };
    for (const Wait& w : waits) {
        SCOPED_TRACE(w.name);
        std::vector<plat::ScriptItem> items;
        plat::ScriptError err;
        ASSERT_TRUE(plat::parse_script(w.script, items, err)) << err.why;
        std::ostringstream transcript;
        plat::ScriptConsole script(std::move(items), transcript);
        Probe probe(script);
        std::string file;
        rec::Recorder r(probe, rec::Header{}, [&](std::string_view b) { file.append(b); });
        probe.recorder = &r;
        probe.file = &file;
        r.write("screen");
        r.flush();
        w.call(r);
        EXPECT_EQ(probe.held_back, 0u);
        // What is on file then reads back, and its last word is the
        // checksum of the screen the player is looking at.
        rec::Recording got;
        std::string why;
        ASSERT_TRUE(rec::decode(probe.on_file, got, why)) << why;
        ASSERT_FALSE(got.events().empty());
        EXPECT_EQ(got.events().back().tag, rec::Tag::Check);
    }
}

// A console whose clock has run for a while, that opens addresses and had a
// window too small while the game waited.
class Elsewhere : public plat::ForwardConsole {
public:
    using ForwardConsole::ForwardConsole;
    std::vector<std::string> opened;
    bool small = true;
    std::int64_t steady_ms() override { return 5000000 + ForwardConsole::steady_ms(); }
    void open_url(const std::string& a) override { opened.push_back(a); }
    bool was_too_small(int& cols, int& rows) override {
        if (!small) return false;
        small = false;
        cols = 40;
        rows = 10;
        return true;
    }
};

TEST(RecorderWaits, TimesCountFromTheSessionsStartAndWhatHappenedWhileWaitingIsKept) {
    std::vector<plat::ScriptItem> items;
    plat::ScriptError err;
    ASSERT_TRUE(plat::parse_script("key a\n", items, err)) << err.why;
    std::ostringstream transcript;
    plat::ScriptConsole script(std::move(items), transcript);
    Elsewhere inner(script);
    std::string file;
    rec::Recorder r(inner, rec::Header{}, [&](std::string_view b) { file.append(b); });
    r.open_url("https://example.org/");
    r.wait_key();
    r.finish(0);
    EXPECT_EQ(inner.opened, std::vector<std::string>{"https://example.org/"});
    rec::Recording got;
    std::string why;
    ASSERT_TRUE(rec::decode(file, got, why)) << why;
    EXPECT_EQ(got.header.start_steady, 5000000);
    std::vector<rec::Tag> tags;
    std::vector<rec::Event> events = got.events();
    for (const rec::Event& e : events) {
        tags.push_back(e.tag);
        // The key came at once: no wait of the whole uptime before it.
        if (e.tag == rec::Tag::Key) EXPECT_LT(e.a, 1000);
    }
    auto window = std::find(tags.begin(), tags.end(), rec::Tag::Window);
    ASSERT_NE(window, tags.end()) << "the too-small window was not kept";
    EXPECT_LT(window - tags.begin(), std::find(tags.begin(), tags.end(), rec::Tag::Key) - tags.begin());
    const rec::Event& w = events[static_cast<std::size_t>(window - tags.begin())];
    EXPECT_EQ(w.a, 40);
    EXPECT_EQ(w.b, 10);
}

// A machine too busy to wake the game on time: a sleep that overran by
// 20 ms or more is kept (a live replay keeps the same pace); one on time is not.
class Busy : public plat::ForwardConsole {
public:
    using ForwardConsole::ForwardConsole;
    std::int64_t late = 0;
    std::int64_t steady_ms() override { return ForwardConsole::steady_ms() + late; }
};

TEST(RecorderWaits, ASleepThatOverranIsKeptAndOneOnTimeIsNot) {
    const std::pair<std::int64_t, bool> cases[] = {{0, false}, {19, false}, {20, true}, {300, true}};
    for (auto [late, kept] : cases) {
        SCOPED_TRACE(late);
        std::vector<plat::ScriptItem> items;
        std::ostringstream transcript;
        plat::ScriptConsole script(std::move(items), transcript);
        Busy inner(script);
        std::string file;
        rec::Recorder r(inner, rec::Header{}, [&](std::string_view b) { file.append(b); });
        r.sleep_ms(100);
        inner.late = late;
        r.sleep_ms(100);
        r.finish(0);
        rec::Recording got;
        std::string why;
        ASSERT_TRUE(rec::decode(file, got, why)) << why;
        std::vector<std::int64_t> lates;
        for (const rec::Event& e : got.events())
            if (e.tag == rec::Tag::Late) lates.push_back(e.a);
        EXPECT_EQ(lates, kept ? std::vector<std::int64_t>{late} : std::vector<std::int64_t>{});
    }
}

// ---- the recording folder ----------------------------------------------------

struct Folder {
    const char* name;
    int sessions;             // besides the one going on
    std::uintmax_t each;      // bytes each, the current one too
    int kept;                 // older sessions left
};

TEST(RecordFolder, PrunedToFiftySessionsAndFiveMebibytes) {
    const std::uintmax_t MiB = 1u << 20;
    const Folder cases[] = {
        {"five MiB in all stay", 4, MiB, 4},
        {"a byte over five MiB drops the oldest", 4, MiB + 1, 3},
        {"six MiB keep five", 9, MiB, 4},
        {"fifty sessions stay", 49, 1000, 49},
        {"the fifty-first goes", 50, 1000, 49},
        {"small ones are all kept below both bounds", 20, 100, 20},
    };
    for (const Folder& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path dir = fs::temp_directory_path() / ("douding-folder-" + std::to_string(test::os::process_id()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::vector<fs::path> older;
        for (int i = 0; i < c.sessions; ++i) {
            older.push_back(rec::new_name(dir, 1767225600 + i * 60));
            test::spit(older.back(), std::string(c.each, 'x'));
        }
        fs::path now = rec::new_name(dir, 1767225600 + 86400);
        test::spit(now, std::string(c.each, 'x'));
        rec::prune(dir, now);
        EXPECT_TRUE(fs::exists(now));
        int left = 0;
        for (int i = 0; i < c.sessions; ++i) {
            const bool newest = i >= c.sessions - c.kept;
            EXPECT_EQ(fs::exists(older[static_cast<std::size_t>(i)]), newest) << i;
            left += fs::exists(older[static_cast<std::size_t>(i)]);
        }
        EXPECT_EQ(left, c.kept);
        fs::remove_all(dir);
    }
}

}  // namespace
