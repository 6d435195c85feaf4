// Runs inside the game's module before main: the game folder is loaded from
// the page's storage (web/store.js) before the game starts, once this tab
// holds the game (another tab may be playing it).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var home = '/douding';
  FS.mkdir(home);
  addRunDependency('douding-storage');
  window.douding.openStorage(FS, home).then(function () {
    try { FS.mkdir(home + '/desktop'); } catch (e) { }
    removeRunDependency('douding-storage');
  });
});
