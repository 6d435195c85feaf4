#include "shell/platform/gbk.h"

#include <iconv.h>

#include <cerrno>

#include "shell/platform/chars.h"

namespace plat {

namespace {

constexpr const char* REPLACEMENT = "\xEF\xBF\xBD";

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
