// Level 1: the door sends the player after a key that runs away twice.
#pragma once

#include "chapter1/grid.h"
#include "chapter1/play.h"

namespace dd {

struct Level1 {
    enum class End { none, again, left, won, no_key, brother };

    Grid g;
    int pr = 1, pc = 1;
    bool door_tried = false;
    bool key_running = false;
    bool key_fled_twice = false;
    int kick = 0;  // 2: may kick the door; -1: that chance is lost
};

extern const Level<Level1> kLevel1;

}  // namespace dd
