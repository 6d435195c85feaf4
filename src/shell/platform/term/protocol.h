// The terminal protocol values the consoles send, in one table: queries,
// modes and the kitty keyboard flags. Plain ASCII, header-only.
#pragma once

namespace plat::term {

// Kitty keyboard protocol flags, pushed together at start.
inline constexpr int KITTY_DISAMBIGUATE = 1;  // escape codes for ambiguous keys (Ctrl+I is no Tab)
inline constexpr int KITTY_EVENT_TYPES = 2;   // press, repeat and release reported
inline constexpr int KITTY_ALL_KEYS = 8;      // every key as an escape code, letters too
inline constexpr int KITTY_FLAGS = KITTY_DISAMBIGUATE | KITTY_EVENT_TYPES | KITTY_ALL_KEYS;
static_assert(KITTY_FLAGS == 11);

inline constexpr const char* KITTY_QUERY = "\x1b[?u";    // answered with CSI ? flags u
inline constexpr const char* KITTY_PUSH = "\x1b[>11u";   // KITTY_FLAGS
inline constexpr const char* KITTY_POP = "\x1b[<u";
inline constexpr const char* DEVICE_ATTRS_QUERY = "\x1b[c";  // every terminal answers: ends a probe

// Synchronized output (DEC private mode 2026): frames drawn whole.
inline constexpr int SYNC_MODE = 2026;
inline constexpr const char* SYNC_QUERY = "\x1b[?2026$p";  // answered with CSI ? 2026 ; state $ y
inline constexpr const char* SYNC_BEGIN = "\x1b[?2026h";
inline constexpr const char* SYNC_END = "\x1b[?2026l";

inline constexpr const char* FOCUS_REPORTS_ON = "\x1b[?1004h";
inline constexpr const char* FOCUS_REPORTS_OFF = "\x1b[?1004l";

inline constexpr const char* CURSOR_SHOW = "\x1b[?25h";
inline constexpr const char* CURSOR_HIDE = "\x1b[?25l";
inline constexpr const char* CURSOR_SAVE = "\x1b" "7";     // with the colours
inline constexpr const char* CURSOR_RESTORE = "\x1b" "8";
inline constexpr const char* HOME = "\x1b[H";
inline constexpr const char* ERASE_LINE_RIGHT = "\x1b[K";
inline constexpr const char* ERASE_BELOW = "\x1b[J";
inline constexpr const char* ERASE_SCREEN = "\x1b[2J";
inline constexpr const char* ERASE_SCROLLBACK = "\x1b[3J";
inline constexpr const char* ATTRS_RESET = "\x1b[0m";

}  // namespace plat::term
