// Following a recording that another game is still writing: reads only what
// was added since the last look (never the home's lock, never a write), and
// hands on whole blocks' events, held back by a delay when asked.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/record/format.h"

namespace rec {

class Follower {
public:
    // `delay_ms`: events are handed on that long after they were read.
    Follower(std::filesystem::path file, std::int64_t delay_ms);

    enum class Got { nothing, more, failed };
    // Reads what the file has gained and adds the whole blocks whose delay
    // is over to `r` (its header first, once), so that a replay reading `r`
    // goes on into them. `r`'s bytes never move once it has its header
    // (room for the largest file is kept), so what a replay holds of them
    // stays valid. `now_ms` is the steady clock.
    // failed: `why` says why the file cannot be followed (not a recording,
    // damaged, too large, cut shorter than it was).
    Got poll(Recording& r, std::int64_t now_ms, std::string& why);

    bool has_header() const { return header_len_ > 0; }
    // The end of the session has been read (it may still be held back).
    bool ended() const { return ended_; }
    // Bytes read from the file so far.
    std::uint64_t bytes_read() const { return offset_; }
    const std::filesystem::path& file() const { return file_; }

private:
    bool read_more(std::string& why);
    bool decode_more(std::int64_t now_ms, std::string& why);

    std::filesystem::path file_;
    std::int64_t delay_ms_;
    std::uint64_t offset_ = 0;   // bytes taken from the file
    std::string head_;           // magic and header block
    std::size_t header_len_ = 0;
    std::string rest_;           // bytes after the last whole block
    Header header_;
    std::size_t first_ = 0;
    bool header_given_ = false;
    bool ended_ = false;
    // Whole blocks read and checked, waiting for their time.
    struct Batch {
        std::int64_t due;
        std::string bytes;
        std::uint64_t events;
        bool end;
    };
    std::deque<Batch> held_;
};

// The recording of the session being played in `home`: the newest file of
// its recordings/ folder that has not ended, or "" when there is none yet.
std::filesystem::path live_recording(const std::filesystem::path& home);

}  // namespace rec
