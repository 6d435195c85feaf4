// Account names that every system can keep as one folder name, and the
// lookups that keep two spellings of one folder apart.
#include <cstdint>
#include <string>

#include "account/account.h"
#include "shell/platform/chars.h"
#include "shell/platform/gbk.h"

namespace dd {

namespace {

// The simple lower-case form of the letters a name can hold in pairs: ASCII,
// Latin-1, Latin Extended-A, Greek, Cyrillic and the full-width letters of
// GBK. Case-blind file systems fold at least these.
std::uint32_t fold(std::uint32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c < 0x80) return c;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c >= 0x100 && c <= 0x17F) {
        // Pairs start on even code points, except in 0139-0148 and 0179-017E.
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149 || c == 0x17F) return c;
        if (c == 0x178) return 0xFF;
        bool odd_pairs = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        return (c % 2 == (odd_pairs ? 1u : 0u)) ? c + 1 : c;
    }
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0xFF21 && c <= 0xFF3A) return c + 0x20;
    return c;
}

std::string folded(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) plat::put_utf8(fold(plat::next_code_point(utf8, i)), out);
    return out;
}

// Device names Windows gives a meaning in every folder, whatever follows
// the first dot: "con.txt" is the console too.
bool device_name(std::string_view utf8) {
    std::string stem = folded(utf8.substr(0, utf8.find('.')));
    while (!stem.empty() && stem.back() == ' ') stem.pop_back();
    for (std::string_view d : {"con", "prn", "aux", "nul"})
        if (stem == d) return true;
    if (stem.size() < 4 || (stem.compare(0, 3, "com") != 0 && stem.compare(0, 3, "lpt") != 0)) return false;
    std::string_view digit = std::string_view(stem).substr(3);
    // COM0-COM9, and the superscript one, two and three Windows also reserves.
    return (digit.size() == 1 && digit[0] >= '0' && digit[0] <= '9') || digit == "\xC2\xB9" || digit == "\xC2\xB2" ||
           digit == "\xC2\xB3";
}

}  // namespace

bool name_portable(std::string_view name_gbk) {
    if (!name_ok(name_gbk)) return false;
    std::string u = plat::gbk_to_utf8(name_gbk);
    // The longest folder name: 255 UTF-8 bytes on POSIX file systems, 255
    // UTF-16 units on Windows and macOS. A character never takes more UTF-16
    // units than UTF-8 bytes, so the first bound holds both.
    if (u.size() > 255) return false;
    for (std::size_t i = 0; i < u.size();) {
        std::uint32_t c = plat::next_code_point(u, i);
        if (c < 0x20 || c == 0x7F) return false;
        if (c < 0x80 && std::string_view("<>:\"/\\|?*").find(static_cast<char>(c)) != std::string_view::npos)
            return false;
    }
    // Windows drops a trailing dot or space: "abc." would be the folder "abc".
    if (u.back() == '.' || u.back() == ' ') return false;
    return !device_name(u);
}

bool name_taken(std::string_view name_gbk) {
    auto names = list_dir(layout::path(layout::Kind::accounts));
    if (!names) return false;
    std::string want = folded(fs_name(name_gbk));
    for (const std::string& n : *names)
        if (folded(n) == want && isDirExist(layout::path(layout::Kind::account, n))) return true;
    return false;
}

bool account_exists(std::string_view name_gbk) {
    if (!name_ok(name_gbk)) return false;
    // On a case-blind system "./user/ABC" opens the folder "abc", and Windows
    // opens "abc" for "abc.": only the folder spelled as typed is the account.
    auto names = list_dir(layout::path(layout::Kind::accounts));
    if (!names) return false;
    std::string want = fs_name(name_gbk);
    for (const std::string& n : *names)
        if (n == want) return isDirExist(account_dir(name_gbk));
    return false;
}

}  // namespace dd
