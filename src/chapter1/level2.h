// Level 2: each rule forbids the obvious move.
#pragma once

#include "chapter1/grid.h"
#include "chapter1/play.h"

namespace dd {

struct Level2 {
    enum class End { none, again, left, went_left, went_right, door, hole };

    Grid g;
    int pr = 1, pc = 1;
    int stage = 1;  // the rule in force: 1, 2 or 3
    // Hard: K, I and L pressed under rule 2, towards "/kill".
    int k = 0, i = 0, l = 0;
};

extern const Level<Level2> kLevel2;

}  // namespace dd
