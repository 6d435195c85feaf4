// The terminal protocol values the consoles send, in one table: queries,
// modes and the kitty keyboard flags. Plain ASCII, header-only.
#pragma once

namespace plat::term {

// Kitty keyboard protocol flags, pushed together at start.
inline constexpr int KITTY_DISAMBIGUATE = 1;  // escape codes for ambiguous keys (Ctrl+I is no Tab)
inline constexpr int KITTY_EVENT_TYPES = 2;   // press, repeat and release reported
inline constexpr int KITTY_ALL_KEYS = 8;      // every key as an escape code, letters too
inline constexpr int KITTY_FLAGS = KITTY_DISAMBIGUATE | KITTY_EVENT_TYPES | KITTY_ALL_KEYS;
static_assert(KITTY_FLAGS == 11, "KITTY_PUSH spells the flags out");

// Queries: the flags (answered with CSI ? flags u), synchronized output
// (CSI ? 2026 ; state $ y), and the device attributes, which every terminal
// answers, so their answer ends a probe.
inline constexpr const char *KITTY_QUERY = "\x1b[?u", *SYNC_QUERY = "\x1b[?2026$p", *DEVICE_ATTRS_QUERY = "\x1b[c";

// Modes set on the way in and undone on the way out (and around a typed
// line, for the keyboard flags).
inline constexpr const char *KITTY_PUSH = "\x1b[>11u", *KITTY_POP = "\x1b[<u";
inline constexpr int SYNC_MODE = 2026;  // frames drawn whole
inline constexpr const char *SYNC_BEGIN = "\x1b[?2026h", *SYNC_END = "\x1b[?2026l";
inline constexpr const char *FOCUS_REPORTS_ON = "\x1b[?1004h", *FOCUS_REPORTS_OFF = "\x1b[?1004l";
inline constexpr const char *CURSOR_SHOW = "\x1b[?25h", *CURSOR_HIDE = "\x1b[?25l";

// Drawing: the cursor saved with its colours and restored, home, erasing.
inline constexpr const char *CURSOR_SAVE = "\x1b" "7", *CURSOR_RESTORE = "\x1b" "8", *HOME = "\x1b[H";
inline constexpr const char *ERASE_LINE_RIGHT = "\x1b[K", *ERASE_BELOW = "\x1b[J", *ERASE_SCREEN = "\x1b[2J",
                            *ERASE_SCROLLBACK = "\x1b[3J";
inline constexpr const char* ATTRS_RESET = "\x1b[0m";

}  // namespace plat::term
