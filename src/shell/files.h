// The file operations the game needs, in its own terms (paths are UTF-8
// text). Every call into the file system that game code makes goes through
// one replaceable service, `Files`; its default implementation sits on the
// platform seam (shell/platform/files.h). A test installs another one (a
// double, a fault injector, a recorder) with `FilesOverride` and the game
// cannot tell.
//
// Files the player can touch are read only when they are regular files of a
// bounded size: a folder, a named pipe or a device in their place counts as
// a file that cannot be read, so it can neither hang the game nor feed it
// without end.
//
// Files are written whole and durably: a temporary file beside the target,
// flushed to the disk, renamed into place, the folder flushed; a crash or a
// power cut never leaves a torn or empty file behind.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/platform/files.h"
#include "shell/platform/overrides.h"

namespace dd {

// One vocabulary with the seam: who may read what is written, and the
// largest file the game reads.
using plat::Access;
using plat::READ_CAP;
using plat::TEMP_MARK;

// What a path names, without following a link in its last component.
enum class Entry { missing, file, dir, link, other };

// The outcome of a rename to a name that must be free.
enum class Moved { ok, taken, failed };

// The outcome of taking a folder for this process alone.
enum class Locked { ok, busy, failed, not_a_file };

// The service. Each member is one file operation as game code sees it; a
// decorator that forwards every call to another instance changes nothing.
class Files {
public:
    virtual ~Files() = default;

    // The bytes of a regular file (a link to one counts) of at most `cap`
    // bytes. Nothing else is ever opened. std::nullopt when the path is
    // missing, is not a regular file, is larger than `cap` or cannot be
    // read; `why`, when given, then says which in a few English words.
    virtual std::optional<std::string> read_file(const std::string& path, std::size_t cap, std::string* why) = 0;

    // Replaces `path` with `bytes`, whole and on the disk before it returns
    // true. False (and the old file untouched) when anything fails, the
    // flushes included, and when `path` is a file this process may not
    // write (a read-only file stays as it is).
    virtual bool write_whole(const std::string& path, std::string_view bytes, Access access) = 0;

    virtual Entry entry_at(const std::string& path) = 0;

    // True only when the path names an existing directory (a link to one
    // counts).
    virtual bool is_dir(const std::string& path) = 0;

    // Creates one directory, not its parents. True when this call made it.
    virtual bool make_dir(const std::string& path, Access access) = 0;

    // Creates a new private directory `prefix` + six random letters and
    // digits and returns its path; "" when it cannot be made.
    virtual std::string make_temp_dir(const std::string& prefix) = 0;

    // The names in a directory, "." and ".." left out, sorted; std::nullopt
    // when it cannot be listed.
    virtual std::optional<std::vector<std::string>> list_dir(const std::string& path) = 0;

    // Renames a file or directory to a name that must not exist yet: a
    // directory that appeared there meanwhile, even an empty one, is never
    // replaced.
    virtual Moved move_to_new(const std::string& from, const std::string& to) = 0;

    // Renames a file onto `to`, replacing a file there.
    virtual bool move_over(const std::string& from, const std::string& to) = 0;

    // Removes one file, or one empty directory; true when it is gone.
    virtual bool remove_file(const std::string& path) = 0;
    virtual bool remove_empty_dir(const std::string& path) = 0;

    // Seconds since the entry was last modified (for a link, what it
    // points to); negative when there is no such entry.
    virtual double age_seconds(const std::string& path) = 0;

    // Puts a folder's names (the renames, creations and removals in it)
    // on the disk. True when they are there, or when the system does so
    // by itself with every change.
    virtual bool flush_dir(const std::string& path) = 0;

    // Takes the folder `dir` for this process until it ends or calls
    // unlock_dir: an advisory lock that the system drops when the process
    // dies. `busy` when another process holds it.
    virtual Locked lock_dir(const std::string& dir) = 0;
    virtual void unlock_dir(const std::string& dir) = 0;
};

// The members of Files in one list, so a service that answers them all
// declares them with DD_FILES_CALLS(PLAT_OVERRIDE) (shell/platform/
// overrides.h) instead of a list of its own.
#define DD_FILES_CALLS(X)                                                                               \
    X(std::optional<std::string>, read_file, (const std::string& p, std::size_t cap, std::string* why), \
      (p, cap, why))                                                                                    \
    X(bool, write_whole, (const std::string& p, std::string_view b, dd::Access a), (p, b, a))           \
    X(dd::Entry, entry_at, (const std::string& p), (p))                                                 \
    X(bool, is_dir, (const std::string& p), (p))                                                        \
    X(bool, make_dir, (const std::string& p, dd::Access a), (p, a))                                     \
    X(std::string, make_temp_dir, (const std::string& prefix), (prefix))                                \
    X(std::optional<std::vector<std::string>>, list_dir, (const std::string& p), (p))                   \
    X(dd::Moved, move_to_new, (const std::string& f, const std::string& t), (f, t))                     \
    X(bool, move_over, (const std::string& f, const std::string& t), (f, t))                            \
    X(bool, remove_file, (const std::string& p), (p))                                                   \
    X(bool, remove_empty_dir, (const std::string& p), (p))                                              \
    X(double, age_seconds, (const std::string& p), (p))                                                 \
    X(bool, flush_dir, (const std::string& p), (p))                                                     \
    X(dd::Locked, lock_dir, (const std::string& d), (d))                                                \
    X(void, unlock_dir, (const std::string& d), (d))


// The service in use: the system's, unless a test installed another.
Files& files();
// The system's own service, for decorators to forward to.
Files& system_files();

// Installs a service for the guard's lifetime; the one before comes back
// afterwards.
class FilesOverride {
public:
    explicit FilesOverride(Files& f);
    ~FilesOverride();
    FilesOverride(const FilesOverride&) = delete;
    FilesOverride& operator=(const FilesOverride&) = delete;

private:
    Files* before_;
};

// A decorator's base: every call goes on to `inner`; override what you
// watch or change.
class ForwardingFiles : public Files {
public:
    explicit ForwardingFiles(Files& inner) : inner_(inner) {}
    DD_FILES_CALLS(PLAT_FORWARD)

protected:
    Files& inner_;
};

// The calls game code makes, on the service in use.
inline std::optional<std::string> read_file(const std::string& path, std::size_t cap = READ_CAP,
                                            std::string* why = nullptr) {
    return files().read_file(path, cap, why);
}
inline bool write_whole(const std::string& path, std::string_view bytes, Access access = Access::Shared) {
    return files().write_whole(path, bytes, access);
}
inline Entry entry_at(const std::string& path) { return files().entry_at(path); }
inline bool is_dir(const std::string& path) { return files().is_dir(path); }
inline bool make_dir(const std::string& path, Access access = Access::Shared) { return files().make_dir(path, access); }
inline std::string make_temp_dir(const std::string& prefix) { return files().make_temp_dir(prefix); }
inline std::optional<std::vector<std::string>> list_dir(const std::string& path) { return files().list_dir(path); }
inline Moved move_to_new(const std::string& from, const std::string& to) { return files().move_to_new(from, to); }
inline bool move_over(const std::string& from, const std::string& to) { return files().move_over(from, to); }
inline bool remove_file(const std::string& path) { return files().remove_file(path); }
inline bool remove_empty_dir(const std::string& path) { return files().remove_empty_dir(path); }
inline double age_seconds(const std::string& path) { return files().age_seconds(path); }
inline bool flush_dir(const std::string& path) { return files().flush_dir(path); }
inline Locked lock_dir(const std::string& dir) { return files().lock_dir(dir); }
inline void unlock_dir(const std::string& dir) { files().unlock_dir(dir); }

}  // namespace dd
