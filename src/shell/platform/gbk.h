// Text conversion. The game holds GBK; terminals and transcripts speak
// UTF-8; typed input comes back as GB18030; file names are the system's
// own form of the same characters.
#pragma once

#include <filesystem>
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
// (encode). Every backend gives the same bytes for every character of GBK.
std::string gbk_to_utf8(std::string_view gbk);
std::string utf8_to_gb18030(std::string_view utf8);

// The file-system path of a GBK name or relative path ('/' separates
// folders): the same characters in the system's form (UTF-8 bytes on POSIX,
// UTF-16 on Windows), so an account folder made on one system carries over.
std::filesystem::path gbk_path(std::string_view gbk);

// A path as GBK, for showing it on the game's screen.
std::string path_gbk(const std::filesystem::path& path);

// A path from UTF-8 text (the command line, the environment) and back.
std::filesystem::path utf8_path(std::string_view utf8);
std::string path_utf8(const std::filesystem::path& path);

}  // namespace plat
