// Level 6's state and its spike-laying monster, apart from the screen.
#pragma once

#include "chapter1/level.h"

namespace dd {

struct Level6 {
    Grid g;
    int pr = 1, pc = 1;
    int mr = 6, mc = 9;
};

// A fresh visit.
Level6 level6_start();

// One leap of the monster (normal and hard; on easy it is parked at (0, 0)):
// two rows and two columns towards the player, then spikes in the cell it
// lands on. The grid is one flat row-major array, so a monster one column
// past the right edge lays its spikes in the next row's column 0; a cell
// past the end of the array is never written.
void level6_monster_step(Level6& s);

// One turn after the key wait and the leave test: moves, traps, the
// monster, the door. Returns true when the player is on the elevator door.
bool level6_turn(Level6& s);

}  // namespace dd
