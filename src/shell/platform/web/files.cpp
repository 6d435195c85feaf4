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
#include <system_error>

#include "shell/platform/web/storage.h"

namespace plat {

// The bytes go to a new temporary file beside the target, which then takes the target's name by
// rename, so a failed write leaves the old content as it was. When only the final write-back
// fails, the result is false although the new content is already at the path.
bool write_whole(const fs::path& path, std::string_view bytes, Access) {
    std::string tmp = path.string() + ".tmpXXXXXX";
    int fd = mkstemp(tmp.data());
    if (fd < 0) return false;
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A count of zero is a failure too; without that the loop could spin without progress.
        if (n <= 0) ok = false;
        else done += static_cast<size_t>(n);
    }
    // mkstemp makes the file readable by its owner only, and rename would carry that mode over to
    // the target.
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

// The status call follows links, so a link to a regular file counts. On an error the type is not
// regular, and the answer is false.
bool is_regular(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::status(path, ec));
}

// Looks at the entry itself, so a link whose target is gone still counts.
bool is_link(const fs::path& path) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(path, ec));
}

bool is_folder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(fs::status(path, ec));
}

// A file of exactly cap bytes is accepted. Too large, not a regular file and unreadable all give
// the same nullopt, never a partial text.
std::optional<std::string> read_bounded(const fs::path& path, std::size_t cap) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    if (static_cast<std::size_t>(st.st_size) > cap) return std::nullopt;
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return std::nullopt;
    std::string out;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
        // The size seen by stat may no longer hold, so the bytes really read are counted again.
        if (out.size() > cap) {
            ::close(fd);
            return std::nullopt;
        }
    }
    ::close(fd);
    return out;
}

bool make_folder(const fs::path& path, Access) {
    if (::mkdir(path.c_str(), 0755) == 0) {
        web::persist();
        return true;
    }
    // mkdir also fails when the folder is already there, which counts as success.
    return is_folder(path);
}

std::vector<Entry> list_folder(const fs::path& path) {
    std::vector<Entry> out;
    std::error_code ec;
    // The iterator would follow a link to a folder, so a link gives an empty list, as does a
    // folder that cannot be opened.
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
    // Directory iteration promises no order.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return out;
}

bool rename_entry(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    auto st = fs::symlink_status(from, ec);
    if (ec || !fs::exists(st)) return false;
    // A rename may replace an empty folder without an error, so a folder never goes onto an
    // existing name. A file may replace another file.
    if (fs::is_directory(st) && fs::exists(fs::symlink_status(to, ec))) return false;
    if (std::rename(from.c_str(), to.c_str()) != 0) return false;
    web::persist();
    return true;
}

bool remove_tree(const fs::path& path) {
    std::error_code ec;
    fs::remove_all(path, ec);  // links inside are removed, never followed
    // What is left at the path decides, not the error code: a path that never existed counts as
    // gone.
    bool gone = !fs::exists(fs::symlink_status(path, ec));
    web::persist();
    return gone;
}

}  // namespace plat
