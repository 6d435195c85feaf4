// The game's state: plain globals, read and written directly by the screens.
#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "shell/platform/console.h"

namespace dd {

// The console the game plays on: one, set by main (or a test) before the
// game runs, so a console wrapped there is wrapped for every screen.
void set_console(plat::Console* con);
plat::Console& console();

// How game code reaches that console, and the only way: every screen takes
// it, as a program for the Windows console takes its output handle, and
// hands it to every call that touches the console (colours, text, clears,
// key waits, sleeps, held keys, typed input). A function's signature thus
// says whether it can draw or wait. It always stands for the one console
// above (message boxes included), never for another.
class Handle {
public:
    plat::Console* operator->() const { return &console(); }
    plat::Console& operator*() const { return console(); }
};

// Coins the player has (the save code keeps 0 to 250, in tens).
extern int coin;
// Achievements unlocked (1) or not (0): [数学天才!], [极限拉扯I],
// ['钞'能力的力量!], in the order of the achievements screen.
extern int ac[3];
// Progress: [1] levels of chapter 1 passed (0 to 7), [2] of chapter 2;
// [0] is unused, as in the save code's layout.
extern int cs[3];
// Shop items bought (1) or not: [0] the energy gun, [1] the energy shield.
extern int shop[2];
// The start menu's answer to the update check: 1 checks at login and again
// at each main-menu pass.
extern int ly;
// The update check's verdict: 1 when the published version is not this one.
extern int news;
// Level 8's debug mode from the command console (0 off; 1, 2 or 3 start the
// flight further on).
extern int test_2_8;
// 1 easy, 2 normal, 3 hard.
extern int difficulty;
// 1 when the stories are skipped (the settings console's page 2).
extern int hide_story;
// 1 when the level selects show levels not yet reached.
extern int show_all_levels;
// The start menu's tips, one drawn at random.
extern std::string title[7];
// The game's random engine (rnd); seeded by reset_state.
extern std::mt19937_64 rng;

// Puts every global back to its initial value, seeds `rng` with `seed` and
// gives rand() its initial state.
// Static initialisation does the same with the steady clock's count.
void reset_state(std::uint64_t seed);

}  // namespace dd
