// The panels beside the terminal: the desktop (a folder of the game's
// storage, downloaded and uploaded as .zip) and the save code.
(function () {
  'use strict';
  var douding = window.douding, P = window.DoudingPage, $ = P.$;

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
  P.refreshDesktop = refreshDesktop;

  // ---- the save code: the latest one the game saved, and the step a
  // terminal player does with cp (into the logged-in account's own code
  // file). The game reads and writes the files (frontend/page/save_panel.cpp).
  douding.askGame = function (kind, account) {
    return new Promise(function (resolve) {
      // A game that ended answers nothing more.
      if (douding.ended || douding.stopped) return resolve(null);
      douding.asks.push({ kind: kind, account: account, answer: resolve });
      if (douding.wake) douding.wake();
    });
  };
  var shown = { status: 0, code: null, file: '' };
  function codeText(st) { return st.code ? st.code.trim() : ''; }
  function show(st) {
    shown = st;
    var text = codeText(st);
    $('save-code').textContent = text || '（还没有）';
    var who = douding.account;
    $('save-account').textContent = who ? '账号：' + who : '（还没有登录）';
    $('save-copy').disabled = !(text && who && st.status === 1 && !douding.ended);
  }
  // Asked again whenever the game folder changed; the last answer stays
  // shown once the game has ended.
  var asking = null;
  function refreshCode() {
    if (asking) { asking.again = true; return; }
    asking = { again: false };
    douding.askGame(1).then(function (st) {
      var again = asking.again;
      asking = null;
      show(st || { status: 0, code: shown.code, file: shown.file });
      if (again) refreshCode();
    });
  }
  P.refreshCode = refreshCode;
  douding.accountChanged = function (name) {
    douding.account = name || null;
    refreshCode();
  };
  $('save-copy').addEventListener('click', function () {
    var st = shown, who = douding.account, text = codeText(st);
    if (!text || !who) return;
    var ok = window.confirm('把存档码 ' + text + ' 写入账号“' + who + '”的 ' + st.file + '？\n' +
      '该账号原来的存档码会被替换；下次登录时读入。');
    if (!ok) { P.refocus(); return; }
    douding.askGame(2, who).then(function (r) {
      var status = r ? r.status : 1;
      $('save-note').textContent = status === 0 ? '已写入“' + who + '”的 ' + st.file + '：' + text :
        status === 2 ? '写入失败：浏览器的存储拒绝了写入' : '写入失败：没有可写入的存档码或登录账号';
      refreshCode();
      P.refocus();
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
    if (!file || !douding.fs) { P.refocus(); return; }
    file.arrayBuffer().then(function (buf) {
      return douding.unzipToDesktop(file.name, new Uint8Array(buf));
    }).then(function (folder) {
      setNote('已放到桌面：' + folder);
    }).catch(function (err) {
      setNote('上传失败：' + err.message);
    }).then(P.refocus);
  });
  upload.addEventListener('cancel', P.refocus);
})();
