// Random bytes from the operating system, for salts: never the game's own
// generator, which is reproducible on purpose.
#pragma once

#include <cstddef>

namespace plat {

// Fills `buf` with `n` bytes from the system's cryptographic source. False
// when none could be had; `buf` must then not be used.
bool random_bytes(void* buf, std::size_t n);

}  // namespace plat
