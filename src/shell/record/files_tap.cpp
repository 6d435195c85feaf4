/*
 * Stands between the game and its files, once to record and once to replay. While recording, a
 * call goes to the inner files first and its answer is written as an event before the game gets
 * it; on replay the same call takes the next event and returns the answer held there. Unlocking is
 * the exception and leaves no event. Both sides keep a last_ map of what each path last gave, and
 * must change it at the same points, or a short READ_SAME would stand for the wrong bytes.
 */
#include "shell/record/files_tap.h"

#include <cmath>
#include <string_view>

namespace rec {

namespace {

// These numbers go on file, and inspect() tests them as bare 1, 2 and 4, so a changed value would
// misread recordings already made.
enum ReadResult { READ_NEW = 1, READ_MISSING = 2, READ_SAME = 3, READ_WITHHELD = 4 };

// Every name is ended by '\0', the last one too, so {"a", "bc"} gives the five bytes a, \0, b, c,
// \0. ReplayFiles::list_dir cuts them apart again.
std::string join(const std::vector<std::string>& names) {
    std::string s;
    for (const std::string& n : names) {
        s += n;
        s.push_back('\0');
    }
    return s;
}

}  // namespace

void RecordingFiles::event(FileOp op, const std::string& path, std::int64_t result, std::string_view data) {
    r_.before_event();
    Encoder& e = r_.enc();
    // The size is taken before the insertion, so paths are numbered 0, 1, 2 by first use, the
    // order in which a reader meets their Path events.
    auto [it, fresh] = index_.try_emplace(path, index_.size());
    // The reader takes so many paths and no more: the recording ends there.
    if (fresh && index_.size() > MAX_PATHS) e.stop();
    if (fresh) {
        e.tag(Tag::Path);
        e.str(path.substr(0, 1 << 16));
    }
    // The path's number needs its Path event on file already, so this comes second. After stop()
    // these calls add nothing.
    e.tag(Tag::File);
    e.u(static_cast<std::uint64_t>(op));
    e.u(it->second);
    e.s(result);
    e.str(data.substr(0, MAX_STRING));
}

std::optional<std::string> RecordingFiles::read_file(const std::string& p, std::size_t cap, std::string* why) {
    std::string reason;
    std::optional<std::string> got = inner_.read_file(p, cap, &reason);
    if (why) *why = reason;
    if (!got) {
        // Forgotten here as in the replay's default case: a file that comes back is then written
        // in full, even if it equals what was read before.
        last_.erase(p);
        event(FileOp::Read, p, READ_MISSING, reason);
    } else if (r_.secret(p)) {
        // Only the fact of the read goes on file, and the content is not put in last_ either.
        event(FileOp::Read, p, READ_WITHHELD);
    } else {
        auto it = last_.find(p);
        if (it != last_.end() && it->second == *got) {
            event(FileOp::Read, p, READ_SAME);
        } else {
            event(FileOp::Read, p, READ_NEW, *got);
            last_[p] = *got;
        }
    }
    return got;
}

bool RecordingFiles::write_whole(const std::string& p, std::string_view b, dd::Access a) {
    // last_ stays as it is: it holds what was last read, not what is on disk, and the next read is
    // compared with that.
    bool ok = inner_.write_whole(p, b, a);
    // Only whether it worked: what was written the replay writes again itself.
    event(FileOp::Write, p, ok);
    return ok;
}

dd::Entry RecordingFiles::entry_at(const std::string& p) {
    dd::Entry v = inner_.entry_at(p);
    // The enum goes on file as its number, so reordering dd::Entry would change what existing
    // recordings say. The same holds for dd::Moved and dd::Locked below.
    event(FileOp::EntryAt, p, static_cast<std::int64_t>(v));
    return v;
}

bool RecordingFiles::is_dir(const std::string& p) {
    bool v = inner_.is_dir(p);
    event(FileOp::IsDir, p, v);
    return v;
}

bool RecordingFiles::make_dir(const std::string& p, dd::Access a) {
    bool v = inner_.make_dir(p, a);
    event(FileOp::MakeDir, p, v);
    return v;
}

std::string RecordingFiles::make_temp_dir(const std::string& prefix) {
    std::string v = inner_.make_temp_dir(prefix);
    // The name made cannot be known beforehand, so the event is filed under the prefix and carries
    // the name as its data.
    event(FileOp::MakeTempDir, prefix, 0, v);
    return v;
}

std::optional<std::vector<std::string>> RecordingFiles::list_dir(const std::string& p) {
    auto v = inner_.list_dir(p);
    // The game only tidies its own leftovers in a shared folder: the names
    // of the player's other files never reach it or the recording.
    if (v) std::erase_if(*v, [&](const std::string& n) { return r_.hidden(p, n); });
    // The 1 or 0 tells an empty folder from one that could not be listed, since both have empty
    // data.
    event(FileOp::ListDir, p, v ? 1 : 0, v ? join(*v) : std::string());
    return v;
}

dd::Moved RecordingFiles::move_to_new(const std::string& f, const std::string& t) {
    dd::Moved v = inner_.move_to_new(f, t);
    // Only the source path is recorded, here and in move_over, so a replay does not compare the
    // target.
    event(FileOp::MoveToNew, f, static_cast<std::int64_t>(v));
    return v;
}

bool RecordingFiles::move_over(const std::string& f, const std::string& t) {
    bool v = inner_.move_over(f, t);
    event(FileOp::MoveOver, f, v);
    return v;
}

bool RecordingFiles::remove_file(const std::string& p) {
    bool v = inner_.remove_file(p);
    event(FileOp::RemoveFile, p, v);
    return v;
}

bool RecordingFiles::remove_empty_dir(const std::string& p) {
    bool v = inner_.remove_empty_dir(p);
    event(FileOp::RemoveEmptyDir, p, v);
    return v;
}

double RecordingFiles::age_seconds(const std::string& p) {
    double v = inner_.age_seconds(p);
    // Whole milliseconds go on file: 2.3456 s becomes 2346, and the game gets 2.346 in both runs.
    std::int64_t ms = v < 0 ? -1 : static_cast<std::int64_t>(std::llround(v * 1000));
    event(FileOp::Age, p, ms);
    // The game sees what the replay will give it.
    return ms < 0 ? v : static_cast<double>(ms) / 1000;
}

bool RecordingFiles::flush_dir(const std::string& p) {
    bool v = inner_.flush_dir(p);
    event(FileOp::FlushDir, p, v);
    return v;
}

dd::Locked RecordingFiles::lock_dir(const std::string& d) {
    dd::Locked v = inner_.lock_dir(d);
    event(FileOp::LockDir, d, static_cast<std::int64_t>(v));
    return v;
}

// ---- replay ---------------------------------------------------------------------

const Event& ReplayFiles::event(FileOp op, const std::string& path) {
    // The next event must be a File event with the same operation and path. The path is looked up
    // by its number, and a number with no path counts as a mismatch, tested before it is
    // dereferenced.
    const Event& e = r_.take(Tag::File, "a file");
    const std::string_view* was = r_.path(e.b);
    if (static_cast<FileOp>(e.a) != op || !was || *was != path)
        throw Diverged{r_.position(), "the game asks for another file than the recording's (" + path + ")"};
    return e;
}

std::optional<std::string> ReplayFiles::read_file(const std::string& p, std::size_t cap, std::string* why) {
    const Event& e = event(FileOp::Read, p);
    switch (e.c) {
    case READ_NEW:
        // The game would have refused it: no recording of it holds more.
        if (e.s.size() > cap) throw Diverged{r_.position(), "a file larger than the game reads (" + p + ")"};
        // A view into the recording's bytes, not a copy, so it holds only while those bytes stay
        // in place.
        last_[p] = r_.text(e);
        return e.s;
    case READ_SAME: {
        auto it = last_.find(p);
        if (it == last_.end()) throw Diverged{r_.position(), "a file read again that was never read"};
        if (it->second.size() > cap) throw Diverged{r_.position(), "a file larger than the game reads (" + p + ")"};
        // A few bytes of the recording give the game a whole file again:
        // bounded, so a replay's work stays a multiple of the file's size.
        again_ += it->second.size();
        // With a recording of 1 MiB the limit is 16 + 4 = 20 MiB: a half-MiB file can be given
        // again 40 times, and the 41st throws.
        if (again_ > REREAD_FLOOR + REREAD_FACTOR * r_.size())
            throw Diverged{r_.position(), "the recording reads its files again more than a session does"};
        return std::string(it->second);
    }
    case READ_WITHHELD:
        // A password record: the check's recorded verdict stands for it.
        return std::string();
    default:
        // READ_MISSING, and any number not named above, counts as a missing file.
        last_.erase(p);
        if (why) *why = e.s;
        return std::nullopt;
    }
}

bool ReplayFiles::write_whole(const std::string& p, std::string_view, dd::Access) {
    return event(FileOp::Write, p).c != 0;
}

dd::Entry ReplayFiles::entry_at(const std::string& p) {
    std::int64_t v = event(FileOp::EntryAt, p).c;
    // A number outside the enum's range becomes other, so the cast never makes a value the game
    // has no case for. An enumerator added after other needs this bound raised.
    return v >= 0 && v <= static_cast<std::int64_t>(dd::Entry::other) ? static_cast<dd::Entry>(v) : dd::Entry::other;
}

bool ReplayFiles::is_dir(const std::string& p) { return event(FileOp::IsDir, p).c != 0; }
bool ReplayFiles::make_dir(const std::string& p, dd::Access) { return event(FileOp::MakeDir, p).c != 0; }
std::string ReplayFiles::make_temp_dir(const std::string& prefix) { return event(FileOp::MakeTempDir, prefix).s; }

std::optional<std::vector<std::string>> ReplayFiles::list_dir(const std::string& p) {
    const Event& e = event(FileOp::ListDir, p);
    if (e.c == 0) return std::nullopt;
    std::vector<std::string> names;
    std::size_t at = 0;
    while (at < e.s.size()) {
        std::size_t end = e.s.find('\0', at);
        // Data that lacks its last '\0' still yields its last name.
        if (end == std::string::npos) end = e.s.size();
        names.push_back(e.s.substr(at, end - at));
        at = end + 1;
    }
    return names;
}

dd::Moved ReplayFiles::move_to_new(const std::string& f, const std::string&) {
    std::int64_t v = event(FileOp::MoveToNew, f).c;
    return v >= 0 && v <= static_cast<std::int64_t>(dd::Moved::failed) ? static_cast<dd::Moved>(v) : dd::Moved::failed;
}

bool ReplayFiles::move_over(const std::string& f, const std::string&) { return event(FileOp::MoveOver, f).c != 0; }
bool ReplayFiles::remove_file(const std::string& p) { return event(FileOp::RemoveFile, p).c != 0; }
bool ReplayFiles::remove_empty_dir(const std::string& p) { return event(FileOp::RemoveEmptyDir, p).c != 0; }

double ReplayFiles::age_seconds(const std::string& p) {
    std::int64_t ms = event(FileOp::Age, p).c;
    return ms < 0 ? -1.0 : static_cast<double>(ms) / 1000;
}

bool ReplayFiles::flush_dir(const std::string& p) { return event(FileOp::FlushDir, p).c != 0; }

// Neither side has an event for this call. Adding one to the recorder alone would put every later
// replay call one event out of step.
void RecordingFiles::unlock_dir(const std::string& d) { inner_.unlock_dir(d); }

void ReplayFiles::unlock_dir(const std::string&) {}

dd::Locked ReplayFiles::lock_dir(const std::string& d) {
    std::int64_t v = event(FileOp::LockDir, d).c;
    return v >= 0 && v <= static_cast<std::int64_t>(dd::Locked::not_a_file) ? static_cast<dd::Locked>(v) : dd::Locked::failed;
}

}  // namespace rec
