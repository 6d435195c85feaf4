#include "support/os.h"

#include <windows.h>

#include <cstdlib>

#include "shell/platform/windows/wide.h"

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

}  // namespace test::os
