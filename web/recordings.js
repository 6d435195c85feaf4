// Recordings in the page: a button beside the desktop panel downloads the
// current session's recording (the game writes one a session into
// recordings/ of its folder), and a recording chosen with the file picker or
// dropped on the page replays in the page's terminal. A replay needs the
// game started afresh with --replay: the file waits in sessionStorage over
// a reload of the page, and is handed to the program before it starts.
(function () {
  'use strict';
  var douding = window.douding, P = window.DoudingPage;
  var KEY = 'douding-replay';
  var FILE = '/tmp/replay.ddrec';

  // ---- a replay asked for before this load --------------------------------
  var waiting = null;
  try {
    waiting = sessionStorage.getItem(KEY);
    sessionStorage.removeItem(KEY);
  } catch (e) { }
  if (waiting) {
    var bin = atob(waiting);
    var bytes = new Uint8Array(bin.length);
    for (var i = 0; i < bin.length; i++) bytes[i] = bin.charCodeAt(i);
    var Module = window.Module = window.Module || {};
    Module.arguments = ['--replay', FILE];
    Module.preRun = Module.preRun || [];
    Module.preRun.push(function () { FS.writeFile(FILE, bytes); });
    douding.replaying = true;
  }

  // ---- the panel ----------------------------------------------------------
  var section = document.createElement('section');
  section.innerHTML =
    '<h2>录像</h2>' +
    '<p>在这里玩的每一局都会录下来（录像里没有密码）。报告问题时可以附上本局的录像。</p>' +
    '<button type="button" id="recording-download">下载本局录像</button> ' +
    '<label class="button" for="recording-open" tabindex="0" role="button">重放录像文件</label>' +
    '<input type="file" id="recording-open" accept=".ddrec" hidden>' +
    '<p>也可以把 .ddrec 文件拖到网页上重放。重放时：空格暂停/继续，<kbd>+</kbd> <kbd>-</kbd> 调速度，' +
    '暂停时 <kbd>.</kbd> 走一步，<kbd>Q</kbd> 结束。</p>' +
    '<p id="recording-note" role="status"></p>';
  document.querySelector('aside').appendChild(section);
  var note = section.querySelector('#recording-note');
  if (douding.replaying) {
    note.textContent = '正在重放录像。';
    if (P.replayKeys) P.replayKeys();
  }

  // By the start the name says, as the game prunes them: a second's "-10"
  // came after its "-2".
  var START = /^(\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d)(?:-(\d+))?\.ddrec$/;
  function byStart(a, b) {
    var x = START.exec(a), y = START.exec(b);
    if (x[1] !== y[1]) return x[1] < y[1] ? -1 : 1;
    return Number(x[2] || 1) - Number(y[2] || 1);
  }

  // The newest recording in the game folder: this session's.
  function newest() {
    var fs = douding.fs;
    var dir = douding.home + '/recordings';
    var names;
    try {
      names = fs.readdir(dir).filter(function (n) { return START.test(n); }).sort(byStart);
    } catch (e) {
      return null;
    }
    if (!names.length) return null;
    var name = names[names.length - 1];
    return { name: name, bytes: fs.readFile(dir + '/' + name) };
  }
  douding.newestRecording = newest;

  section.querySelector('#recording-download').addEventListener('click', function () {
    var r = douding.fs && newest();
    if (!r) {
      note.textContent = '还没有录像。';
      return;
    }
    var a = document.createElement('a');
    a.href = URL.createObjectURL(new Blob([r.bytes], { type: 'application/octet-stream' }));
    a.download = r.name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(a.href); }, 10000);
    note.textContent = '已下载 ' + r.name;
  });

  // A recording to replay: kept over a reload, then the program starts with it.
  function replay(file) {
    if (!file) return;
    file.arrayBuffer().then(function (buf) {
      var b = new Uint8Array(buf);
      var s = '';
      for (var i = 0; i < b.length; i += 8192) s += String.fromCharCode.apply(null, b.subarray(i, i + 8192));
      try {
        sessionStorage.setItem(KEY, btoa(s));
      } catch (e) {
        note.textContent = '录像太大，网页里放不下。';
        return;
      }
      location.reload();
    });
  }
  douding.replayFile = replay;
  section.querySelector('#recording-open').addEventListener('change', function (e) { replay(e.target.files[0]); });
  document.addEventListener('dragover', function (e) {
    if (e.dataTransfer && Array.prototype.indexOf.call(e.dataTransfer.types, 'Files') >= 0) e.preventDefault();
  });
  document.addEventListener('drop', function (e) {
    var f = e.dataTransfer && e.dataTransfer.files[0];
    if (!f || !/\.ddrec$/.test(f.name)) return;
    e.preventDefault();
    replay(f);
  });
})();
