// Files and folders. Every path is a std::filesystem::path: build one from a
// game name with gbk_path() (gbk.h), never from narrow bytes, so Chinese
// names reach the file system as the same characters on every platform.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

namespace fs = std::filesystem;

// Who may read what the game writes. Private is for secrets (password
// records, account folders): only the player's own user where the system
// has such a notion; elsewhere the same as Shared.
enum class Access { Shared, Private };

// Replaces `path` with exactly `bytes`, whole or not at all, and durably:
// the bytes go to a new temporary file beside `path` (named `path` +
// TEMP_MARK + six letters and digits), which is flushed to the disk, renamed
// over `path`, and the folder flushed. A crash or a power cut never leaves a
// torn or empty file. False, with the old file untouched and no temporary
// left behind, when anything fails (a flush included), and when `path` is a
// file this process may not write (a read-only file stays as it is, as with
// an ordinary open). A link at `path` is replaced, never written through.
bool write_whole(const fs::path& path, std::string_view bytes, Access access = Access::Shared);
inline constexpr std::string_view TEMP_MARK = ".tmp";

// Puts the names in a folder (renames, new and removed entries) on the
// disk. True when they are there, or where the system writes every such
// change through by itself (Windows: the renames pass MOVEFILE_WRITE_THROUGH).
bool flush_folder(const fs::path& path);

// An advisory lock on a file, held until the object is destroyed or the
// process ends in any way (the system drops it when the process dies).
class FileLock {
public:
    virtual ~FileLock() = default;
};
// The lock file a game keeps in the folder it uses.
inline constexpr const char* LOCK_NAME = ".douding-lock";
// Takes the lock on `file` (made when missing, never removed: removing a
// lock file would let two processes lock two files of one name). Busy when
// another holder has it; another FileLock of this process counts as one.
// NotAFile when something else has the name (a folder, a link, dangling or
// not, a pipe): no link is ever followed, and nothing is made or changed.
enum class LockTaken { Held, Busy, Failed, NotAFile };
LockTaken lock_file(const fs::path& file, std::unique_ptr<FileLock>& held);

// A file made new for writing at its end, as a recording is.
class NewFile {
public:
    virtual ~NewFile() = default;
    // Writes all of `bytes` after what is there; false on any failure.
    virtual bool append(std::string_view bytes) = 0;
};
// Makes `path` only when nothing has the name (not a file, not a link,
// dangling or not: none is followed); Private: only the player's user may
// read it. Null when it cannot be made.
std::unique_ptr<NewFile> create_new(const fs::path& path, Access access);

// True when `path` names a regular file (following links: a link to a
// device or a folder is not one).
bool is_regular(const fs::path& path);

// True when `path` itself is a symbolic link (not followed), dangling or not.
bool is_link(const fs::path& path);

// True when `path` names a folder (following links).
bool is_folder(const fs::path& path);

// The largest file the game reads: words and notices are far smaller.
inline constexpr std::size_t READ_CAP = std::size_t(1) << 20;

// The whole content of a regular file of at most `cap` bytes. Nothing (and
// no hang) for anything else: missing, unreadable, a folder, a named pipe,
// a device, or longer than `cap`; `why`, when given, then says which in a
// few English words ("is a folder", "is larger than 1048576 bytes", the
// system's own message). Only a regular file is ever opened for reading, so
// a pipe cannot block the game.
std::optional<std::string> read_bounded(const fs::path& path, std::size_t cap = READ_CAP, std::string* why = nullptr);

// Creates one folder (its parent must exist). True only when this call made
// it: false when anything (even a folder) was there already, or on failure,
// so a caller removes only what it made. Private: only the player's user may
// enter, from the first moment.
bool create_folder(const fs::path& path, Access access = Access::Shared);

struct Entry {
    enum Kind { File, Folder, Link, Other } kind;
    fs::path name;  // the last component only
};

// The entries of a folder, "." and ".." left out, links reported as Link
// and never followed. Sorted by name so every platform lists alike. Empty
// when `path` is no readable folder.
std::vector<Entry> list_folder(const fs::path& path);

// Renames `from` to `to` in one step; a file at `to` is replaced (as on
// POSIX, also where the system's own rename refuses). A folder never
// replaces a folder that holds anything: then the rename fails and both
// stay. False when it did not happen.
bool rename_entry(const fs::path& from, const fs::path& to);

// Renames a file or folder to a name that must be free: whatever appears at
// `to` meanwhile, even an empty folder, is never replaced (Taken).
enum class Renamed { Done, Taken, Failed };
Renamed rename_new(const fs::path& from, const fs::path& to);

}  // namespace plat
