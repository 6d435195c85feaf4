// Browser key events as the key model's events: a pure translation, so the
// page's keyboard is tested like the terminal's, with tables and no browser.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "shell/platform/term/keys.h"

namespace plat::dom {

// One keydown or keyup as the page saw it.
struct KeyEvent {
    bool down = true;
    std::string_view code;  // event.code: the physical key, whatever the layout
    std::string_view key;   // event.key: what the layout makes of it
    int mods = 0;           // keys::SHIFT, keys::ALT, keys::CTRL
    bool repeat = false;    // event.repeat: auto-repeat of a held key
    std::int64_t t = 0;     // ms, the console's steady clock
};

// The key code of a physical key: 'a'..'z' and '0'..'9' for the letter and
// digit rows, the kitty numbers for modifier keys, the control characters
// for Enter, Tab, Esc, Space and Backspace; 0 for any other key (it still
// counts as a keystroke).
std::uint32_t key_code(std::string_view code, std::string_view key);

// Browsers keep Ctrl+W for themselves, so the arrows stand in for the gun's
// letters while Ctrl is held: Ctrl+Up is Ctrl+W, Ctrl+Left Ctrl+A, and so on.
std::uint32_t stand_in(std::string_view code);

// Keydown and keyup in, exact key events out (press, repeat, release). A key
// is released as what it was pressed as, even when Ctrl went up first.
class Translator {
public:
    std::optional<keys::Event> translate(const KeyEvent& e);
    // Focus went away: no key is down any more.
    void reset() { pressed_.clear(); }

private:
    std::map<std::string, std::uint32_t, std::less<>> pressed_;
};

}  // namespace plat::dom
