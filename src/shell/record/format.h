// The recording format (docs/recording.md): what crossed the seam into the
// game, as a stream of events in blocks. Portable, no I/O: the encoder
// hands finished blocks to a sink, the decoder takes the whole file's bytes
// and refuses anything it cannot trust with one line saying why.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rec {

inline constexpr char MAGIC[8] = {'\x89', 'D', 'D', 'R', '\r', '\n', '\x1a', '\n'};
// Format 2 adds the marker event; format 1 files read as before.
inline constexpr unsigned FORMAT_VERSION = 2;
inline constexpr unsigned OLDEST_FORMAT = 1;

// Bounds the decoder holds a file to; the encoder never goes past them.
inline constexpr std::size_t MAX_FILE = 64u << 20;
inline constexpr std::size_t MAX_BLOCK = 4u << 20;
inline constexpr std::size_t MAX_STRING = 2u << 20;  // a file's content, a line
inline constexpr std::size_t MAX_EVENTS = 16u << 20;
inline constexpr std::size_t MAX_PATHS = 1u << 16;   // distinct paths in one recording

// One tag byte starts each event. Numbers are LEB128 varints ("u"), signed
// ones zigzag-coded ("s"); strings are a "u" length and the bytes.
enum class Tag : std::uint8_t {
    Key = 1,        // u wait ms, string keys ("" when the backend cannot tell)
    KeyEnd = 2,     // u wait ms: no keystroke could ever come
    Same = 3,       // u n: the next n quiet calls (held polls, sleeps) go as before
    HeldFlip = 4,   // u vk: the next held poll (of vk) answers the opposite
    Line = 5,       // u wait ms, string text
    HiddenLine = 6, // u wait ms, u length: a line read without echo
    LineEnd = 7,    // u wait ms: typed input has run out
    Steady = 8,     // s ms the clock is ahead of the mirrored clock
    Wall = 9,       // s seconds since the previous wall reading (the first: since the start)
    Box = 10,       // u ms until the message box was closed
    Late = 11,      // u ms: the next sleep overran its time by that much
    Random = 12,    // u ok, string bytes
    Fetch = 13,     // u result (0 done, 1 failed, 2 cancelled), u ms it took
    Verdict = 14,   // u matches
    Window = 15,    // u cols, u rows
    Check = 16,     // u32 (4 bytes, little-endian) hash of the output since the last check
    Stop = 17,      // u status, string message: a console call stopped the run
    File = 18,      // u op, u path index, u result, string data (see FileOp)
    Path = 19,      // string path: gives the next path index
    End = 20,       // u exit status: the session ended here
    Setting = 21,   // string: a setting the game read from the system
    Marker = 22,    // u kind, u number: where the game has got to (dd::Marker); format 2
};

// File operations (Tag::File). `result` and `data` per op:
enum class FileOp : std::uint8_t {
    Read = 1,          // result 1 new content in data, 2 missing (data: why),
                       // 3 same content as this path's last read, 4 withheld (a secret)
    Write = 2,         // result 0/1
    EntryAt = 3,       // result the Entry value
    IsDir = 4,         // result 0/1
    MakeDir = 5,       // result 0/1
    MakeTempDir = 6,   // data the path made ("" none)
    ListDir = 7,       // result 0 none, 1 names in data, each ended by '\0'
    MoveToNew = 8,     // result the Moved value
    MoveOver = 9,      // result 0/1
    RemoveFile = 10,   // result 0/1
    RemoveEmptyDir = 11,
    Age = 12,          // result seconds * 1000 zigzag-coded (negative: none)
    FlushDir = 13,     // result 0/1
    LockDir = 14,      // result the Locked value
};

struct Header {
    unsigned format = FORMAT_VERSION;
    std::string program;      // "v1.2"
    std::string game;         // hash of the game's texts and rules (hex)
    std::string system;       // "posix", "windows", "web": informational
    std::int64_t start_wall = 0;
    std::int64_t start_steady = 0;
    std::uint64_t seed = 0;
    int cols = 0, rows = 0;   // the window at the start; 0 unknown
    bool script = false;      // made in script mode
};

struct Event {
    Tag tag{};
    std::int64_t a = 0;  // the first number
    std::int64_t b = 0;  // the second number (File: path index; Window: rows)
    std::int64_t c = 0;  // File: result
    std::string s;       // the string, if the tag has one
    std::size_t at = 0;  // read from a recording: where `s` starts in its bytes
};

// 32-bit FNV-1a, fed piece by piece: the output checksum and the file
// content fingerprint. Allocation-free.
struct Hash {
    std::uint32_t h = 2166136261u;
    void add(std::string_view bytes) {
        for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
    }
    void add_byte(unsigned char c) { h = (h ^ c) * 16777619u; }
};

// CRC-32 (IEEE), per block.
std::uint32_t crc32(std::string_view bytes);

// Builds events into the current block; flush() seals it and passes the
// block's bytes to the sink. Appending to a block never allocates once the
// buffer has grown to its working size.
class Encoder {
public:
    using Sink = std::function<void(std::string_view)>;
    explicit Encoder(Sink sink) : sink_(std::move(sink)) { buf_.reserve(4096); }

    // The magic and the header block: once, first.
    void header(const Header& h);

    // Starts an event. The block is sealed first when the largest event
    // might not fit in it; at the file's or the events' bound the recording
    // stops instead (stopped()): what is on file stays readable, cut there.
    void tag(Tag t) {
        if (buf_.size() + LARGEST_EVENT > MAX_BLOCK || events_ + 2 > MAX_EVENTS || !on_) room();
        if (!on_) return;
        buf_.push_back(static_cast<char>(t));
        ++events_;
    }
    void u(std::uint64_t v) {
        if (on_) append_u(v);
    }
    void s(std::int64_t v) { u((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63)); }
    void str(std::string_view v);
    void u32(std::uint32_t v);

    // Seals the block (nothing when empty) and hands it to the sink.
    void flush();
    // Ends the recording here, sealed (a bound the game reached).
    void stop();
    bool stopped() const { return stopped_; }
    std::size_t pending() const { return buf_.size(); }
    std::uint64_t events() const { return events_; }
    std::uint64_t bytes() const { return bytes_; }

    // An event's most: a file's content, a path and their numbers.
    static constexpr std::size_t LARGEST_EVENT = MAX_STRING + (1u << 17);

private:
    void room();
    void append_u(std::uint64_t v);
    void block(std::string_view payload);
    Sink sink_;
    std::string buf_;
    std::string out_;
    std::uint64_t events_ = 0;
    std::uint64_t bytes_ = 0;
    bool on_ = true;       // events go on file
    bool stopped_ = false;
};

// Writes one decoded event again, byte for byte as it was read (for tools
// that rewrite a recording, and the tests).
void put(Encoder& enc, const Event& e);

// A checked recording: the file's bytes, read an event at a time
// (EventReader), so a replay holds no more than the file itself.
struct Recording {
    Header header;
    std::string data;          // the file's bytes
    std::size_t first = 0;     // where the first block of events starts
    std::uint64_t count = 0;   // events
    bool complete = false;     // the End event was reached
    std::size_t cut_at = 0;    // when incomplete: the bytes that could be used

    // Every event at once, for tools and tests.
    std::vector<Event> events() const;
};

// The events of a decoded recording, first to last.
class EventReader {
public:
    explicit EventReader(const Recording& r) : r_(r), block_(r.first) {}
    // The next event into `e`; false after the last.
    bool next(Event& e);

private:
    const Recording& r_;
    std::size_t block_;    // the next block's start
    std::size_t at_ = 0;   // within the current block's payload
    std::size_t end_ = 0;  // the current block's payload end
    std::uint64_t read_ = 0;
};

// Decodes a whole file. False when the file is not a recording of a version
// this build reads, or is damaged (a block whose checksum fails, an event
// that makes no sense) or too large: `why` is one line. A file cut short
// (a crash, a copy stopped half-way) is not an error: the complete blocks
// are kept and `complete` stays false.
bool decode(std::string&& bytes, Recording& out, std::string& why);
inline bool decode(std::string_view bytes, Recording& out, std::string& why) {
    return decode(std::string(bytes), out, why);
}

// Names for the tags, in messages.
const char* tag_name(Tag t);

}  // namespace rec
