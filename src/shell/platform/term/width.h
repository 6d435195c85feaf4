// Code points and their width on a terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat::keys {

// Display columns of one code point (2 for East Asian wide characters).
int columns(std::uint32_t cp);

// The code point of one whole UTF-8 character (its first byte when `s` is
// no sequence of 2 to 4 bytes).
std::uint32_t decode_utf8(std::string_view s);

// Display columns of GBK text: a double-byte (or four-byte) character is two
// columns wide.
int gbk_columns(std::string_view gbk);

// Cuts GBK text into lines of at most `width` columns, at its line breaks
// and wherever the next character would not fit, never inside a character.
std::vector<std::string> wrap_gbk(std::string_view gbk, int width);

}  // namespace plat::keys
