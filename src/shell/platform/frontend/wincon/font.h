// The console's font: one that can show the game's Chinese for the time of
// the game, the player's own again afterwards.
#pragma once

#include <windows.h>

namespace plat::win {

// When the console's font cannot show Chinese, switches it to the first
// font of a short list that can, at the player's font height; the player's
// font is kept for restore_font(). False when the font cannot show Chinese
// and none of the list could be set.
bool use_chinese_font(HANDLE out);

// False on a console that tells no font of its own (wine's console on a
// terminal): it shows what WriteConsoleW writes, not cells written as
// cells, so text must reach it the console's own way; and it shows only
// the screen buffer it started with. Known after use_chinese_font().
bool console_shows_cells();

// Gives the console another screen buffer's font as chosen above (a
// console may keep one font per buffer).
void font_to(HANDLE screen);

// Puts the player's font back when it was switched. Idempotent; safe from
// the control handler's thread.
void restore_font();

// After use_chinese_font() failed: one line, in English (readable in any
// font) and in Chinese, says how the player chooses a font; it stays on
// screen for a few seconds, or until `stop` is set.
void tell_no_chinese_font(HANDLE out, HANDLE stop);

}  // namespace plat::win
