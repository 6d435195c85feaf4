// Where recordings are kept: one file a session in a folder, named by the
// session's start, the oldest removed beyond a bound; and the sink that
// writes a recording as the session goes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "shell/platform/files.h"

namespace rec {

inline constexpr int KEEP_FILES = 50;
inline constexpr std::uintmax_t KEEP_BYTES = 5u << 20;
inline constexpr const char* SUFFIX = ".ddrec";

// "2026-12-25_09-42-00" for a UTC time in seconds.
std::string stamp(std::int64_t wall);

// A new file name in `dir` for a session started at `wall`: the stamp, and
// "-2", "-3"... when anything (a link too) has that name.
std::filesystem::path new_name(const std::filesystem::path& dir, std::int64_t wall);

// The start a recording's name says, as (seconds, the same second's number):
// for "2026-12-25_09-42-00-10.ddrec" (1798191720, 10). False for any other
// name.
bool start_of(const std::string& name, std::int64_t& wall, int& nth);

// Removes the oldest recordings of `dir` (by the start their names say) until
// at most `files` remain and they hold at most `bytes`, never `keep`.
void prune(const std::filesystem::path& dir, const std::filesystem::path& keep, int files = KEEP_FILES,
           std::uintmax_t bytes = KEEP_BYTES);

// Appends blocks to a file and hands each to the system at once, so a crash
// leaves everything up to the last block. Stops quietly at the first
// failure (a full disk ends the recording, never the game). The file is
// made new, for the player alone (it holds save codes and typed lines),
// never through a link: one already there refuses it (ok() false).
class FileSink {
public:
    explicit FileSink(const std::filesystem::path& path);
    ~FileSink();
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;
    bool ok() const { return f_ != nullptr; }
    void operator()(std::string_view bytes);

private:
    std::unique_ptr<plat::NewFile> f_;
};

}  // namespace rec
