// GBK text through the C library's iconv.
#include <iconv.h>

#include "shell/platform/gbk_char.h"

namespace plat {

namespace {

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

bool gb_char_to_utf8(std::string_view gb, std::string& out) { return from_gb().one(gb, out); }
bool utf8_char_to_gb(std::string_view utf8, std::string& out) { return to_gb().one(utf8, out); }

}  // namespace plat
