// Files and folders through the POSIX calls.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "shell/platform/files.h"

namespace plat {

namespace {

mode_t file_mode(Access a) { return a == Access::Private ? 0600 : 0644; }

bool write_all(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Puts a file's bytes on the disk itself: on macOS fsync only reaches the
// drive's cache, F_FULLFSYNC reaches the platter.
bool sync_fd(int fd) {
#ifdef F_FULLFSYNC
    if (::fcntl(fd, F_FULLFSYNC) == 0) return true;
#endif
    while (::fsync(fd) != 0)
        if (errno != EINTR) return false;
    return true;
}

fs::path folder_of(const fs::path& path) {
    fs::path parent = path.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

}  // namespace

bool flush_folder(const fs::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = sync_fd(fd);
    // A file system that cannot flush a folder (some network and FUSE ones)
    // says so: there is nothing more to do than ask.
    if (!ok && (errno == EINVAL || errno == ENOTSUP)) ok = true;
    ::close(fd);
    return ok;
}

bool write_whole(const fs::path& path, std::string_view bytes, Access access) {
    // The rename below would replace a file the player made read-only: such
    // a file cannot be written, as with an ordinary open.
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), W_OK) != 0) return false;
    std::string tmp = path.native() + ".tmpXXXXXX";
    // mkstemp makes a new file only (never through a planted link), mode 0600.
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;
    bool ok = write_all(fd, bytes);
    // Files the game writes are ordinary files, readable like any other,
    // except the secrets.
    if (ok) ok = ::fchmod(fd, file_mode(access)) == 0;
    // The bytes reach the disk before the name does: renamed first, a power
    // cut could leave the new name on an empty file.
    if (ok) ok = sync_fd(fd);
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself lives in the folder: flushed, it survives a power cut.
    return flush_folder(folder_of(path));
}

bool is_regular(const fs::path& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_link(const fs::path& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool is_folder(const fs::path& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> read_bounded(const fs::path& path, std::size_t cap, std::string* why) {
    auto say = [&](std::string text) {
        if (why) *why = std::move(text);
    };
    // Asked before opening: opening a device can already act on it.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        say(std::strerror(errno));
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        say("is a folder");
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        say("is not a regular file");
        return std::nullopt;
    }
    // Non-blocking, so that a pipe put in its place between the two checks
    // cannot hold the open; the second check then refuses it.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        say(std::strerror(errno));
        return std::nullopt;
    }
    std::optional<std::string> bytes;
    const std::string too_large = "is larger than " + std::to_string(cap) + " bytes";
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        say("is not a regular file");
    } else if (static_cast<unsigned long long>(st.st_size) > cap) {
        say(too_large);
    } else {
        // Read to the end, not to the size: the file may grow meanwhile, and
        // the cap holds for what is read.
        std::string got;
        // Room for the size it has now: growing by doubling would hold
        // twice a large file (a recording) for a moment.
        got.reserve(static_cast<std::size_t>(st.st_size) + 1);
        char buf[16384];
        bool ok = true;
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                say(std::strerror(errno));
                ok = false;
                break;
            }
            if (n == 0) break;
            if (got.size() + static_cast<std::size_t>(n) > cap) {
                say(too_large);
                ok = false;
                break;
            }
            got.append(buf, static_cast<std::size_t>(n));
        }
        if (ok) bytes = std::move(got);
    }
    ::close(fd);
    return bytes;
}

bool create_folder(const fs::path& path, Access access) {
    // The umask can only take bits away: a folder asked to be private
    // stays private.
    return ::mkdir(path.c_str(), access == Access::Private ? 0700 : 0777) == 0;
}

std::vector<Entry> list_folder(const fs::path& path) {
    std::vector<Entry> out;
    DIR* d = ::opendir(path.c_str());
    if (!d) return out;
    int dfd = ::dirfd(d);
    while (dirent* e = ::readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st;
        Entry::Kind kind = Entry::Other;
        if (::fstatat(dfd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISLNK(st.st_mode)) kind = Entry::Link;
            else if (S_ISDIR(st.st_mode)) kind = Entry::Folder;
            else if (S_ISREG(st.st_mode)) kind = Entry::File;
        }
        out.push_back({kind, fs::path(name)});
    }
    ::closedir(d);
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return out;
}

bool rename_entry(const fs::path& from, const fs::path& to) {
    // rename(2) replaces a file, and a folder only when it is empty.
    return ::rename(from.c_str(), to.c_str()) == 0;
}

Renamed rename_new(const fs::path& from, const fs::path& to) {
    // Linux's no-replace rename; DOUDING_PORTABLE_RENAME builds the path
    // below alone, the one macOS and the BSDs take.
#if defined(RENAME_NOREPLACE) && !defined(DOUDING_PORTABLE_RENAME)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return Renamed::Done;
    if (errno == EEXIST) return Renamed::Taken;
    if (errno != EINVAL && errno != ENOSYS) return Renamed::Failed;
#endif
    // Without the no-replace rename: a file is linked to the new name,
    // which link(2) never replaces, then its old name goes. A folder cannot
    // be linked: the name is asked first, and a plain rename still refuses
    // a folder that is not empty (ENOTEMPTY or EEXIST), so an account is
    // never replaced; the game's lock on its folder keeps other games from
    // making an empty one in between.
    struct stat st;
    if (::lstat(from.c_str(), &st) != 0) return Renamed::Failed;
    if (!S_ISDIR(st.st_mode)) {
        // linkat without AT_SYMLINK_FOLLOW links a link itself.
        if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0) {
            if (::unlink(from.c_str()) == 0) return Renamed::Done;
            ::unlink(to.c_str());
            return Renamed::Failed;
        }
        if (errno == EEXIST) return Renamed::Taken;
        // A file system without hard links goes on as for a folder.
        if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK) return Renamed::Failed;
    }
    if (::lstat(to.c_str(), &st) == 0) return Renamed::Taken;
    if (::rename(from.c_str(), to.c_str()) == 0) return Renamed::Done;
    return errno == EEXIST || errno == ENOTEMPTY ? Renamed::Taken : Renamed::Failed;
}

namespace {

class FlockLock final : public FileLock {
public:
    explicit FlockLock(int fd) : fd_(fd) {}
    ~FlockLock() override { ::close(fd_); }  // closing drops the lock

private:
    int fd_;
};

}  // namespace

LockTaken lock_file(const fs::path& file, std::unique_ptr<FileLock>& held) {
    // flock, not fcntl: an fcntl lock belongs to the process, so a second
    // lock from this same process would be granted, and closing any
    // descriptor of the file would drop it.
    // Non-blocking, so a pipe put there cannot hold the open.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK, 0600);
    if (fd < 0) {
        int e = errno;
        struct stat st;
        // ELOOP: a link (O_NOFOLLOW); EISDIR: a folder.
        if (e == ELOOP || e == EISDIR || (::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)))
            return LockTaken::NotAFile;
        return LockTaken::Failed;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return LockTaken::NotAFile;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        int e = errno;
        ::close(fd);
        return e == EWOULDBLOCK ? LockTaken::Busy : LockTaken::Failed;
    }
    held = std::make_unique<FlockLock>(fd);
    return LockTaken::Held;
}

namespace {

class FdFile final : public NewFile {
public:
    explicit FdFile(int fd) : fd_(fd) {}
    ~FdFile() override { ::close(fd_); }
    bool append(std::string_view bytes) override { return write_all(fd_, bytes); }

private:
    int fd_;
};

}  // namespace

std::unique_ptr<NewFile> create_new(const fs::path& path, Access access) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                    file_mode(access));
    if (fd < 0) return nullptr;
    return std::make_unique<FdFile>(fd);
}

}  // namespace plat
