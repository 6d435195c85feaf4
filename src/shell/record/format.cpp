#include "shell/record/format.h"

#include <array>
#include <cstring>

namespace rec {

namespace {

std::array<std::uint32_t, 256> make_crc_table() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}

const std::array<std::uint32_t, 256> CRC_TABLE = make_crc_table();

void put_u(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

// Reads within one span; every read checks the bytes are there.
struct Reader {
    std::string_view d;
    std::size_t p = 0;
    bool ok = true;

    bool done() const { return p >= d.size(); }
    std::uint64_t u() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (p >= d.size()) return fail();
            auto b = static_cast<unsigned char>(d[p++]);
            if (shift == 63 && b > 1) return fail();
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        return fail();
    }
    std::int64_t s() {
        std::uint64_t z = u();
        return static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
    }
    std::uint32_t u32() {
        if (d.size() - p < 4 || p > d.size()) return static_cast<std::uint32_t>(fail());
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(d[p++])) << (8 * i);
        return v;
    }
    std::uint8_t byte() {
        if (p >= d.size()) return static_cast<std::uint8_t>(fail());
        return static_cast<std::uint8_t>(d[p++]);
    }
    std::string str(std::size_t cap = MAX_STRING) {
        std::uint64_t n = u();
        if (!ok || n > cap || n > d.size() - p) {
            fail();
            return {};
        }
        std::string v(d.substr(p, static_cast<std::size_t>(n)));
        p += static_cast<std::size_t>(n);
        return v;
    }
    std::uint64_t fail() {
        ok = false;
        p = d.size();
        return 0;
    }
};

constexpr std::int64_t MAX_WAIT_MS = std::int64_t(1) << 40;

bool read_event(Reader& r, Event& e, std::string& why) {
    std::uint8_t t = r.byte();
    if (!r.ok) return false;
    e = Event{};
    e.tag = static_cast<Tag>(t);
    auto num = [&](std::int64_t hi) {
        std::uint64_t v = r.u();
        if (v > static_cast<std::uint64_t>(hi)) r.fail();
        return static_cast<std::int64_t>(v);
    };
    switch (e.tag) {
    case Tag::Key:
        e.a = num(MAX_WAIT_MS);
        e.s = r.str(64);
        break;
    case Tag::KeyEnd:
    case Tag::LineEnd:
    case Tag::Box:
    case Tag::Late:
        e.a = num(MAX_WAIT_MS);
        break;
    case Tag::Same:
        e.a = num(std::int64_t(1) << 40);
        if (e.a == 0) r.fail();
        break;
    case Tag::HeldFlip:
        e.a = num(255);
        break;
    case Tag::Line:
        e.a = num(MAX_WAIT_MS);
        e.s = r.str(1 << 16);
        break;
    case Tag::HiddenLine:
        e.a = num(MAX_WAIT_MS);
        e.b = num(1 << 16);
        break;
    case Tag::Steady:
    case Tag::Wall:
        e.a = r.s();
        break;
    case Tag::Random:
        e.a = num(1);
        e.s = r.str(1 << 16);
        break;
    case Tag::Fetch:
        e.a = num(2);
        e.b = num(MAX_WAIT_MS);
        break;
    case Tag::Verdict:
        e.a = num(1);
        break;
    case Tag::Window:
        e.a = num(100000);
        e.b = num(100000);
        break;
    case Tag::Check:
        e.a = r.u32();
        break;
    case Tag::Stop:
        e.a = num(255);
        e.s = r.str(4096);
        break;
    case Tag::File:
        e.a = num(static_cast<int>(FileOp::LockDir));
        if (e.a == 0) r.fail();
        e.b = num(std::int64_t(1) << 32);
        e.c = r.s();
        e.s = r.str();
        break;
    case Tag::Path:
    case Tag::Setting:
        e.s = r.str(1 << 16);
        break;
    case Tag::End:
        e.a = num(255);
        break;
    case Tag::Marker:
        e.a = num(255);
        e.b = num(1 << 20);
        break;
    default:
        why = "unknown event " + std::to_string(t);
        return false;
    }
    if (!r.ok) why = std::string("a damaged ") + tag_name(e.tag) + " event";
    return r.ok;
}

}  // namespace

std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void Encoder::u(std::uint64_t v) { put_u(buf_, v); }

void Encoder::str(std::string_view v) {
    put_u(buf_, v.size());
    buf_.append(v);
}

void Encoder::u32(std::uint32_t v) { put_u32(buf_, v); }

void Encoder::block(std::string_view payload) {
    out_.clear();
    put_u(out_, payload.size());
    out_.append(payload);
    put_u32(out_, crc32(payload));
    bytes_ += out_.size();
    if (sink_) sink_(out_);
}

void Encoder::header(const Header& h) {
    std::string p;
    put_u(p, h.format);
    put_u(p, h.program.size());
    p += h.program;
    put_u(p, h.game.size());
    p += h.game;
    put_u(p, h.system.size());
    p += h.system;
    put_u(p, (static_cast<std::uint64_t>(h.start_wall) << 1) ^ static_cast<std::uint64_t>(h.start_wall >> 63));
    put_u(p, (static_cast<std::uint64_t>(h.start_steady) << 1) ^ static_cast<std::uint64_t>(h.start_steady >> 63));
    for (int i = 0; i < 8; ++i) p.push_back(static_cast<char>((h.seed >> (8 * i)) & 0xff));
    put_u(p, static_cast<std::uint64_t>(h.cols));
    put_u(p, static_cast<std::uint64_t>(h.rows));
    put_u(p, h.script ? 1 : 0);
    std::string magic(MAGIC, sizeof MAGIC);
    bytes_ += magic.size();
    if (sink_) sink_(magic);
    block(p);
}

void Encoder::flush() {
    if (buf_.empty()) return;
    block(buf_);
    buf_.clear();
}

void put(Encoder& enc, const Event& e) {
    enc.tag(e.tag);
    auto u = [&](std::int64_t v) { enc.u(static_cast<std::uint64_t>(v)); };
    switch (e.tag) {
    case Tag::Key:
        u(e.a);
        enc.str(e.s);
        break;
    case Tag::KeyEnd:
    case Tag::LineEnd:
    case Tag::Box:
    case Tag::Late:
    case Tag::Same:
    case Tag::HeldFlip:
    case Tag::Fetch:
    case Tag::Verdict:
    case Tag::End:
        u(e.a);
        if (e.tag == Tag::Fetch) u(e.b);
        break;
    case Tag::Line:
        u(e.a);
        enc.str(e.s);
        break;
    case Tag::HiddenLine:
    case Tag::Window:
    case Tag::Marker:
        u(e.a);
        u(e.b);
        break;
    case Tag::Steady:
    case Tag::Wall:
        enc.s(e.a);
        break;
    case Tag::Random:
    case Tag::Stop:
        u(e.a);
        enc.str(e.s);
        break;
    case Tag::Check:
        enc.u32(static_cast<std::uint32_t>(e.a));
        break;
    case Tag::File:
        u(e.a);
        u(e.b);
        enc.s(e.c);
        enc.str(e.s);
        break;
    case Tag::Path:
    case Tag::Setting:
        enc.str(e.s);
        break;
    }
}

bool decode(std::string_view bytes, Recording& out, std::string& why) {
    out = Recording{};
    if (bytes.size() < sizeof MAGIC || std::memcmp(bytes.data(), MAGIC, sizeof MAGIC) != 0) {
        why = bytes.size() < sizeof MAGIC && std::memcmp(bytes.data(), MAGIC, bytes.size()) == 0
                  ? "not a recording: it is cut short before its header"
                  : "not a recording of this game";
        return false;
    }
    if (bytes.size() > MAX_FILE) {
        why = "too large for a recording (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    std::size_t p = sizeof MAGIC;
    bool first = true;
    while (p < bytes.size()) {
        Reader len{bytes.substr(p)};
        std::uint64_t n = len.u();
        if (!len.ok) {
            if (bytes.size() - p < 10) break;  // cut inside a block's length
            why = "damaged at byte " + std::to_string(p);
            return false;
        }
        if (n == 0 || n > MAX_BLOCK) {
            why = "damaged at byte " + std::to_string(p) + " (a block of " + std::to_string(n) + " bytes)";
            return false;
        }
        std::size_t body = p + len.p;
        if (bytes.size() - body < n + 4) break;  // cut inside the block
        std::string_view payload = bytes.substr(body, static_cast<std::size_t>(n));
        Reader crc{bytes.substr(body + static_cast<std::size_t>(n), 4)};
        if (crc.u32() != crc32(payload)) {
            why = "damaged at byte " + std::to_string(p) + " (a block's checksum fails)";
            return false;
        }
        Reader r{payload};
        if (first) {
            Header& h = out.header;
            std::uint64_t v = r.u();
            if (r.ok && (v < OLDEST_FORMAT || v > FORMAT_VERSION)) {
                why = "a recording of format " + std::to_string(v) + "; this build reads formats " +
                      std::to_string(OLDEST_FORMAT) + " to " + std::to_string(FORMAT_VERSION);
                return false;
            }
            h.format = static_cast<unsigned>(v);
            h.program = r.str(64);
            h.game = r.str(64);
            h.system = r.str(64);
            h.start_wall = r.s();
            h.start_steady = r.s();
            h.seed = 0;
            for (int i = 0; i < 8; ++i) h.seed |= static_cast<std::uint64_t>(r.byte()) << (8 * i);
            std::uint64_t c = r.u(), rows = r.u();
            h.script = r.u() & 1;
            if (!r.ok || !r.done() || c > 100000 || rows > 100000) {
                why = "damaged header";
                return false;
            }
            h.cols = static_cast<int>(c);
            h.rows = static_cast<int>(rows);
            first = false;
        } else {
            while (!r.done()) {
                if (out.complete) {
                    why = "events after the end, at byte " + std::to_string(body + r.p);
                    return false;
                }
                Event e;
                if (!read_event(r, e, why)) {
                    why += " at byte " + std::to_string(body + r.p);
                    return false;
                }
                if (e.tag == Tag::Marker && out.header.format < 2) {
                    why = "unknown event 22 at byte " + std::to_string(body + r.p);
                    return false;
                }
                if (e.tag == Tag::End) out.complete = true;
                if (out.events.size() >= MAX_EVENTS) {
                    why = "too many events";
                    return false;
                }
                out.events.push_back(std::move(e));
            }
        }
        p = body + static_cast<std::size_t>(n) + 4;
        if (out.complete && p != bytes.size()) {
            why = "bytes after the end, at byte " + std::to_string(p);
            return false;
        }
    }
    if (first) {
        why = "not a recording: it is cut short before its header";
        return false;
    }
    out.cut_at = p;
    return true;
}

const char* tag_name(Tag t) {
    switch (t) {
    case Tag::Key: return "keystroke";
    case Tag::KeyEnd: return "end of keystrokes";
    case Tag::Same: return "quiet calls";
    case Tag::HeldFlip: return "held key";
    case Tag::Line: return "typed line";
    case Tag::HiddenLine: return "hidden line";
    case Tag::LineEnd: return "end of typed input";
    case Tag::Steady: return "clock";
    case Tag::Wall: return "wall clock";
    case Tag::Box: return "message box";
    case Tag::Late: return "late sleep";
    case Tag::Random: return "random bytes";
    case Tag::Fetch: return "fetch";
    case Tag::Verdict: return "password check";
    case Tag::Window: return "window size";
    case Tag::Check: return "checksum";
    case Tag::Stop: return "stop";
    case Tag::File: return "file";
    case Tag::Path: return "path";
    case Tag::End: return "end";
    case Tag::Setting: return "setting";
    case Tag::Marker: return "marker";
    }
    return "unknown";
}

}  // namespace rec
