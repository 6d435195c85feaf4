// Text conversion with the system's own tables: code page 54936 (GB18030)
// where the system has it, else 936 (GBK), which gives the same characters
// for every two-byte code the game uses. File names are UTF-16.
#include <windows.h>

#include "shell/platform/gbk.h"
#include "shell/platform/windows/wide.h"

namespace plat {

namespace {

constexpr const char* REPLACEMENT = "\xEF\xBF\xBD";

bool is_lead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
bool is_trail2(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }
bool is_digit(unsigned char b) { return b >= 0x30 && b <= 0x39; }

UINT gb_code_page() {
    static const UINT cp = IsValidCodePage(54936) ? 54936 : 936;
    return cp;
}

// Converts one complete multi-byte character; false when the table has none.
bool decode_one(std::string_view in, std::string& out) {
    wchar_t w[4];
    int n = MultiByteToWideChar(gb_code_page(), MB_ERR_INVALID_CHARS, in.data(), static_cast<int>(in.size()), w, 4);
    if (n <= 0) return false;
    out += win::narrow(std::wstring_view(w, static_cast<std::size_t>(n)));
    return true;
}

// Converts one code point, given as UTF-8; false when the table has none.
bool encode_one(std::string_view utf8, std::string& out) {
    std::wstring w = win::widen(utf8);
    if (w.empty() || w == L"\xFFFD") return false;
    char buf[8];
    BOOL defaulted = FALSE;
    UINT cp = gb_code_page();
    // 54936 maps every code point and takes no default-character arguments.
    int n = cp == 54936 ? WideCharToMultiByte(cp, 0, w.data(), static_cast<int>(w.size()), buf, sizeof buf, nullptr, nullptr)
                        : WideCharToMultiByte(cp, WC_NO_BEST_FIT_CHARS, w.data(), static_cast<int>(w.size()), buf,
                                              sizeof buf, nullptr, &defaulted);
    if (n <= 0 || defaulted) return false;
    out.append(buf, static_cast<std::size_t>(n));
    return true;
}

// Length of the GB18030 character that starts `s`, 0 when `s` is a prefix
// of one (more bytes may come), -1 when the lead byte cannot start one.
int gb_length(std::string_view s) {
    auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 < 0x80) return 1;
    if (!is_lead(b0)) return -1;
    if (s.size() < 2) return 0;
    auto b1 = static_cast<unsigned char>(s[1]);
    if (is_trail2(b1)) return 2;
    if (!is_digit(b1)) return -1;
    if (s.size() < 3) return 0;
    if (!is_lead(static_cast<unsigned char>(s[2]))) return -1;
    if (s.size() < 4) return 0;
    if (!is_digit(static_cast<unsigned char>(s[3]))) return -1;
    return 4;
}

}  // namespace

void GbkDecoder::feed(std::string_view bytes, std::string& out) {
    std::string work = partial_;
    work.append(bytes);
    partial_.clear();
    std::size_t i = 0;
    while (i < work.size()) {
        std::string_view rest(work.data() + i, work.size() - i);
        int n = gb_length(rest);
        if (n == 0) {
            partial_.assign(rest);
            return;
        }
        if (n < 0) {
            // Only the bad lead byte is lost; the next byte stands on its own.
            out += REPLACEMENT;
            ++i;
            continue;
        }
        if (n == 1) out += rest[0];
        else if (!decode_one(rest.substr(0, static_cast<std::size_t>(n)), out)) out += REPLACEMENT;
        i += static_cast<std::size_t>(n);
    }
}

void GbkDecoder::finish(std::string& out) {
    if (partial_.empty()) return;
    std::string rest = partial_.substr(1);
    partial_.clear();
    out += REPLACEMENT;
    feed(rest, out);
    if (!partial_.empty()) finish(out);
}

std::string gbk_to_utf8(std::string_view gbk) {
    GbkDecoder d;
    std::string out;
    d.feed(gbk, out);
    d.finish(out);
    return out;
}

std::string utf8_to_gb18030(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto b = static_cast<unsigned char>(utf8[i]);
        std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (n == 1) {
            out += utf8[i++];
            continue;
        }
        bool whole = n > 0 && i + n <= utf8.size();
        for (std::size_t k = 1; whole && k < n; ++k)
            if ((static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80) whole = false;
        if (!whole || !encode_one(utf8.substr(i, n), out)) {
            out += '?';
            ++i;
            // Skip the continuation bytes of a broken sequence.
            while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
            continue;
        }
        i += n;
    }
    return out;
}

std::filesystem::path gbk_path(std::string_view gbk) { return utf8_path(gbk_to_utf8(gbk)); }

std::string path_gbk(const std::filesystem::path& path) { return utf8_to_gb18030(path_utf8(path)); }

std::filesystem::path utf8_path(std::string_view utf8) {
    std::filesystem::path p(win::widen(utf8));
    return p.make_preferred();
}

std::string path_utf8(const std::filesystem::path& path) { return win::narrow(path.native()); }

}  // namespace plat
