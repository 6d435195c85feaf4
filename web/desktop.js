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
  P.refreshCode = refreshCode;
  $('save-copy').addEventListener('click', function () {
    var code = latestCode(), who = douding.account;
    if (!code || !who) return;
    var text = new TextDecoder().decode(code).trim();
    var ok = window.confirm('把存档码 ' + text + ' 写入账号“' + who + '”的 info.bqz？\n' +
      '该账号原来的存档码会被替换；下次登录时读入。');
    if (!ok) { P.refocus(); return; }
    var fs = douding.fs, path = infoPath(who), tmp = path + '.tmp-page';
    try {
      // Whole or not at all, as the game writes its files.
      fs.writeFile(tmp, code);
      fs.rename(tmp, path);
    } catch (e) {
      try { fs.unlink(tmp); } catch (e2) { }
      $('save-note').textContent = '写入失败：' + e.message;
      P.refocus();
      return;
    }
    douding.persist().then(function (saved) {
      $('save-note').textContent = saved ? '已写入“' + who + '”的 info.bqz：' + text : '写入失败：浏览器的存储拒绝了写入';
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
