// The environment and the desktop folder on POSIX systems.
#include <cstdlib>
#include <sstream>

#include "shell/platform/files.h"
#include "shell/platform/places.h"

namespace plat {

namespace {

// XDG_DESKTOP_DIR="$HOME/..." or "/..." from user-dirs.dirs.
std::string user_dirs_desktop(const std::string& home) {
    std::string config = env("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME counts as unset, and the file is then looked for under `home`.
    if (config.empty() || config[0] != '/') {
        if (home.empty()) return {};
        config = home + "/.config";
    }
    std::istringstream in(read_bounded(config + "/user-dirs.dirs").value_or(""));
    std::string line;
    while (std::getline(in, line)) {
        std::size_t i = line.find_first_not_of(" \t");
        // 16 is the key's length with its equals sign; a line commented out with '#' fails here.
        if (i == std::string::npos || line.compare(i, 16, "XDG_DESKTOP_DIR=") != 0) continue;
        i += 16;
        if (i >= line.size() || line[i] != '"') continue;
        std::string value;
        for (++i; i < line.size() && line[i] != '"'; ++i) {
            // A backslash makes the next character literal, so \" stays in the value instead of
            // closing it.
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            value += line[i];
        }
        if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
            if (home.empty()) return {};
            // substr(5) drops $HOME and keeps the slash: "$HOME/Desk" with home /home/u gives
            // /home/u/Desk.
            return home + value.substr(5);
        }
        // A relative value is passed over and the search goes on, so a later line can still supply
        // the folder.
        if (!value.empty() && value[0] == '/') return value;
    }
    return {};
}

}  // namespace

std::string env(const char* name) {
    const char* v = std::getenv(name);
    // Unset and empty look alike to callers; a null must not reach std::string.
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

}  // namespace plat
