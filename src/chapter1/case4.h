// Level 4's state and turn, apart from the screen, so that its rules can be
// checked one turn at a time.
#pragma once

#include "chapter1/level.h"

namespace dd {

struct Level4 {
    enum class Benben { none, argued, met };
    enum class End { none, left, won };

    Grid g;
    int pr = 0;
    int pc = 0;
    // Rows at or above `upper` and at or below `lower` are spikes.
    int upper = 0;
    int lower = 0;
    // Keys 1, 1, 3 typed so far (easy).
    int code = 0;
    bool tv_seen = false;
    bool tv_on = false;
    Benben benben = Benben::none;
};

// A fresh visit for the current difficulty.
Level4 level4_start();
bool level4_in_spikes(const Level4& s);
// One turn after the key wait: moves, leave test and triggers.
Level4::End level4_turn(Level4& s);

}  // namespace dd
