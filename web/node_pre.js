// douding-node.js: the page's program under node. What the page would keep
// in window.douding is a stand-in here, and the environment is the host's.
globalThis.douding = {
  events: [], frames: [], wake: null,
  write: function (t) { process.stderr.write(t); },
  persist: function () { return Promise.resolve(true); },
  gameOver: function () { },
  term: { cols: 88, rows: 31, resize: function () { } }
};
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  for (var k in process.env) {
    if (k.indexOf('DOUDING_') === 0 || k === 'HOME' || k.indexOf('XDG_') === 0) ENV[k] = process.env[k];
  }
});
