// Small POSIX helpers the terminal console's parts share: the clock and
// writes that finish.
#pragma once

#include <cstdint>
#include <string_view>

namespace plat::posix {

inline constexpr std::int64_t NEVER = INT64_MAX;
inline constexpr std::int64_t MS = 1000000;  // ns per ms

// The monotonic clock in nanoseconds.
std::int64_t now_ns();

// Writes all of `bytes`, waiting out a full non-blocking terminal; gives up
// silently once the terminal is gone (nothing is left to show it to).
void write_all(int fd, std::string_view bytes);

// The window's size as the terminal tells it (either may be 0: unknown);
// false, nothing set, when it tells nothing.
bool window_size(int fd, int& cols, int& rows);

}  // namespace plat::posix
