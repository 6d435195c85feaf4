// GBK text in the page: the browser's own GB18030 decoder fills the tables,
// one row of 191 (two bytes) or 1260 (four bytes) at a time as text first
// needs it, so a start decodes only the rows its screens use; encoding
// reads the whole table backwards, built on the first encode.
#include <emscripten.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "shell/platform/chars.h"
#include "shell/platform/gbk_char.h"

// Two-byte characters: lead 0x81..0xFE, trail 0x40..0xFE. Four-byte ones
// below U+10000: 0x81..0x84, 0x30..0x39, 0x81..0xFE, 0x30..0x39. Each
// sequence is decoded on its own line so a bad one cannot shift the rest.
// Fills `count` entries from entry `first` of the two-byte table (`four` 0)
// or of the four-byte one.
EM_JS(void, dd_gb_fill, (std::uint16_t* dest, int four, int first, int count), {
    const seq = four ? i => [0x81 + Math.floor(i / 12600), 0x30 + Math.floor(i / 1260) % 10,
                             0x81 + Math.floor(i / 10) % 126, 0x30 + i % 10]
                     : i => [0x81 + Math.floor(i / 191), 0x40 + i % 191];
    const bytes = [];
    for (let i = first; i < first + count; i++) { bytes.push.apply(bytes, seq(i)); bytes.push(10); }
    if (!Module.ddGbDecoder) Module.ddGbDecoder = new TextDecoder('gb18030');
    const lines = Module.ddGbDecoder.decode(new Uint8Array(bytes)).split('\n');
    const out = new Uint16Array(count);
    for (let i = 0; i < count; i++) {
        const s = lines[i] || "";
        const cp = s.length === 1 ? s.charCodeAt(0) : 0;
        out[i] = cp === 0xfffd ? 0 : cp;
    }
    HEAPU16.set(out, dest >> 1);
});

namespace plat {

namespace {

constexpr int TWO = 126 * 191;     // every lead with every trail slot (0x7F left empty)
constexpr int FOUR = 4 * 12600;    // the four-byte rows that hold the BMP
constexpr std::uint32_t SUPP_START = 0x90308130;

constexpr int TWO_ROW = 191;
constexpr int FOUR_ROW = 1260;

class Tables {
public:
    std::uint16_t two_at(int i) { return row(two_, two_done_, 0, TWO_ROW, i); }
    std::uint16_t four_at(int i) { return row(four_, four_done_, 1, FOUR_ROW, i); }

    // Code point -> bytes, big-endian.
    const std::unordered_map<std::uint32_t, std::uint32_t>& back() {
        if (!back_.empty()) return back_;
        for (int i = 0; i < TWO; ++i) {
            std::uint16_t cp = two_at(i);
            if (cp == 0 || (i % TWO_ROW) == 0x7F - 0x40) continue;
            back_.emplace(cp, static_cast<std::uint32_t>(((0x81 + i / TWO_ROW) << 8) | (0x40 + i % TWO_ROW)));
        }
        for (int i = 0; i < FOUR; ++i) {
            std::uint16_t cp = four_at(i);
            if (cp == 0) continue;
            std::uint32_t b = static_cast<std::uint32_t>(((0x81 + i / 12600) << 24) | ((0x30 + i / 1260 % 10) << 16) |
                                                         ((0x81 + i / 10 % 126) << 8) | (0x30 + i % 10));
            back_.emplace(cp, b);
        }
        return back_;
    }

private:
    static std::uint16_t row(std::vector<std::uint16_t>& table, std::vector<bool>& done, int four, int width, int i) {
        int r = i / width;
        if (!done[r]) {
            dd_gb_fill(table.data() + r * width, four, r * width, width);
            done[r] = true;
        }
        return table[i];
    }

    std::vector<std::uint16_t> two_ = std::vector<std::uint16_t>(TWO);
    std::vector<std::uint16_t> four_ = std::vector<std::uint16_t>(FOUR);
    std::vector<bool> two_done_ = std::vector<bool>(TWO / TWO_ROW);
    std::vector<bool> four_done_ = std::vector<bool>(FOUR / FOUR_ROW);
    std::unordered_map<std::uint32_t, std::uint32_t> back_;
};

Tables& tables() {
    static Tables t;
    return t;
}

// Four-byte sequences count up in a mixed radix of 10, 126, 10.
std::uint32_t linear(std::uint32_t b) {
    return (((b >> 24) - 0x81) * 10 + (((b >> 16) & 0xFF) - 0x30)) * 1260 + (((b >> 8) & 0xFF) - 0x81) * 10 +
           ((b & 0xFF) - 0x30);
}

std::uint32_t from_linear(std::uint32_t n) {
    std::uint32_t b4 = 0x30 + n % 10;
    n /= 10;
    std::uint32_t b3 = 0x81 + n % 126;
    n /= 126;
    std::uint32_t b2 = 0x30 + n % 10;
    std::uint32_t b1 = 0x81 + n / 10;
    return (b1 << 24) | (b2 << 16) | (b3 << 8) | b4;
}

}  // namespace

bool gb_char_to_utf8(std::string_view gb, std::string& out) {
    auto u = [&](size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(gb[i])); };
    if (gb.size() == 2) {
        if (u(0) < 0x81 || u(0) > 0xFE || u(1) < 0x40 || u(1) > 0xFE || u(1) == 0x7F) return false;
        std::uint16_t cp = tables().two_at((u(0) - 0x81) * 191 + (u(1) - 0x40));
        if (cp == 0) return false;
        put_utf8(cp, out);
        return true;
    }
    if (gb.size() != 4) return false;
    std::uint32_t b = (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3);
    if (u(0) <= 0x84) {
        std::uint32_t i = linear(b);
        if (i >= static_cast<std::uint32_t>(FOUR)) return false;
        std::uint16_t cp = tables().four_at(static_cast<int>(i));
        if (cp == 0) return false;
        put_utf8(cp, out);
        return true;
    }
    if (u(0) < 0x90 || u(0) > 0xE3) return false;
    std::uint32_t cp = 0x10000 + linear(b) - linear(SUPP_START);
    if (cp > 0x10FFFF) return false;
    put_utf8(cp, out);
    return true;
}

bool utf8_char_to_gb(std::string_view utf8, std::string& out) {
    auto u = [&](size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(utf8[i])); };
    std::uint32_t cp;
    switch (utf8.size()) {
    case 2: cp = ((u(0) & 0x1F) << 6) | (u(1) & 0x3F); break;
    case 3: cp = ((u(0) & 0x0F) << 12) | ((u(1) & 0x3F) << 6) | (u(2) & 0x3F); break;
    case 4: cp = ((u(0) & 0x07) << 18) | ((u(1) & 0x3F) << 12) | ((u(2) & 0x3F) << 6) | (u(3) & 0x3F); break;
    default: return false;
    }
    std::uint32_t b;
    if (cp >= 0x10000) {
        if (cp > 0x10FFFF) return false;
        b = from_linear(linear(SUPP_START) + (cp - 0x10000));
    } else {
        const auto& back = tables().back();
        auto it = back.find(cp);
        if (it == back.end()) return false;
        b = it->second;
    }
    if (b > 0xFFFF) {
        out += static_cast<char>(b >> 24);
        out += static_cast<char>((b >> 16) & 0xFF);
    }
    out += static_cast<char>((b >> 8) & 0xFF);
    out += static_cast<char>(b & 0xFF);
    return true;
}

}  // namespace plat
