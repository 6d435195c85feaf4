// Transcoding at the console's edge. The game holds GBK; terminals and
// transcripts speak UTF-8; typed input comes back as GB18030.
#pragma once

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

// Whole-string conversions; invalid input becomes U+FFFD (decode) or '?'
// (encode).
std::string gbk_to_utf8(std::string_view gbk);
std::string utf8_to_gb18030(std::string_view utf8);

}  // namespace plat
