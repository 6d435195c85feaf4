// Code points and their width on a terminal.
#pragma once

#include <cstdint>
#include <string_view>

namespace plat::keys {

// Display columns of one code point (2 for East Asian wide characters).
int columns(std::uint32_t cp);

// The code point of one whole UTF-8 character (its first byte when `s` is
// no sequence of 2 to 4 bytes).
std::uint32_t decode_utf8(std::string_view s);

}  // namespace plat::keys
