// The save code's alphabets and its pure build and decode. Kept free of
// game text so fuzzers can build it on its own.
#include <algorithm>

#include "save/save.h"

namespace dd {

const std::string C_O_I_N = "QWERTYUIOPASDFGHJKLZXCVBNM";
const std::string CN1 = "0abcdefg";
const std::string ac_SET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef";
const std::string shop_SET = "0123456789";

namespace {

int mask(const int* flags, int count) {
    int m = 0;
    for (int i = 0; i < count; ++i)
        if (flags[i] == 1) m |= 1 << i;
    return m;
}

// A position past the end of a short code reads as a character of no
// alphabet.
char at(std::string_view code, size_t i) { return i < code.size() ? code[i] : '\0'; }

// Index of a flag character in ac_SET (letters read upper-cased), or -1.
int flag_index(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == '\0') return -1;
    auto p = ac_SET.find(c);
    return p == std::string::npos ? -1 : static_cast<int>(p);
}

// Chapter count of a progress character, or -1 when it is malformed.
int progress(char c) {
    if (c == '0') return 0;
    if (c >= 'a' && c <= 'g') return c - 96;
    return -1;
}

}  // namespace

char ac_change(const int achievements[3]) { return ac_SET[static_cast<size_t>(mask(achievements, 3) % 42)]; }
char shop_change(const int purchases[2]) { return shop_SET[static_cast<size_t>(mask(purchases, 2) % 10)]; }

std::string out(int coins, int ch1, int ch2, const int achievements[3], const int purchases[2]) {
    // The coin field holds 0 to 250 in tens; a larger balance is written as
    // 250 so the code keeps its five characters.
    int ci = std::clamp(coins / 10, 0, static_cast<int>(C_O_I_N.size()) - 1);
    std::string code;
    code += C_O_I_N[static_cast<size_t>(ci)];
    code += CN1[static_cast<size_t>(std::clamp(ch1, 0, 7))];
    code += ac_change(achievements);
    code += shop_change(purchases);
    code += CN1[static_cast<size_t>(std::clamp(ch2, 0, 7))];
    return code;
}

std::string initial_code() { return std::string(1, C_O_I_N[0]) + "0000"; }

int in_coin(const std::string& code) {
    char c = at(code, 0);
    for (size_t i = 0; i < C_O_I_N.size(); ++i)
        if (C_O_I_N[i] == c) return static_cast<int>(10 * i);
    return 0;
}

Decoded decode_code(std::string_view code) {
    Decoded d;
    d.coin = in_coin(std::string(code.substr(0, 1)));
    int a = flag_index(at(code, 2));
    d.ac_bad = a < 0;
    for (int i = 0; i < 3; ++i) d.ac[i] = a < 0 ? 0 : (a >> i) & 1;
    int s = flag_index(at(code, 3));
    d.shop_bad = s < 0;
    for (int i = 0; i < 2; ++i) d.shop[i] = s < 0 ? 0 : (s >> i) & 1;
    d.cs1 = progress(at(code, 1));
    d.cs2 = progress(at(code, 4));
    d.progress_bad = d.cs1 < 0 || d.cs2 < 0;
    return d;
}

}  // namespace dd
