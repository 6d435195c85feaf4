// Files and folders through the POSIX calls.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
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

std::optional<std::string> read_bounded(const fs::path& path, std::size_t cap) {
    // O_NONBLOCK: opening a named pipe with no writer must not hang; what is
    // opened is checked before a byte is read.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> out;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uintmax_t>(st.st_size) <= cap) {
        std::string bytes;
        char buf[16384];
        bool ok = true;
        for (;;) {
            ssize_t n = ::read(fd, buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) ok = false;
            if (n <= 0) break;
            bytes.append(buf, static_cast<std::size_t>(n));
            // The file may grow while it is read.
            if (bytes.size() > cap) {
                ok = false;
                break;
            }
        }
        if (ok) out = std::move(bytes);
    }
    ::close(fd);
    return out;
}

bool make_folder(const fs::path& path, Access access) {
    ::mkdir(path.c_str(), access == Access::Private ? 0700 : 0777);
    return is_folder(path);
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

bool remove_tree(const fs::path& path) {
    std::error_code ec;
    // remove_all removes links themselves and never descends through one.
    fs::remove_all(path, ec);
    struct stat st;
    return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

}  // namespace plat
