#include "support/os.h"

#include <windows.h>

#include <cstdlib>

#include "shell/platform/system/windows/wide.h"

namespace test::os {

void set_env(const std::string& name, const std::optional<std::string>& value) {
    // The C runtime's copy, which the game reads with _wgetenv, and the
    // process's own.
    std::wstring n = plat::win::widen(name);
    std::wstring v = value ? plat::win::widen(*value) : std::wstring();
    _wputenv_s(n.c_str(), v.c_str());
    SetEnvironmentVariableW(n.c_str(), value ? v.c_str() : nullptr);
}

long process_id() { return static_cast<long>(GetCurrentProcessId()); }

// Windows' named pipes live in a namespace of their own, never in a folder.
bool make_fifo(const std::filesystem::path&) { return false; }

bool make_link(const std::filesystem::path& target, const std::filesystem::path& link) {
    DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    if (std::filesystem::is_directory(target)) flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
    // Some hosts report success and make nothing: believe what is there.
    CreateSymbolicLinkW(link.c_str(), target.c_str(), flags);
    DWORD a = GetFileAttributesW(link.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_REPARSE_POINT);
}

}  // namespace test::os
