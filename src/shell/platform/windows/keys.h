// Which keys are held, from the Windows console's key records: a pure model
// (no console, no clock), so its rules can be tested with tables of records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "shell/platform/term/keys.h"

namespace plat::win {

// One KEY_EVENT_RECORD as the model needs it, stamped with its arrival.
struct KeyRecord {
    bool down = true;
    unsigned vk = 0;      // wVirtualKeyCode
    unsigned repeat = 1;  // wRepeatCount
    bool ctrl = false;    // LEFT_CTRL_PRESSED or RIGHT_CTRL_PRESSED in dwControlKeyState
    std::int64_t t = 0;   // ms
    char16_t ch = 0;      // uChar.UnicodeChar: the character typed, 0 for none
};

// Down and up records hold a key exactly from press to release; auto-repeat
// sends more downs, which keep it held and each count as a keystroke. Hosts
// that turn a terminal's bytes into records (a pty, a remote session) send
// the down and the up of a keystroke together: such a tap counts as held for
// `tap_ms` after its down, as a keystroke does in a terminal without releases.
class HeldKeys {
public:
    explicit HeldKeys(long tap_ms = 100) : tap_ms_(tap_ms) {}

    void key(const KeyRecord& r);
    // The console lost the focus: releases will not be reported.
    void focus_lost();
    void forget_held();

    // vk: '0'..'9', 'A'..'Z', 17 (Ctrl); anything else is never held.
    bool held(int vk, std::int64_t now) const;

    // Takes the oldest queued keystroke; false when there is none.
    bool take();
    std::size_t queued() const { return queue_; }
    void drop_queued() { queue_ = 0; }
    // True once after a Ctrl+C keystroke (the console's own handler usually
    // takes Ctrl+C before it becomes a record).
    bool take_interrupt();

    static constexpr std::size_t MAX_QUEUE = 1024;
    // A down and an up this close together were not made by a finger.
    static constexpr std::int64_t TAP_GAP_MS = 2;

private:
    struct Slot {
        bool down = false;
        std::int64_t down_at = 0;
        std::int64_t tap_until = 0;
    };
    static int slot(unsigned vk);
    void up(int s, std::int64_t t, bool with_ctrl);

    long tap_ms_;
    Slot slots_[37];  // '0'..'9', 'A'..'Z', Ctrl
    std::size_t queue_ = 0;
    bool interrupt_ = false;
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
