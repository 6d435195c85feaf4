// The game folder's storage in the browser: one IndexedDB database per copy
// of the page (by its path), holding one record per file and folder. A tab
// writes back only what it changed or removed since it last loaded or wrote,
// so nothing another tab or an older copy of the page made is ever deleted.
// One tab at a time runs the game on a store (Web Locks); a second one waits
// and may take over.
(function () {
  'use strict';

  var FILES = 'files';
  var META = 'meta';
  // Where earlier builds kept the whole folder (emscripten's IDBFS, one per
  // site): read once into a new store, never changed.
  var LEGACY_DB = '/douding';
  var LEGACY_STORE = 'FILE_DATA';

  // The page's own path: /games/douding/ and /games/douding/index.html are
  // one copy, /other/ another.
  function scope(loc) {
    var p = (loc || location).pathname.replace(/\/index\.html$/, '/');
    return p.endsWith('/') ? p : p.replace(/\/[^/]*$/, '/');
  }

  function request(req) {
    return new Promise(function (resolve, reject) {
      req.onsuccess = function () { resolve(req.result); };
      req.onerror = function () { reject(req.error); };
    });
  }

  function done(tx) {
    return new Promise(function (resolve, reject) {
      tx.oncomplete = function () { resolve(); };
      tx.onabort = tx.onerror = function () { reject(tx.error || new Error('transaction aborted')); };
    });
  }

  function open(name) {
    var req = indexedDB.open(name, 1);
    req.onupgradeneeded = function () {
      var db = req.result;
      if (!db.objectStoreNames.contains(FILES)) db.createObjectStore(FILES);
      if (!db.objectStoreNames.contains(META)) db.createObjectStore(META);
    };
    return request(req);
  }

  // The old single store's records as [relative path, record], or none when
  // there is no such database (opening it must not create one).
  function legacyRecords() {
    return new Promise(function (resolve) {
      var req;
      try { req = indexedDB.open(LEGACY_DB); } catch (e) { resolve([]); return; }
      var fresh = false;
      req.onupgradeneeded = function () { fresh = true; req.transaction.abort(); };
      req.onerror = function () { resolve([]); };
      req.onsuccess = function () {
        var db = req.result;
        if (fresh || !db.objectStoreNames.contains(LEGACY_STORE)) { db.close(); resolve([]); return; }
        var out = [];
        var cur = db.transaction(LEGACY_STORE, 'readonly').objectStore(LEGACY_STORE).openCursor();
        cur.onsuccess = function () {
          var c = cur.result;
          if (!c) { db.close(); resolve(out); return; }
          var key = String(c.key);
          if (key.indexOf(LEGACY_DB + '/') === 0) {
            var v = c.value;
            var rec = { mode: v.mode };
            if (v.contents) rec.contents = new Uint8Array(v.contents);
            out.push([key.slice(LEGACY_DB.length + 1), rec]);
          }
          c.continue();
        };
        cur.onerror = function () { db.close(); resolve([]); };
      };
    });
  }

  // A store: `load` gives every record; `commit` writes and removes in one
  // transaction, all or nothing.
  function Store(db) { this.db = db; }
  Store.prototype.load = function () {
    var db = this.db;
    var tx = db.transaction([FILES, META], 'readonly');
    var files = tx.objectStore(FILES);
    return Promise.all([request(tx.objectStore(META).get('made')), request(files.getAllKeys()),
      request(files.getAll())]).then(function (r) {
      var records = r[1].map(function (k, i) { return [k, r[2][i]]; });
      if (r[0]) return records;
      // A new store: what an earlier build kept is its first content.
      return legacyRecords().then(function (old) {
        var w = db.transaction([FILES, META], 'readwrite', { durability: 'strict' });
        old.forEach(function (e) { w.objectStore(FILES).put(e[1], e[0]); });
        w.objectStore(META).put(Date.now(), 'made');
        return done(w).then(function () { return old; });
      });
    });
  };
  Store.prototype.commit = function (puts, removes) {
    // Strict: committed to the disk, not only to the browser's memory, before
    // the game is told the file is saved.
    var tx = this.db.transaction(FILES, 'readwrite', { durability: 'strict' });
    var files = tx.objectStore(FILES);
    removes.forEach(function (k) { files.delete(k); });
    puts.forEach(function (e) { files.put(e[1], e[0]); });
    return done(tx);
  };

  function openStore(sc) {
    return open('douding ' + sc).then(function (db) { return new Store(db); });
  }

  // ---- the folder in memory against what this tab last saw in the store

  function sameBytes(a, b) {
    if (!a || !b) return !a && !b;
    if (a.length !== b.length) return false;
    for (var i = 0; i < a.length; i++) if (a[i] !== b[i]) return false;
    return true;
  }

  // Every file and folder below `home` in emscripten's file system, by path
  // relative to it.
  function scan(fs, home) {
    var out = new Map();
    (function walk(rel) {
      fs.readdir(rel ? home + '/' + rel : home).forEach(function (n) {
        if (n === '.' || n === '..') return;
        var r = rel ? rel + '/' + n : n;
        var p = home + '/' + r;
        var st = fs.lstat(p);
        if (fs.isDir(st.mode)) {
          out.set(r, { mode: st.mode });
          walk(r);
        } else if (fs.isFile(st.mode)) {
          out.set(r, { mode: st.mode, contents: fs.readFile(p) });
        }
      });
    })('');
    return out;
  }

  // What to write and what to remove so that the store holds `now`, given
  // that it held `seen` (as far as this tab knows).
  function diff(seen, now) {
    var puts = [], removes = [];
    now.forEach(function (rec, k) {
      var old = seen.get(k);
      if (!old || old.mode !== rec.mode || !sameBytes(old.contents, rec.contents)) puts.push([k, rec]);
    });
    seen.forEach(function (rec, k) { if (!now.has(k)) removes.push(k); });
    // Deepest first, so a folder goes after what was in it.
    removes.sort(function (a, b) { return b.length - a.length; });
    return { puts: puts, removes: removes };
  }

  // Puts the records into the file system, parents before children.
  function restore(fs, home, records) {
    records.slice().sort(function (a, b) { return a[0] < b[0] ? -1 : a[0] > b[0] ? 1 : 0; }).forEach(function (e) {
      var parts = e[0].split('/');
      var p = home;
      for (var i = 0; i < parts.length - 1; i++) {
        p += '/' + parts[i];
        try { fs.mkdir(p); } catch (err) { }
      }
      var path = home + '/' + e[0];
      var rec = e[1];
      try {
        if (rec.contents) {
          fs.writeFile(path, rec.contents);
          fs.chmod(path, rec.mode & 4095);
        } else {
          try { fs.mkdir(path); } catch (err) { }
          fs.chmod(path, rec.mode & 4095);
        }
      } catch (err) {
        console.warn('douding: a stored file could not be restored', e[0], err);
      }
    });
  }

  window.DoudingStore = { scope: scope, open: openStore, scan: scan, diff: diff, restore: restore };
})();
