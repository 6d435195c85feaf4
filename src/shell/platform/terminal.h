// The interactive console of this build (a terminal, the Windows console,
// the page), chosen once by the build: main includes this, never a backend.
#pragma once

#include <memory>
#include <string>

#include "shell/platform/console.h"

namespace plat {

// True when the game can play interactively here (POSIX: standard input and
// output are both a terminal). main refuses to start otherwise.
bool has_terminal();

// What the game asks of the window: the smallest size (in columns and
// rows) its screens fit in; 0 asks nothing. Where the backend can tell the
// window's size, a smaller window (at the start or after a resize) gets a
// short message naming both sizes, and the game waits, keys dropped and
// Ctrl+C still stopping it, until the window is large enough; then the
// screen that was showing is drawn again.
struct TerminalNeeds {
    int cols = 0;
    int rows = 0;
};

// The message (GBK) a window too small gets: both sizes, and what to do.
std::string too_small_message(const TerminalNeeds& needs, int cols, int rows);

// Takes over the terminal: raw keys, the keyboard protocol if there is one,
// handlers that give the terminal back on every way out. Throws Stop when it
// cannot. The terminal is given back when the console is destroyed.
std::unique_ptr<Console> make_terminal_console(const TerminalNeeds& needs);

// Shows one line about a replay or a watch (UTF-8, already filtered)
// outside the game's grid of `grid_rows` rows, so the game's screen stays
// exact: a terminal shows it on the row below the grid when the window has
// one, the page under its terminal; where there is no such place it is not
// shown.
void show_status_line(Console& term, int grid_rows, const std::string& text);

// Gives the terminal back now (idempotent, safe without a console); main
// calls it before printing a stop's message.
void restore_terminal();

}  // namespace plat
