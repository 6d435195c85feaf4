// GBK one character at a time: two-byte codes through the system's code
// page 936, the same on every Windows; four-byte GB18030 codes from the
// standard's own layout (gb18030_ranges.h), since not every Windows (wine
// among them) has code page 54936.
#include <windows.h>

#include <algorithm>
#include <iterator>

#include "shell/platform/chars.h"
#include "shell/platform/gbk_char.h"
#include "shell/platform/system/windows/gb18030_ranges.h"
#include "shell/platform/system/windows/wide.h"

namespace plat {

namespace {

constexpr UINT GBK = 936;
// Linear index of 90 30 81 30, the first four-byte code beyond the BMP.
constexpr std::uint32_t SUPPLEMENTARY = ((0x90 - 0x81) * 10) * 126 * 10;

std::uint32_t linear(std::string_view b) {
    auto u = [&](int i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[i])); };
    return (((u(0) - 0x81) * 10 + (u(1) - 0x30)) * 126 + (u(2) - 0x81)) * 10 + (u(3) - 0x30);
}

// The range that may hold `v`, by the range's `key` (index or code point):
// the last one starting at or below it; nullptr when none does.
const win::Gb18030Range* range_at(std::uint32_t v, std::uint32_t win::Gb18030Range::*key) {
    auto r = std::upper_bound(std::begin(win::GB18030_RANGES), std::end(win::GB18030_RANGES), v,
                              [key](std::uint32_t x, const win::Gb18030Range& g) { return x < g.*key; });
    return r == std::begin(win::GB18030_RANGES) ? nullptr : &*std::prev(r);
}

bool four_byte_to_cp(std::string_view gb, std::uint32_t& cp) {
    std::uint32_t n = linear(gb);
    if (n >= SUPPLEMENTARY) {
        cp = 0x10000 + (n - SUPPLEMENTARY);
        return cp <= 0x10FFFF;
    }
    const win::Gb18030Range* r = range_at(n, &win::Gb18030Range::index);
    if (!r || n >= r->index + r->count) return false;
    cp = r->cp + (n - r->index);
    return true;
}

bool cp_to_four_byte(std::uint32_t cp, std::string& out) {
    std::uint32_t n;
    if (cp >= 0x10000) {
        if (cp > 0x10FFFF) return false;
        n = SUPPLEMENTARY + (cp - 0x10000);
    } else {
        const win::Gb18030Range* r = range_at(cp, &win::Gb18030Range::cp);
        if (!r || cp >= r->cp + r->count) return false;
        n = r->index + (cp - r->cp);
    }
    char b[4];
    b[3] = static_cast<char>(0x30 + n % 10);
    n /= 10;
    b[2] = static_cast<char>(0x81 + n % 126);
    n /= 126;
    b[1] = static_cast<char>(0x30 + n % 10);
    n /= 10;
    b[0] = static_cast<char>(0x81 + n);
    out.append(b, 4);
    return true;
}

}  // namespace

bool gb_char_to_utf8(std::string_view gb, std::string& out) {
    if (gb.size() == 4) {
        std::uint32_t cp;
        if (!four_byte_to_cp(gb, cp)) return false;
        put_utf8(cp, out);
        return true;
    }
    if (gb == "\xA2\xE3") {
        out += "\xE2\x82\xAC";  // the euro sign: GB18030's, not in 936
        return true;
    }
    wchar_t w[4];
    int n = MultiByteToWideChar(GBK, MB_ERR_INVALID_CHARS, gb.data(), static_cast<int>(gb.size()), w, 4);
    if (n <= 0) return false;
    out += win::narrow(std::wstring_view(w, static_cast<std::size_t>(n)));
    return true;
}

bool utf8_char_to_gb(std::string_view utf8, std::string& out) {
    std::wstring w = win::widen(utf8);
    if (w.empty() || w == L"\xFFFD") return false;
    char buf[8];
    BOOL defaulted = FALSE;
    int n = WideCharToMultiByte(GBK, WC_NO_BEST_FIT_CHARS, w.data(), static_cast<int>(w.size()), buf, sizeof buf,
                                nullptr, &defaulted);
    // Code page 936 gives the euro sign the single byte 0x80, which is no
    // GBK: that one, like everything 936 lacks, takes its GB18030 form.
    if (n == 2 && !defaulted) {
        out.append(buf, 2);
        return true;
    }
    std::uint32_t cp = w[0];
    if (w.size() == 2 && w[0] >= 0xD800 && w[0] < 0xDC00)
        cp = 0x10000 + ((static_cast<std::uint32_t>(w[0]) - 0xD800) << 10) + (static_cast<std::uint32_t>(w[1]) - 0xDC00);
    if (cp == 0x20AC) {
        out += "\xA2\xE3";
        return true;
    }
    return cp_to_four_byte(cp, out);
}

}  // namespace plat
