// Where accounts live, and how their files are read and written.
#include <cstdlib>
#include <fstream>

#include <sys/stat.h>

#include "account/account.h"
#include "shell/platform/gbk.h"

namespace dd {

void createDir(const std::string& path) { ::mkdir(path.c_str(), 0777); }

bool isDirExist(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool name_ok(std::string_view name_gbk) {
    if (name_gbk.empty() || name_gbk == "." || name_gbk == "..") return false;
    std::string u = plat::gbk_to_utf8(name_gbk);
    // A name that does not survive the round trip would give two names one
    // directory.
    if (plat::utf8_to_gb18030(u) != name_gbk) return false;
    // Checked on the UTF-8 form, where a GBK trail byte can no longer pose
    // as a backslash.
    for (char c : u)
        if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
    return true;
}

std::string fs_name(std::string_view name_gbk) { return plat::gbk_to_utf8(name_gbk); }

std::string account_dir(std::string_view name_gbk) { return "./user/" + fs_name(name_gbk); }
std::string password_file(std::string_view name_gbk) { return account_dir(name_gbk) + "/password/password.bqz"; }
std::string data_file(std::string_view name_gbk) { return account_dir(name_gbk) + "/userdata/info.bqz"; }

std::string first_word(const std::string& path, bool& opened) {
    std::ifstream in(path, std::ios::binary);
    opened = static_cast<bool>(in);
    std::string word;
    if (opened) in >> word;
    return word;
}

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// XDG_DESKTOP_DIR="$HOME/..." or "/..." from user-dirs.dirs.
std::string user_dirs_desktop(const std::string& home) {
    std::string config = env("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/') {
        if (home.empty()) return {};
        config = home + "/.config";
    }
    std::ifstream in(config + "/user-dirs.dirs", std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line.compare(i, 16, "XDG_DESKTOP_DIR=") != 0) continue;
        i += 16;
        if (i >= line.size() || line[i] != '"') continue;
        std::string value;
        for (++i; i < line.size() && line[i] != '"'; ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            value += line[i];
        }
        if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
            if (home.empty()) return {};
            return home + value.substr(5);
        }
        if (!value.empty() && value[0] == '/') return value;
    }
    return {};
}

}  // namespace

std::string desktop_dir() {
    std::string home = env("HOME");
    std::string candidates[] = {env("XDG_DESKTOP_DIR"), user_dirs_desktop(home),
                                home.empty() ? std::string() : home + "/Desktop"};
    for (const auto& c : candidates)
        if (!c.empty() && c[0] == '/' && isDirExist(c)) return c;
    return {};
}

}  // namespace dd
