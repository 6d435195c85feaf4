// The Windows console's key records as the key events of every console
// (term/keys.h), for the one held-key model (term/keyboard.h): a pure
// translation (no console, no clock), tested with tables of records.
#pragma once

#include <cstdint>
#include <vector>

#include "shell/platform/term/keys.h"

namespace plat::win {

// One KEY_EVENT_RECORD as the translation needs it, stamped with its arrival.
struct KeyRecord {
    bool down = true;
    unsigned vk = 0;      // wVirtualKeyCode
    unsigned repeat = 1;  // wRepeatCount
    bool ctrl = false;    // LEFT_CTRL_PRESSED or RIGHT_CTRL_PRESSED in dwControlKeyState
    std::int64_t t = 0;   // ms
    char16_t ch = 0;      // uChar.UnicodeChar: the character typed, 0 for none
};

// Records -> exact key events: down records press (again: repeat), up
// records release; each of a record's repeats is an event. Every record
// carries Ctrl's state, which may have changed unseen (the focus was
// elsewhere). Hosts that turn a terminal's bytes into records (a pty, a
// remote session) send the down and the up of a keystroke together: such a
// tap is released only `tap_ms` after its down, as a keystroke counts as
// held in a terminal without releases, and a tapped chord's Ctrl with it.
class KeyTranslator {
public:
    explicit KeyTranslator(long tap_ms = 100) : tap_ms_(tap_ms) {}

    void key(const KeyRecord& r, std::vector<keys::Event>& out);
    // The releases of taps due by `now`.
    void due(std::int64_t now, std::vector<keys::Event>& out);
    // When due() next has something, if anything waits.
    bool next_due(std::int64_t& at) const;
    // The console lost the focus: nothing is down any more.
    void reset();

    // A down and an up this close together were not made by a finger.
    static constexpr std::int64_t TAP_GAP_MS = 2;

private:
    struct Pending {
        std::uint32_t code;
        std::int64_t at;
    };
    void release(std::uint32_t code, std::int64_t t, std::vector<keys::Event>& out);

    long tap_ms_;
    std::vector<std::pair<std::uint32_t, std::int64_t>> down_;  // key code, when it went down
    std::vector<Pending> pending_;
    bool ctrl_ = false;  // Ctrl down, as the records tell
};

// Key records -> the line editor's events (term/line_edit.h): characters
// as UTF-8 (a pair of surrogates in two records as one), Enter, Backspace,
// Tab, Ctrl+letter. The keys are the editor's on every system: Ctrl+Z, the
// game's own chord to leave, is not the end of input here either.
class LineKeys {
public:
    // False for a record that means nothing to the editor (a release, a
    // lone modifier, half of a surrogate pair).
    bool event(const KeyRecord& r, keys::Event& e);

private:
    char16_t high_ = 0;
};

}  // namespace plat::win
