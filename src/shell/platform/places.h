// Where things are on this machine, and the environment.
#pragma once

#include <filesystem>
#include <string>

namespace plat {

// The value of an environment variable as UTF-8 (on systems whose
// environment is UTF-16, converted); empty when unset.
std::string env(const char* name);

// The platform's own desktop folder, for export and import: an existing
// folder, or empty when there is none. The DOUDING_DESKTOP override is
// checked by the caller, above this, the same on every platform.
std::filesystem::path desktop_folder();

// The platform's place for this user's game data, the game's home when
// DOUDING_HOME is unset (not created here; empty when it cannot be told).
std::filesystem::path default_home();

// The lines of --help that belong to this system (UTF-8, each ending in a
// line break): its own settings and where the game folder and the desktop
// are when nothing is set.
std::string help_places();

// The folder that holds the running program, to find the files shipped
// with it; empty when it cannot be told.
std::filesystem::path program_dir();

// Hands a web address (http or https only; anything else is ignored) to the
// system's browser. Never waits for the browser and never passes the
// address through a shell.
void open_address(const std::string& address);

}  // namespace plat
