// Helpers for the tests of levels 4 to 7 and the shop.
#pragma once

#include <sstream>
#include <string>
#include <string_view>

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

}  // namespace late_test
