// Runs inside the game's module before main: the game folder is the page's
// IndexedDB storage, loaded whole before the game starts.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var home = '/douding';
  FS.mkdir(home);
  FS.mount(IDBFS, {}, home);
  addRunDependency('douding-storage');
  FS.syncfs(true, function (err) {
    if (err) console.warn('douding: stored files could not be loaded', err);
    try { FS.mkdir(home + '/desktop'); } catch (e) { }
    window.douding.storageReady(FS, home);
    removeRunDependency('douding-storage');
  });
});
