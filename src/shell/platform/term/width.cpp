// Plain ASCII only: fuzz builds compile this without the GBK execution charset.
#include "shell/platform/term/width.h"

#include <algorithm>
#include <utility>

#include "shell/platform/chars.h"

namespace plat::keys {

int columns(std::uint32_t cp) {
    static const std::uint32_t wide[][2] = {
        {0x1100, 0x115f}, {0x2e80, 0x303e}, {0x3041, 0x33ff}, {0x3400, 0x4dbf},
        {0x4e00, 0x9fff}, {0xa000, 0xa4cf}, {0xac00, 0xd7a3}, {0xf900, 0xfaff},
        {0xfe30, 0xfe4f}, {0xff00, 0xff60}, {0xffe0, 0xffe6}, {0x1f300, 0x1f64f},
        {0x1f900, 0x1f9ff}, {0x20000, 0x3fffd},
    };
    for (const auto& r : wide)
        if (cp >= r[0] && cp <= r[1]) return 2;
    return 1;
}

std::uint32_t decode_utf8(std::string_view s) {
    std::size_t i = 0;
    return s.empty() ? 0 : next_code_point(s, i);
}

namespace {

// Bytes and columns of the GBK character at the start of `s`: a byte that
// starts none is shown as one replacement character.
std::pair<std::size_t, int> gbk_glyph(std::string_view s) {
    const int n = gb_length(s);
    if (n <= 0) return {1, 1};
    return {static_cast<std::size_t>(n), n == 1 ? 1 : 2};
}

}  // namespace

int gbk_columns(std::string_view s) {
    int cols = 0;
    for (std::size_t i = 0; i < s.size();) {
        auto [n, w] = gbk_glyph(s.substr(i));
        cols += w;
        i += n;
    }
    return cols;
}

std::vector<std::string> wrap_gbk(std::string_view text, int width) {
    std::vector<std::string> lines(1);
    int cols = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == '\n') {
            lines.emplace_back();
            cols = 0;
            ++i;
            continue;
        }
        auto [n, w] = gbk_glyph(text.substr(i));
        if (cols + w > width) {
            lines.emplace_back();
            cols = 0;
        }
        lines.back().append(text.substr(i, n));
        cols += w;
        i += n;
    }
    return lines;
}

}  // namespace plat::keys
