// Recordings: the format read defensively, whole sessions recorded and
// replayed in-process, the secret kept out, files cut at every byte.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "account/account.h"
#include "menu/menu.h"
#include "shell/platform/crypto.h"
#include "shell/platform/gbk.h"
#include "shell/platform/script.h"
#include "shell/record/format.h"
#include "shell/record/inspect.h"
#include "shell/record/session.h"
#include "shell/record/store.h"
#include "shell/toolkit.h"
#include "support/harness.h"
#include "support/os.h"

namespace {

namespace fs = std::filesystem;

// The file of a recording holding `events` (an End is not added).
std::string file_of(const std::vector<rec::Event>& events, rec::Header h = {}) {
    std::string bytes;
    rec::Encoder enc([&](std::string_view b) { bytes.append(b); });
    enc.header(h);
    for (const rec::Event& e : events) rec::put(enc, e);
    // Events gather in the encoder until a block is sealed, so without the flush the last ones
    // would never reach `bytes`.
    enc.flush();
    return bytes;
}

// The string comes before `b` and `c`, since more events need it. ev(Tag::Fetch, 2, {}, 250)
// therefore sets a to 2, leaves s empty and sets b to 250.
rec::Event ev(rec::Tag t, std::int64_t a = 0, std::string s = {}, std::int64_t b = 0, std::int64_t c = 0) {
    rec::Event e;
    e.tag = t;
    e.a = a;
    e.b = b;
    e.c = c;
    e.s = std::move(s);
    return e;
}

TEST(RecordFormat, EveryEventComesBackAsWritten) {
    using rec::Tag;
    // The list closes with an End, which is what makes the decoded recording complete. Strings
    // holding a zero byte are built with their length, because a plain literal would stop at the
    // zero.
    std::vector<rec::Event> events = {
        ev(Tag::Key, 1200, "Ctrl+E"), ev(Tag::KeyEnd, 3), ev(Tag::Same, 1u << 30), ev(Tag::HeldFlip, 'W'),
        ev(Tag::Line, 0, "\xd5\xc5\xc8\xfd"), ev(Tag::HiddenLine, 5, {}, 9), ev(Tag::LineEnd, 0),
        ev(Tag::Steady, -7), ev(Tag::Wall, 86400), ev(Tag::Box, 800), ev(Tag::Late, 41),
        // Numbers at each byte boundary of the encoding.
        ev(Tag::Box, 127), ev(Tag::Box, 128), ev(Tag::Box, 16383), ev(Tag::Box, 16384), ev(Tag::Steady, -64),
        ev(Tag::Steady, 64),
        ev(Tag::Random, 1, std::string("\0\xff", 2)), ev(Tag::Fetch, 2, {}, 250), ev(Tag::Verdict, 1),
        ev(Tag::Window, 120, {}, 40), ev(Tag::Check, 0xdeadbeef), ev(Tag::Stop, 130, "why"),
        ev(Tag::Path, 0, "./user/a"), ev(Tag::File, 1, std::string("x\0y", 3), 0, -1), ev(Tag::Setting, 0, "Desktop"),
        ev(Tag::End, 3)};
    rec::Header h;
    h.program = "v1.2";
    h.game = "0123456789abcdef";
    h.system = "posix";
    h.start_wall = 1767225600;
    h.start_steady = -5;
    // Eight different bytes, so one lost or out of place would change the value. The negative
    // steady start above does the same for a lost sign.
    h.seed = 0x0102030405060708ull;
    h.cols = 100;
    h.rows = 30;
    h.script = true;
    rec::Recording r;
    std::string why;
    ASSERT_TRUE(rec::decode(file_of(events, h), r, why)) << why;
    EXPECT_TRUE(r.complete);
    EXPECT_EQ(r.header.program, "v1.2");
    EXPECT_EQ(r.header.game, h.game);
    EXPECT_EQ(r.header.seed, h.seed);
    EXPECT_EQ(r.header.start_steady, -5);
    EXPECT_EQ(r.header.cols, 100);
    EXPECT_TRUE(r.header.script);
    std::vector<rec::Event> got = r.events();
    // An assertion that ends the test, because the loop below indexes `got` by the size of
    // `events`.
    ASSERT_EQ(got.size(), events.size());
    EXPECT_EQ(r.count, events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(rec::tag_name(events[i].tag));
        EXPECT_EQ(got[i].tag, events[i].tag);
        EXPECT_EQ(got[i].a, events[i].a);
        EXPECT_EQ(got[i].b, events[i].b);
        EXPECT_EQ(got[i].c, events[i].c);
        EXPECT_EQ(got[i].s, events[i].s);
    }
}

// Each case spoils one thing in an otherwise well-formed file and expects the reason that belongs
// to it, so a file refused on other grounds fails the test. The bytes built by hand follow the
// layout: eight bytes of magic, then blocks made of a length, a payload and the payload's CRC-32,
// lowest byte first.
TEST(RecordFormat, RefusesWhatItCannotTrust) {
    using rec::Tag;
    std::string good = file_of({ev(Tag::Key, 0, "D"), ev(Tag::End, 0)});
    std::string flipped = good;
    // The last four bytes are the block's checksum, so size - 5 is the last payload byte and size
    // - 6 the one before it. The checksum is left as it was and no longer fits.
    flipped[flipped.size() - 6] ^= 0x40;  // inside the last block's payload
    // Skipping the eight bytes of magic leaves whole blocks with good checksums, so their place
    // after the End is what is wrong with them.
    std::string after = good + good.substr(8);
    std::string v2 = good;
    v2[9] = 3;  // the header block's format number: one newer than this build
    // Has no End, or the block added below would be refused as bytes after the end and not for its
    // tag.
    std::string unknown = file_of({ev(Tag::Key, 0, "D")});
    // An event tag no version has: rewrite the last block by hand.
    {
        // 0x7f is 127, the number the expected reason names. The length and checksum around it are
        // right, so the reader gets as far as the tag.
        std::string payload = "\x7f";
        std::string block(1, static_cast<char>(payload.size()));
        block += payload;
        std::uint32_t c = rec::crc32(payload);
        for (int i = 0; i < 4; ++i) block.push_back(static_cast<char>((c >> (8 * i)) & 0xff));
        unknown += block;
    }
    // A header block cut short inside, its checksum made to fit.
    std::string half_header = good.substr(0, 8);
    {
        std::size_t len = static_cast<unsigned char>(good[8]);
        // good[8] is the header payload's length and the payload starts at 9. Three bytes are
        // dropped from its end, and the new length and checksum fit what is left, so only reading
        // the fields can find the damage.
        std::string payload = good.substr(9, len - 3);
        half_header += static_cast<char>(payload.size());
        half_header += payload;
        std::uint32_t c = rec::crc32(payload);
        for (int i = 0; i < 4; ++i) half_header.push_back(static_cast<char>((c >> (8 * i)) & 0xff));
    }
    // A window no terminal has: its size would size the replay's screen.
    rec::Header wide, tall;
    // One past the largest size taken. Each header changes a single dimension, so the width and
    // the height are each refused on their own account.
    wide.cols = 100001;
    tall.rows = 100001;
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"empty", "", "not a recording"},
        {"a text file", "type 1\nkey D\n", "not a recording"},
        {"the magic alone", std::string(rec::MAGIC, 8), "cut short before its header"},
        {"half the magic", std::string(rec::MAGIC, 3), "cut short before its header"},
        {"a flipped bit", flipped, "checksum"},
        {"bytes after the end", after, "after the end"},
        {"an unknown event", unknown, "unknown event 127"},
        {"a huge block", std::string(rec::MAGIC, 8) + "\xff\xff\xff\x7f", "a block of"},
        {"a zero block", std::string(rec::MAGIC, 8) + std::string(1, '\0') + "xxxx", "a block of 0"},
        {"too large", std::string(rec::MAGIC, 8) + std::string(rec::MAX_FILE, 'x'), "too large"},
        {"a window too wide", file_of({}, wide), "damaged header"},
        {"a header cut short inside", half_header, "damaged header"},
        {"a window too tall", file_of({}, tall), "damaged header"},
    };
    // The format number is inside the checksummed header: fix its CRC.
    {
        // The payload is `len` bytes from index 9, so its checksum starts at 9 + len. It is
        // written over in place, after the format number was changed.
        std::size_t len = static_cast<unsigned char>(v2[8]);
        std::string payload = v2.substr(9, len);
        std::uint32_t c = rec::crc32(payload);
        for (int i = 0; i < 4; ++i) v2[9 + len + i] = static_cast<char>((c >> (8 * i)) & 0xff);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec::Recording r;
        std::string why;
        EXPECT_FALSE(rec::decode(c.bytes, r, why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        // A reason has to stay on one line.
        EXPECT_EQ(why.find('\n'), std::string::npos);
    }
    rec::Recording r;
    std::string why;
    EXPECT_FALSE(rec::decode(v2, r, why));
    // The reason names the newer format. With the old checksum left in place the file could have
    // been refused as damaged instead.
    EXPECT_NE(why.find("format 3"), std::string::npos) << why;
}

// Each pair sits on the two sides of one limit: the first event must decode and the second, one
// step further, must not. For most fields the step goes up, as from 255 to 256 for an end's
// status. A file call's operation goes down, from 1 to 0.
TEST(RecordFormat, BoundsEachFieldWhereItIsRead) {
    using rec::Tag;
    // Widened before the shift, since 1 << 32 does not fit a 32-bit int.
    const std::int64_t u32 = std::int64_t(1) << 32;
    struct Case {
        const char* name;
        rec::Event at_limit, over;
    } cases[] = {
        {"a random draw's kind", ev(Tag::Random, 1), ev(Tag::Random, 2)},
        {"a random draw's text", ev(Tag::Random, 0, std::string(1 << 16, 'x')),
         ev(Tag::Random, 0, std::string((1 << 16) + 1, 'x'))},
        {"a window's width", ev(Tag::Window, 100000, {}, 1), ev(Tag::Window, 100001, {}, 1)},
        {"a window's height", ev(Tag::Window, 1, {}, 100000), ev(Tag::Window, 1, {}, 100001)},
        {"a file call's path number", ev(Tag::File, 1, "p", u32), ev(Tag::File, 1, "p", u32 + 1)},
        {"a file call with no operation", ev(Tag::File, 1, "p"), ev(Tag::File, 0, "p")},
        {"an end's status", ev(Tag::End, 255), ev(Tag::End, 256)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec::Recording r;
        std::string why;
        // Apart from the status case these files hold no End. A recording without one still
        // decodes, so the bounded field alone decides the result.
        EXPECT_TRUE(rec::decode(file_of({c.at_limit}), r, why)) << why;
        EXPECT_FALSE(rec::decode(file_of({c.over}), r, why));
        EXPECT_NE(why.find("a damaged"), std::string::npos) << why;
    }
}

// A Key's number is the milliseconds that passed, and the length is cut down to whole seconds:
// 59999 gives 59 s, and 3661000 gives 1 h 1 min 1 s. Clock steps that add up to less than zero are
// shown as 0 s.
TEST(RecordFormat, InspectTellsWhatASessionHeld) {
    using rec::Tag;
    // In the "files" case a File event's `b` counts the Path events from 0, so 2 is ./settings,
    // and 3, which no Path event names, is shown as "?". Four reads touch three paths, hence
    // "Files read: 3". The folder .tmp under ./user is not counted as an account.
    const int read = static_cast<int>(rec::FileOp::Read), write = static_cast<int>(rec::FileOp::Write);
    struct Case {
        const char* name;
        std::vector<rec::Event> events;
        std::vector<std::string> wanted;
    } cases[] = {
        {"a minute", {ev(Tag::Key, 60000)}, {"Length: about 1 min 0 s;", "Keys: 1 keystroke;"}},
        {"just under a minute", {ev(Tag::Key, 59999), ev(Tag::Key, 0)}, {"Length: about 59 s;", "Keys: 2 keystrokes;"}},
        {"an hour", {ev(Tag::Key, 3600000)}, {"Length: about 1 h 0 min 0 s;"}},
        {"an hour, a minute and a second", {ev(Tag::Key, 3661000)}, {"Length: about 1 h 1 min 1 s;"}},
        {"clocks that ran back", {ev(Tag::Steady, -5000), ev(Tag::Wall, -5)}, {"Length: about 0 s;"}},
        {"files",
         {ev(Tag::Path, 0, "./user/amy/info"), ev(Tag::Path, 0, "./user/.tmp/x"), ev(Tag::Path, 0, "./settings"),
          ev(Tag::File, read, "hello", 0, 1), ev(Tag::File, read, {}, 0, 3), ev(Tag::File, read, "gone", 2, 2),
          ev(Tag::File, read, "x", 3, 1), ev(Tag::File, write, {}, 0, 1)},
         {"Accounts seen: 1\n  amy\n", "  ./user/amy/info: 5 bytes, read 2 times\n", "  ./settings: missing\n",
          "  ?: 1 byte\n", "Files read: 3 ", "Other file calls (answers only, no content): 1\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rec::Recording r;
        std::string why;
        ASSERT_TRUE(rec::decode(file_of(c.events), r, why)) << why;
        std::string out = rec::inspect(r);
        for (const std::string& w : c.wanted) EXPECT_NE(out.find(w), std::string::npos) << w << " in\n" << out;
    }
}

// ---- whole sessions, in-process -------------------------------------------------

struct Recorded {
    // What the recording's file would hold. `run` keeps the status and the screens of the same
    // session, for a replay to be compared with.
    std::string bytes;
    test::Run run;
};

// Shared by the live session and the replay, so both run the same code and differ only in the
// console they pass. The console stays set after a return or a throw, so callers clear it.
void game(plat::Console& c) {
    dd::set_console(&c);
    dd::run_game();
}

// Plays the whole game with `script` in the test's folder, recording it.
Recorded record_game(std::string_view script) {
    std::vector<plat::ScriptItem> items;
    plat::ScriptError err;
    EXPECT_TRUE(plat::parse_script(script, items, err)) << err.why;
    std::ostringstream os;
    plat::ScriptConsole con(std::move(items), os);
    Recorded out;
    rec::Header h;
    h.program = DOUDING_VERSION;
    h.script = true;
    // Sessions follow one another in a single process, so each starts from a reset. replay_game
    // does the same with the seed from the recording's header.
    dd::reset_state(0);
    // The game has to be played on session.console(), not on `con`, for its input and answers to
    // be recorded. The last argument tells the session which paths are password files.
    rec::RecordingSession session(con, h, [&](std::string_view b) { out.bytes.append(b); },
                                  [](const std::string& p) { return dd::is_password_file(p); });
    // Both exceptions are ordinary ends of a session. A Stop brings the status with it, while
    // InputEnded leaves it as it was, and either way the finish calls below still run.
    try {
        game(session.console());
    } catch (const plat::Stop& s) {
        out.run.status = s.status;
    } catch (const plat::InputEnded&) {
    }
    session.finish(out.run.status);
    con.finish(out.run.status);
    // Read after con.finish, so that the transcript includes the closing line.
    out.run.transcript = os.str();
    // The global console points to an object that is gone once this function returns, so it is
    // cleared first.
    dd::set_console(nullptr);
    return out;
}

// When `refused` is set the bytes did not decode: `why` holds the reason, and `end` and
// `transcript` were never filled in.
struct Replayed {
    bool refused = false;
    std::string why;
    rec::Outcome end;
    std::string transcript;
};

// Replays `bytes` headless, in a folder with nothing in it.
Replayed replay_game(std::string_view bytes, bool stop_at_difference = false) {
    Replayed out;
    rec::Recording r;
    if (!rec::decode(bytes, r, out.why)) {
        out.refused = true;
        return out;
    }
    fs::path here = fs::current_path();
    fs::path empty = here / "empty";
    fs::create_directories(empty);
    // The game's relative paths now lead to an empty folder, without even the strings that SetUp
    // copied. Whatever the game reads has to come from the recording.
    fs::current_path(empty);
    dd::reset_state(r.header.seed);
    dd::reset_input();
    std::ostringstream os;
    // The script is made from the recording and not taken from the first session, so this
    // transcript rests on the bytes alone.
    plat::ScriptConsole shown(rec::transcript_items(r), os);
    rec::ReplayOptions o;
    o.stop_at_difference = stop_at_difference;
    out.end = rec::replay(r, shown, o, game);
    shown.finish(out.end.status);
    out.transcript = os.str();
    dd::set_console(nullptr);
    EXPECT_TRUE(fs::is_empty(empty)) << "the replay wrote a file";
    // Go back before removing the folder, so that the process is not left in one that no longer
    // exists.
    fs::current_path(here);
    fs::remove_all(empty);
    return out;
}

// Registers 张三 with a known password, logs in, saves: the session of the
// secret test.
constexpr const char* REGISTER_AND_LOGIN =
    "type 2\ntype 张三\ntype 豆丁的口令\nkey none\n"
    "type 1\ntype 张三\ntype 豆丁的口令\ntype 0\nkey none\nkey 0\n";
// Must stay the same as the password typed in REGISTER_AND_LOGIN. If only one of them changed, the
// secret test would search for a text nobody typed and pass without proving anything.
constexpr const char* PASSWORD = "豆丁的口令";

class RecordSession : public test::GameTest {
protected:
    // The base class goes first, because the copy below is made to a relative path and lands in
    // whatever folder is current. The low PBKDF2 count keeps registering and logging in quick, as
    // the cost grows with the count.
    void SetUp() override {
        GameTest::SetUp();
        env_.set("DOUDING_PBKDF2_ITERATIONS", "1000");
        env_.set("DOUDING_DESKTOP", std::nullopt);
        fs::copy(fs::path(DOUDING_SOURCE_DIR) / "strings", "strings", fs::copy_options::recursive);
    }
    struct Env {
        std::vector<std::pair<std::string, std::optional<std::string>>> saved;
        void set(const std::string& n, const std::optional<std::string>& v) {
            const char* old = std::getenv(n.c_str());
            // Copied before set_env runs, since changing the environment may invalidate the
            // pointer getenv returned.
            saved.emplace_back(n, old ? std::optional<std::string>(old) : std::nullopt);
            test::os::set_env(n, v);
        }
        ~Env() {
            // Undone newest first, so a variable set twice ends with its first value. DOUDING_SITE
            // set to port 9 and then to port 1 goes back to port 9 first and then to what it was
            // before the test.
            for (auto it = saved.rbegin(); it != saved.rend(); ++it) test::os::set_env(it->first, it->second);
        }
    } env_;
};

std::string hex(std::string_view s, bool upper) {
    const char* d = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string h;
    // Taken as unsigned char, or a byte from 0x80 up could be negative and index outside the
    // digits.
    for (unsigned char c : s) {
        h += d[c >> 4];
        h += d[c & 15];
    }
    return h;
}

// Expects valid UTF-8 with code points below 0x10000, which take one unit each. For 豆, bytes e8 b1
// 86, n is 3 and the mask 0x0f leaves 8; adding six bits twice gives 0x231 and then 0x8c46. That
// is written as 8c 46 when `big` is set and as 46 8c when not.
std::string utf16(std::string_view utf8, bool big) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        std::uint32_t cp;
        int n = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        cp = n == 1 ? c : c & (0xff >> (n + 1));
        for (int k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3f);
        i += n;
        char hi = static_cast<char>(cp >> 8), lo = static_cast<char>(cp & 0xff);
        out += big ? std::string{hi, lo} : std::string{lo, hi};
    }
    return out;
}

std::string b64(std::string_view s) {
    return plat::base64(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

// Searches the raw bytes of the recording for the password and its stored record in each form they
// might have been written in, then replays the same bytes to show that nothing the game needs was
// lost by leaving them out.
TEST_F(RecordSession, HoldsNeitherThePasswordNorItsRecord) {
    Recorded rec = record_game(REGISTER_AND_LOGIN);
    // The login must have succeeded. Otherwise the password may never have been checked, and not
    // finding it would mean little.
    ASSERT_NE(rec.run.transcript.find("玩家数据读取成功"), std::string::npos) << rec.run.transcript;
    std::string record = test::slurp(plat::utf8_path("user/张三/password/password.bqz"));
    ASSERT_EQ(record.rfind("pbkdf2_sha256$", 0), 0u) << record;
    // The hash is the part after the last '$'. It is searched for by itself too, in case it was
    // written apart from the rest.
    std::string hash = record.substr(record.rfind('$') + 1);
    std::string gbk = test::gbk(PASSWORD);
    std::vector<std::pair<std::string, std::string>> needles;
    for (auto [name, text] : {std::pair<std::string, std::string>{"UTF-8", PASSWORD}, {"GBK", gbk}}) {
        needles.push_back({name, text});
        needles.push_back({name + " hex", hex(text, false)});
        needles.push_back({name + " HEX", hex(text, true)});
        needles.push_back({name + " base64", b64(text)});
        // Base64 of the text at any alignment within a longer run.
        needles.push_back({name + " base64+1", b64("a" + text).substr(4)});
        // Base64 turns three bytes into four characters. With two bytes in front, the first group
        // holds "ab" and the text's first byte, so its four characters are cut off and the needle
        // starts at the second byte.
        needles.push_back({name + " base64+2", b64("ab" + text).substr(4)});
    }
    needles.push_back({"UTF-16LE", utf16(PASSWORD, false)});
    needles.push_back({"UTF-16BE", utf16(PASSWORD, true)});
    needles.push_back({"the record", record});
    needles.push_back({"the record's hash", hash});
    needles.push_back({"the record hex", hex(record, false)});
    needles.push_back({"the record base64", b64(record)});
    for (auto& [name, needle] : needles) {
        // Base64 runs drop their last, padded quantum: it depends on what follows.
        std::string n = name.find("base64") != std::string::npos ? needle.substr(0, needle.size() - 4) : needle;
        EXPECT_EQ(rec.bytes.find(n), std::string::npos) << name << " is in the recording";
    }
    // And yet the session replays, the verdict standing for the check.
    Replayed again = replay_game(rec.bytes, true);
    EXPECT_EQ(again.end.how, rec::Outcome::Ended) << rec::describe(again.end);
    EXPECT_EQ(again.transcript, rec.run.transcript);
}

// The second login types another password, so this covers the verdict that says no. The transcript
// is checked first to be sure the login really was refused.
TEST_F(RecordSession, AWrongPasswordReplaysAsWrong) {
    Recorded rec = record_game("type 2\ntype 张三\ntype 豆丁的口令\nkey none\ntype 1\ntype 张三\ntype 别的\ntype 0\nkey none\n");
    ASSERT_NE(rec.run.transcript.find("登录失败：密码错误"), std::string::npos);
    Replayed again = replay_game(rec.bytes, true);
    EXPECT_EQ(again.end.how, rec::Outcome::Ended) << rec::describe(again.end);
    EXPECT_EQ(again.transcript, rec.run.transcript);
}

TEST_F(RecordSession, TheUpdateFetchReplaysFromItsResult) {
    // Nothing listens there: the fetch fails at once, and the game reads
    // the empty answer file it left.
    env_.set("DOUDING_SITE", "http://127.0.0.1:9");
    Recorded rec = record_game("type 2\ntype 张三\ntype 口令\nkey none\ntype 1\ntype 张三\ntype 口令\ntype 1\nkey none\n");
    // Makes sure the session got as far as loading. A replay of a session that never fetched would
    // prove nothing about fetches.
    ASSERT_NE(rec.run.transcript.find("资源加载中"), std::string::npos) << rec.run.transcript;
    rec::Recording r;
    std::string why;
    ASSERT_TRUE(rec::decode(rec.bytes, r, why)) << why;
    std::vector<rec::Event> all = r.events();
    // Exactly one fetch result is in the recording, and the replay below has to make do with it.
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](const rec::Event& e) { return e.tag == rec::Tag::Fetch; }), 1);
    // Replayed elsewhere, with the site changed: nothing is fetched.
    env_.set("DOUDING_SITE", "http://127.0.0.1:1");
    Replayed again = replay_game(rec.bytes, true);
    EXPECT_EQ(again.end.how, rec::Outcome::Ended) << rec::describe(again.end);
    EXPECT_EQ(again.transcript, rec.run.transcript);
}

TEST_F(RecordSession, AChangedGameIsCaughtWhereItFirstDiffers) {
    Recorded rec = record_game("type 2\ntype 张三\ntype 口令\nkey none\ntype 9\n");
    rec::Recording r;
    std::string why;
    ASSERT_TRUE(rec::decode(rec.bytes, r, why)) << why;
    // The same answers, but one screen checksum off: as if a text changed.
    std::vector<rec::Event> events = r.events();
    std::size_t at = 0;
    for (std::size_t i = 0; i < events.size(); ++i)
        if (events[i].tag == rec::Tag::Check) at = i;
    // Fails when no Check was found after the first event. The loop below has no bound of its own
    // and relies on there being one.
    ASSERT_GT(at, 0u);
    std::size_t first = 0;
    while (events[first].tag != rec::Tag::Check) ++first;
    // Flips the lowest bit of the first screen checksum. Doing it again further down restores the
    // value, so the second replay has only the missing event wrong with it.
    events[first].a ^= 1;
    // The changed events are encoded anew with matching block checksums, so the file decodes and
    // it is the replay that has to notice.
    Replayed again = replay_game(file_of(events, r.header), true);
    EXPECT_EQ(again.end.how, rec::Outcome::Differs);
    // Inputs are counted from one, so the event at index `first` is reported as first + 1.
    EXPECT_EQ(again.end.input, first + 1);
    EXPECT_NE(again.end.why.find("screen"), std::string::npos);
    // Answers the game does not ask for: out of step, said where.
    events.erase(events.begin() + static_cast<long>(first) + 1);
    events[first].a ^= 1;
    Replayed out = replay_game(file_of(events, r.header), true);
    EXPECT_EQ(out.end.how, rec::Outcome::Differs) << rec::describe(out.end);
    // The event after the first Check was removed, so everything up to that Check still fits and
    // the difference can only come later.
    EXPECT_GT(out.end.input, first);
}

TEST_F(RecordSession, CutAtEveryByteReplaysUpToTheCutOrIsRefused) {
    Recorded rec = record_game("type 2\ntype 张三\ntype 口令\nkey none\ntype 1\ntype 张三\ntype 口令\ntype 0\nkey none\nkey 0\n");
    // What a replay shows, without the closing line.
    auto body = [](const std::string& t) { return t.substr(0, t.rfind("[[exit")); };
    std::string whole = body(rec.run.transcript);
    int refused = 0, cut = 0;
    // Runs from no bytes at all to one byte short of the whole file. The full recording is
    // replayed after the loop.
    for (std::size_t n = 0; n < rec.bytes.size(); ++n) {
        SCOPED_TRACE("cut at " + std::to_string(n));
        dd::reset_state(0);
        Replayed r = replay_game(std::string_view(rec.bytes).substr(0, n));
        if (r.refused) {
            ++refused;
            EXPECT_FALSE(r.why.empty());
            continue;
        }
        ++cut;
        // Even a cut that falls between two blocks, leaving only whole ones, has to be told as
        // Cut, because the End is missing.
        ASSERT_EQ(r.end.how, rec::Outcome::Cut) << rec::describe(r.end);
        std::string shown = body(r.transcript);
        // The closing line starts a line of its own.
        if (!shown.empty() && shown.back() == '\n') shown.pop_back();
        // What was shown must be the start of the whole session's screens: it may stop early, but
        // it must not differ or run longer.
        ASSERT_EQ(whole.compare(0, shown.size(), shown), 0) << shown;
    }
    // Both outcomes must have come up, or one branch of the loop would have gone untested without
    // a sign.
    EXPECT_GT(refused, 0);
    EXPECT_GT(cut, 0);
    Replayed all = replay_game(rec.bytes, true);
    EXPECT_EQ(all.end.how, rec::Outcome::Ended);
    EXPECT_EQ(all.transcript, rec.run.transcript);
}

}  // namespace
