// The game's steady clock is the page's (web/input.js): it stands still
// while a flight is paused in a hidden tab.
mergeInto(LibraryManager.library, {
  emscripten_get_now: function () { return douding.clock(); }
});
