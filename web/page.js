// The page around the game: the terminal, the key events the game reads,
// the game's clock, the storage (IndexedDB, one tab at a time) and the
// panels beside the terminal.
(function () {
  'use strict';

  var $ = function (id) { return document.getElementById(id); };
  var touch = window.matchMedia ? matchMedia('(pointer: coarse)').matches : (navigator.maxTouchPoints || 0) > 0;

  // ---- the terminal, in the palette the player chose last
  var PALETTES = window.DoudingPalettes;
  function savedPalette() {
    try { return localStorage.getItem('douding-palette'); } catch (e) { return null; }
  }
  var paletteName = PALETTES[savedPalette()] ? savedPalette() : 'readable';

  // The font the grid had last in a window of this size: the terminal
  // starts at it, so nothing is measured and drawn twice at the start.
  var FONT = 16;
  var sizeKey = innerWidth + 'x' + innerHeight;
  var settled = null;  // the room the font was last fitted to, and that font
  try {
    var last = JSON.parse(localStorage.getItem('douding-font') || 'null');
    if (last && last.size === sizeKey && last.font >= 6 && last.font <= 64) {
      FONT = last.font;
      settled = last;
    }
  } catch (e) { }
  var term = new Terminal({
    cols: 88,
    rows: 31,
    convertEol: true,
    scrollback: 1000,
    cursorBlink: false,
    fontSize: FONT,
    fontFamily: '"Noto Sans Mono CJK SC", "Sarasa Mono SC", "Source Han Mono SC", "WenQuanYi Zen Hei Mono", ' +
      '"NSimSun", "SimHei", "Microsoft YaHei Mono", "DejaVu Sans Mono", "Menlo", "Consolas", monospace',
    theme: PALETTES[paletteName].theme
  });
  term.open($('terminal'));

  // Frames as the game reports them (clear to hand-over, ms), each with the
  // moment it came: a game that draws without being asked is in a flight.
  function Frames() { }
  Frames.prototype = Object.create(Array.prototype);
  Frames.prototype.constructor = Frames;
  var frameTimes = [];
  Frames.prototype.push = function () {
    frameTimes.push(performance.now());
    if (frameTimes.length > 8) frameTimes.shift();
    return Array.prototype.push.apply(this, arguments);
  };

  var douding = {
    term: term,
    events: [],
    frames: new Frames(),
    stderr: [],
    wake: null,
    fs: null,
    home: null,
    ended: null,
    stopped: false,   // taken over by another tab: nothing more is done here
    paused: null,     // 'hidden', then 'key' until a key goes on with a flight
    account: null     // whose save code the game read last (the one logged in)
  };
  window.douding = douding;

  // ---- the game's clock: the page's steady clock, held still while a
  // flight is paused in a hidden tab.
  var stillAt = null, behind = 0;
  douding.clock = function () { return stillAt !== null ? stillAt : performance.now() - behind; };
  function holdClock() { if (stillAt === null) stillAt = douding.clock(); }
  function releaseClock() {
    if (stillAt === null) return;
    behind = performance.now() - stillAt;
    stillAt = null;
  }
  function animating() {
    // Three frames within the last 300 ms, none of them asked for by a key.
    var now = performance.now();
    return frameTimes.length >= 3 && now - frameTimes[frameTimes.length - 3] < 300;
  }

  function push(ev) {
    if (douding.stopped) return;
    douding.events.push(ev);
    if (douding.wake) douding.wake();
  }

  function keyDown() {
    // A paused flight goes on with the first key after the page is shown
    // again, as it starts with the first key after its first frame.
    if (douding.paused === 'key') {
      douding.paused = null;
      releaseClock();
      setStatus('');
    }
  }

  // Held keys by physical key, from every keydown and keyup of the page.
  // The chords the game uses are kept from the browser where it lets us.
  var CHORD_KEYS = { KeyZ: 1, KeyE: 1, KeyW: 1, KeyA: 1, KeyS: 1, KeyD: 1,
    ArrowUp: 1, ArrowLeft: 1, ArrowDown: 1, ArrowRight: 1 };
  var lastKeyDown = -Infinity;
  function onKey(e) {
    if (e.target && e.target.closest && e.target.closest('aside, #notice')) return;
    if (e.type === 'keydown') {
      keyDown();
      // A keyboard on a touch screen: its text goes where the terminal reads.
      if (document.activeElement !== term.textarea && !douding.stopped) term.focus();
    }
    var now = douding.clock();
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
  function letGo() { push({ kind: 'b', t: douding.clock() }); }
  window.addEventListener('blur', letGo);
  document.addEventListener('visibilitychange', function () {
    if (document.hidden) {
      letGo();
      if (animating() && !douding.stopped && !douding.ended) {
        douding.paused = 'hidden';
        holdClock();
      }
    } else if (douding.paused === 'hidden') {
      douding.paused = 'key';
      setStatus('已暂停：按任意键继续');
    }
  });

  // Typed text as a terminal sends it (IME and paste included), stamped with
  // the time of the key that made it: the text of a key that was taken as a
  // keystroke before a line was asked for is not typed into that line.
  term.onData(function (data) {
    var now = douding.clock();
    push({ kind: 'x', text: data, t: now - lastKeyDown < 1000 ? lastKeyDown : now });
  });

  douding.write = function (text) { if (!douding.stopped) term.write(text); };

  // ---- the key pad: the same events the keyboard gives
  var padOn = false;
  function padPress(key, down) {
    if (down) keyDown();
    var t = douding.clock();
    var mods = key.ctrl ? 4 : 0;
    if (down) {
      if (key.ctrl) push({ kind: 'd', code: 'ControlLeft', key: 'Control', mods: 4, repeat: false, t: t });
      push({ kind: 'd', code: key.code, key: key.key, mods: mods, repeat: false, t: t });
      lastKeyDown = t;
      if (key.text) push({ kind: 'x', text: key.text, t: t });
    } else {
      push({ kind: 'u', code: key.code, key: key.key, mods: mods, repeat: false, t: t });
      if (key.ctrl) push({ kind: 'u', code: 'ControlLeft', key: 'Control', mods: 0, repeat: false, t: t });
    }
  }
  DoudingPad.build($('pad-left'), $('pad-right'), padPress);
  function showPad(on) {
    padOn = on;
    document.body.classList.toggle('with-pad', on);
    $('pad').hidden = !on;
    $('pad-toggle').textContent = on ? '隐藏屏幕按键' : '显示屏幕按键';
    fit();
  }
  $('pad-toggle').addEventListener('click', function () {
    showPad(!padOn);
    try { localStorage.setItem('douding-pad', padOn ? 'on' : 'off'); } catch (e) { }
  });
  // The phone's own keyboard, for names, passwords and commands.
  $('pad-type').addEventListener('click', function () { term.focus(); });

  // ---- the terminal fills what the window leaves it
  function cellBox() {
    var s = term.element && term.element.querySelector('.xterm-screen');
    if (!s) return null;
    var r = s.getBoundingClientRect();
    return r.width > 0 && r.height > 0 ? r : null;
  }
  // The largest font at which the grid fits `w` x `h`, from its size at the
  // font it has now (cells scale with the font, give or take rounding).
  function fontFor(w, h, box, font) {
    var f = font * Math.min(w / box.width, h / box.height);
    return Math.max(6, Math.floor(f * 4) / 4);
  }
  // Where the grid goes and how much room it has there: beside the panels
  // or with them folded below (whichever gives the larger grid; below, the
  // panels scroll into view); with the pad, its halves beside the grid on a
  // window on its side, the pad below it on an upright one.
  var GAP = 10;     // around the grid
  var ASIDE = 300;  // the panels beside it
  function room(layout, vw, vh) {
    var head = $('top').getBoundingClientRect().height;
    var note = $('notice').hidden ? 0 : $('notice').getBoundingClientRect().height;
    switch (layout) {
    case 'side': return { w: vw - ASIDE - 3 * GAP, h: vh - head - note - 2 * GAP };
    case 'below': return { w: vw - 2 * GAP, h: vh - head - note - 2 * GAP };
    case 'split': return { w: vw - 2 * Math.min(260, Math.max(150, vw * 0.2)) - 2 * GAP, h: vh - note - 2 * GAP };
    default: return { w: vw - 2 * GAP, h: vh * 0.55 };  // 'stack'
    }
  }
  function fit() {
    var box = cellBox();
    if (!box) return;
    var font = term.options.fontSize;
    var vw = document.documentElement.clientWidth, vh = window.innerHeight;
    var layout;
    if (padOn) {
      layout = vw > vh ? 'split' : 'stack';
    } else {
      var side = room('side', vw, vh), below = room('below', vw, vh);
      layout = fontFor(side.w, side.h, box, font) >= 0.9 * fontFor(below.w, below.h, box, font) ? 'side' : 'below';
    }
    document.body.dataset.layout = layout;
    var r = room(layout, vw, vh);
    var fits = box.width <= r.w + 0.5 && box.height <= r.h + 0.5;
    // The same room and cells as when this font was found: the font one
    // step larger did not fit then (each try re-measures every glyph).
    var place = layout + ' ' + r.w + 'x' + r.h;
    var cells = box.width + 'x' + box.height;
    if (fits && settled && settled.place === place && settled.cells === cells && settled.font === font) return;
    var want = fontFor(r.w, r.h, box, font);
    if (want === font && fits) return;
    term.options.fontSize = want;
    // Rounding of cells may still leave it a little too large.
    for (var i = 0; i < 20 && term.options.fontSize > 6; i++) {
      var now = cellBox();
      if (!now || (now.width <= r.w + 0.5 && now.height <= r.h + 0.5)) break;
      term.options.fontSize = term.options.fontSize - 0.25;
    }
    var after = cellBox();
    settled = { size: innerWidth + 'x' + innerHeight, place: place, cells: after ? after.width + 'x' + after.height : '',
      font: term.options.fontSize };
    try {
      localStorage.setItem('douding-font', JSON.stringify(settled));
    } catch (e) { }
  }
  douding.fit = fit;
  var fitTimer = null;
  function fitSoon() {
    if (fitTimer) return;
    fitTimer = requestAnimationFrame(function () { fitTimer = null; fit(); });
  }
  window.addEventListener('resize', fitSoon);
  if (window.visualViewport) visualViewport.addEventListener('resize', fitSoon);
  document.addEventListener('fullscreenchange', fitSoon);
  if (document.fonts && document.fonts.ready) document.fonts.ready.then(fitSoon);

  // ---- focus: the terminal keeps the keyboard; every panel button, dialog
  // and upload gives it back, cancelled or not. With the pad, the phone's
  // keyboard opens only when asked for.
  function refocus() {
    if (padOn && touch) return;
    setTimeout(function () { term.focus(); }, 0);
  }
  douding.refocus = refocus;
  document.addEventListener('click', function (e) {
    var t = e.target;
    if (t && (t.id === 'upload' || t.htmlFor === 'upload' || t.tagName === 'SELECT')) return;
    if (t && t.closest && t.closest('#pad')) return;
    refocus();
  });
  // A file chooser or a confirmation closed: the window has the focus back.
  window.addEventListener('focus', function () {
    var a = document.activeElement;
    if (!a || a === document.body || a.id === 'upload') refocus();
  });

  // ---- the palette
  var paletteEl = $('palette');
  Object.keys(PALETTES).forEach(function (k) {
    var o = document.createElement('option');
    o.value = k;
    o.textContent = PALETTES[k].name;
    paletteEl.appendChild(o);
  });
  paletteEl.value = paletteName;
  paletteEl.addEventListener('change', function () {
    paletteName = paletteEl.value;
    term.options.theme = PALETTES[paletteName].theme;
    try { localStorage.setItem('douding-palette', paletteName); } catch (e) { }
    refocus();
  });

  // ---- full screen, with the keyboard kept from the browser where possible
  var fsButton = $('fullscreen');
  fsButton.addEventListener('click', function () {
    if (document.fullscreenElement) { document.exitFullscreen(); return; }
    document.documentElement.requestFullscreen().then(function () {
      if (navigator.keyboard && navigator.keyboard.lock) return navigator.keyboard.lock();
    }).catch(function (err) {
      $('keys-note').textContent = '无法进入全屏或锁定键盘：' + err.message;
    });
  });
  document.addEventListener('fullscreenchange', function () {
    fsButton.textContent = document.fullscreenElement ? '退出全屏' : '全屏';
    if (!document.fullscreenElement && navigator.keyboard && navigator.keyboard.unlock) navigator.keyboard.unlock();
  });

  function setStatus(text) { $('status').textContent = text; }

  // A line or two under the terminal, with a button.
  function notice(text, button, onClick) {
    $('notice-text').textContent = text;
    var b = $('notice-button');
    b.hidden = !button;
    b.textContent = button || '';
    b.onclick = onClick || null;
    $('notice').hidden = false;
    fitSoon();
  }
  function noNotice() { $('notice').hidden = true; fitSoon(); }

  // ---- one tab at a time on the store
  var scope = DoudingStore.scope();
  var lockName = 'douding ' + scope;
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(lockName) : null;
  var releaseLock = null;
  var syncing = Promise.resolve(true);

  // Holds the lock until this tab stops; resolves once it has it. A tab
  // that finds it taken says so and waits: for the other tab to close, or
  // for the player to take over.
  var heldFrom = null;  // takes the lock once it is granted (or stolen)
  function claim() {
    if (!navigator.locks) return Promise.resolve();  // no Web Locks: no guard
    return new Promise(function (resolve) {
      var got = false;
      heldFrom = function () {
        // A grant that comes after this tab stopped holds nothing.
        if (got || douding.stopped) return null;
        got = true;
        resolve();
        return new Promise(function (r) { releaseLock = r; });
      };
      navigator.locks.request(lockName, { ifAvailable: true }, function (lock) {
        if (lock) return heldFrom();
        busy();
        navigator.locks.request(lockName, heldFrom).catch(stolen);
        return null;
      }).catch(stolen);
    });
  }
  function busy() {
    term.write('\x1b[2J\x1b[H\x1b[93m这个游戏已在另一个标签页或窗口里运行。\x1b[0m\r\n\r\n' +
      '同一时间只能在一个地方玩，这样进度不会互相覆盖。\r\n' +
      '关闭另一个标签页后，这里会自动开始；也可以点下面的按钮在这里接着玩：\r\n' +
      '另一个标签页会先保存好，然后停下。\r\n');
    setStatus('等待另一个标签页');
    notice('这个游戏已在另一个标签页里运行。', '在这里玩', takeOver);
  }
  function takeOver() {
    $('notice-button').disabled = true;
    if (channel) channel.postMessage({ type: 'take-over' });
    // A tab that does not answer (frozen, or an older page) loses the lock.
    setTimeout(function () {
      if (releaseLock || !navigator.locks || !heldFrom) return;
      navigator.locks.request(lockName, { steal: true }, heldFrom).catch(stolen);
    }, 3000);
  }
  // Another tab asks for the game: the last writes finish, then this tab
  // stops and lets go.
  function stop(why) {
    if (douding.stopped) return;
    douding.stopped = true;
    holdClock();
    douding.events.length = 0;
    var wrote = syncing;
    syncing = new Promise(function () { });  // nothing more is written from here
    wrote.then(function () {
      if (releaseLock) releaseLock();
      releaseLock = null;
      term.write('\x1b[0m\x1b[2J\x1b[H\x1b[93m游戏已在另一个标签页里接着玩，这里已停下。\x1b[0m\r\n\r\n' +
        '这里的进度在停下之前都已保存。\r\n');
      setStatus('已被另一个标签页接管');
      notice(why, '在这里继续玩', function () {
        try { sessionStorage.setItem('douding-take-over', '1'); } catch (e) { }
        location.reload();
      });
    });
  }
  function stolen(err) {
    if (err && err.name === 'AbortError') stop('游戏已被另一个标签页接管。');
  }
  if (channel) {
    channel.onmessage = function (m) {
      if (m.data && m.data.type === 'take-over' && releaseLock) stop('游戏已被另一个标签页接管。');
    };
  }

  // ---- storage: loaded before main, written back after every change,
  // one write at a time, in order
  var store = null, seen = new Map();
  // Started as soon as the page runs, beside the program's download and
  // compile: the lock, then the store's records.
  // The database opens while the lock is asked for; nothing is read from it
  // before this tab holds the lock.
  var opened = DoudingStore.open(scope);
  opened.catch(function () { });
  var records = Promise.all([newBuild(), claim()]).then(function () {
    try { sessionStorage.removeItem('douding-take-over'); } catch (e) { }
    noNotice();
    return opened;
  }).then(function (s) {
    store = s;
    return s.load();
  }).catch(function (err) {
    console.warn('douding: stored files could not be loaded', err);
    setStatus('浏览器的存储不可用：这次的进度不会保存');
    return [];
  });
  douding.openStorage = function (fs, home) {
    douding.home = home;
    return records.then(function (recs) {
      DoudingStore.restore(fs, home, recs);
      seen = DoudingStore.scan(fs, home);
      douding.fs = fs;
      refreshDesktop();
    });
  };
  // A tab that asked to take over before its reload does so at once.
  (function () {
    var again = false;
    try { again = sessionStorage.getItem('douding-take-over') === '1'; } catch (e) { }
    if (again && channel) channel.postMessage({ type: 'take-over' });
  })();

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
    }).then(function (ok) { refreshDesktop(); return ok; });
    return syncing;
  };

  // The game read an account's save code: that account is logged in.
  douding.fileRead = function (path) {
    var m = /^\/douding\/user\/([^/]+)\/userdata\/info\.bqz$/.exec(path);
    if (m && m[1] !== douding.account) {
      douding.account = m[1];
      refreshCode();
    }
  };

  // ---- the desktop: a folder of the storage, listed beside the terminal
  var listEl = $('desktop');
  var noteEl = $('desktop-note');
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
    refreshCode();
  }
  douding.refreshDesktop = refreshDesktop;

  // ---- the save code: what userdata.txt holds, and the step a terminal
  // player does with cp (into the logged-in account's info.bqz)
  function readText(path) {
    try { return douding.fs.readFile(path); } catch (e) { return null; }
  }
  function latestCode() {
    return douding.fs ? readText(douding.home + '/userdata.txt') : null;
  }
  function infoPath(name) { return douding.home + '/user/' + name + '/userdata/info.bqz'; }
  function refreshCode() {
    var code = latestCode();
    var text = code ? new TextDecoder().decode(code).trim() : '';
    $('save-code').textContent = text || '（还没有）';
    var who = douding.account;
    $('save-account').textContent = who ? '账号：' + who : '（还没有登录）';
    $('save-copy').disabled = !(code && who && isDir(douding.fs, douding.home + '/user/' + who + '/userdata'));
  }
  $('save-copy').addEventListener('click', function () {
    var code = latestCode(), who = douding.account;
    if (!code || !who) return;
    var text = new TextDecoder().decode(code).trim();
    var ok = window.confirm('把存档码 ' + text + ' 写入账号“' + who + '”的 info.bqz？\n' +
      '该账号原来的存档码会被替换；下次登录时读入。');
    if (!ok) { refocus(); return; }
    var fs = douding.fs, path = infoPath(who), tmp = path + '.tmp-page';
    try {
      // Whole or not at all, as the game writes its files.
      fs.writeFile(tmp, code);
      fs.rename(tmp, path);
    } catch (e) {
      try { fs.unlink(tmp); } catch (e2) { }
      $('save-note').textContent = '写入失败：' + e.message;
      refocus();
      return;
    }
    douding.persist().then(function (saved) {
      $('save-note').textContent = saved ? '已写入“' + who + '”的 info.bqz：' + text : '写入失败：浏览器的存储拒绝了写入';
      refocus();
    });
  });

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
  var upload = $('upload');
  upload.addEventListener('change', function (ev) {
    var file = ev.target.files && ev.target.files[0];
    ev.target.value = '';
    if (!file || !douding.fs) { refocus(); return; }
    file.arrayBuffer().then(function (buf) {
      return douding.unzipToDesktop(file.name, new Uint8Array(buf));
    }).then(function (folder) {
      setNote('已放到桌面：' + folder);
    }).catch(function (err) {
      setNote('上传失败：' + err.message);
    }).then(refocus);
  });
  upload.addEventListener('cancel', refocus);

  // ---- the end of a game
  douding.gameOver = function (status, message) {
    if (douding.stopped) return;
    douding.ended = { status: status, message: message };
    var text = status === 0 ? '游戏已结束。' : '游戏已结束（状态 ' + status + '）。';
    // The reason, when the game printed one (as a terminal build would).
    if (!message && douding.stderr.length) message = douding.stderr[douding.stderr.length - 1];
    if (message) text += ' ' + message;
    notice(text, '重新开始', function () { location.reload(); });
    setStatus('已结束');
    $('notice-button').focus();
  };

  // ---- installed and offline: the service worker keeps this build's
  // files; a newer build it fetched is taken at the next start, before the
  // game runs, never half-way.
  function newBuild() {
    var sw = navigator.serviceWorker;
    if (!sw || !sw.getRegistration) return Promise.resolve();
    return sw.getRegistration().then(function (reg) {
      if (!reg || !reg.waiting || !sw.controller) return;
      return new Promise(function (resolve) {
        var timer = setTimeout(resolve, 3000);
        sw.addEventListener('controllerchange', function () {
          clearTimeout(timer);
          location.reload();
        });
        reg.waiting.postMessage({ type: 'take-over' });
      });
    }).catch(function () { });
  }
  function registerWorker() {
    if (!navigator.serviceWorker || location.protocol === 'file:') return;
    navigator.serviceWorker.register('sw.js').catch(function (err) {
      console.log('douding: no offline copy (' + err.message + ')');
    });
  }

  // The pad where a finger is the main pointer, unless the player chose.
  var padChoice = null;
  try { padChoice = localStorage.getItem('douding-pad'); } catch (e) { }
  showPad(padChoice ? padChoice === 'on' : touch);
  if (!padOn || !touch) term.focus();

  // The program compiled early (index.html); where that failed (a host that
  // does not send the wasm type), compiled from its bytes.
  function instantiate(imports, receive) {
    window.doudingWasm.then(function (m) {
      return WebAssembly.instantiate(m, imports).then(function (i) { receive(i, m); });
    }, function () {
      return fetch('douding.wasm').then(function (r) { return r.arrayBuffer(); }).then(function (b) {
        return WebAssembly.instantiate(b, imports);
      }).then(function (r) { receive(r.instance, r.module); });
    }).catch(function (err) {
      setStatus('游戏无法载入：' + err.message);
    });
    return {};
  }

  window.Module = {
    instantiateWasm: window.doudingWasm ? instantiate : undefined,
    print: function (t) { console.log(t); },
    printErr: function (t) { douding.stderr.push(t); console.warn(t); },
    onRuntimeInitialized: function () {
      douding.runtimeMs = performance.now();
      setStatus('');
      fit();
      // After the start: the worker's first download never slows it.
      setTimeout(registerWorker, 1000);
    }
  };
})();
