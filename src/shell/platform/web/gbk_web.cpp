// GBK text in the page: the browser's own GB18030 decoder fills the tables
// once, on first use; encoding is the same tables read backwards.
#include <emscripten.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "shell/platform/chars.h"
#include "shell/platform/gbk_char.h"

// Two-byte characters: lead 0x81..0xFE, trail 0x40..0xFE. Four-byte ones
// below U+10000: 0x81..0x84, 0x30..0x39, 0x81..0xFE, 0x30..0x39. Each
// sequence is decoded on its own line so a bad one cannot shift the rest.
EM_JS(void, dd_gb_tables, (std::uint16_t* two, int two_n, std::uint16_t* four, int four_n), {
    function fill(dest, count, seq) {
        // The newline (10) ends each sequence and cannot be a trail byte, so the decoder starts
        // afresh on the next line.
        const bytes = [];
        for (let i = 0; i < count; i++) { bytes.push.apply(bytes, seq(i)); bytes.push(10); }
        const lines = new TextDecoder('gb18030').decode(new Uint8Array(bytes)).split('\n');
        const out = new Uint16Array(count);
        for (let i = 0; i < count; i++) {
            const s = lines[i] || "";
            // A bad sequence may leave a replacement mark plus a stray character, so a line of any
            // length but one becomes 0, the mark for no character.
            const cp = s.length === 1 ? s.charCodeAt(0) : 0;
            out[i] = cp === 0xfffd ? 0 : cp;
        }
        // HEAPU16 is indexed in 16-bit units, so the byte address is halved.
        HEAPU16.set(out, dest >> 1);
    }
    fill(two, two_n, i => [0x81 + Math.floor(i / 191), 0x40 + i % 191]);
    fill(four, four_n, i => [0x81 + Math.floor(i / 12600), 0x30 + Math.floor(i / 1260) % 10,
                             0x81 + Math.floor(i / 10) % 126, 0x30 + i % 10]);
});

namespace plat {

namespace {

constexpr int TWO = 126 * 191;     // every lead with every trail slot (0x7F left empty)
constexpr int FOUR = 4 * 12600;    // the four-byte rows that hold the BMP
constexpr std::uint32_t SUPP_START = 0x90308130;

struct Tables {
    std::vector<std::uint16_t> two = std::vector<std::uint16_t>(TWO);
    std::vector<std::uint16_t> four = std::vector<std::uint16_t>(FOUR);
    std::unordered_map<std::uint32_t, std::uint32_t> back;  // code point -> bytes, big-endian
    Tables() {
        dd_gb_tables(two.data(), TWO, four.data(), FOUR);
        for (int i = 0; i < TWO; ++i) {
            // Slot 63 of each row is trail 0x7F, which is not a valid trail byte.
            if (two[i] == 0 || (i % 191) == 0x7F - 0x40) continue;
            // Undoes the index: 9074 is row 47, column 97, which gives 0xB0A1. Since emplace keeps
            // the first entry for a code point, filling from this table first makes two-byte forms
            // win over four-byte ones.
            back.emplace(two[i], static_cast<std::uint32_t>(((0x81 + i / 191) << 8) | (0x40 + i % 191)));
        }
        for (int i = 0; i < FOUR; ++i) {
            if (four[i] == 0) continue;
            // The last byte runs fastest: index 10 is 0x81308230, index 1260 is 0x81318130 and
            // index 12600 is 0x82308130.
            std::uint32_t b = static_cast<std::uint32_t>(((0x81 + i / 12600) << 24) | ((0x30 + i / 1260 % 10) << 16) |
                                                         ((0x81 + i / 10 % 126) << 8) | (0x30 + i % 10));
            back.emplace(four[i], b);
        }
    }
};

// Built on the first call, so the decoding in the browser is paid for once and both directions
// share the result.
Tables& tables() {
    static Tables t;
    return t;
}

// Four-byte sequences count up in a mixed radix of 10, 126, 10.
std::uint32_t linear(std::uint32_t b) {
    // 0x81308130 is 0, and 0x90308130 is 15 * 10 * 1260 = 189000.
    return (((b >> 24) - 0x81) * 10 + (((b >> 16) & 0xFF) - 0x30)) * 1260 + (((b >> 8) & 0xFF) - 0x81) * 10 +
           ((b & 0xFF) - 0x30);
}

// The inverse of linear, peeling off the fastest byte first: 189000 gives back 0x90308130.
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
        std::uint16_t cp = tables().two[(u(0) - 0x81) * 191 + (u(1) - 0x40)];
        if (cp == 0) return false;
        put_utf8(cp, out);
        return true;
    }
    if (gb.size() != 4) return false;
    std::uint32_t b = (u(0) << 24) | (u(1) << 16) | (u(2) << 8) | u(3);
    // Leads up to 0x84 go through the table; those from 0x90 are computed below.
    if (u(0) <= 0x84) {
        std::uint32_t i = linear(b);
        if (i >= static_cast<std::uint32_t>(FOUR) || tables().four[i] == 0) return false;
        put_utf8(tables().four[i], out);
        return true;
    }
    if (u(0) < 0x90 || u(0) > 0xE3) return false;
    // Above the BMP the two orders run in step, so the distance from 0x90308130 is the distance
    // from U+10000.
    std::uint32_t cp = 0x10000 + linear(b) - linear(SUPP_START);
    // The rows under lead 0xE3 run on past the last code point.
    if (cp > 0x10FFFF) return false;
    put_utf8(cp, out);
    return true;
}

// Expects one whole well-formed character: the length alone picks the layout, and the masks drop
// the marker bits unchecked. E5 95 8A becomes U+554A, then B0 A1. A single byte gives false.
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
        // U+1F600 is 62976 past U+10000, so 251976 in the linear count, which is 0x9439FC36.
        b = from_linear(linear(SUPP_START) + (cp - 0x10000));
    } else {
        auto it = tables().back.find(cp);
        if (it == tables().back.end()) return false;
        b = it->second;
    }
    // Two-byte codes end at 0xFEFE and four-byte ones start at 0x81308130, so the value itself
    // tells the length.
    if (b > 0xFFFF) {
        out += static_cast<char>(b >> 24);
        out += static_cast<char>((b >> 16) & 0xFF);
    }
    out += static_cast<char>((b >> 8) & 0xFF);
    out += static_cast<char>(b & 0xFF);
    return true;
}

}  // namespace plat
