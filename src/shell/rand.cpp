#include "shell/rand.h"

#include <cstdint>

namespace dd {

namespace {
std::uint32_t state = 1;
}

void srand(unsigned seed) { state = static_cast<std::uint32_t>(seed); }

int rand() {
    state = state * 214013u + 2531011u;  // modulo 2^32 by the type's width
    return static_cast<int>((state >> 16) & 0x7fff);
}

}  // namespace dd
