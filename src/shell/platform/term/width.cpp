// Plain ASCII only: fuzz builds compile this without the GBK execution charset.
#include "shell/platform/term/width.h"

#include <algorithm>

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
    auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i])); };
    if (s.size() == 2) return ((b(0) & 0x1f) << 6) | (b(1) & 0x3f);
    if (s.size() == 3) return ((b(0) & 0x0f) << 12) | ((b(1) & 0x3f) << 6) | (b(2) & 0x3f);
    if (s.size() == 4) return ((b(0) & 0x07) << 18) | ((b(1) & 0x3f) << 12) | ((b(2) & 0x3f) << 6) | (b(3) & 0x3f);
    return s.empty() ? 0 : b(0);
}

int gbk_columns(std::string_view s) {
    int cols = 0;
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            ++cols;
            ++i;
        } else if (i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9') {
            cols += 2;
            i += 4;
        } else {
            cols += 2;
            i += 2;
        }
    }
    return cols;
}

std::vector<std::string> wrap_gbk(std::string_view text, int width) {
    std::vector<std::string> lines(1);
    int cols = 0;
    for (std::size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        if (b == '\n') {
            lines.emplace_back();
            cols = 0;
            ++i;
            continue;
        }
        std::size_t n = b < 0x80 ? 1 : (i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') ? 4 : 2;
        n = std::min(n, text.size() - i);
        int w = n == 1 ? 1 : 2;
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
