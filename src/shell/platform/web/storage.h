// The page's storage: the game folder lives in IndexedDB (emscripten's
// IDBFS), loaded before main and written back after every change.
#pragma once

namespace plat::web {

// Writes the game folder back to IndexedDB and waits until that is done,
// so a tab closed right after a save loses nothing. False when the browser
// refused (the files stay in memory for this visit).
bool persist();

}  // namespace plat::web
