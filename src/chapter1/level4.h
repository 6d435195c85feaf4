// Level 4: two bands of spikes close in one row a turn.
#pragma once

#include "chapter1/grid.h"
#include "chapter1/play.h"

namespace dd {

struct Level4 {
    enum class Benben { none, argued, met };
    enum class End { none, again, left, won, spiked };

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

extern const Level<Level4> kLevel4;

}  // namespace dd
