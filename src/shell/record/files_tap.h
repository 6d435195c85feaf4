// The file seam of a recording: every file the game reads (its content the
// first time and when it changes; a secret's never) and every other file
// call's answer. On replay the recording answers and nothing touches a disk.
#pragma once

#include <string>
#include <unordered_map>

#include "shell/files.h"
#include "shell/record/recorder.h"
#include "shell/record/replay.h"

namespace rec {

class RecordingFiles : public dd::ForwardingFiles {
public:
    RecordingFiles(dd::Files& inner, Recorder& r) : ForwardingFiles(inner), r_(r) {}

    DD_FILES_CALLS(PLAT_OVERRIDE)

private:
    // Results are signed because an age can be -1. Calls with nothing to store besides the number
    // leave data empty.
    void event(FileOp op, const std::string& path, std::int64_t result, std::string_view data = {});
    Recorder& r_;
    // Path to its number in the stream. Entries are never removed, because the next number is the
    // map's size.
    std::unordered_map<std::string, std::uint64_t> index_;
    std::unordered_map<std::string, std::string> last_;  // each path's last content read
};

class ReplayFiles : public dd::Files {
public:
    explicit ReplayFiles(Replay& r) : r_(r) {}

    DD_FILES_CALLS(PLAT_OVERRIDE)

private:
    const Event& event(FileOp op, const std::string& path);
    Replay& r_;
    std::unordered_map<std::string, std::string_view> last_;  // in the recording's bytes
    std::uint64_t again_ = 0;  // bytes given again from the recording (READ_SAME)
};

// What the reads again of one replay may give the game in all: this plus
// the factor times the recording's size.
inline constexpr std::uint64_t REREAD_FLOOR = 16u << 20;
inline constexpr std::uint64_t REREAD_FACTOR = 4;

}  // namespace rec
