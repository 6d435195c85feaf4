// The page's storage: the game folder lives in IndexedDB (web/store.js),
// loaded before main and written back after every change.
#pragma once

#include <filesystem>

namespace plat::web {

// Writes what changed in the game folder back to IndexedDB (only that: what
// another tab made stays) and waits until the browser has committed it, so
// a tab closed right after a save loses nothing. False when the browser
// refused (the files stay in memory for this visit).
bool persist();

// Tells the page a file was read: it learns which account is logged in
// from the save code the login reads.
void file_read(const std::filesystem::path& path);

}  // namespace plat::web
