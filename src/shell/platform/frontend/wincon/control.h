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
// control handler's thread. On a console made for this process alone
// (console_is_ours), whose window closes with it, the game's font stays
// until the process ends: the last message is read in it.
void give_back();

// Set once Ctrl+C (or Ctrl+Break) has come; the event is signalled then,
// for waits on console input.
bool interrupted();
HANDLE interrupt_event();

}  // namespace plat::win
