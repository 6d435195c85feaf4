// The game's rand and srand. Every build uses the formula of the C runtime
// the game was first made for (Windows'), not the local C library's: one
// script then gives one transcript on every system, and a seed gives the
// digits that runtime gave.
#pragma once

namespace dd {

inline constexpr int RAND_LIMIT = 0x7fff;  // the largest value rand() returns

// Sets the generator's state; a fresh game starts as after srand(1).
void srand(unsigned seed);

// The next value in 0..RAND_LIMIT.
int rand();

}  // namespace dd
