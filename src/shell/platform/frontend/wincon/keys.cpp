#include "shell/platform/frontend/wincon/keys.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "shell/platform/chars.h"
#include "shell/platform/term/keyboard.h"

namespace plat::win {

namespace {

// Virtual-key codes of the keys that are more than a keystroke.
constexpr unsigned VK_BACK_ = 0x08, VK_TAB_ = 0x09, VK_RETURN_ = 0x0D, VK_SHIFT_ = 0x10, VK_CONTROL_ = 0x11,
                   VK_MENU_ = 0x12, VK_CAPITAL_ = 0x14, VK_ESCAPE_ = 0x1B, VK_SPACE_ = 0x20, VK_LWIN_ = 0x5B,
                   VK_RWIN_ = 0x5C, VK_NUMLOCK_ = 0x90, VK_SCROLL_ = 0x91, VK_LSHIFT_ = 0xA0, VK_RSHIFT_ = 0xA1,
                   VK_LCONTROL_ = 0xA2, VK_RCONTROL_ = 0xA3, VK_LMENU_ = 0xA4, VK_RMENU_ = 0xA5;

// A record's key as the key code of term/keys.h: letters lower-case,
// digits, the control characters, the kitty numbers of modifiers; 0 for any
// other key (still a keystroke).
std::uint32_t code_of(unsigned vk) {
    if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 'a';
    if (vk >= '0' && vk <= '9') return vk;
    switch (vk) {
    case VK_BACK_: return keys::BACKSPACE;
    case VK_TAB_: return keys::TAB;
    case VK_RETURN_: return keys::ENTER;
    case VK_ESCAPE_: return keys::ESC;
    case VK_SPACE_: return keys::SPACE;
    case VK_CONTROL_: case VK_LCONTROL_: return keys::LEFT_CTRL;
    case VK_RCONTROL_: return keys::RIGHT_CTRL;
    case VK_SHIFT_: case VK_LSHIFT_: return keys::LEFT_SHIFT;
    case VK_RSHIFT_: return keys::RIGHT_SHIFT;
    case VK_MENU_: case VK_LMENU_: return keys::LEFT_ALT;
    case VK_RMENU_: return keys::RIGHT_ALT;
    case VK_LWIN_: return keys::LEFT_SUPER;
    case VK_RWIN_: return keys::RIGHT_SUPER;
    case VK_CAPITAL_: return keys::CAPS_LOCK;
    case VK_NUMLOCK_: return keys::NUM_LOCK;
    case VK_SCROLL_: return keys::SCROLL_LOCK;
    default: return 0;
    }
}

bool is_ctrl(std::uint32_t code) { return code == keys::LEFT_CTRL || code == keys::RIGHT_CTRL; }

keys::Event event(std::uint32_t code, keys::Event::Action action, bool ctrl, std::int64_t t) {
    keys::Event e;
    e.action = action;
    e.code = code;
    e.mods = ctrl ? keys::CTRL : 0;
    e.exact = true;
    e.t = t;
    return e;
}

}  // namespace

void KeyTranslator::release(std::uint32_t code, std::int64_t t, std::vector<keys::Event>& out) {
    if (is_ctrl(code)) ctrl_ = false;
    out.push_back(event(code, keys::Event::Release, ctrl_, t));
}

void KeyTranslator::key(const KeyRecord& r, std::vector<keys::Event>& out) {
    const std::uint32_t code = code_of(r.vk);
    // Ctrl went up unseen: every record tells its state (an up record of a
    // chord may still show it down).
    if (!is_ctrl(code) && ctrl_ && !r.ctrl && r.down) {
        down_.erase(std::remove_if(down_.begin(), down_.end(), [](const auto& d) { return is_ctrl(d.first); }),
                    down_.end());
        release(keys::LEFT_CTRL, r.t, out);
    }
    auto was = std::find_if(down_.begin(), down_.end(), [&](const auto& d) { return d.first == code; });
    if (!r.down) {
        if (was == down_.end()) {
            release(code, r.t, out);
            return;
        }
        const std::int64_t down_at = was->second;
        down_.erase(was);
        if (r.t - down_at <= TAP_GAP_MS && code != 0) {
            // A tapped chord: its Ctrl came with it and goes with it.
            if (r.ctrl && !is_ctrl(code)) pending_.push_back({keys::LEFT_CTRL, down_at + tap_ms_});
            pending_.push_back({code, down_at + tap_ms_});
            return;
        }
        release(code, r.t, out);
        return;
    }
    if (is_ctrl(code)) ctrl_ = true;
    else if (r.ctrl) ctrl_ = true;
    bool again = was != down_.end();
    if (!again) down_.emplace_back(code, r.t);
    // A key pressed again before its tap ran out is down for real now.
    pending_.erase(std::remove_if(pending_.begin(), pending_.end(), [&](const Pending& p) { return p.code == code; }),
                   pending_.end());
    const unsigned n = std::min<unsigned>(r.repeat == 0 ? 1 : r.repeat, keys::Keyboard::MAX_QUEUE);
    for (unsigned i = 0; i < n; ++i)
        out.push_back(event(code, again || i > 0 ? keys::Event::Repeat : keys::Event::Press, r.ctrl, r.t));
}

void KeyTranslator::due(std::int64_t now, std::vector<keys::Event>& out) {
    // Letters before Ctrl: a chord's key is released as what it was.
    std::stable_partition(pending_.begin(), pending_.end(), [](const Pending& p) { return !is_ctrl(p.code); });
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->at > now) {
            ++it;
            continue;
        }
        release(it->code, it->at, out);
        it = pending_.erase(it);
    }
}

bool KeyTranslator::next_due(std::int64_t& at) const {
    if (pending_.empty()) return false;
    at = std::min_element(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
             return a.at < b.at;
         })->at;
    return true;
}

void KeyTranslator::reset() {
    down_.clear();
    pending_.clear();
    ctrl_ = false;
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
        c = 0x10000 + ((static_cast<std::uint32_t>(high_) - 0xD800) << 10) + (c - 0xDC00);
    }
    high_ = 0;
    if (r.vk == VK_RETURN_ || c == '\r') {
        e.code = keys::ENTER;
    } else if (r.vk == VK_BACK_ || c == 8) {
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
