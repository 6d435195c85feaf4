#include "shell/platform/gbk.h"

#include <iconv.h>

#include <cerrno>

namespace plat {

namespace {

constexpr const char* REPLACEMENT = "\xEF\xBF\xBD";

bool is_lead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }
bool is_trail2(unsigned char b) { return b >= 0x40 && b <= 0xFE && b != 0x7F; }
bool is_digit(unsigned char b) { return b >= 0x30 && b <= 0x39; }

// One iconv descriptor per direction, opened on first use.
struct Iconv {
    iconv_t cd;
    Iconv(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~Iconv() {
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
    // Converts one complete character; false when iconv refuses it.
    bool one(std::string_view in, std::string& out) {
        if (cd == reinterpret_cast<iconv_t>(-1)) return false;
        char buf[16];
        char* src = const_cast<char*>(in.data());
        size_t left = in.size();
        char* dst = buf;
        size_t room = sizeof buf;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &src, &left, &dst, &room) == static_cast<size_t>(-1) || left != 0) return false;
        out.append(buf, static_cast<size_t>(dst - buf));
        return true;
    }
};

Iconv& from_gb() {
    static Iconv cd("UTF-8", "GB18030");
    return cd;
}
Iconv& to_gb() {
    static Iconv cd("GB18030", "UTF-8");
    return cd;
}

}  // namespace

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

int utf8_length(unsigned char b) {
    return b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
}

std::uint32_t next_code_point(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t n = static_cast<std::size_t>(utf8_length(b));
    if (n == 0 || i + n > s.size()) n = 1;
    std::uint32_t cp = n == 1 ? b : n == 2 ? (b & 0x1f) : n == 3 ? (b & 0x0f) : (b & 0x07);
    for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    i += n;
    return cp;
}

void GbkDecoder::feed(std::string_view bytes, std::string& out) {
    std::string work = partial_;
    work.append(bytes);
    partial_.clear();
    size_t i = 0;
    while (i < work.size()) {
        std::string_view rest(work.data() + i, work.size() - i);
        int n = gb_length(rest);
        if (n == 0) {
            partial_.assign(rest);
            return;
        }
        if (n < 0) {
            // A bad lead byte, or a lead byte whose next byte cannot follow
            // it: only the lead byte is lost, the next byte stands on its own.
            out += REPLACEMENT;
            ++i;
            continue;
        }
        if (n == 1) {
            out += rest[0];
        } else if (!from_gb().one(rest.substr(0, static_cast<size_t>(n)), out)) {
            out += REPLACEMENT;
        }
        i += static_cast<size_t>(n);
    }
}

void GbkDecoder::finish(std::string& out) {
    if (!partial_.empty()) {
        // The pending bytes form no character; the first is lost and any
        // others are decoded on their own.
        std::string rest = partial_.substr(1);
        partial_.clear();
        out += REPLACEMENT;
        feed(rest, out);
        if (!partial_.empty()) finish(out);
    }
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
    size_t i = 0;
    while (i < utf8.size()) {
        const auto n = static_cast<size_t>(utf8_length(static_cast<unsigned char>(utf8[i])));
        if (n == 1) {
            out += utf8[i++];
            continue;
        }
        if (n == 0 || i + n > utf8.size() || !to_gb().one(utf8.substr(i, n), out)) {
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

}  // namespace plat
