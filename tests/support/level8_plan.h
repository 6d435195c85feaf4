// Plans level-8 flights with the game's own rules (field, stages, gate
// events, judge, motion) and turns them into timed W holds for scripts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "chapter2/flight.h"

namespace test {

// W held or not at each poll, first poll first. The flight ends on the frame
// after the last poll.
using Plan = std::vector<bool>;

struct Goal {
    dd::flight::Outcome outcome;
    int col = -1;  // -1: any column
};

// The plan reaching `goal` with the fewest separate W holds, or none.
std::optional<Plan> plan_flight(int debug_mode, int difficulty, Goal goal);

// Where a plan ends: the outcome and the column of the last frame.
struct Landing {
    dd::flight::Outcome outcome;
    int col;
    int row;
};
Landing fly(int debug_mode, int difficulty, const Plan& plan);

// Script items for a plan. The first item answers the first frame's key
// wait (poll 0); every later hold starts 25 ms before its first poll and
// lasts 50 ms a poll, so each poll is clear of a hold's edges.
std::string plan_script(const Plan& plan);

}  // namespace test
