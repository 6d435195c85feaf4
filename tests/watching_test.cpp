// Watching and seeking, below the terminal: the marker event in the format,
// following a file that grows, the markers a replay finds (in old
// recordings too), --from's argument, the asciicast export's shape.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "menu/menu.h"
#include "shell/platform/script.h"
#include "shell/record/asciicast.h"
#include "shell/record/format.h"
#include "shell/record/markers.h"
#include "shell/record/recorder.h"
#include "shell/record/seek.h"
#include "shell/record/watch.h"
#include "shell/state.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using dd::Marker;
using rec::Tag;

// Binary mode keeps the bytes exactly as stored; a text-mode read could alter line ends on Windows
// and spoil the recording.
std::string fixture(const char* name) {
    std::ifstream f(fs::path(DOUDING_SOURCE_DIR) / "tests" / "fixtures" / "recordings" / name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// The callback that a replay or an export drives: the console it is given must be installed before
// the game starts, because run_game() takes no console of its own.
void game(plat::Console& c) {
    dd::set_console(&c);
    dd::run_game();
}

// Uses EXPECT because a function that returns a value cannot hold an ASSERT. A failed decode
// therefore marks the test as failed but still returns, with the decoder's reason in the message.
rec::Recording decoded(const std::string& bytes) {
    rec::Recording r;
    std::string why;
    EXPECT_TRUE(rec::decode(bytes, r, why)) << why;
    return r;
}

// Encodes a small recording in memory under a chosen format number, so a test can pair a format
// with events it does not allow. The header goes first, and the flush comes before `bytes` is
// returned so that events still held by the encoder are in it.
std::string with_events(const std::vector<rec::Event>& events, unsigned format) {
    std::string bytes;
    rec::Encoder enc([&](std::string_view b) { bytes.append(b); });
    rec::Header h;
    h.format = format;
    enc.header(h);
    for (const rec::Event& e : events) rec::put(enc, e);
    enc.flush();
    return bytes;
}

rec::Event ev(Tag t, std::int64_t a = 0, std::int64_t b = 0) {
    rec::Event e;
    e.tag = t;
    e.a = a;
    e.b = b;
    return e;
}

// In a marker event `a` holds the kind and `b` its number, here level 3. The same events are
// encoded under both formats, so the header's number alone decides whether the marker is accepted.
TEST(WatchFormat, AMarkerIsAFormatTwoEvent) {
    std::vector<rec::Event> events = {ev(Tag::Marker, static_cast<int>(Marker::level), 3), ev(Tag::End, 0)};
    std::vector<rec::Event> got = decoded(with_events(events, 2)).events();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].tag, Tag::Marker);
    EXPECT_EQ(got[0].a, static_cast<int>(Marker::level));
    EXPECT_EQ(got[0].b, 3);
    // Format 1 has no such event: a file that says format 1 and holds one
    // is damaged, and a format-1 file without one reads as before.
    rec::Recording old;
    std::string why;
    EXPECT_FALSE(rec::decode(with_events(events, 1), old, why));
    EXPECT_NE(why.find("unknown event 22"), std::string::npos) << why;
    EXPECT_TRUE(rec::decode(with_events({ev(Tag::End, 0)}, 1), old, why)) << why;
}

// The eight calls leave six entries, because a clear rewrites the pending "over" entry instead of
// adding its own. It keeps the place and input of the ending: the clear reported at input 10 shows
// up as "cleared level 1@9", ahead of the story.
TEST(WatchMarkers, ALevelOverIsClearedOnlyWhenTheGameSaysSo) {
    rec::MarkerLog log;
    log.add(Marker::level, 1, 5, 100);
    log.add(Marker::over, 0, 9, 200);
    log.add(Marker::story, 0, 9, 200);
    log.add(Marker::cleared, 1, 10, 300);  // after the win's story
    log.add(Marker::level, 2, 12, 400);
    log.add(Marker::over, 0, 20, 500);
    log.add(Marker::shop, 0, 21, 600);
    log.add(Marker::cleared, 7, 22, 700);  // past the shop: still level 2's ending, named by the clear
    std::vector<std::string> names;
    for (const rec::MarkerAt& m : log.list()) names.push_back(rec::marker_name(m) + "@" + std::to_string(m.input));
    EXPECT_EQ(names, (std::vector<std::string>{"level 1@5", "cleared level 1@9", "story@9", "level 2@12",
                                               "cleared level 7@20", "shop@21"}));
    // Here level 5 starts before any clear arrives, which settles level 4's ending as a death. The
    // later clear finds no open ending to rewrite, so all four calls keep an entry.
    rec::MarkerLog lost;
    lost.add(Marker::level, 4, 1, 0);
    lost.add(Marker::over, 0, 2, 0);
    lost.add(Marker::level, 5, 3, 0);
    lost.add(Marker::cleared, 5, 4, 0);  // level 5 had no ending yet: its own marker
    ASSERT_EQ(lost.list().size(), 4u);
    EXPECT_EQ(rec::marker_name(lost.list()[1]), "died in level 4");
    EXPECT_EQ(rec::marker_name(lost.list()[3]), "cleared level 5");
}

// A bare number is an input, counted from 1; a colon makes it a time. The unused half keeps its
// mark, 0 for the input and -1 for the time. "1:02:03" is 3600 + 120 + 3 = 3723 seconds, or
// 3723000 ms. The leading part may pass 59, as in "90:00", but the parts after it may not.
TEST(WatchMarkers, FromTakesAnInputOrATime) {
    struct Case {
        const char* text;
        bool ok;
        std::uint64_t input;
        std::int64_t ms;
    } cases[] = {
        {"1", true, 1, -1},        {"120", true, 120, -1},     {"12:30", true, 0, 750000},
        {"0:05", true, 0, 5000},   {"1:02:03", true, 0, 3723000}, {"90:00", true, 0, 5400000},
        {"0", false, 0, -1},       {"", false, 0, -1},         {"12:", false, 0, -1},
        {":30", false, 0, -1},     {"12:60", false, 0, -1},    {"1:60:00", false, 0, -1},
        {"12:300", false, 0, -1},  {"1:2:3:4", false, 0, -1},  {"-5", false, 0, -1},
        {"5s", false, 0, -1},      {"99999999999999", false, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        rec::From f;
        EXPECT_EQ(rec::parse_from(c.text, f), c.ok);
        // A refused text promises nothing about the fields, so they are not looked at.
        if (!c.ok) continue;
        EXPECT_EQ(f.input, c.input);
        EXPECT_EQ(f.ms, c.ms);
    }
    EXPECT_EQ(rec::clock_text(0), "00:00");
    // Part seconds are cut off, not rounded: 59999 ms is still "00:59". Hours appear only once
    // there are some.
    EXPECT_EQ(rec::clock_text(59999), "00:59");
    EXPECT_EQ(rec::clock_text(750000), "12:30");
    EXPECT_EQ(rec::clock_text(3723000), "1:02:03");
}

class WatchReplay : public test::GameTest {};

// A recording made before markers were recorded gets them from the replay:
// where each level, clear and the shop begin.
TEST_F(WatchReplay, AnOldRecordingGetsItsMarkersOnReplay) {
    rec::Recording r = decoded(fixture("tmux_level1_shop.ddrec"));
    // Format 1 cannot hold marker events, so the markers found below can only have come from
    // playing the recording again.
    ASSERT_EQ(r.header.format, 1u);
    rec::Index ix = rec::index(r, game);
    EXPECT_EQ(ix.input_ms.size(), 38u);
    std::vector<std::string> got;
    for (const rec::MarkerAt& m : ix.markers.list()) got.push_back(rec::marker_name(m) + "@" + std::to_string(m.input));
    EXPECT_EQ(got, (std::vector<std::string>{"level 1@8", "cleared level 1@35", "shop@37"}));
    // Equal times are allowed, since several inputs can fall in the same millisecond; going
    // backwards is not.
    for (std::size_t i = 1; i < ix.input_ms.size(); ++i) EXPECT_LE(ix.input_ms[i - 1], ix.input_ms[i]);
    // Level 8's flight: the console, the level, its clear and the chapter's end.
    rec::Recording l8 = decoded(fixture("pty_level8_kitty.ddrec"));
    got.clear();
    rec::Index ix8 = rec::index(l8, game);
    for (const rec::MarkerAt& m : ix8.markers.list()) got.push_back(rec::marker_name(m));
    EXPECT_EQ(got, (std::vector<std::string>{"console", "level 8", "cleared level 8", "end of chapter 2"}));
}

// A session recorded now (a walkthrough's script, by the program) holds
// the markers as events: the same the replay finds.
TEST_F(WatchReplay, ANewRecordingHoldsTheMarkersTheReplayFinds) {
#ifdef _WIN32
    GTEST_SKIP() << "runs the program through a POSIX shell";
#endif
    // The program runs as a separate process in the current folder, so the user it logs in must
    // already be on disk there.
    for (auto [rel, data] : {std::pair{"user/tester/password/password.bqz", "secret"},
                             std::pair{"user/tester/userdata/info.bqz", "Q0000"}}) {
        // An ofstream does not create missing folders. The temporary stream on the next line
        // closes at the end of its statement, so each file is complete before the program starts.
        fs::create_directories(fs::path(rel).parent_path());
        std::ofstream(rel, std::ios::binary) << data;
    }
    fs::path script = fs::path(DOUDING_SOURCE_DIR) / "tests" / "walkthroughs" / "level1_normal_no_key.script";
    // The paths are quoted for the shell in case they hold spaces, and the variable is unset so
    // that a value from the surrounding environment does not reach the program.
    std::string cmd = "env -u DOUDING_HOME '" + std::string(DOUDING_BINARY) + "' --script '" + script.string() +
                      "' --record new.ddrec > /dev/null 2>&1";
    // Without a clean exit there may be no recording to read, so the test stops here.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream f("new.ddrec", std::ios::binary);
    std::ostringstream bytes;
    bytes << f.rdbuf();
    rec::Recording r = decoded(bytes.str());
    EXPECT_EQ(r.header.format, rec::FORMAT_VERSION);
    rec::MarkerLog recorded;
    // The stored events pass through a MarkerLog as well, so an ending followed by a clear is
    // merged just as in the replay's list. Inputs and times are given as 0 because only the names
    // are compared.
    for (const rec::Event& e : r.events())
        if (e.tag == Tag::Marker) recorded.add(static_cast<Marker>(e.a), static_cast<int>(e.b), 0, 0);
    std::vector<std::string> on_file, replayed;
    for (const rec::MarkerAt& m : recorded.list()) on_file.push_back(rec::marker_name(m));
    rec::Index ix = rec::index(r, game);
    for (const rec::MarkerAt& m : ix.markers.list()) replayed.push_back(rec::marker_name(m));
    EXPECT_EQ(on_file, replayed);
    // Matching lists alone would also pass if both were empty, so the expected names are pinned
    // too.
    EXPECT_EQ(on_file, (std::vector<std::string>{"level 1", "died in level 1", "story"}));
    EXPECT_EQ(ix.end.how, rec::Outcome::Ended) << rec::describe(ix.end);
}

// A file that grows as a game writes it: whatever the pieces, the follower
// hands on exactly the whole file's events, and only whole blocks.
class WatchFollow : public test::GameTest {};

TEST_F(WatchFollow, AGrowingFileGivesTheWholeFilesEvents) {
    std::string whole = fixture("tmux_level1_shop.ddrec");
    std::vector<rec::Event> want = decoded(whole).events();
    fs::path dir = "follow";
    fs::create_directories(dir);
    // The sizes run from a byte at a time, which cuts every block in every possible place, to the
    // whole file in one go.
    for (std::size_t piece : {std::size_t(1), std::size_t(7), std::size_t(333), whole.size()}) {
        SCOPED_TRACE(piece);
        fs::path file = dir / "s.ddrec";
        fs::remove(file);
        // The follower is made before the file exists: a missing file must count as nothing yet,
        // not as a failure.
        rec::Follower f(file, 0);
        rec::Recording r;
        std::string why;
        EXPECT_EQ(f.poll(r, 0, why), rec::Follower::Got::nothing);  // not there yet
        std::size_t events_before = 0;
        for (std::size_t at = 0; at < whole.size(); at += piece) {
            {
                // The inner braces close the stream, so the piece has reached the file before the
                // follower polls it.
                std::ofstream o(file, std::ios::binary | std::ios::app);
                o << whole.substr(at, piece);
            }
            ASSERT_NE(f.poll(r, 0, why), rec::Follower::Got::failed) << why;
            // Never more than the whole blocks written so far.
            rec::Recording upto;
            std::string w;
            // Decoding the same prefix from scratch gives the count to expect. Prefixes that do
            // not decode by themselves are passed over. On the last round `at + piece` may run
            // past the end, where substr simply stops.
            if (rec::decode(whole.substr(0, at + piece), upto, w)) {
                EXPECT_EQ(r.count, upto.count);
            }
            // Events already handed on are never taken back, so the count can stay the same but
            // not drop.
            EXPECT_GE(r.count, events_before);
            events_before = r.count;
        }
        EXPECT_TRUE(r.complete);
        EXPECT_TRUE(f.ended());
        std::vector<rec::Event> got = r.events();
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].tag, want[i].tag) << i;
            EXPECT_EQ(got[i].a, want[i].a) << i;
            EXPECT_EQ(got[i].s, want[i].s) << i;
        }
        // The header arrives in pieces too, so its seed is compared as well as the events.
        EXPECT_EQ(r.header.seed, decoded(whole).header.seed);
    }
    fs::remove_all(dir);
}

TEST_F(WatchFollow, HoldsEventsBackByTheDelayAndRefusesWhatItCannotFollow) {
    std::string whole = fixture("tmux_level1_shop.ddrec");
    fs::path dir = "follow";
    fs::create_directories(dir);
    fs::path file = dir / "s.ddrec";
    std::ofstream(file, std::ios::binary) << whole;
    {
        // The second argument of poll() is the current time in milliseconds. The file is first
        // seen at 1000 with a delay of 5000, so its events are due at 6000: the poll at 5999 gives
        // nothing and the one at 6000 gives them all.
        rec::Follower f(file, 5000);
        rec::Recording r;
        std::string why;
        // The answer is "more" although the count stays 0, because the header is not held back by
        // the delay.
        EXPECT_EQ(f.poll(r, 1000, why), rec::Follower::Got::more);  // the header only
        EXPECT_EQ(r.count, 0u);
        EXPECT_EQ(f.poll(r, 5999, why), rec::Follower::Got::nothing);
        EXPECT_EQ(r.count, 0u);
        EXPECT_EQ(f.poll(r, 6000, why), rec::Follower::Got::more);
        EXPECT_TRUE(r.complete);
        // Cut shorter than it was: replaced under the watcher.
        std::ofstream(file, std::ios::binary) << whole.substr(0, 100);
        // The session was already complete, yet a file that shrinks is still reported as an error.
        EXPECT_EQ(f.poll(r, 7000, why), rec::Follower::Got::failed);
        EXPECT_NE(why.find("shorter"), std::string::npos) << why;
    }
    // Each case breaks the file at a different point: no recording at all, a true start followed
    // by 40 bytes of filler, and a complete session with 40 more bytes behind it. The expected
    // text is only a fragment of the reason.
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"not a recording", "hello, this is text\n", "not a recording"},
        {"a damaged block", whole.substr(0, 60) + std::string(40, '\x55'), "damaged"},
        {"bytes after the end", whole + whole.substr(8, 40), "after the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Truncating replaces the previous case's bytes. The new follower below matters too: one
        // that remembered a longer file would complain about the length instead.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        rec::Follower f(file, 0);
        rec::Recording r;
        std::string why;
        EXPECT_EQ(f.poll(r, 0, why), rec::Follower::Got::failed);
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    fs::remove_all(dir);
}

// The recorder seals a block at a held key's change, so a watcher sees it
// at once, not at the next second's tick.
TEST_F(WatchFollow, AHeldKeyChangeIsOnFileAtOnce) {
    // The script presses W 50 ms in and holds it for 500 ms, long enough for the 10 ms polling
    // below to catch it down.
    std::vector<plat::ScriptItem> items;
    plat::ScriptError err;
    ASSERT_TRUE(plat::parse_script("key W at +50 hold 500\n", items, err)) << err.why;
    std::ostringstream shown;
    plat::ScriptConsole con(std::move(items), shown);
    std::string file;
    rec::Recorder r(con, {}, [&](std::string_view b) { file.append(b); });
    r.sleep_ms(10);
    // Measured after a first sleep, so bytes written up to then do not count as the key's own.
    std::size_t before = file.size();
    bool held = false;
    // The limit of 100 rounds turns a key that never goes down into a failed assertion instead of
    // an endless loop.
    for (int i = 0; i < 100 && !held; ++i) {
        held = r.held('W');
        // No sleep follows the round that sees the key down. Time does not move on before the size
        // is checked, so a periodic tick cannot be what wrote the block.
        if (!held) r.sleep_ms(10);
    }
    ASSERT_TRUE(held);
    EXPECT_GT(file.size(), before);
    // A larger file could still leave part of the change behind; nothing pending shows that all of
    // it was handed over.
    EXPECT_EQ(r.encoder().pending(), 0u);
}

// The export: an asciicast v2 header of the game's size, then output
// events in time order ending with the session.
TEST_F(WatchReplay, TheAsciicastIsVersionTwoInTimeOrder) {
    rec::Recording r = decoded(fixture("tmux_level1_shop.ddrec"));
    std::ostringstream out;
    rec::CastResult c = rec::write_asciicast(r, game, out);
    std::istringstream in(out.str());
    std::string line;
    std::getline(in, line);
    // rfind with position 0 tests for a prefix, as the header has further fields after the height
    // that are not pinned here.
    EXPECT_EQ(line.rfind("{\"version\": 2, \"width\": 88, \"height\": 31,", 0), 0u) << line;
    // Starting below zero lets a first event at time 0 pass the order check.
    double last = -1;
    std::uint64_t n = 0;
    while (std::getline(in, line)) {
        ASSERT_EQ(line.front(), '[');
        // The text after the bracket starts with the time, and stod stops by itself at the comma.
        double t = std::stod(line.substr(1));
        EXPECT_GE(t, last);
        last = t;
        EXPECT_NE(line.find(", \"o\", \""), std::string::npos) << line;
        // No raw control byte inside the JSON text.
        for (char ch : line) EXPECT_GE(static_cast<unsigned char>(ch), 0x20) << line;
        ++n;
    }
    // The writer's own count must match the lines read after the header.
    EXPECT_EQ(n, c.events);
    EXPECT_GT(n, 30u);
    // The last event has to fall between 23.5 and 25.5 seconds, so the export covers the session
    // to its end.
    EXPECT_NEAR(last, 24.5, 1.0);
    EXPECT_EQ(rec::json_string("a\"b\\c\n\x1b"), "\"a\\\"b\\\\c\\u000a\\u001b\"");
}

}  // namespace
