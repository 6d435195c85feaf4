// The page around the game: the terminal, the key events the game reads,
// the storage (IndexedDB) and the desktop folder beside the terminal.
(function () {
  'use strict';

  // The Windows console's sixteen colours (its default scheme), in ANSI
  // order: the game's attribute bits are mapped onto them.
  var theme = {
    background: '#0c0c0c', foreground: '#cccccc', cursor: '#cccccc', cursorAccent: '#0c0c0c',
    selectionBackground: '#cccccc', selectionForeground: '#0c0c0c',
    black: '#0c0c0c', red: '#c50f1f', green: '#13a10e', yellow: '#c19c00',
    blue: '#0037da', magenta: '#881798', cyan: '#3a96dd', white: '#cccccc',
    brightBlack: '#767676', brightRed: '#e74856', brightGreen: '#16c60c', brightYellow: '#f9f1a5',
    brightBlue: '#3b78ff', brightMagenta: '#b4009e', brightCyan: '#61d6d6', brightWhite: '#f2f2f2'
  };

  var term = new Terminal({
    cols: 88,
    rows: 31,
    convertEol: true,
    scrollback: 1000,
    cursorBlink: false,
    fontSize: 16,
    fontFamily: '"Noto Sans Mono CJK SC", "Sarasa Mono SC", "Source Han Mono SC", "WenQuanYi Zen Hei Mono", ' +
      '"NSimSun", "SimHei", "Microsoft YaHei Mono", "DejaVu Sans Mono", "Menlo", "Consolas", monospace',
    theme: theme
  });
  term.open(document.getElementById('terminal'));
  term.focus();

  var douding = {
    term: term,
    events: [],
    frames: [],
    stderr: [],
    wake: null,
    fs: null,
    home: null,
    ended: null
  };
  window.douding = douding;

  function push(ev) {
    douding.events.push(ev);
    if (douding.wake) douding.wake();
  }

  // Held keys by physical key, from every keydown and keyup of the page.
  // The chords the game uses are kept from the browser where it lets us.
  var CHORD_KEYS = { KeyZ: 1, KeyE: 1, KeyW: 1, KeyA: 1, KeyS: 1, KeyD: 1,
    ArrowUp: 1, ArrowLeft: 1, ArrowDown: 1, ArrowRight: 1 };
  var lastKeyDown = -Infinity;
  function onKey(e) {
    if (e.target && e.target.id === 'upload') return;
    var now = performance.now();
    if (e.type === 'keydown') lastKeyDown = now;
    push({
      kind: e.type === 'keydown' ? 'd' : 'u',
      code: e.code,
      key: e.key,
      mods: (e.shiftKey ? 1 : 0) | (e.altKey ? 2 : 0) | (e.ctrlKey ? 4 : 0),
      repeat: e.repeat,
      t: now
    });
    if (e.type === 'keydown' && e.ctrlKey && CHORD_KEYS[e.code]) e.preventDefault();
  }
  window.addEventListener('keydown', onKey, true);
  window.addEventListener('keyup', onKey, true);
  // Keys released while the page is not looking would stay down for ever.
  function letGo() { push({ kind: 'b', t: performance.now() }); }
  window.addEventListener('blur', letGo);
  document.addEventListener('visibilitychange', function () { if (document.hidden) letGo(); });

  // Typed text as a terminal sends it (IME and paste included), stamped with
  // the time of the key that made it: the text of a key that was taken as a
  // keystroke before a line was asked for is not typed into that line.
  term.onData(function (data) {
    var now = performance.now();
    push({ kind: 'x', text: data, t: now - lastKeyDown < 1000 ? lastKeyDown : now });
  });

  douding.write = function (text) { term.write(text); };

  // The terminal keeps the keyboard: any click gives it back.
  document.addEventListener('click', function (e) {
    if (e.target && (e.target.id === 'upload' || e.target.htmlFor === 'upload')) return;
    setTimeout(function () { term.focus(); }, 0);
  });

  // ---- full screen, with the keyboard kept from the browser where possible
  var fsButton = document.getElementById('fullscreen');
  fsButton.addEventListener('click', function () {
    if (document.fullscreenElement) { document.exitFullscreen(); return; }
    document.documentElement.requestFullscreen().then(function () {
      if (navigator.keyboard && navigator.keyboard.lock) return navigator.keyboard.lock();
    }).catch(function (err) {
      document.getElementById('keys-note').textContent = '无法进入全屏或锁定键盘：' + err.message;
    });
  });
  document.addEventListener('fullscreenchange', function () {
    fsButton.textContent = document.fullscreenElement ? '退出全屏' : '全屏';
    if (!document.fullscreenElement && navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
  });

  // ---- storage: loaded by the game's module before main, written back after
  // every whole-file write (one sync at a time, in order).
  var syncing = Promise.resolve();
  douding.storageReady = function (fs, home) {
    douding.fs = fs;
    douding.home = home;
    refreshDesktop();
  };
  douding.persist = function () {
    syncing = syncing.then(function () {
      return new Promise(function (resolve) {
        douding.fs.syncfs(false, function (err) {
          if (err) console.warn('douding: storage write failed', err);
          resolve(!err);
        });
      });
    }).then(function (ok) { refreshDesktop(); return ok; });
    return syncing;
  };

  // ---- the desktop: a folder of the storage, listed beside the terminal
  var listEl = document.getElementById('desktop');
  var noteEl = document.getElementById('desktop-note');
  function setNote(text) { noteEl.textContent = text; }
  function desktopPath() { return douding.home + '/desktop'; }
  function isDir(fs, path) {
    try { return fs.isDir(fs.stat(path).mode); } catch (e) { return false; }
  }
  function folders() {
    var fs = douding.fs;
    if (!fs || !isDir(fs, desktopPath())) return [];
    return fs.readdir(desktopPath()).filter(function (n) {
      return n !== '.' && n !== '..' && isDir(fs, desktopPath() + '/' + n);
    }).sort();
  }
  function refreshDesktop() {
    var names = folders();
    listEl.textContent = '';
    if (!names.length) {
      var empty = document.createElement('li');
      empty.className = 'empty';
      empty.textContent = '（桌面上还没有文件夹）';
      listEl.appendChild(empty);
    }
    names.forEach(function (name) {
      var li = document.createElement('li');
      var label = document.createElement('span');
      label.textContent = name;
      var b = document.createElement('button');
      b.type = 'button';
      b.textContent = '下载 .zip';
      b.dataset.folder = name;
      b.addEventListener('click', function () { download(name); });
      li.appendChild(label);
      li.appendChild(b);
      listEl.appendChild(li);
    });
  }
  douding.refreshDesktop = refreshDesktop;

  // Every file under a folder, paths relative to the desktop.
  function collect(fs, base, rel, out) {
    fs.readdir(base + '/' + rel).forEach(function (n) {
      if (n === '.' || n === '..') return;
      var r = rel + '/' + n;
      if (isDir(fs, base + '/' + r)) {
        out.push({ name: r + '/', dir: true });
        collect(fs, base, r, out);
      } else {
        out.push({ name: r, data: fs.readFile(base + '/' + r) });
      }
    });
  }
  douding.zipFolder = function (name) {
    var entries = [{ name: name + '/', dir: true }];
    collect(douding.fs, desktopPath(), name, entries);
    return DoudingZip.write(entries);
  };
  function download(name) {
    var blob = new Blob([douding.zipFolder(name)], { type: 'application/zip' });
    var a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name + '.zip';
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 10000);
  }

  // A .zip's folder onto the desktop. Files at the zip's top level go into a
  // folder named after the zip.
  douding.unzipToDesktop = function (fileName, bytes) {
    return DoudingZip.read(bytes).then(function (entries) {
      var fs = douding.fs;
      var tops = {};
      entries.forEach(function (e) { tops[e.path[0]] = true; });
      var loose = entries.some(function (e) { return e.path.length === 1 && !e.dir; });
      var prefix = [];
      if (loose || Object.keys(tops).length !== 1) {
        var stem = fileName.replace(/\.zip$/i, '');
        if (!DoudingZip.safeName(stem)) throw new Error('压缩包的名字不能用作文件夹名');
        prefix = [stem];
      }
      var made = {};
      entries.forEach(function (e) {
        var parts = prefix.concat(e.path);
        var dirs = e.dir ? parts : parts.slice(0, -1);
        var p = desktopPath();
        dirs.forEach(function (d) {
          p += '/' + d;
          if (!made[p] && !isDir(fs, p)) fs.mkdir(p);
          made[p] = true;
        });
        if (!e.dir) fs.writeFile(desktopPath() + '/' + parts.join('/'), e.data);
      });
      return douding.persist().then(function () { return prefix.length ? prefix[0] : entries[0].path[0]; });
    });
  };
  document.getElementById('upload').addEventListener('change', function (ev) {
    var file = ev.target.files && ev.target.files[0];
    ev.target.value = '';
    if (!file || !douding.fs) return;
    file.arrayBuffer().then(function (buf) {
      return douding.unzipToDesktop(file.name, new Uint8Array(buf));
    }).then(function (folder) {
      setNote('已放到桌面：' + folder);
    }).catch(function (err) {
      setNote('上传失败：' + err.message);
    }).then(function () { term.focus(); });
  });

  // ---- the end of a game
  douding.gameOver = function (status, message) {
    douding.ended = { status: status, message: message };
    var text = status === 0 ? '游戏已结束。' : '游戏已结束（状态 ' + status + '）。';
    // The reason, when the game printed one (as a terminal build would).
    if (!message && douding.stderr.length) message = douding.stderr[douding.stderr.length - 1];
    if (message) text += ' ' + message;
    document.getElementById('ended-text').textContent = text;
    document.getElementById('ended').hidden = false;
    document.getElementById('status').textContent = '已结束';
    document.getElementById('restart').focus();
  };
  document.getElementById('restart').addEventListener('click', function () { location.reload(); });

  window.Module = {
    print: function (t) { console.log(t); },
    printErr: function (t) { douding.stderr.push(t); console.warn(t); },
    onRuntimeInitialized: function () {
      douding.runtimeMs = performance.now();
      document.getElementById('status').textContent = '';
    }
  };
})();
