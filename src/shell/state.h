// The game's state: plain globals, read and written directly by the screens.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "shell/platform/console.h"

namespace dd {

// What every screen takes: the console output handle, and the console window
// that owns message boxes. Both are the active console.
using Handle = plat::Console*;
using Window = plat::Console*;

extern int coin;
extern int ac[3];
extern int cs[3];
extern int shop[2];
extern int ly;
extern int news;
extern int test_2_8;
extern int difficulty;
extern int hide_story;
extern int show_all_levels;
extern std::string title[7];
extern std::mt19937_64 rng;

extern const std::string C_O_I_N;
extern const std::string CN1;
extern const std::string ac_SET;
extern const std::string shop_SET;

// Puts every global back to its initial value, seeds `rng` with `seed` and
// gives rand() its initial state.
// Static initialisation does the same with the steady clock's count.
void reset_state(std::uint64_t seed);

// The console every toolkit call goes through; set once by main (or a test).
void set_console(plat::Console* con);
plat::Console& console();

}  // namespace dd
