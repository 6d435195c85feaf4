// The game's state: plain globals, read and written directly by the screens.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "shell/platform/console.h"

namespace dd {

// The console every screen and toolkit call goes through: one, set by main
// (or a test) before the game runs, so a console wrapped there is wrapped
// for every screen.
void set_console(plat::Console* con);
plat::Console& console();

// What every screen takes, as a program for the Windows console takes its
// output handle: it always stands for the one console above (message boxes
// included), never for another.
class Handle {
public:
    plat::Console* operator->() const { return &console(); }
    plat::Console& operator*() const { return console(); }
};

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

}  // namespace dd
