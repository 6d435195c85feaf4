// The file operations the game needs, in its own terms (paths are UTF-8
// text). Every call into the file system that game code makes goes through
// here; beneath it is the platform seam (shell/platform/files.h).
//
// Files the player can touch are read only when they are regular files of a
// bounded size: a folder, a named pipe or a device in their place counts as
// a file that cannot be read, so it can neither hang the game nor feed it
// without end.
//
// Files are written whole: a temporary file beside the target, then a
// rename, so a crash never leaves a torn file behind.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dd {

// Far above any file the game reads (the largest are the notices, a few KiB).
inline constexpr std::size_t READ_CAP = 1 << 20;

// The bytes of a regular file (a link to one counts) of at most `cap` bytes.
// Nothing else is ever opened. std::nullopt when the path is missing, is not
// a regular file, is larger than `cap` or cannot be read; `why`, when given,
// then says which in a few English words.
std::optional<std::string> read_file(const std::string& path, std::size_t cap = READ_CAP,
                                     std::string* why = nullptr);

// Replaces `path` with `bytes`, the new file having permission bits `mode`
// (on systems without them: a mode that gives group and others nothing is
// the private form, anything else the ordinary one).
// False (and the old file untouched) when anything fails, and when `path`
// is a file this process may not write (a read-only file stays as it is).
bool write_whole(const std::string& path, std::string_view bytes, unsigned mode = 0644);

// What a path names, without following a link in its last component.
enum class Entry { missing, file, dir, link, other };
Entry entry_at(const std::string& path);

// True only when the path names an existing directory (a link to one counts).
bool is_dir(const std::string& path);

// Creates one directory, not its parents. True when this call made it.
bool make_dir(const std::string& path, unsigned mode);

// Creates a new directory `prefix` + six random characters, mode 0700, and
// returns its path; "" when it cannot be made.
std::string make_temp_dir(const std::string& prefix);

// The names in a directory, "." and ".." left out, sorted; std::nullopt
// when it cannot be listed.
std::optional<std::vector<std::string>> list_dir(const std::string& path);

// Renames a file or directory to a name that must not exist yet: a
// directory that appeared there meanwhile, even an empty one, is never
// replaced.
enum class Moved { ok, taken, failed };
Moved move_to_new(const std::string& from, const std::string& to);
// Renames a file onto `to`, replacing a file there.
bool move_over(const std::string& from, const std::string& to);

// Remove one file, or one empty directory; true when it is gone.
bool remove_file(const std::string& path);
bool remove_empty_dir(const std::string& path);

// Seconds since the entry was last modified (for a link, what it points
// to); negative when there is no such entry.
double age_seconds(const std::string& path);

}  // namespace dd
