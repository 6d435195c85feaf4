// The page's storage: the game folder lives in IndexedDB (web/store.js),
// loaded before main and written back after every change.
#pragma once

namespace plat::web {

// Writes what changed in the game folder back to IndexedDB (only that: what
// another tab made stays) and waits until the browser has committed it, so
// a tab closed right after a save loses nothing. False when the browser
// refused (the files stay in memory for this visit).
bool persist();

}  // namespace plat::web
