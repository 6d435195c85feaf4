// What the game (C++, compiled to douding.wasm) and the page say to each
// other, in one place. The game reaches the page only through the members
// of `window.douding` below (src/shell/platform/web/*.cpp's EM_JS code,
// web/pre.js, web/clock.js); the page reaches the game only through the
// event queue and the functions the program exports (`douding.game`).
// The page's own parts share `window.DoudingPage`, which the game never
// sees. Loaded before every other part of the page.
(function () {
  'use strict';

  window.douding = {
    // ---- set by the page, read by the game
    term: null,        // the terminal (xterm.js); the game resizes it (page.cpp)
    events: [],        // keys and typed text, oldest first (page.cpp takes them)
    wake: null,        // set by the game while it waits for an event; the page calls it
    clock: null,       // () => ms: the game's steady clock (clock.js)
    write: null,       // (utf8 text) => void: the game's output (page.cpp)
    frames: null,      // the game pushes how long each screen took (page.cpp)
    openStorage: null, // (FS, home) => Promise: the game folder loaded (pre.js)
    persist: null,     // () => Promise<bool>: what changed written back (storage.cpp)
    fileRead: null,    // (absolute path) => void: the game read a file (storage.cpp)
    gameOver: null,    // (status, message) => void: main returned (page.cpp)
    status: null,      // (text) => void: a replay's status line (watch_driver.cpp; watch.js shows it)

    // ---- the page's state, for its parts and its tests
    fs: null,          // emscripten's FS once the game folder is loaded
    home: null,        // the game folder's path in it
    stderr: [],        // what the program printed to stderr
    ended: null,       // { status, message } once the game ended
    stopped: false,    // taken over by another tab: nothing more is done here
    paused: null,      // 'hidden', then 'key' until a key goes on with a flight
    account: null,     // whose save code the game read last (the one logged in)
    replaying: false,  // this load replays a recording (recordings.js) or watches one (watch.js)
    watching: null,    // the address of the recording this load watches (watch.js)
    watchBytes: 0,     // bytes fetched of it
    // the page's own calls, for its tests: fit, refocus, refreshDesktop,
    // zipFolder, unzipToDesktop (desktop.js), newestRecording, replayFile
    // (recordings.js)
  };

  // The page's parts: each adds what the others call.
  window.DoudingPage = {
    $: function (id) { return document.getElementById(id); },
    touch: window.matchMedia ? matchMedia('(pointer: coarse)').matches : (navigator.maxTouchPoints || 0) > 0,
    padOn: false       // the on-screen pad is shown (pad.js)
  };
})();
