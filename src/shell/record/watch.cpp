/*
 * Follows a growing recording in three steps per poll: read_more takes the bytes added since the
 * last look, decode_more checks the whole blocks among them and queues them with a due time, and
 * poll appends the batches that are due to the caller's Recording. The header is handed over once,
 * so a Follower needs the same Recording at every poll. live_recording uses a Follower without
 * delay to find the newest session that has not ended.
 */
#include "shell/record/watch.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "shell/record/store.h"

namespace rec {

Follower::Follower(std::filesystem::path file, std::int64_t delay_ms) : file_(std::move(file)), delay_ms_(delay_ms) {}

bool Follower::read_more(std::string& why) {
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(file_, ec);
    if (ec) return true;  // not there (yet): nothing to read
    if (size < offset_) {
        why = "the recording became shorter than it was (replaced or cut)";
        return false;
    }
    if (size > MAX_FILE) {
        why = "too large for a recording (" + std::to_string(size) + " bytes)";
        return false;
    }
    if (size == offset_) return true;
    std::ifstream f(file_, std::ios::binary);
    if (!f) return true;
    f.seekg(static_cast<std::streamoff>(offset_));
    std::string got(static_cast<std::size_t>(size - offset_), '\0');
    f.read(got.data(), static_cast<std::streamsize>(got.size()));
    got.resize(static_cast<std::size_t>(f.gcount()));
    offset_ += got.size();
    if (header_len_ == 0)
        head_ += got;
    else
        rest_ += got;
    return true;
}


bool Follower::decode_more(std::int64_t now_ms, std::string& why) {
    Recording part;
    if (header_len_ == 0) {
        if (head_.empty()) return true;
        // Decoding what there is refuses a file that is not a recording as
        // soon as its first bytes say so.
        if (!decode(std::string_view(head_), part, why)) {
            // Matches the wording of decode's message, so the two must change together; a header
            // still being written means waiting, not failure.
            if (why.find("cut short before its header") != std::string::npos) {
                why.clear();
                return true;
            }
            return false;
        }
        header_len_ = part.first;
        header_ = part.header;
        rest_ = head_.substr(header_len_);
        head_.resize(header_len_);
    }
    if (rest_.empty()) return true;
    // The header and the new whole blocks decode as a recording of their own.
    if (!decode(head_ + rest_, part, why)) return false;
    // With a 100-byte header and 60 new bytes of which 40 form whole blocks, cut_at is 140 and
    // used is 40; the last 20 wait in rest_.
    std::size_t used = part.cut_at - header_len_;
    if (used == 0) return true;
    if (ended_) {
        why = "events after the end";
        return false;
    }
    ended_ = part.complete;
    held_.push_back({now_ms + delay_ms_, rest_.substr(0, used), part.count, part.complete});
    rest_.erase(0, used);
    return true;
}

Follower::Got Follower::poll(Recording& r, std::int64_t now_ms, std::string& why) {
    if (!read_more(why) || !decode_more(now_ms, why)) return Got::failed;
    Got got = Got::nothing;
    if (header_len_ > 0 && !header_given_) {
        r = Recording{};
        r.header = header_;
        // Reserved after r is reset, which would drop the room; with the size check below, later
        // appends do not move the bytes.
        r.data.reserve(MAX_FILE + 1);
        r.data = head_;
        r.first = r.cut_at = header_len_;
        header_given_ = true;
        got = Got::more;
    }
    // Batches fall due in the order they were read, so looking at the front is enough; with a
    // delay of 3000, bytes decoded at 10000 wait until 13000.
    while (!held_.empty() && held_.front().due <= now_ms) {
        Batch& b = held_.front();
        if (r.count + b.events > MAX_EVENTS || r.data.size() + b.bytes.size() > MAX_FILE) {
            why = "too large for a recording";
            return Got::failed;
        }
        r.data += b.bytes;
        r.cut_at = r.data.size();
        r.count += b.events;
        // Set when the last batch is handed on, while ended() is already true once the end is
        // read.
        if (b.end) r.complete = true;
        held_.pop_front();
        got = Got::more;
    }
    return got;
}

std::filesystem::path live_recording(const std::filesystem::path& home) {
    std::error_code ec;
    std::filesystem::path dir = home / "recordings";
    std::vector<std::filesystem::path> names;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::filesystem::path& p = it->path();
        if (p.extension() == SUFFIX && it->is_regular_file(ec)) names.push_back(p);
    }
    // Names are the sessions' starts: the newest last.
    std::sort(names.begin(), names.end());
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        Follower f(*it, 0);
        Recording r;
        std::string why;
        // A file that cannot be followed is passed over for the next older one.
        if (f.poll(r, 0, why) == Follower::Got::failed) continue;
        if (!f.ended()) return *it;
        return {};  // the newest session is over: the next one is awaited
    }
    return {};
}

}  // namespace rec
