// Where recordings are kept: one file a session in a folder, named by the
// session's start, the oldest removed beyond a bound; and the sink that
// writes a recording as the session goes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace rec {

inline constexpr int KEEP_FILES = 50;
inline constexpr std::uintmax_t KEEP_BYTES = 5u << 20;
inline constexpr const char* SUFFIX = ".ddrec";

// "2026-12-25_09-42-00" for a UTC time in seconds.
std::string stamp(std::int64_t wall);

// A new file name in `dir` for a session started at `wall`: the stamp, and
// "-2", "-3"... when one of that name is there.
std::filesystem::path new_name(const std::filesystem::path& dir, std::int64_t wall);

// Removes the oldest recordings of `dir` (by name, which is by start) until
// at most `files` remain and they hold at most `bytes`, never `keep`.
void prune(const std::filesystem::path& dir, const std::filesystem::path& keep, int files = KEEP_FILES,
           std::uintmax_t bytes = KEEP_BYTES);

// Appends blocks to a file and hands each to the system at once, so a crash
// leaves everything up to the last block. Stops quietly at the first
// failure (a full disk ends the recording, never the game).
class FileSink {
public:
    explicit FileSink(const std::filesystem::path& path);
    ~FileSink();
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;
    bool ok() const { return f_ != nullptr; }
    void operator()(std::string_view bytes);

private:
    std::unique_ptr<std::ofstream> f_;
};

}  // namespace rec
