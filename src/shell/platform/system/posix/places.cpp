// The environment and the desktop folder on POSIX systems.
#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <sstream>

#include "shell/platform/files.h"
#include "shell/platform/places.h"
#include "shell/platform/system/posix/places.h"

namespace plat {

namespace {

// Empty until remember_argv0 runs; executable_path falls back on it only when /proc/self/exe
// yields nothing, so it has to be set before program_dir is called on such systems.
std::string g_argv0;

// An unset or empty HOME falls back to the password database. Only default_home uses this;
// desktop_folder reads HOME alone.
std::string user_home() {
    std::string h = env("HOME");
    if (!h.empty()) return h;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

// realpath resolves links and needs the path to exist; on failure the empty string travels up to
// program_dir, which then returns an empty path.
std::string real(const std::string& p) {
    char buf[PATH_MAX];
    return realpath(p.c_str(), buf) ? std::string(buf) : std::string();
}

std::string executable_path() {
    // Linux and the BSDs with a Linux-style /proc say it exactly.
    char buf[PATH_MAX];
    // readlink adds no terminator, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) return std::string(buf, static_cast<size_t>(n));
    // Elsewhere: the name the program was started by.
    const std::string& a = g_argv0;
    if (a.empty()) return {};
    // A name with a slash was started by path, so PATH plays no part and it resolves against the
    // current directory.
    if (a.find('/') != std::string::npos) return real(a);
    std::stringstream path(env("PATH"));
    std::string dir;
    while (std::getline(path, dir, ':')) {
        // An empty PATH entry means the current directory: with "/usr/bin::/bin" the second
        // candidate is "./" plus the name.
        std::string cand = (dir.empty() ? "." : dir) + "/" + a;
        if (access(cand.c_str(), X_OK) == 0) return real(cand);
    }
    return {};
}

// XDG_DESKTOP_DIR="$HOME/..." or "/..." from user-dirs.dirs.
std::string user_dirs_desktop(const std::string& home) {
    std::string config = env("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/') {
        if (home.empty()) return {};
        config = home + "/.config";
    }
    // A file that cannot be read becomes empty text, so the loop finds nothing and the caller
    // moves on to its next candidate.
    std::istringstream in(read_bounded(config + "/user-dirs.dirs").value_or(""));
    std::string line;
    while (std::getline(in, line)) {
        std::size_t i = line.find_first_not_of(" \t");
        // 16 is the length of "XDG_DESKTOP_DIR=", so the index then lands on the opening quote.
        // Comment lines starting with # fail this match too.
        if (i == std::string::npos || line.compare(i, 16, "XDG_DESKTOP_DIR=") != 0) continue;
        i += 16;
        if (i >= line.size() || line[i] != '"') continue;
        std::string value;
        for (++i; i < line.size() && line[i] != '"'; ++i) {
            // A backslash keeps the next character literally, so an escaped quote joins the value
            // instead of ending it.
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            value += line[i];
        }
        if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
            if (home.empty()) return {};
            // Dropping the 5 characters of "$HOME" keeps the slash: "$HOME/Desk" with home
            // "/home/u" gives "/home/u/Desk".
            return home + value.substr(5);
        }
        // A relative or empty value is skipped, and a later line may still supply the folder.
        if (!value.empty() && value[0] == '/') return value;
    }
    return {};
}

}  // namespace

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// XDG_DESKTOP_DIR, then user-dirs.dirs, then $HOME/Desktop: the first that
// is an existing folder. Only absolute paths count.
std::filesystem::path desktop_folder() {
    std::string home = env("HOME");
    std::string candidates[] = {env("XDG_DESKTOP_DIR"), user_dirs_desktop(home),
                                home.empty() ? std::string() : home + "/Desktop"};
    for (const auto& c : candidates)
        if (!c.empty() && c[0] == '/' && is_folder(c)) return c;
    return {};
}

void remember_argv0(const char* argv0) { g_argv0 = argv0 ? argv0 : ""; }

std::filesystem::path default_home() {
    // The XDG rules: a relative XDG_DATA_HOME is invalid and ignored.
    std::string data = env("XDG_DATA_HOME");
    if (!data.empty() && data[0] == '/') return data + "/douding";
    std::string home = user_home();
    if (home.empty()) return {};
    return home + "/.local/share/douding";
}

std::string help_places() {
    return "Also XDG_DATA_HOME, XDG_DESKTOP_DIR. Without DOUDING_HOME the game folder is\n"
           "$XDG_DATA_HOME/douding, else ~/.local/share/douding; the desktop is\n"
           "XDG_DESKTOP_DIR, then the one in ~/.config/user-dirs.dirs, then ~/Desktop.\n"
           "See douding(6).\n";
}

std::filesystem::path program_dir() {
    std::string exe = executable_path();
    if (exe.empty()) return {};
    return std::filesystem::path(exe).parent_path();
}

}  // namespace plat
