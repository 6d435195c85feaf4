// What must outlive the console object on Windows: the player's console
// modes, given back however the process ends, and Ctrl+C, which the system
// reports on a thread of its own.
#pragma once

#include <windows.h>

namespace plat::win {

// Saves the modes of `in` and `out` and installs the handlers; false when
// either is no console (nothing changed then).
bool take_console(HANDLE in, HANDLE out);
// Gives the console back as the player had it. Idempotent; safe from the
// control handler's thread. The font waits for last_give_back() when
// keep_font_to_the_end() was called.
void give_back();

// For a console made for this process alone, whose window closes with it:
// the last message is read in the game's font, so that font stays until
// the very end.
void keep_font_to_the_end();
// The font given back too; at the process's end.
void last_give_back();

// Set once Ctrl+C (or Ctrl+Break) has come; the event is signalled then,
// for waits on console input.
bool interrupted();
HANDLE interrupt_event();

}  // namespace plat::win
