// Where one character ends, in the game's GB18030 and in UTF-8, and the
// UTF-8 encoder: the one decoder of each that the converter, the output path, the message box and
// the key parser share. Plain ASCII and header-only, so that any build (the
// fuzzers among them) takes it without the converter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// Length of the GB18030 character that starts `s` (not empty): 1 for ASCII,
// 2 or 4; 0 when `s` is only the start of one (more bytes may come); -1 when
// its first byte cannot start one.
inline int gb_length(std::string_view s) {
    auto lead = [](unsigned char b) { return b >= 0x81 && b <= 0xFE; };
    auto digit = [](unsigned char b) { return b >= 0x30 && b <= 0x39; };
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) return 1;
    if (!lead(b0)) return -1;
    if (s.size() < 2) return 0;
    const auto b1 = static_cast<unsigned char>(s[1]);
    if (b1 >= 0x40 && b1 <= 0xFE && b1 != 0x7F) return 2;
    if (!digit(b1)) return -1;
    if (s.size() < 3) return 0;
    if (!lead(static_cast<unsigned char>(s[2]))) return -1;
    if (s.size() < 4) return 0;
    if (!digit(static_cast<unsigned char>(s[3]))) return -1;
    return 4;
}

// Length of the UTF-8 sequence a lead byte announces (1 to 4), 0 for a byte
// that cannot start one.
inline int utf8_length(unsigned char b) {
    return b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
}

// The code point of the UTF-8 character at `i`, stepping `i` past it. A byte
// that starts no character, or a sequence cut short, stands for itself.
inline std::uint32_t next_code_point(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    auto n = static_cast<std::size_t>(utf8_length(b));
    if (n == 0 || i + n > s.size()) n = 1;
    std::uint32_t cp = n == 1 ? b : n == 2 ? (b & 0x1f) : n == 3 ? (b & 0x0f) : (b & 0x07);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    i += n;
    return cp;
}

// Appends the UTF-8 form of `cp`.
inline void put_utf8(std::uint32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace plat
