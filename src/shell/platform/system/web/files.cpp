// Files in the page's storage. Emscripten's file system speaks POSIX; what
// the browser adds is that every change is written back to IndexedDB
// before the call returns.
#include "shell/platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "shell/platform/system/web/storage.h"

namespace plat {

namespace {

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

}  // namespace

bool write_whole(const fs::path& path, std::string_view bytes, Access) {
    // A file the player made read-only is not replaced, as an open would fail.
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) == 0) return false;
    std::string tmp = path.string() + ".tmpXXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) return false;
    bool ok = write_all(fd, bytes);
    if (ok) ok = fchmod(fd, 0644) == 0;
    if (::close(fd) != 0) ok = false;
    // A link at the path is replaced: rename never writes through it.
    if (ok && std::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    return web::persist();
}

bool is_regular(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::status(path, ec));
}

bool is_link(const fs::path& path) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(path, ec));
}

bool is_folder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(fs::status(path, ec));
}

std::optional<std::string> read_bounded(const fs::path& path, std::size_t cap, std::string* why) {
    auto say = [&](std::string text) {
        if (why) *why = std::move(text);
        return std::nullopt;
    };
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return say(std::strerror(errno));
    if (S_ISDIR(st.st_mode)) return say("is a folder");
    if (!S_ISREG(st.st_mode)) return say("is not a regular file");
    const std::string too_large = "is larger than " + std::to_string(cap) + " bytes";
    if (static_cast<unsigned long long>(st.st_size) > cap) return say(too_large);
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return say(std::strerror(errno));
    std::string out;
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return say(std::strerror(errno));
        }
        if (n == 0) break;
        if (out.size() + static_cast<std::size_t>(n) > cap) {
            ::close(fd);
            return say(too_large);
        }
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    web::file_read(path);
    return out;
}

bool create_folder(const fs::path& path, Access) {
    if (::mkdir(path.c_str(), 0755) != 0) return false;
    web::persist();
    return true;
}

std::vector<Entry> list_folder(const fs::path& path) {
    std::vector<Entry> out;
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) return out;
    fs::directory_iterator it(path, ec), end;
    if (ec) return out;
    for (; it != end; it.increment(ec)) {
        if (ec) break;
        std::error_code sec;
        auto st = it->symlink_status(sec);
        Entry::Kind kind = fs::is_symlink(st)     ? Entry::Link
                           : fs::is_directory(st) ? Entry::Folder
                           : fs::is_regular_file(st) ? Entry::File
                                                     : Entry::Other;
        out.push_back({kind, it->path().filename()});
    }
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return out;
}

bool rename_entry(const fs::path& from, const fs::path& to) {
    // rename replaces a file, and a folder only when it is empty.
    if (std::rename(from.c_str(), to.c_str()) != 0) return false;
    web::persist();
    return true;
}

Renamed rename_new(const fs::path& from, const fs::path& to) {
    // The page runs the game on one thread: nothing appears between the
    // look and the rename.
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) return Renamed::Taken;
    if (std::rename(from.c_str(), to.c_str()) != 0) return Renamed::Failed;
    web::persist();
    return Renamed::Done;
}

bool flush_folder(const fs::path& path) {
    // Each change is in IndexedDB before its call returns.
    return is_folder(path);
}

namespace {

// The page runs one game per tab on one thread; tabs keep out of each
// other's way in the page's own script.
class PageLock final : public FileLock {};

}  // namespace

LockTaken lock_file(const fs::path& file, std::unique_ptr<FileLock>& held) {
    // The file is made as on the other systems, so every build leaves the
    // same files; it holds nothing worth keeping in IndexedDB.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
    if (fd < 0) {
        struct stat st;
        return ::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode) ? LockTaken::NotAFile : LockTaken::Failed;
    }
    struct stat st;
    bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (!regular) return LockTaken::NotAFile;
    held = std::make_unique<PageLock>();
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
                    access == Access::Private ? 0600 : 0644);
    if (fd < 0) return nullptr;
    return std::make_unique<FdFile>(fd);
}

}  // namespace plat
