// What the tests need of the operating system besides the game's own seam:
// one file per system (os_posix.cpp here, windows/os_windows.cpp).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace test::os {

// Sets (or, with no value, removes) an environment variable of this process.
void set_env(const std::string& name, const std::optional<std::string>& value);

// This process's id, to keep the folders of test runs apart.
long process_id();

// Makes a named pipe at `path`; false where the file system has none.
bool make_fifo(const std::filesystem::path& path);

// Makes `link` a symbolic link to `target`; false where the system (or the
// user's rights on it) makes none.
bool make_link(const std::filesystem::path& target, const std::filesystem::path& link);

}  // namespace test::os
