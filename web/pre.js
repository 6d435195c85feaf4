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
    // The notice files ship with the page; copies in the game folder follow it.
    var shipped = '/opt/douding/strings';
    try { FS.mkdir(home + '/strings'); } catch (e) { }
    FS.readdir(shipped).forEach(function (name) {
      if (name === '.' || name === '..') return;
      FS.writeFile(home + '/strings/' + name, FS.readFile(shipped + '/' + name));
    });
    try { FS.mkdir(home + '/desktop'); } catch (e) { }
    window.douding.storageReady(FS, home);
    removeRunDependency('douding-storage');
  });
});
