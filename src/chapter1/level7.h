// Level 7, the boss: rules that lie, and ammunition that overflows.
#pragma once

#include <cstdint>

#include "chapter1/grid.h"
#include "chapter1/play.h"

namespace dd {

struct Level7 {
    enum class Boss { waiting, awake, lost };
    enum class End { none, again, left, won, lost, spiked };

    Grid g;
    int pr = 1, pc = 1;
    std::int64_t radius = 2;
    std::int64_t br = 20, bc = 24;
    std::int64_t mr = 7, mc = 13;
    Boss boss = Boss::waiting;
    std::int64_t ammo = 0;
    // Every drawn cell in a column up to this one turns into spikes.
    std::int64_t front = -1;
    std::int64_t shots = 0;
};

// What the yellow bullet does to the ammunition; one hit more makes it
// overflow.
inline constexpr std::int64_t kYellowAmmo = -2147483646;

// The game: the shop's gun is needed to enter. Its turn, after the leave
// test: moves, items, the spike front, the monster, the boss's wake test, the
// shot and what the player stands on. A capture prints its line and holds it
// for two seconds.
extern const Level<Level7> kLevel7;

}  // namespace dd
