// Level 3: the door is a trap; the way out asks for a three-digit password.
#pragma once

#include "chapter1/grid.h"
#include "chapter1/play.h"

namespace dd {

struct Level3 {
    enum class End { none, again, left, poisoned, door, stone };
    // `presses` before the hidden action has started the count.
    static constexpr int kIdle = -1;

    Grid g;
    int pr = 1, pc = 1;
    bool flowers_found = false;
    // D presses counted towards the hidden wall (normal, hard).
    int presses = kIdle;
    int flowers = 3;  // the flowers shown on hard, the password's last digit
    int target = 7;   // the D press that opens the wall, its middle digit
};

extern const Level<Level3> kLevel3;

}  // namespace dd
