// The portable part of text conversion; the backend converts one character
// at a time (gbk_char.h).
#include "shell/platform/gbk.h"

#include "shell/platform/chars.h"
#include "shell/platform/gbk_char.h"

#include <vector>

namespace plat {

namespace {

constexpr const char* REPLACEMENT = "\xEF\xBF\xBD";

// A two-byte character (nearly every one of the game's) converted once:
// the backend's converter is slow per call.
struct Cached {
    unsigned char len = 0;  // 0: not yet asked; 0xff: no character
    char utf8[4];
};

void two_bytes(std::string_view ch, std::string& out) {
    static std::vector<Cached> cache(1u << 16);
    Cached& c = cache[static_cast<unsigned char>(ch[0]) << 8 | static_cast<unsigned char>(ch[1])];
    if (c.len == 0) {
        std::string u;
        if (!gb_char_to_utf8(ch, u) || u.empty() || u.size() > sizeof c.utf8) {
            c.len = 0xff;
        } else {
            u.copy(c.utf8, u.size());
            c.len = static_cast<unsigned char>(u.size());
        }
    }
    if (c.len == 0xff)
        out += REPLACEMENT;
    else
        out.append(c.utf8, c.len);
}

}  // namespace

void GbkDecoder::feed(std::string_view bytes, std::string& out) {
    std::string joined;
    std::string_view work = bytes;
    if (!partial_.empty()) {
        joined = partial_ + std::string(bytes);
        work = joined;
        partial_.clear();
    }
    size_t i = 0;
    while (i < work.size()) {
        std::string_view rest = work.substr(i);
        // Plain ASCII runs go through at once.
        if (static_cast<unsigned char>(rest[0]) < 0x80) {
            size_t run = 1;
            while (run < rest.size() && static_cast<unsigned char>(rest[run]) < 0x80) ++run;
            out.append(rest.substr(0, run));
            i += run;
            continue;
        }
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
        } else if (n == 2) {
            two_bytes(rest.substr(0, 2), out);
        } else if (!gb_char_to_utf8(rest.substr(0, static_cast<size_t>(n)), out)) {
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
        if (n == 0 || i + n > utf8.size() || !utf8_char_to_gb(utf8.substr(i, n), out)) {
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

std::filesystem::path utf8_path(std::string_view utf8) {
    // The u8string constructor gives the system's form: the same bytes on
    // POSIX, UTF-16 on Windows.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string path_utf8(const std::filesystem::path& path) {
    std::u8string u = path.u8string();
    return std::string(u.begin(), u.end());
}

std::filesystem::path gbk_path(std::string_view gbk) { return utf8_path(gbk_to_utf8(gbk)); }

std::string path_gbk(const std::filesystem::path& path) { return utf8_to_gb18030(path_utf8(path)); }

}  // namespace plat
