#include "shell/platform/dom_keys.h"

namespace plat::dom {

namespace {

struct Named {
    std::string_view code;
    std::uint32_t key;
};

// Kitty's numbers for the modifier and lock keys, so the key model treats
// them as it does in a terminal: held, never a keystroke.
constexpr Named NAMED[] = {
    {"ControlLeft", keys::LEFT_CTRL}, {"ControlRight", keys::RIGHT_CTRL},
    {"ShiftLeft", keys::LEFT_SHIFT}, {"ShiftRight", keys::RIGHT_SHIFT}, {"AltLeft", keys::LEFT_ALT},
    {"AltRight", keys::RIGHT_ALT}, {"MetaLeft", keys::LEFT_SUPER}, {"MetaRight", keys::RIGHT_SUPER},
    {"OSLeft", keys::LEFT_SUPER}, {"OSRight", keys::RIGHT_SUPER}, {"CapsLock", keys::CAPS_LOCK},
    {"ScrollLock", keys::SCROLL_LOCK}, {"NumLock", keys::NUM_LOCK},
    {"Enter", keys::ENTER}, {"NumpadEnter", keys::ENTER}, {"Tab", keys::TAB},
    {"Escape", keys::ESC}, {"Space", keys::SPACE}, {"Backspace", keys::BACKSPACE},
    {"Home", keys::HOME_KEY}, {"End", keys::END_KEY},
};

// Punctuation a replay's controls take, as its character (a terminal sends
// the character too): the key's own text, which the layout decides.
constexpr std::string_view CONTROL_CHARS = "[],.+-=_";

constexpr Named STAND_INS[] = {{"ArrowUp", 'w'}, {"ArrowLeft", 'a'}, {"ArrowDown", 's'}, {"ArrowRight", 'd'}};

}  // namespace

std::uint32_t key_code(std::string_view code, std::string_view key) {
    if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z')
        return static_cast<std::uint32_t>(code[3] - 'A' + 'a');
    if (code.size() == 6 && code.substr(0, 5) == "Digit" && code[5] >= '0' && code[5] <= '9')
        return static_cast<std::uint32_t>(code[5]);
    for (const Named& n : NAMED)
        if (n.code == code) return n.key;
    if (key.size() == 1 && CONTROL_CHARS.find(key[0]) != std::string_view::npos)
        return static_cast<std::uint32_t>(static_cast<unsigned char>(key[0]));
    // Some virtual keyboards send no physical key: go by the character.
    if (code.empty() && key.size() == 1) {
        char c = key[0];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return static_cast<std::uint32_t>(c);
    }
    return 0;
}

std::uint32_t stand_in(std::string_view code) {
    for (const Named& n : STAND_INS)
        if (n.code == code) return n.key;
    return 0;
}

std::optional<keys::Event> Translator::translate(const KeyEvent& e) {
    keys::Event out;
    out.type = keys::Event::Key;
    out.exact = true;
    out.mods = e.mods & (keys::SHIFT | keys::ALT | keys::CTRL);
    out.t = e.t;
    auto it = pressed_.find(e.code);
    if (!e.down) {
        out.action = keys::Event::Release;
        if (it != pressed_.end()) {
            // Ctrl may be let go before the arrow. Ctrl+ArrowUp was pressed as 'w' and must be
            // released as 'w'; a fresh lookup of "ArrowUp" would give 0 and leave 'w' down.
            out.code = it->second;
            pressed_.erase(it);
        } else {
            out.code = key_code(e.code, e.key);
        }
        return out;
    }
    // A repeat whose press was not seen here is reported as a press.
    out.action = e.repeat && it != pressed_.end() ? keys::Event::Repeat : keys::Event::Press;
    if (it != pressed_.end()) {
        out.code = it->second;  // a repeat stays what the press was
    } else {
        std::uint32_t alt = (out.mods & keys::CTRL) ? stand_in(e.code) : 0;
        out.code = alt ? alt : key_code(e.code, e.key);
        // Keys without a physical code would all share one entry, so they are not remembered.
        if (!e.code.empty()) pressed_.emplace(std::string(e.code), out.code);
    }
    return out;
}

}  // namespace plat::dom
