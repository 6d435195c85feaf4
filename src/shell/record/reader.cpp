// Reading recordings: the whole file checked once, then its events read
// one at a time as the replay goes.
#include <cstring>

#include "shell/record/format.h"

namespace rec {

namespace {

// Reads within one span; every read checks the bytes are there.
struct Reader {
    std::string_view d;
    std::size_t p = 0;
    bool ok = true;
    std::size_t base = 0;     // where d starts in the whole file
    std::size_t str_at = 0;   // where the last string read starts in it

    bool done() const { return p >= d.size(); }
    // Seven bits a byte, lowest first, the high bit meaning that more follow: the bytes 0xAC 0x02
    // give 44 + (2 << 7) = 300.
    std::uint64_t u() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (p >= d.size()) return fail();
            auto b = static_cast<unsigned char>(d[p++]);
            // The tenth byte has room for bit 63 alone. A larger value would lose bits, and a set
            // high bit would ask for an eleventh byte, so both fail here.
            if (shift == 63 && b > 1) return fail();
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        return fail();
    }
    // The sign sits in the lowest bit, which keeps small negative steps short: 0, 1, 2, 3 read as
    // 0, -1, 1, -2.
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
        // The length is compared with the bytes left rather than added to p, so a huge n cannot
        // wrap past the test.
        if (!ok || n > cap || n > d.size() - p) {
            fail();
            return {};
        }
        std::string v(d.substr(p, static_cast<std::size_t>(n)));
        str_at = base + p;
        p += static_cast<std::size_t>(n);
        return v;
    }
    // Moves to the end of the span, so each later read fails too and loops on done() stop. That
    // lets a caller read several fields in a row and test ok once; the 0 is only a filler.
    std::uint64_t fail() {
        ok = false;
        p = d.size();
        return 0;
    }
};

// About 35 years in milliseconds. A bound this low keeps the sum of a clock and one wait far from
// the limits of 64 bits for ordinary clock values.
constexpr std::int64_t MAX_WAIT_MS = std::int64_t(1) << 40;

// Reads one tag byte and the fields that tag has, in the order the recorder writes them. What a,
// b, c and s mean depends on the tag. The ranges are checked here, so the replay can narrow a
// window size or an exit status to int without testing it again. A new tag needs a case here, or
// decode refuses the whole recording.
bool read_event(Reader& r, Event& e, std::string& why) {
    std::uint8_t t = r.byte();
    if (!r.ok) return false;
    e = Event{};
    e.tag = static_cast<Tag>(t);
    auto num = [&](std::int64_t hi) {
        std::uint64_t v = r.u();
        // Compared while still unsigned: a value of 2^63 or more would turn negative in the cast
        // and pass for a small one. The value is returned even then, but r.ok makes the event fail
        // at the end.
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
        // A run stands for at least one quiet call. Replay::quiet() takes one off this count at
        // once, and 0 would wrap to an endless run.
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
    // The string's place in the whole file, which Replay::text() uses to view it without a copy.
    // It means something only for events that have a string; for others it is left from an earlier
    // read.
    e.at = r.str_at;
    if (!r.ok) why = std::string("a damaged ") + tag_name(e.tag) + " event";
    return r.ok;
}

// The block at `p`: its payload's start and length. Cut: the file ends
// inside it. False (with `why`) when it is damaged.
enum class Block { ok, cut, damaged };
// A block is a length, that many bytes of payload and a four-byte checksum. Cut and damaged are
// kept apart because a session that broke off in the middle of a block is still good up to that
// block, while a wrong byte condemns the file.
Block block_at(std::string_view bytes, std::size_t p, std::size_t& body, std::size_t& n, std::string& why,
               bool check = true) {
    Reader len{bytes.substr(p)};
    std::uint64_t v = len.u();
    if (!len.ok) {
        // A length takes at most ten bytes. With fewer left the read can only have run out of
        // file; with ten or more it failed on an overlong number, which is damage.
        if (bytes.size() - p < 10) return Block::cut;  // cut inside a block's length
        why = "damaged at byte " + std::to_string(p);
        return Block::damaged;
    }
    if (v == 0 || v > MAX_BLOCK) {
        why = "damaged at byte " + std::to_string(p) + " (a block of " + std::to_string(v) + " bytes)";
        return Block::damaged;
    }
    body = p + len.p;
    n = static_cast<std::size_t>(v);
    // The 4 is the checksum, so a block whose payload is whole but whose checksum is not still
    // counts as cut.
    if (bytes.size() - body < n + 4) return Block::cut;  // cut inside the block
    Reader crc{bytes.substr(body + n, 4)};
    if (check && crc.u32() != crc32(bytes.substr(body, n))) {
        why = "damaged at byte " + std::to_string(p) + " (a block's checksum fails)";
        return Block::damaged;
    }
    return Block::ok;
}

}  // namespace

// Walks the blocks once: the first must be the header, the rest hold events. True does not mean
// the session ended properly: a file that stops inside a later block, or between blocks, is
// accepted with out.complete false and out.cut_at after the last whole block. The bytes are moved
// into out only on success; after a failure out may hold part of a header.
bool decode(std::string&& bytes, Recording& out, std::string& why) {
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
    std::uint64_t paths = 0;
    Event e;
    while (p < bytes.size()) {
        std::size_t body = 0, n = 0;
        Block b = block_at(bytes, p, body, n, why);
        if (b == Block::damaged) return false;
        // Not an error: what came before stands. If this was the header block, the test on first
        // below refuses the file.
        if (b == Block::cut) break;
        Reader r{std::string_view(bytes).substr(body, n)};
        r.base = body;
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
            // done() also refuses a header with bytes left over, so a field added to the header
            // needs a change here.
            if (!r.ok || !r.done() || c > 100000 || rows > 100000) {
                why = "damaged header";
                return false;
            }
            h.cols = static_cast<int>(c);
            h.rows = static_cast<int>(rows);
            first = false;
            out.first = body + n + 4;
        } else {
            // Checked whole here; the replay reads the events again as it goes.
            while (!r.done()) {
                // The end event must be the last of its block, and the test after the block makes
                // that block the last of the file.
                if (out.complete) {
                    why = "events after the end, at byte " + std::to_string(body + r.p);
                    return false;
                }
                if (!read_event(r, e, why)) {
                    why += " at byte " + std::to_string(body + r.p);
                    return false;
                }
                // Markers are known from format 2 on. In an older file the tag is refused in the
                // words read_event uses for an unknown one.
                if (e.tag == Tag::Marker && out.header.format < 2) {
                    why = "unknown event 22 at byte " + std::to_string(body + r.p);
                    return false;
                }
                if (e.tag == Tag::End) out.complete = true;
                // Replay keeps each path it meets for the whole run, so this bounds that list.
                if (e.tag == Tag::Path && ++paths > MAX_PATHS) {
                    why = "too many paths";
                    return false;
                }
                if (out.count >= MAX_EVENTS) {
                    why = "too many events";
                    return false;
                }
                ++out.count;
            }
        }
        p = body + n + 4;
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
    // What was noted about places in the file (first, cut_at) is an offset and not a pointer, so
    // it still holds after the move.
    out.data = std::move(bytes);
    return true;
}

// Steps to the next block when the current one is used up, then reads one event. False means no
// event can be read now, and the positions stay as they were: Replay::peek() calls again after
// waiting for a recording that is still growing. Checksums are skipped (the false below), since
// decode has checked them.
bool EventReader::next(Event& e) {
    std::string why;
    while (at_ >= end_) {
        std::size_t body = 0, n = 0;
        if (block_ >= r_.cut_at || block_at(r_.data, block_, body, n, why, false) != Block::ok) return false;
        at_ = body;
        end_ = body + n;
        block_ = end_ + 4;
    }
    if (read_ >= r_.count) return false;
    // The reader covers only the rest of this block, so an event cannot run over into the checksum
    // or the next block. Its base makes e.at count from the start of the file.
    Reader r{std::string_view(r_.data).substr(at_, end_ - at_)};
    r.base = at_;
    if (!read_event(r, e, why)) return false;
    at_ += r.p;
    ++read_;
    return true;
}

std::vector<Event> Recording::events() const {
    std::vector<Event> all;
    EventReader in(*this);
    Event e;
    while (in.next(e)) all.push_back(e);
    return all;
}

}  // namespace rec
