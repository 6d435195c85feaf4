// Level 5: a dark maze and a monster that wakes.
#pragma once

#include "chapter1/grid.h"
#include "chapter1/play.h"

namespace dd {

struct Level5 {
    enum class Monster { dormant, chasing, caught };
    enum class Shot { none, fired, blast };
    enum class End { none, again, left, blast, caught, door };

    Grid g;
    int pr = 1, pc = 1;
    int mr = 8, mc = 10;
    int radius = 1;
    bool flashlight = false;
    bool key = false;
    Monster monster = Monster::dormant;
    Shot shot = Shot::none;
};

extern const Level<Level5> kLevel5;

// The chasing monster's jump of two cells towards the player: vertically
// first, sideways only in the player's row. It erases the cell it leaves and
// the one it jumps over, and takes the cell it lands on. A jump that would
// leave the grid is not taken. Returns whether it caught the player.
bool level5_monster_step(Level5& s);

// The gun: whether a shot fired now hits the monster (Ctrl+direction held,
// the monster one or two cells away in that direction).
bool level5_shot_hits(Handle h, const Level5& s);

}  // namespace dd
