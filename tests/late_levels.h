// Helpers for the tests of levels 4 to 7 and the shop.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace late_test {

// "D D cD 1 none" -> one "key" line per token; "cX" is Ctrl+X, "D+S" stays.
inline std::string keys(std::string_view tokens) {
    std::istringstream in{std::string(tokens)};
    std::string t, out;
    while (in >> t) {
        if (t.size() == 2 && t[0] == 'c') t = "Ctrl+" + t.substr(1);
        out += "key " + t + "\n";
    }
    return out;
}

// The same token repeated n times.
inline std::string times(std::string_view token, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string(token) + " ";
    return s;
}

// A story text as the typewriter shows it: every space breaks the line.
inline std::string typed(std::string text) {
    for (char& c : text)
        if (c == ' ') c = '\n';
    return text;
}

inline int count(const std::string& hay, const std::string& needle) {
    int n = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + needle.size())) ++n;
    return n;
}

// A screen's lines split into two-column glyphs (markers dropped): a
// Chinese character is one glyph, two ASCII characters are one.
inline std::vector<std::vector<std::string>> glyphs(const std::string& screen) {
    std::string plain;
    for (size_t i = 0; i < screen.size();) {
        if (screen.compare(i, 2, "[[") == 0) {
            size_t end = screen.find("]]", i);
            if (end != std::string::npos) {
                i = end + 2;
                continue;
            }
        }
        plain += screen[i++];
    }
    std::vector<std::vector<std::string>> rows(1);
    for (size_t i = 0; i < plain.size();) {
        if (plain[i] == '\n') {
            rows.emplace_back();
            ++i;
            continue;
        }
        size_t n = 3;
        if (static_cast<unsigned char>(plain[i]) < 0x80) {
            // Two ASCII characters, or one before a line break or a wide one.
            const bool pair = i + 1 < plain.size() && plain[i + 1] != '\n' &&
                              static_cast<unsigned char>(plain[i + 1]) < 0x80;
            n = pair ? 2 : 1;
        }
        rows.back().push_back(plain.substr(i, n));
        i += n;
    }
    return rows;
}

// Where a glyph first shows on the screen's lines, or (-1, -1).
inline std::pair<int, int> find_glyph(const std::vector<std::vector<std::string>>& rows, const std::string& g) {
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            if (rows[r][c] == g) return {static_cast<int>(r), static_cast<int>(c)};
    return {-1, -1};
}

}  // namespace late_test
