// The game folder and the page's storage (web/store.js): loaded before the
// game starts, once this tab holds the game, and written back after every
// change, one write at a time, in order.
(function () {
  'use strict';
  var douding = window.douding, P = window.DoudingPage;

  var store = null, seen = new Map();
  var syncing = Promise.resolve(true);
  var records = null;

  // ---- installed and offline: the service worker keeps this build's
  // files; a newer build it fetched is taken at the next start, before the
  // game runs, never half-way.
  function newBuild() {
    var sw = navigator.serviceWorker;
    if (!sw || !sw.getRegistration) return Promise.resolve();
    return sw.getRegistration().then(function (reg) {
      if (!reg || !reg.waiting || !sw.controller) return;
      // The old worker may be slow to let go (a busy machine): after 3 s
      // the game starts on this build, and the switch waits for another
      // start rather than reloading a game under way.
      return new Promise(function (resolve) {
        function switched() {
          clearTimeout(timer);
          location.reload();
        }
        var timer = setTimeout(function () {
          sw.removeEventListener('controllerchange', switched);
          resolve();
        }, 3000);
        sw.addEventListener('controllerchange', switched);
        reg.waiting.postMessage({ type: 'take-over' });
      });
    }).catch(function () { });
  }
  P.registerWorker = function () {
    if (!navigator.serviceWorker || location.protocol === 'file:') return;
    navigator.serviceWorker.register('sw.js').catch(function (err) {
      console.log('douding: no offline copy (' + err.message + ')');
    });
  };

  // Started as soon as the page runs, beside the program's download and
  // compile: a newer build taken, the lock, then the store's records. The
  // database opens while the lock is asked for; nothing is read from it
  // before this tab holds the lock.
  var opened = DoudingStore.open(P.scope);
  opened.catch(function () { });
  records = Promise.all([newBuild(), P.claim()]).then(function () {
    P.claimed();
    return opened;
  }).then(function (s) {
    store = s;
    return s.load();
  }).catch(function (err) {
    console.warn('douding: stored files could not be loaded', err);
    P.setStatus('浏览器的存储不可用：这次的进度不会保存');
    return [];
  });
  P.askAgain();

  douding.openStorage = function (fs, home) {
    douding.home = home;
    return records.then(function (recs) {
      DoudingStore.restore(fs, home, recs);
      seen = DoudingStore.scan(fs, home);
      douding.fs = fs;
      P.refreshDesktop();
    });
  };

  douding.persist = function () {
    if (douding.stopped) return syncing;
    syncing = syncing.then(function () {
      if (!store || !douding.fs) return false;
      var now = DoudingStore.scan(douding.fs, douding.home);
      var d = DoudingStore.diff(seen, now);
      if (!d.puts.length && !d.removes.length) return true;
      return store.commit(d.puts, d.removes).then(function () {
        seen = now;
        return true;
      }, function (err) {
        console.warn('douding: storage write failed', err);
        return false;
      });
    }).then(function (ok) { P.refreshDesktop(); return ok; });
    return syncing;
  };

  // This tab stops: the writes under way finish (the promise), nothing more
  // is written from here.
  P.stopWriting = function () {
    var wrote = syncing;
    syncing = new Promise(function () { });
    return wrote;
  };

  // The game read an account's save code: that account is logged in.
  douding.fileRead = function (path) {
    var m = /^\/douding\/user\/([^/]+)\/userdata\/info\.bqz$/.exec(path);
    if (m && m[1] !== douding.account) {
      douding.account = m[1];
      P.refreshCode();
    }
  };
})();
