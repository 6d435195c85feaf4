/*
 * Turns console key records into two things: which keys count as held, and what a line editor
 * receives. HeldKeys::key() writes presses and releases into slots, counts keystrokes for take()
 * and raises a flag for take_interrupt(); held() then reads the slots against the caller's time.
 * LineKeys::event() translates single records and shares no state with HeldKeys. Both carry state
 * from one record to the next, so records must be passed in order of arrival.
 */
#include "shell/platform/windows/keys.h"

#include <cctype>
#include <string>

#include "shell/platform/chars.h"

namespace plat::win {

namespace {

constexpr unsigned VK_SHIFT_ = 0x10, VK_CONTROL_ = 0x11, VK_MENU_ = 0x12, VK_CAPITAL_ = 0x14;
constexpr int CTRL_SLOT = 36;

// Modifier and lock keys on their own are no keystroke.
bool is_modifier(unsigned vk) {
    switch (vk) {
    case VK_SHIFT_: case VK_CONTROL_: case VK_MENU_: case VK_CAPITAL_:
    case 0x5B: case 0x5C:  // the Windows keys
    case 0x90: case 0x91:  // Num Lock, Scroll Lock
    case 0xA0: case 0xA1: case 0xA2: case 0xA3: case 0xA4: case 0xA5:  // left and right variants
        return true;
    default:
        return false;
    }
}

}  // namespace

int HeldKeys::slot(unsigned vk) {
    if (vk >= '0' && vk <= '9') return static_cast<int>(vk - '0');
    if (vk >= 'A' && vk <= 'Z') return static_cast<int>(vk - 'A' + 10);
    if (vk == VK_CONTROL_ || vk == 0xA2 || vk == 0xA3) return CTRL_SLOT;
    return -1;
}

void HeldKeys::up(int s, std::int64_t t, bool with_ctrl) {
    Slot& k = slots_[s];
    // With the default tap_ms, a press at 1000 released at 1001 is a tap and counts as held until
    // 1100; released at 1005 it gets no such extension.
    bool tap = k.down && t - k.down_at <= TAP_GAP_MS;
    k.down = false;
    if (!tap) return;
    k.tap_until = k.down_at + tap_ms_;
    // A tapped chord: its Ctrl came with it and went with it.
    if (with_ctrl && s != CTRL_SLOT) {
        Slot& c = slots_[CTRL_SLOT];
        c.down = false;
        if (c.tap_until < k.tap_until) c.tap_until = k.tap_until;
    }
}

void HeldKeys::key(const KeyRecord& r) {
    int s = slot(r.vk);
    // A release that still reports Ctrl must not press Ctrl anew; one without Ctrl clears it, even
    // if Ctrl's own release was not seen.
    if (s != CTRL_SLOT && !(r.down == false && r.ctrl)) {
        // Every record carries Ctrl's state at that moment.
        Slot& c = slots_[CTRL_SLOT];
        if (r.ctrl && !c.down) c.down_at = r.t;
        c.down = r.ctrl;
    }
    if (!r.down) {
        if (s >= 0) up(s, r.t, r.ctrl);
        return;
    }
    if (s >= 0) {
        Slot& k = slots_[s];
        // Auto-repeat keeps the first press time; otherwise a release within 2 ms of the last
        // repeat would pass for a tap.
        if (!k.down) k.down_at = r.t;
        k.down = true;
    }
    if (is_modifier(r.vk)) return;
    if (r.vk == 'C' && r.ctrl) {
        interrupt_ = true;
        return;
    }
    unsigned n = r.repeat == 0 ? 1 : r.repeat;
    // The queue is a bare count; keystrokes beyond MAX_QUEUE are dropped.
    for (unsigned i = 0; i < n && queue_ < MAX_QUEUE; ++i) ++queue_;
}

void HeldKeys::focus_lost() { forget_held(); }

void HeldKeys::forget_held() {
    for (Slot& k : slots_) k = Slot{};
}

bool HeldKeys::held(int vk, std::int64_t now) const {
    int s = vk == 17 ? CTRL_SLOT : slot(static_cast<unsigned>(vk));
    if (s < 0 || (s == CTRL_SLOT && vk != 17)) return false;
    const Slot& k = slots_[s];
    return k.down || now < k.tap_until;
}

bool HeldKeys::take() {
    if (queue_ == 0) return false;
    --queue_;
    return true;
}

bool HeldKeys::take_interrupt() {
    bool i = interrupt_;
    interrupt_ = false;
    return i;
}

bool LineKeys::event(const KeyRecord& r, keys::Event& e) {
    if (!r.down) return false;
    e = keys::Event{};
    e.t = r.t;
    std::uint32_t c = r.ch;
    if (c >= 0xD800 && c < 0xDC00) {
        high_ = r.ch;
        return false;
    }
    if (c >= 0xDC00 && c < 0xE000) {
        if (!high_) return false;
        // 0xD83D followed by 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        c = 0x10000 + ((static_cast<std::uint32_t>(high_) - 0xD800) << 10) + (c - 0xDC00);
    }
    high_ = 0;
    // Enter, Backspace and Tab are tested before Ctrl+letter, because their codes 13, 8 and 9 also
    // lie in 1..26.
    if (r.vk == 0x0D || c == '\r') {
        e.code = keys::ENTER;
    } else if (r.vk == 0x08 || c == 8) {
        e.code = keys::BACKSPACE;
    } else if (c == '\t') {
        e.code = keys::TAB;
    } else if (c >= 1 && c <= 26 && r.ctrl) {
        e.code = 'a' + (c - 1);
        e.mods = keys::CTRL;
    } else if (c >= 0x20 && c != 0x7F) {
        // A character is text, whatever keys made it (AltGr is Ctrl+Alt).
        e.code = c < 0x80 ? static_cast<std::uint32_t>(std::tolower(static_cast<int>(c))) : c;
        put_utf8(c, e.text);
    } else {
        return false;
    }
    return true;
}

}  // namespace plat::win
