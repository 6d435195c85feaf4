// The terminal key parser, fed recorded sessions and hand-made byte
// sequences: which keys are held when, and which keystrokes queue up.
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/platform/term/decoder.h"
#include "shell/platform/term/keyboard.h"
#include "shell/platform/term/line_edit.h"
#include "shell/platform/term/width.h"

using namespace plat::keys;

// The key parser's fuzz entry (fuzz/keyparse_fuzz.cpp), linked in.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

struct Chunk {
    std::int64_t t;
    std::string bytes;
};

// Each line holds a decimal time and then the bytes in hex, so "120 1b 5b 41" becomes one chunk at
// 120 with three bytes. Blank lines and lines starting with '#' are skipped. A file that cannot be
// opened fails the test here but still returns an empty list.
std::vector<Chunk> load_fixture(const std::string& name) {
    std::ifstream in(std::string(DOUDING_SOURCE_DIR) + "/tests/fixtures/" + name);
    EXPECT_TRUE(in) << name;
    std::vector<Chunk> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream ls(line);
        Chunk c;
        ls >> c.t;
        std::string hex;
        while (ls >> hex) c.bytes += static_cast<char>(std::stoi(hex, nullptr, 16));
        out.push_back(c);
    }
    return out;
}

// The keys held at `now`, as a string: '^' for Ctrl, then digits and letters.
std::string held_set(const KeyParser& p, std::int64_t now) {
    // 17 is the virtual key code of Ctrl; digits and letters have codes equal to their ASCII
    // values, so a code can be appended as a character. The fixed order makes D and S read "DS"
    // whichever went down first.
    std::string s;
    if (p.held(17, now)) s += '^';
    for (int vk = '0'; vk <= '9'; ++vk)
        if (p.held(vk, now)) s += static_cast<char>(vk);
    for (int vk = 'A'; vk <= 'Z'; ++vk)
        if (p.held(vk, now)) s += static_cast<char>(vk);
    return s;
}

struct Probe {
    const char* gesture;
    std::int64_t at;
    const char* held;  // '^' Ctrl
    // Replay takes nothing from the queue, so this counts the keystrokes since the start of the
    // recording, not those since the last probe.
    std::size_t queued;
    bool interrupted;
};

// Replays the fixture up to each probe's time and checks the state there.
void replay(const std::string& fixture, bool protocol, const std::vector<Probe>& probes) {
    auto chunks = load_fixture(fixture);
    ASSERT_FALSE(chunks.empty());
    KeyParser p(100);
    p.keyboard().set_protocol(protocol);
    std::size_t next = 0;
    bool interrupted = false;
    for (const Probe& pr : probes) {
        // Chunks are fed forward only, and one arriving exactly at the probe's time is included,
        // so probes must be listed in ascending time.
        while (next < chunks.size() && chunks[next].t <= pr.at) {
            p.add(chunks[next].bytes, chunks[next].t);
            ++next;
        }
        p.timeout(pr.at);
        // An interrupt once seen is kept for the later probes, which is why the tables say true in
        // each row from Ctrl+C on.
        interrupted = p.keyboard().take_interrupt() || interrupted;
        SCOPED_TRACE(std::string(pr.gesture) + " at " + std::to_string(pr.at));
        EXPECT_EQ(held_set(p, pr.at), pr.held);
        EXPECT_EQ(p.keyboard().queued(), pr.queued);
        EXPECT_EQ(interrupted, pr.interrupted);
    }
}

// Feeds everything as one read at time 0. The timeout at 1000 then settles what is still pending,
// such as a lone escape, before the count.
std::size_t keystrokes(std::string_view bytes, bool protocol = false) {
    KeyParser p;
    p.keyboard().set_protocol(protocol);
    p.add(bytes, 0);
    p.timeout(1000);
    return p.keyboard().queued();
}

}  // namespace

// Releases are reported, so the held set is exact: W is held at 500, before any repeat, and gone
// at 1100. Repeats queue too, taking the count from 1 to 10. Ctrl+C raises the interrupt instead
// of queueing, so the count stays at 15.
TEST(KeyFixture, KittyHoldsExactlyFromPressToRelease) {
    replay("keys-kitty.txt", true,
           {
               {"W down, before auto-repeat", 500, "W", 1, false},
               {"W auto-repeating", 1000, "W", 10, false},
               {"W released", 1100, "", 10, false},
               {"Ctrl+Z", 1300, "^Z", 11, false},
               {"Z up, Ctrl still down", 1380, "^", 11, false},
               {"Ctrl up", 1450, "", 11, false},
               {"Ctrl+E", 1600, "^E", 12, false},
               {"digit 4", 1782, "4", 13, false},
               {"Shift+D counts as D", 1909, "D", 14, false},
               {"Enter", 2035, "", 15, false},
               {"Ctrl+C", 2160, "^C", 15, true},
               {"D and S together", 2400, "DS", 17, true},
               {"D up, S still down", 2500, "S", 17, true},
               {"Ctrl+D", 2700, "^D", 18, true},
               {"Ctrl released before D", 2780, "D", 18, true},
               {"all up", 2900, "", 18, true},
           });
}

// Without release reports a press counts for 100 ms, so W is lost at 400 though the key is still
// down, and is held again once repeats arrive. Ctrl is known only from its chord, so unlike the
// kitty run no row shows it alone.
TEST(KeyFixture, LegacyHoldsForAWindowAndThroughAutoRepeat) {
    replay("keys-xterm.txt", false,
           {
               {"W pressed", 50, "W", 1, false},
               {"W down, before auto-repeat: unknowable", 400, "", 1, false},
               {"W auto-repeating", 1000, "W", 10, false},
               {"repeats keep W beyond the plain window", 1090, "W", 10, false},
               {"repeats stopped", 1150, "", 10, false},
               {"Ctrl+Z", 1300, "^Z", 11, false},
               {"window over", 1400, "", 11, false},
               {"Ctrl+E", 1550, "^E", 12, false},
               {"digit 4", 1800, "4", 13, false},
               {"Shift+D counts as D", 1930, "D", 14, false},
               {"Enter", 2050, "", 15, false},
               {"Ctrl+C", 2180, "^C", 15, true},
               {"D and S together", 2380, "DS", 17, true},
               {"Ctrl+D", 2700, "^D", 18, true},
               {"all up", 2900, "", 18, true},
           });
}

// The protocol sends modifiers as a bit sum plus one: 197 is 1 + 4 for Ctrl + 64 for caps lock +
// 128 for num lock, and must act like 5.
TEST(KeyParse, LockBitsAreMaskedOff) {
    struct Case {
        const char* bytes;
        const char* held;
        std::size_t queued;
        bool interrupted;
    } cases[] = {
        {"\x1b[119;65u", "W", 1, false},   // caps lock
        {"\x1b[101;197u", "^E", 1, false}, // Ctrl with caps and num lock
        {"\x1b[99;133u", "^C", 0, true},   // Ctrl+C with num lock
        {"\x1b[100;66u", "D", 1, false},   // Shift with caps lock
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes + 1);
        KeyParser p;
        p.keyboard().set_protocol(true);
        p.add(c.bytes, 0);
        EXPECT_EQ(held_set(p, 5000), c.held);  // exact: no window
        EXPECT_EQ(p.keyboard().queued(), c.queued);
        EXPECT_EQ(p.keyboard().take_interrupt(), c.interrupted);
    }
}

// In protocol mode no window ends a hold, so a key whose release went to another window would stay
// held for good if the focus-out report, ESC [ O, did not clear it.
TEST(KeyParse, FocusLossForgetsHeldKeys) {
    KeyParser p;
    p.keyboard().set_protocol(true);
    p.add("\x1b[57442u\x1b[119;5u", 0);
    EXPECT_EQ(held_set(p, 10), "^W");
    p.add("\x1b[O", 20);
    EXPECT_EQ(held_set(p, 20), "");
    // Releases that arrive after focus returns change nothing.
    p.add("\x1b[I\x1b[119;5:3u\x1b[57442;5:3u", 30);
    EXPECT_EQ(held_set(p, 30), "");
    EXPECT_EQ(p.keyboard().queued(), 1u);

    KeyParser legacy;
    legacy.add("w", 0);
    legacy.add("\x1b[O", 10);
    EXPECT_EQ(held_set(legacy, 10), "");
}

TEST(KeyParse, CtrlSeenOnlyAsAModifierCountsAsHeld) {
    // Ctrl went down while the window had no focus: only the chord shows it.
    KeyParser p;
    p.keyboard().set_protocol(true);
    p.add("\x1b[101;5u", 0);
    EXPECT_EQ(held_set(p, 10), "^E");
    p.add("\x1b[101;5:3u", 20);
    EXPECT_EQ(held_set(p, 20), "^");
    // Ctrl's own release still carries modifier 5, which is 1 + 4 for Ctrl; it has to end the hold
    // and not be taken as fresh proof that Ctrl is down.
    p.add("\x1b[57442;5:3u", 30);
    EXPECT_EQ(held_set(p, 30), "");
}

// The protocol reports modifiers as keys with their own codes. If they queued, one Ctrl+E would
// count as two keystrokes. The number after the colon is the event type: a repeat (2) queues, a
// release (3) does not.
TEST(KeyParse, ModifierAloneIsNoKeystroke) {
    EXPECT_EQ(keystrokes("\x1b[57441u\x1b[57442u\x1b[57443u\x1b[57358u", true), 0u);
    EXPECT_EQ(keystrokes("\x1b[57441;2:3u\x1b[57442;5:3u", true), 0u);
    EXPECT_EQ(keystrokes("\x1b[119;1:3u", true), 0u);  // a release
    EXPECT_EQ(keystrokes("\x1b[119;1:2u", true), 1u);  // a repeat
}

// 57454 is a modifier and 57455, one higher, is not, so a bound that is off by one shows here.
// Keypad Enter must arrive as ENTER, or a comparison with ENTER would miss it.
TEST(KeyParse, KittyFunctionalKeysByTheirRole) {
    struct Case {
        const char* bytes;
        std::size_t events;
        std::uint32_t code;  // of the first event
        bool modifier;
    } cases[] = {
        {"\x1b[57414u", 1, ENTER, false},       // keypad Enter is Enter
        {"\x1b[57414;5u", 1, ENTER, false},     // also with Ctrl held
        {"\x1b[57360u", 1, 57360, true},        // Num Lock
        {"\x1b[57454u", 1, 57454, true},        // ISO level 5 shift, the last modifier
        {"\x1b[57455u", 1, 57455, false},       // past the modifiers: a key the game never names
        {"\x1b[57357u", 1, 57357, false},       // before the locks
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        Decoder d;
        std::vector<Event> evs;
        d.add(c.bytes, 0, evs);
        ASSERT_EQ(evs.size(), c.events);
        EXPECT_EQ(evs[0].code, c.code);
        EXPECT_EQ(is_modifier(evs[0].code), c.modifier);
    }
}

// The window includes its start and excludes its end: with a hold of 100, a key that came at 0 is
// held at 99 and not at 100. The byte is a lowercase 'a', but the key is asked for as 'A'.
TEST(KeyParse, LegacyHoldWindowExpires) {
    struct Case {
        long hold;
        std::int64_t at;
        bool held;
    } cases[] = {{100, 0, true}, {100, 99, true}, {100, 100, false}, {250, 200, true}, {250, 250, false}};
    for (const Case& c : cases) {
        KeyParser p(c.hold);
        p.add("a", 0);
        EXPECT_EQ(p.held('A', c.at), c.held) << "hold " << c.hold << " at " << c.at;
    }
}

TEST(KeyParse, AutoRepeatKeepsAKeyHeldButTypingDoesNot) {
    // A key arriving again within 125 ms is auto-repeat: held for three
    // intervals after the last arrival. Slower is typing: the plain 100 ms.
    struct Case {
        const char* name;
        std::vector<std::int64_t> arrivals;
        std::int64_t last_held;  // held up to here, not 1 ms later
    } cases[] = {
        {"auto-repeat", {0, 500, 540, 580}, 699},
        {"tapped twice", {0, 300}, 399},
        {"repeats at the gap bound", {0, 125}, 499},
        {"just slower than repeats", {0, 126}, 225},
    };
    // Arrivals 540 and 580 are 40 apart, so that hold ends at 580 + 3 * 40 = 700 and 699 is its
    // last millisecond. A gap of 125 gives 125 + 375 = 500, while 126 is typing and gives 126 +
    // 100 = 226.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyParser p;
        for (std::int64_t t : c.arrivals) p.add("w", t);
        EXPECT_TRUE(p.held('W', c.last_held));
        EXPECT_FALSE(p.held('W', c.last_held + 1));
    }

    // Repeats that were read together (the game was busy) are no longer than a press.
    KeyParser burst;
    burst.add("wwww", 0);
    EXPECT_FALSE(burst.held('W', 100));

    // tmux with extended keys sends escape-coded keys but no releases.
    KeyParser ext;
    ext.add("\x1b[101;5u", 0);
    EXPECT_EQ(held_set(ext, 50), "^E");
    EXPECT_EQ(held_set(ext, 150), "");
}

// Adding 64 to a control byte gives its letter: 5 + 64 = 69 is 'E'. Enter, Tab and Backspace are
// keys of their own, so 0x09 is not Ctrl+I. Byte 0 gives Ctrl with no letter.
TEST(KeyParse, ControlBytesAreCtrlChords) {
    struct Case {
        char byte;
        const char* held;
    } cases[] = {
        {0x05, "^E"}, {0x1a, "^Z"}, {0x17, "^W"}, {0x01, "^A"}, {0x13, "^S"}, {0x04, "^D"},
        {0x0d, ""},   {0x0a, ""},   {0x09, ""},   {0x7f, ""},   {0x08, ""},   {0x00, "^"},
    };
    for (const Case& c : cases) {
        KeyParser p;
        p.add(std::string(1, c.byte), 0);
        EXPECT_EQ(held_set(p, 10), c.held) << "byte " << int(c.byte);
        EXPECT_EQ(p.keyboard().queued(), 1u) << "byte " << int(c.byte);
    }
    KeyParser p;
    p.add("\x03", 0);
    EXPECT_TRUE(p.keyboard().take_interrupt());
    EXPECT_EQ(p.keyboard().queued(), 0u);
}

// The parameters and final byte of a sequence must not reach the queue as keystrokes. In the
// overlong case the 200 digits and the A are swallowed, and only the w after them counts.
TEST(KeyParse, EscapeSequencesDoNotTurnIntoLetters) {
    struct Case {
        std::vector<std::string> reads;
        std::size_t keystrokes;
        const char* held;
    } cases[] = {
        {{"\x1b[A"}, 1, ""},                // arrow
        {{"\x1b[", "A"}, 1, ""},            // cut across reads
        {{"\x1bOP"}, 1, ""},                // F1
        {{"\x1b[1;5C"}, 1, "^"},            // Ctrl+Right: Ctrl, no letter
        {{"\x1b[15~\x1b[3~"}, 2, ""},       // F5, Delete
        {{"\x1b[Z"}, 1, ""},                // Shift+Tab
        {{"\x1b[200~"}, 0, ""},             // paste bracket
        {{"\x1b]11;rgb:0000/0000/0000\x07"}, 0, ""},  // colour answer
        {{"\x1bP>|xterm\x1b\\"}, 0, ""},    // version answer
        {{"\x1b[?62;c\x1b[?0u\x1b[?2026;2$y"}, 0, ""},
        {{"\x1b[I\x1b[O"}, 0, ""},          // focus
        {{"\x1bw"}, 1, "W"},                // Alt+W is W
        {{"\x1b[27;5;100~"}, 1, "^D"},      // modifyOtherKeys
        {{"\x1b[1;5"}, 0, ""},              // cut and never finished
        {{"\x1b[" + std::string(200, '1') + "A" + "w"}, 1, "W"},  // overlong
    };
    for (const Case& c : cases) {
        KeyParser p;
        std::string name;
        for (const auto& r : c.reads) {
            p.add(r, 0);
            name += r;
        }
        // 60 is past the 50 ms that a lone escape waits, yet inside the 100 ms hold window, so a
        // letter that did arrive is still held when checked.
        p.timeout(60);
        SCOPED_TRACE(name.substr(1, 40));
        EXPECT_EQ(p.keyboard().queued(), c.keystrokes);
        EXPECT_EQ(held_set(p, 60), c.held);
    }
}

// An escape byte is either the Escape key or the start of a sequence, and only time tells them
// apart: it is held back at 49 and becomes a key at 50.
TEST(KeyParse, LoneEscapeIsAKeyOnceItsTimeIsUp) {
    KeyParser p;
    p.add("\x1b", 0);
    ASSERT_TRUE(p.deadline().has_value());
    EXPECT_EQ(*p.deadline(), 50);
    p.timeout(49);
    EXPECT_EQ(p.keyboard().queued(), 0u);
    p.timeout(50);
    ASSERT_EQ(p.keyboard().queued(), 1u);
    EXPECT_EQ(p.keyboard().take()->code, ESC);
    EXPECT_FALSE(p.deadline().has_value());

    KeyParser kitty;
    kitty.keyboard().set_protocol(true);
    // Escape arrives here as a complete sequence, so it is a key at once and needs no timeout
    // call.
    kitty.add("\x1b[27u", 0);
    EXPECT_EQ(kitty.keyboard().take()->code, ESC);
}

TEST(KeyParse, MultiByteCharacterIsOneKeystrokeEvenWhenCut) {
    KeyParser p;
    p.add("\xe4\xbd", 0);
    EXPECT_EQ(p.keyboard().queued(), 0u);
    p.add("\xa0w", 10);
    ASSERT_EQ(p.keyboard().queued(), 2u);
    // The three bytes carry the bits 4, 0x3d and 0x20, which make 0x4000 + 0xf40 + 0x20 = 0x4f60.
    EXPECT_EQ(p.keyboard().take()->code, 0x4f60u);
    EXPECT_EQ(held_set(p, 10), "W");

    struct Case {
        const char* bytes;
        Charset cs;
        std::size_t keystrokes;
    } cases[] = {
        {"\xe4\xbd", Charset::Utf8, 1},         // cut, rest never came
        {"\xe4\xbd" "a", Charset::Utf8, 2},     // cut by an ASCII byte: not swallowed
        {"\xff\xfe", Charset::Utf8, 2},         // not UTF-8 at all
        {"\xf0\x9f\x98\x80", Charset::Utf8, 1}, // 4 bytes
        {"\xc4\xe3\xba\xc3", Charset::Gbk, 2},  // two GBK characters
        {"\x81\x30\x81\x30", Charset::Gbk, 1},  // one GB18030 four-byte character
    };
    // A cut character counts as one keystroke, and the ASCII byte that cut it as a second. The
    // charset decides the grouping: four bytes are two characters in one GBK row and a single
    // character in the other.
    for (const Case& c : cases) {
        KeyParser q(100, c.cs);
        q.add(c.bytes, 0);
        q.timeout(100);
        EXPECT_EQ(q.keyboard().queued(), c.keystrokes) << c.bytes;
    }
}

TEST(KeyParse, TerminalAnswersAreRecorded) {
    KeyParser kitty;
    kitty.add("\x1b[?2026;2$y\x1b[?1u\x1b[?62;c", 0);
    EXPECT_EQ(kitty.keyboard().kitty_flags(), 1);
    EXPECT_TRUE(kitty.keyboard().attrs_seen());
    EXPECT_EQ(kitty.keyboard().mode_state(2026), 2);

    KeyParser xterm;
    xterm.add("\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", 0);
    // Empty means that no answer came, which differs from ESC [ ? 0 u, an answer with no flags
    // set.
    EXPECT_FALSE(xterm.keyboard().kitty_flags().has_value());
    EXPECT_TRUE(xterm.keyboard().attrs_seen());
    EXPECT_FALSE(xterm.keyboard().mode_state(2026).has_value());
}

// Erasing writes back, blank, back for the columns the character took, so a wide character needs
// two of each although it is three bytes in UTF-8. Ctrl+U erases the same way, one character after
// another. Ctrl+C keeps the text typed so far and echoes no line break.
TEST(LineEdit, EditsAndEchoes) {
    struct Case {
        const char* name;
        std::string input;
        bool echo;
        Charset cs;
        LineEdit::Result result;
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain", "abc\r", true, Charset::Utf8, LineEdit::Done, "abc", "abc\n"},
        {"newline", "ab\n", true, Charset::Utf8, LineEdit::Done, "ab", "ab\n"},
        {"backspace", "ab\x7f" "c\r", true, Charset::Utf8, LineEdit::Done, "ac", "ab\b \bc\n"},
        {"backspace on empty", "\x7f" "a\r", true, Charset::Utf8, LineEdit::Done, "a", "a\n"},
        {"wide character", "\xe4\xbd\xa0\x7f\xe5\xa5\xbd\r", true, Charset::Utf8, LineEdit::Done,
         "\xe5\xa5\xbd", "\xe4\xbd\xa0\b\b  \b\b\xe5\xa5\xbd\n"},
        {"hidden", "secret\r", false, Charset::Utf8, LineEdit::Done, "secret", "\n"},
        {"hidden backspace", "ab\x7f\r", false, Charset::Utf8, LineEdit::Done, "a", "\n"},
        {"Ctrl+U", "xy\x15z\r", true, Charset::Utf8, LineEdit::Done, "z", "xy\b \b\b \bz\n"},
        {"Ctrl+D on empty line", "\x04", true, Charset::Utf8, LineEdit::Eof, "", ""},
        {"Ctrl+D inside a line", "a\x04\r", true, Charset::Utf8, LineEdit::Done, "a", "a\n"},
        {"Ctrl+C", "ab\x03", true, Charset::Utf8, LineEdit::Interrupt, "ab", "ab"},
        {"arrow ignored", "a\x1b[Db\r", true, Charset::Utf8, LineEdit::Done, "ab", "ab\n"},
        {"tab is a space", "a\tb\r", true, Charset::Utf8, LineEdit::Done, "a b", "a b\n"},
        {"kitty leftovers", "\x1b[97;1:3u\x1b[104;2u\r", true, Charset::Utf8, LineEdit::Done, "H", "H\n"},
        {"kitty Enter", "x\x1b[13u", true, Charset::Utf8, LineEdit::Done, "x", "x\n"},
        {"GBK terminal", "\xc4\xe3\x7f\xba\xc3\r", true, Charset::Gbk, LineEdit::Done, "\xba\xc3",
         "\xc4\xe3\b\b  \b\b\xba\xc3\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoder d(c.cs);
        std::vector<Event> evs;
        d.add(c.input, 0, evs);
        LineEdit le(c.echo, c.cs);
        std::string shown;
        LineEdit::Result r = LineEdit::More;
        for (const Event& e : evs) {
            r = le.apply(e, shown);
            if (r != LineEdit::More) break;
        }
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(le.text(), c.text);
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(LineEdit, StopsGrowingAtItsLimit) {
    Decoder d;
    std::vector<Event> evs;
    d.add(std::string(LineEdit::MAX_BYTES + 10, 'x'), 0, evs);
    LineEdit le(false, Charset::Utf8);
    std::string shown;
    // The input is ten one-byte characters too long: the surplus is dropped while the editor goes
    // on accepting events.
    for (const Event& e : evs) le.apply(e, shown);
    EXPECT_EQ(le.text().size(), LineEdit::MAX_BYTES);
}

TEST(KeyParse, SurvivesGarbage) {
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        std::vector<std::uint8_t> buf(rng() % 200);
        // About a quarter of the bytes are escapes; plain random bytes would have one in 256, and
        // few sequences would ever start.
        for (auto& b : buf) b = static_cast<std::uint8_t>(rng() % 4 == 0 ? 0x1b : rng());
        LLVMFuzzerTestOneInput(buf.data(), buf.size());
    }
    for (const char* f : {"keys-kitty.txt", "keys-xterm.txt"}) {
        std::string all = "\x01\x03";
        // Each recorded read is led by a byte holding its length less one, modulo 16: a three-byte
        // read gets 2 in front.
        for (const auto& c : load_fixture(f)) all += static_cast<char>((c.bytes.size() - 1) % 16) + c.bytes;
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(all.data()), all.size());
    }
}

// Keystrokes as a recording names them: as a script would.
TEST(KeystrokeKeys, NamedAsAScriptNamesThem) {
    // Both forms of Ctrl+E, the control byte 5 and 'e' with the CTRL flag, must give the same
    // name, so that a recording does not depend on how the terminal reports keys.
    struct Case {
        std::uint32_t code;
        int mods;
        const char* keys;
    } cases[] = {
        {'d', 0, "D"}, {'D', 0, "D"}, {'7', 0, "7"}, {5, 0, "Ctrl+E"}, {'e', plat::keys::CTRL, "Ctrl+E"},
        {'\r', 0, "none"}, {'\t', 0, "none"}, {' ', 0, "none"}, {0x4e2d, 0, "none"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::keys::keystroke_keys({c.code, c.mods, 0}), c.keys) << c.code;
    }
}
