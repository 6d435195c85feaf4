// Layout of a notice page, kept free of the console so it can be checked
// byte by byte (and fuzzed: this file and its .cpp hold ASCII only).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace dd {

// The head is counted in bytes, not characters: a character may be cut.
inline constexpr std::size_t kNoticeHeadBytes = 17;

// One step of drawing a page: set an attribute, write bytes, or draw the
// coloured title line.
struct NoticePiece {
    enum class Kind { attr, text, logo };
    Kind kind;
    int attr = 0;
    std::string text;

    static NoticePiece colour(int a) { return {Kind::attr, a, {}}; }
    static NoticePiece bytes(std::string t) { return {Kind::text, 0, std::move(t)}; }
    static NoticePiece title() { return {Kind::logo, 0, {}}; }
    bool operator==(const NoticePiece&) const = default;
};

// The head in colour 9 and its line break, then colour 7 and the body with
// its markup: ' ' a line break, 'L' the title line, 'D' 54 spaces, 'E' 49
// spaces; every other byte as it stands. Adjacent bytes share one piece.
std::vector<NoticePiece> render_notice(std::string_view text);

}  // namespace dd
