/*
 * Implements the tests' operating-system helpers with POSIX calls and the standard file system
 * library.
 */
#include "support/os.h"

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace test::os {

void set_env(const std::string& name, const std::optional<std::string>& value) {
    // The final 1 makes setenv replace a value that is already set.
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
}

long process_id() { return static_cast<long>(::getpid()); }

// Mode 0600 lets only the owner read and write.
bool make_fifo(const std::filesystem::path& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

bool make_link(const std::filesystem::path& target, const std::filesystem::path& link) {
    std::filesystem::create_symlink(target, link);
    return true;
}

}  // namespace test::os
