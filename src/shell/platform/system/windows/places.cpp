// Where things are on Windows: the shell's known folders, the environment in
// UTF-16, the browser through the shell.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <knownfolders.h>

#include <cstdlib>
#include <string>

#include "shell/platform/places.h"
#include "shell/platform/system/windows/wide.h"

namespace plat {

namespace fs = std::filesystem;

namespace {

// An empty path stands for failure, and the callers test for that.
fs::path known_folder(REFKNOWNFOLDERID id) {
    PWSTR p = nullptr;
    fs::path out;
    if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &p) == S_OK && p) out = fs::path(std::wstring(p));
    // The shell's buffer is ours to free even when the call failed; freeing null does nothing.
    CoTaskMemFree(p);
    return out;
}

}  // namespace

std::string env(const char* name) {
    const wchar_t* v = _wgetenv(win::widen(name).c_str());
    // An unset variable reads as an empty string.
    return v ? win::narrow(v) : std::string();
}

fs::path desktop_folder() {
    fs::path p = known_folder(FOLDERID_Desktop);
    std::error_code ec;
    // The shell may name a folder that is not there now, so it is checked; with the error code a
    // failed check does not throw.
    return !p.empty() && fs::is_directory(p, ec) ? p : fs::path();
}

fs::path default_home() {
    fs::path p = known_folder(FOLDERID_SavedGames);
    // An empty path stays empty: appending to it would give a relative "douding" in the current
    // folder.
    return p.empty() ? p : p / L"douding";
}

std::string help_places() {
    return "Without DOUDING_HOME the game folder is douding in your Saved Games folder\n"
           "(Saved Games\\douding); export and import use your Desktop folder.\n";
}

fs::path program_dir() {
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return {};
        // A path that fits returns its length without the terminator, so less than the buffer. A
        // cut one returns the full buffer size, and the loop tries again with 520, then 1040
        // characters.
        if (n < buf.size()) {
            buf.resize(n);
            return fs::path(buf).parent_path();
        }
        buf.resize(buf.size() * 2);
    }
}

void open_address(const std::string& address) {
    // Only web addresses: anything else (a program, a path) is not ours to open.
    if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) return;
    // Read as unsigned, so the bytes of UTF-8 characters (0x80 and up) do not turn negative and
    // count as control characters.
    for (unsigned char c : address)
        if (c < 0x20 || c == 0x7f || c == '"') return;
    ShellExecuteW(nullptr, L"open", win::widen(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace plat
