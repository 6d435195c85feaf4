/*
 * Picks the game's data folder from the environment, finds the strings shipped near the program,
 * enters the data folder and copies newer shipped pages. A lookup that finds nothing gives an
 * empty string, which the next step accepts: no program folder means no strings folder, and
 * refresh_pages() then copies nothing. enter_home() changes the process's current folder, so a
 * program_dir() that must resolve a relative argv0 has to run before it.
 */
#include "shell/platform/home.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <vector>

#include "shell/files.h"

namespace plat {

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

std::string user_home() {
    std::string h = env("HOME");
    if (!h.empty()) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

bool is_dir(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string real(const std::string& p) {
    char buf[PATH_MAX];
    return realpath(p.c_str(), buf) ? std::string(buf) : std::string();
}

// "/usr/bin/x" gives "/usr/bin", "/x" gives "/", and a name without a slash gives nothing.
std::string parent(const std::string& p) {
    auto slash = p.rfind('/');
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : p.substr(0, slash);
}

std::string executable_path(const char* argv0) {
    // Linux and the BSDs with a Linux-style /proc say it exactly.
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    // readlink writes no terminating zero, so the length comes from n.
    if (n > 0) return std::string(buf, static_cast<size_t>(n));
    if (!argv0 || !*argv0) return {};
    std::string a = argv0;
    if (a.find('/') != std::string::npos) return real(a);
    std::stringstream path(env("PATH"));
    std::string dir;
    while (std::getline(path, dir, ':')) {
        // An empty PATH entry means the current folder.
        std::string cand = (dir.empty() ? "." : dir) + "/" + a;
        if (access(cand.c_str(), X_OK) == 0) return real(cand);
    }
    return {};
}

}  // namespace

std::string default_home() {
    std::string h = env("DOUDING_HOME");
    if (!h.empty()) return h;
    // The XDG rules: a relative XDG_DATA_HOME is invalid and ignored.
    std::string data = env("XDG_DATA_HOME");
    if (!data.empty() && data[0] == '/') return data + "/douding";
    std::string home = user_home();
    if (home.empty()) return {};
    return home + "/.local/share/douding";
}

std::string program_dir(const char* argv0) {
    std::string exe = executable_path(argv0);
    return exe.empty() ? std::string() : parent(exe);
}

std::string shipped_strings_dir(const std::string& program_dir) {
    if (program_dir.empty()) return {};
    // The installed layout comes first, then a folder beside the program: from /usr/bin the first
    // candidate resolves to /usr/share/douding/strings.
    for (const char* rel : {"/../share/douding/strings", "/strings"}) {
        std::string cand = program_dir + rel;
        if (is_dir(cand)) return real(cand);
    }
    return {};
}

bool enter_home(const std::string& dir, std::string& why) {
    // Each missing folder on the way, so a fresh ~/.local/share works too.
    for (size_t at = 1; at <= dir.size(); ++at) {
        // Stops at each slash and at the end: "/a/b" makes "/a" at 2 and "/a/b" at 4. Starting at
        // 1 passes over the leading slash.
        if (at != dir.size() && dir[at] != '/') continue;
        std::string part = dir.substr(0, at);
        // EEXIST also covers a plain file of that name; the next mkdir or the chdir then reports
        // the failure.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            why = std::strerror(errno);
            return false;
        }
    }
    if (chdir(dir.c_str()) != 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

int refresh_pages(const std::string& from, const std::string& to) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (from.empty() || !fs::is_directory(from, ec) || fs::equivalent(from, to, ec)) return 0;
    std::vector<fs::path> pages;
    for (const fs::directory_entry& e : fs::directory_iterator(from, ec))
        if (e.path().extension() == ".bqz" && e.is_regular_file(ec)) pages.push_back(e.path());
    // Checked before the folder is made, so no empty one is left when there is nothing to copy.
    if (pages.empty()) return 0;
    fs::create_directory(to, ec);
    if (!fs::is_directory(to, ec)) return 0;
    int copied = 0;
    for (const fs::path& src : pages) {
        fs::path dst = fs::path(to) / src.filename();
        fs::file_time_type shipped = fs::last_write_time(src, ec);
        if (ec) continue;
        fs::file_status st = fs::symlink_status(dst, ec);
        if (fs::exists(st)) {
            // Only a regular file of ours is ever replaced; the same time or
            // newer means the player's copy stands.
            if (!fs::is_regular_file(st)) continue;
            fs::file_time_type have = fs::last_write_time(dst, ec);
            if (ec || have >= shipped) continue;
        }
        std::optional<std::string> bytes = dd::read_file(src.string());
        if (!bytes || !dd::write_whole(dst.string(), *bytes)) continue;
        // The copy takes the shipped page's time, not the time of copying. Otherwise a page
        // shipped Monday and copied Friday would look newer than an update dated Wednesday, which
        // would then be passed over.
        fs::last_write_time(dst, shipped, ec);
        ++copied;
    }
    return copied;
}

}  // namespace plat
