// The Windows console's key records -> held keys and keystrokes, through
// the key model every console shares.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/platform/term/keyboard.h"
#include "shell/platform/frontend/wincon/keys.h"

namespace {

using plat::win::KeyRecord;

// Records in, the one held-key model out, as the console pumps them.
struct HeldKeys {
    // The default tap window is the 100 ms that the table of cases is written for: a tap at 1000
    // must still be held at 1050 and be gone at 1101.
    explicit HeldKeys(long tap_ms = 100) : tr(tap_ms) { kb.set_protocol(true); }
    // The translator turns the record into events and the keyboard applies them. evs is scratch
    // shared with held(), so it is emptied first; events left from the last call would otherwise
    // be applied twice.
    void key(const KeyRecord& r) {
        evs.clear();
        tr.key(r, evs);
        for (const auto& e : evs) kb.apply(e);
    }
    // Asking also moves the state on: what the translator has due by `at` is applied before the
    // keyboard is asked. That is how a tap ends with no further record, so one object should be
    // asked about times in ascending order.
    bool held(int vk, std::int64_t at) {
        evs.clear();
        tr.due(at, evs);
        for (const auto& e : evs) kb.apply(e);
        return kb.held(vk, at);
    }
    // Both halves keep state, so both are told. The FocusOut event is built by hand because no key
    // record stands for it.
    void focus_lost() {
        tr.reset();
        plat::keys::Event lost;
        lost.type = plat::keys::Event::FocusOut;
        kb.apply(lost);
    }
    std::size_t queued() const { return kb.queued(); }
    bool take() { return kb.take().has_value(); }
    void drop_queued() { kb.drop_queued(); }
    bool take_interrupt() { return kb.take_interrupt(); }
    static constexpr std::size_t MAX_QUEUE = plat::keys::Keyboard::MAX_QUEUE;

    plat::win::KeyTranslator tr;
    plat::keys::Keyboard kb;
    std::vector<plat::keys::Event> evs;
};

// The virtual-key code of Ctrl, written 17 in the probes. keys::CTRL further down is something
// else: the modifier value found in an event's mods.
constexpr unsigned CTRL = 0x11;

// The ctrl argument is the Ctrl state carried by the record itself, separate from any record of
// the Ctrl key. A tapped chord can thus have it set with no Ctrl down before it.
KeyRecord dn(unsigned vk, std::int64_t t, bool ctrl = false) { return {true, vk, 1, ctrl, t}; }
KeyRecord up(unsigned vk, std::int64_t t, bool ctrl = false) { return {false, vk, 1, ctrl, t}; }

// Asked once the records up to index `after` have arrived.
struct Probe {
    // Counts from 0. An index past the last record never matches in the loop, so such a probe
    // would go unchecked without a failure.
    std::size_t after;
    int vk;
    std::int64_t at;
    bool held;
};

struct Case {
    std::string name;
    std::vector<KeyRecord> records;
    std::vector<Probe> probes;
    // The number left in the queue after the last record, repeats included.
    std::size_t keystrokes;
};

const std::vector<Case> kCases = {
    {"held from down to up",
     {dn('W', 0), up('W', 900)},
     {{0, 'W', 0, true}, {0, 'W', 899, true}, {1, 'W', 901, false}},
     1},
    // Auto-repeat: downs at 660 ms, then every 40 ms, while the key stays down.
    {"auto-repeat keeps it held, each repeat a keystroke",
     {dn('W', 0), dn('W', 660), dn('W', 700), dn('W', 740), up('W', 760)},
     {{3, 'W', 750, true}, {4, 'W', 761, false}},
     4},
    {"a chord with Ctrl held first",
     {dn(CTRL, 0, true), dn('E', 80, true), up('E', 150, true), up(CTRL, 200)},
     {{1, 17, 100, true}, {1, 'E', 100, true}, {2, 17, 160, true}, {2, 'E', 160, false}, {3, 17, 201, false}},
     1},
    {"Ctrl released before the letter",
     {dn(CTRL, 0, true), dn('D', 50, true), up(CTRL, 100), up('D', 300)},
     {{2, 17, 150, false}, {2, 'D', 150, true}, {3, 'D', 301, false}},
     1},
    {"two letters held together",
     {dn('D', 0), dn('S', 10), up('D', 400), up('S', 410)},
     {{1, 'D', 200, true}, {1, 'S', 200, true}, {2, 'D', 405, false}, {2, 'S', 405, true}},
     2},
    {"modifiers alone are no keystroke",
     {dn(CTRL, 0, true), up(CTRL, 50), dn(0x10, 60), up(0x10, 90)},
     {{0, 17, 10, true}, {1, 17, 55, false}},
     0},
    {"shift still gives the letter",
     {dn(0x10, 0), dn('D', 20), up('D', 200), up(0x10, 220)},
     {{1, 'D', 100, true}},
     1},
    // A pty host sends down and up together: the tap counts for 100 ms.
    {"a tap is held for the tap window",
     {dn('W', 1000), up('W', 1000)},
     {{1, 'W', 1050, true}, {1, 'W', 1101, false}},
     1},
    {"a tapped chord carries its Ctrl",
     {dn('E', 500, true), up('E', 500, true)},
     {{1, 17, 550, true}, {1, 'E', 550, true}, {1, 17, 601, false}},
     1},
    {"Ctrl+C is the interrupt, not a keystroke",
     {dn(CTRL, 0, true), dn('C', 10, true)},
     {},
     0},
    {"keys beyond letters and digits are keystrokes but never held",
     {dn(0x0D, 0), dn(0x70, 5)},
     {{1, 0x0D, 1, false}},
     2},
};

class Keys : public ::testing::TestWithParam<Case> {};

TEST_P(Keys, Records) {
    const Case& c = GetParam();
    HeldKeys k(100);
    for (std::size_t i = 0; i < c.records.size(); ++i) {
        k.key(c.records[i]);
        // Probes with the same index run in the order they are listed, and each may advance the
        // clock for the next, so list them by time.
        for (const Probe& p : c.probes) {
            if (p.after != i) continue;
            EXPECT_EQ(k.held(p.vk, p.at), p.held) << "vk " << p.vk << " at " << p.at;
        }
    }
    // Nothing is taken from the queue during the loop, so its length is the total: four downs of W
    // without a release between them make 4.
    EXPECT_EQ(k.queued(), c.keystrokes);
}

// GoogleTest wants unique names of letters, digits and underscores. "Ctrl+C is" becomes
// "Ctrl_C_is", so two names that differ only in punctuation would clash.
INSTANTIATE_TEST_SUITE_P(Table, Keys, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
});

// No record of the Ctrl key comes first: the flag on the C record is enough. Taking the interrupt
// clears it.
TEST(KeysEdges, InterruptIsReportedOnce) {
    HeldKeys k;
    k.key(dn('C', 0, true));
    EXPECT_TRUE(k.take_interrupt());
    EXPECT_FALSE(k.take_interrupt());
}

TEST(KeysEdges, FocusLossForgetsHeldKeys) {
    HeldKeys k;
    // Neither key gets an up record, so only the loss of focus can explain that both are released
    // at 10.
    k.key(dn('W', 0));
    k.key(dn(CTRL, 0, true));
    k.focus_lost();
    EXPECT_FALSE(k.held('W', 10));
    EXPECT_FALSE(k.held(17, 10));
}

TEST(KeysEdges, QueueIsBoundedAndTakenInOrder) {
    HeldKeys k;
    // One record with a repeat count of 60000, which must fill the queue exactly to its limit and
    // no further.
    KeyRecord burst{true, 'A', 60000, false, 0};
    k.key(burst);
    EXPECT_EQ(k.queued(), HeldKeys::MAX_QUEUE);
    k.drop_queued();
    EXPECT_FALSE(k.take());
    // After the drop the queue must still accept keys: one press, one keystroke to take.
    k.key(dn('1', 0));
    EXPECT_TRUE(k.take());
    EXPECT_FALSE(k.take());
}

}  // namespace

namespace {

using plat::win::LineKeys;
namespace keys = plat::keys;

KeyRecord typed(unsigned vk, char16_t ch, bool ctrl = false) { return {true, vk, 1, ctrl, 0, ch}; }

TEST(LineKeysTable, RecordsBecomeEditorEvents) {
    struct {
        const char* name;
        KeyRecord record;
        // When false, the columns after it are placeholders and are not compared.
        bool event;
        std::uint32_t code;
        int mods;
        std::string text;
    } cases[] = {
        {"letter", typed('A', u'a'), true, 'a', 0, "a"},
        {"shifted letter keeps its case as text", typed('A', u'A'), true, 'a', 0, "A"},
        {"Chinese from an input method", typed(0xE5, u'\u5f20'), true, 0x5f20, 0, "张"},
        {"Enter", typed(0x0D, u'\r'), true, keys::ENTER, 0, ""},
        {"Backspace", typed(0x08, 8), true, keys::BACKSPACE, 0, ""},
        {"Ctrl+C", typed('C', 3, true), true, 'c', keys::CTRL, ""},
        {"Ctrl+Z stays Ctrl+Z", typed('Z', 26, true), true, 'z', keys::CTRL, ""},
        {"AltGr character is text", typed('Q', u'@', true), true, '@', 0, "@"},
        {"release", {false, 'A', 1, false, 0, u'a'}, false, 0, 0, ""},
        {"Shift alone", typed(0x10, 0), false, 0, 0, ""},
    };
    // A new LineKeys for each row, since it remembers half a character between records and one row
    // could otherwise affect the next.
    for (const auto& c : cases) {
        LineKeys lk;
        keys::Event e;
        // A mismatch here ends the whole test, as the fields of e mean nothing without an event;
        // the checks below let the remaining rows run.
        ASSERT_EQ(lk.event(c.record, e), c.event) << c.name;
        if (!c.event) continue;
        EXPECT_EQ(e.code, c.code) << c.name;
        EXPECT_EQ(e.mods, c.mods) << c.name;
        EXPECT_EQ(e.text, c.text) << c.name;
    }
}

// The first half must be kept in lk until the second arrives, so both calls use the same object.
// 0xD83D and 0xDE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which is F0 9F 98 80 in UTF-8.
TEST(LineKeysTable, SurrogatePairsInTwoRecordsAreOneCharacter) {
    LineKeys lk;
    keys::Event e;
    EXPECT_FALSE(lk.event(typed(0, 0xD83D), e));
    ASSERT_TRUE(lk.event(typed(0, 0xDE00), e));
    EXPECT_EQ(e.text, "\xF0\x9F\x98\x80");
    // A low surrogate without its high half carries nothing.
    EXPECT_FALSE(LineKeys().event(typed(0, 0xDE00), e));
}

}  // namespace
