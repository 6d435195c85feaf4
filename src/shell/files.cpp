#include "shell/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace dd {

namespace {

void set_why(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

}  // namespace

std::optional<std::string> read_file(const std::string& path, std::size_t cap, std::string* why) {
    // Asked before opening: opening a device can already act on it.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        set_why(why, std::strerror(errno));
        return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
        set_why(why, "is a folder");
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        set_why(why, "is not a regular file");
        return std::nullopt;
    }
    // Non-blocking, so that a pipe put in its place between the two checks
    // cannot hold the open; the second check then refuses it.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        set_why(why, std::strerror(errno));
        return std::nullopt;
    }
    std::optional<std::string> bytes;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        set_why(why, "is not a regular file");
    } else if (static_cast<unsigned long long>(st.st_size) > cap) {
        set_why(why, "is larger than " + std::to_string(cap) + " bytes");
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
                set_why(why, std::strerror(errno));
                ok = false;
                break;
            }
            if (n == 0) break;
            if (got.size() + static_cast<std::size_t>(n) > cap) {
                set_why(why, "is larger than " + std::to_string(cap) + " bytes");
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

bool write_whole(const std::string& path, std::string_view bytes, unsigned mode) {
    // The rename below would replace a file the player made read-only: such
    // a file cannot be written, as with an ordinary open.
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), W_OK) != 0) return false;
    std::vector<char> tmp(path.begin(), path.end());
    for (char c : std::string_view(".tmpXXXXXX")) tmp.push_back(c);
    tmp.push_back('\0');
    // mkstemp makes the file 0600, so the bytes are never readable by others
    // before the mode below is set.
    int fd = mkstemp(tmp.data());
    if (fd < 0) return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<size_t>(n);
    }
    if (ok) ok = fchmod(fd, static_cast<mode_t>(mode)) == 0;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(tmp.data(), path.c_str()) != 0) ok = false;
    if (!ok) ::unlink(tmp.data());
    return ok;
}

Entry entry_at(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return Entry::missing;
    if (S_ISLNK(st.st_mode)) return Entry::link;
    if (S_ISDIR(st.st_mode)) return Entry::dir;
    if (S_ISREG(st.st_mode)) return Entry::file;
    return Entry::other;
}

bool is_dir(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool make_dir(const std::string& path, unsigned mode) {
    // The umask can only take bits away: a folder asked to be private
    // stays private.
    return ::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0;
}

std::string make_temp_dir(const std::string& prefix) {
    std::vector<char> name(prefix.begin(), prefix.end());
    for (char c : std::string_view("XXXXXX")) name.push_back(c);
    name.push_back('\0');
    if (!mkdtemp(name.data())) return {};
    return name.data();
}

std::optional<std::vector<std::string>> list_dir(const std::string& path) {
    DIR* d = ::opendir(path.c_str());
    if (!d) return std::nullopt;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(std::move(n));
    }
    ::closedir(d);
    return names;
}

Moved move_to_new(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return Moved::ok;
    if (errno == EEXIST) return Moved::taken;
    if (errno != EINVAL && errno != ENOSYS) return Moved::failed;
    // A file system without the no-replace rename: ask first. A plain
    // rename still refuses a directory that is not empty.
    if (entry_at(to) != Entry::missing) return Moved::taken;
    if (std::rename(from.c_str(), to.c_str()) == 0) return Moved::ok;
    return errno == EEXIST || errno == ENOTEMPTY ? Moved::taken : Moved::failed;
}

bool move_over(const std::string& from, const std::string& to) { return std::rename(from.c_str(), to.c_str()) == 0; }

bool remove_file(const std::string& path) { return ::unlink(path.c_str()) == 0 || errno == ENOENT; }

bool remove_empty_dir(const std::string& path) { return ::rmdir(path.c_str()) == 0 || errno == ENOENT; }

double age_seconds(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return -1;
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_sec - st.st_mtim.tv_sec) +
           static_cast<double>(now.tv_nsec - st.st_mtim.tv_nsec) / 1e9;
}

}  // namespace dd
