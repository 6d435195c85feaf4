// Files and folders through the POSIX calls.
#include <dirent.h>
#include <fcntl.h>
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

}  // namespace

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
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) ::unlink(tmp.c_str());
    return ok;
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
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return Renamed::Done;
    if (errno == EEXIST) return Renamed::Taken;
    if (errno != EINVAL && errno != ENOSYS) return Renamed::Failed;
    // A file system without the no-replace rename: ask first. A plain
    // rename still refuses a folder that is not empty.
    struct stat st;
    if (::lstat(to.c_str(), &st) == 0) return Renamed::Taken;
    if (::rename(from.c_str(), to.c_str()) == 0) return Renamed::Done;
    return errno == EEXIST || errno == ENOTEMPTY ? Renamed::Taken : Renamed::Failed;
}

}  // namespace plat
