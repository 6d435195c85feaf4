// Transcoding at the console's edge. The game holds GBK; terminals and
// transcripts speak UTF-8; typed input comes back as GB18030.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// Streaming GB18030 -> UTF-8. A character may arrive cut over several
// feed() calls (the typewriter writes a byte at a time); an incomplete or
// invalid sequence becomes U+FFFD and never swallows the byte after it.
class GbkDecoder {
public:
    // Appends the UTF-8 of every complete character of `bytes` to `out`.
    void feed(std::string_view bytes, std::string& out);
    // Ends a pending partial character as U+FFFD.
    void finish(std::string& out);
    bool pending() const { return !partial_.empty(); }

private:
    std::string partial_;
};

// Length of the GB18030 character that starts `s` (not empty): 1 for ASCII,
// 2 or 4; 0 when `s` is only the start of one (more bytes may come); -1 when
// its first byte cannot start one.
int gb_length(std::string_view s);

// Length of the UTF-8 sequence a lead byte announces (1 to 4), 0 for a byte
// that cannot start one.
int utf8_length(unsigned char lead);

// The code point of the UTF-8 character at `i`, stepping `i` past it. A byte
// that starts no character, or a sequence cut short, stands for itself.
std::uint32_t next_code_point(std::string_view s, std::size_t& i);

// Whole-string conversions; invalid input becomes U+FFFD (decode) or '?'
// (encode).
std::string gbk_to_utf8(std::string_view gbk);
std::string utf8_to_gb18030(std::string_view utf8);

}  // namespace plat
