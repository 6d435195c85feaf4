// Level 6: traps, a spike-laying monster and an elevator.
#pragma once

#include "chapter1/grid.h"
#include "chapter1/play.h"

namespace dd {

struct Level6 {
    enum class End { none, again, left, elevator };

    Grid g;
    int pr = 1, pc = 1;
    int mr = 6, mc = 9;
};

// One leap of the monster (normal and hard; on easy it is parked at (0, 0)):
// two rows and two columns towards the player, then spikes in the cell it
// lands on. The grid is one flat row-major array, so a monster one column
// past the right edge lays its spikes in the next row's column 0; a cell
// past the end of the array is never written.
void level6_monster_step(Level6& s);

extern const Level<Level6> kLevel6;

}  // namespace dd
