// Terminal keys as events: what the byte decoder produces and the keyboard
// model and line editor consume. Pure data: no terminal, no clock.
#pragma once

#include <cstdint>
#include <string>

namespace plat::keys {

// How multi-byte characters are grouped: the terminal's character set.
enum class Charset { Utf8, Gbk };

// Modifier bits as the kitty protocol numbers them (its value minus one).
inline constexpr int SHIFT = 1;
inline constexpr int ALT = 2;
inline constexpr int CTRL = 4;

// Key codes: unshifted code points (lower-case letters), the kitty numbers
// for modifier keys, 0 for keys that are no character (arrows, F-keys...).
inline constexpr std::uint32_t ENTER = 13;
inline constexpr std::uint32_t TAB = 9;
inline constexpr std::uint32_t ESC = 27;
inline constexpr std::uint32_t SPACE = 32;
inline constexpr std::uint32_t BACKSPACE = 127;
// Home and End, which a replay's seek keys use: past every code point.
inline constexpr std::uint32_t HOME_KEY = 0x110001, END_KEY = 0x110002;
// The kitty protocol's numbers of the modifier and lock keys (decoder.h's
// table of functional keys has them as ranges).
inline constexpr std::uint32_t CAPS_LOCK = 57358, SCROLL_LOCK = 57359, NUM_LOCK = 57360;
inline constexpr std::uint32_t LEFT_SHIFT = 57441, LEFT_CTRL = 57442, LEFT_ALT = 57443, LEFT_SUPER = 57444;
inline constexpr std::uint32_t RIGHT_SHIFT = 57447, RIGHT_CTRL = 57448, RIGHT_ALT = 57449, RIGHT_SUPER = 57450;

struct Event {
    enum Type { Key, FocusIn, FocusOut, KittyFlags, DeviceAttrs, ModeReport };
    enum Action { Press = 1, Repeat = 2, Release = 3 };
    Type type = Key;
    Action action = Press;
    std::uint32_t code = 0;
    int mods = 0;         // lock bits already masked off
    bool exact = false;   // from a protocol that also reports releases
    std::string text;     // the bytes of a typed character, as typed
    int mode = 0;         // ModeReport: the mode asked about
    int value = 0;        // KittyFlags: the flags; ModeReport: its state
    std::int64_t t = 0;   // arrival, ms
};

}  // namespace plat::keys
