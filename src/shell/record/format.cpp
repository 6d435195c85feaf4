/*
 * Turns events into the bytes of a recording, and names the tags for messages. Numbers and strings
 * collect in buf_; flush() passes them to block(), which adds a length and a checksum and hands
 * the result to the sink. The header must go out first, as the magic and a block of its own. Once
 * the encoder has stopped, appending does nothing, so callers can go on without checking.
 */
#include "shell/record/format.h"

#include <array>
#include <cstring>

namespace rec {

namespace {

std::array<std::uint32_t, 256> make_crc_table() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        // Each step shifts out one bit and folds in the reflected polynomial when that bit was
        // set, so crc32 can take a whole byte with one lookup.
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}

const std::array<std::uint32_t, 256> CRC_TABLE = make_crc_table();

void put_u(std::string& out, std::uint64_t v) {
    // Seven bits a byte, lowest first, the top bit meaning that more follow: 300 becomes 0xAC
    // 0x02, and 0 is still one byte.
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

void put_u32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

}  // namespace

std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (unsigned char b : bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

void Encoder::append_u(std::uint64_t v) { put_u(buf_, v); }

void Encoder::str(std::string_view v) {
    if (!on_) return;
    // The length comes first, so an empty string is a single 0 byte. Nothing is cut here; a caller
    // keeps to MAX_STRING itself.
    put_u(buf_, v.size());
    buf_.append(v);
}

void Encoder::u32(std::uint32_t v) {
    if (on_) put_u32(buf_, v);
}

void Encoder::room() {
    // tag() calls this when the block holds more than 4194304 - 2228224 = 1966080 bytes, at the
    // events' bound, or when the encoder is off. Returning with on_ false makes tag() drop the
    // event.
    if (stopped_) {
        on_ = false;
        return;
    }
    // A block's framing is a few bytes; an event's is at most LARGEST_EVENT.
    if (bytes_ + buf_.size() + 2 * LARGEST_EVENT + 64 > MAX_FILE || events_ + 2 > MAX_EVENTS) {
        stop();
        return;
    }
    flush();
}

void Encoder::stop() {
    // What is pending goes out first, so call this between events: a block sealed in the middle of
    // one would end in half an event.
    flush();
    stopped_ = true;
    on_ = false;
}

void Encoder::block(std::string_view payload) {
    out_.clear();
    put_u(out_, payload.size());
    out_.append(payload);
    // The checksum covers the payload alone, not the length before it.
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
    // Zigzag coding, as in Encoder::s, keeps small negative numbers short: -1 becomes 1 and 1
    // becomes 2.
    put_u(p, (static_cast<std::uint64_t>(h.start_wall) << 1) ^ static_cast<std::uint64_t>(h.start_wall >> 63));
    put_u(p, (static_cast<std::uint64_t>(h.start_steady) << 1) ^ static_cast<std::uint64_t>(h.start_steady >> 63));
    // The seed is always eight bytes, lowest first, not a varint.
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
    // The field order below is the file's own, so a change here must match the code that writes
    // and reads each tag.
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
    // Reached only by a value that is no enumerator, such as a stray byte cast to Tag.
    return "unknown";
}

}  // namespace rec
