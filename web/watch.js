// Watching in the page: index.html?watch=URL follows a recording that a
// game is still writing, served by any web server that answers Range
// requests (node web/serve.js --recordings DIR, or a plain static server).
// The page starts the program with --watch on a file of its own and adds to
// that file what the server has gained since the last look: a request
// every 250 ms, and once nothing has changed for 10 s (a player thinking,
// a session paused) less and less often, down to one a second. The game shown is the watched one, not the visitor's: the
// program saves nothing and takes no lock while it watches. A replay's or
// a watch's status line is shown under the terminal.
(function () {
  'use strict';
  var douding = window.douding;
  var FILE = '/tmp/watch.ddrec';
  var FASTEST = 250, SLOWEST = 1000, PATIENCE = 10000;
  var LARGEST = 64 * 1024 * 1024;  // what the program reads of a recording

  // The replay's status line (time, speed, input, marker; the end of the
  // session), shown under the terminal.
  douding.status = function (text) {
    var el = document.querySelector('#watch-status');
    if (!el) {
      var term = document.querySelector('#terminal') || document.querySelector('main') || document.body;
      el = document.createElement('p');
      el.id = 'watch-status';
      el.setAttribute('role', 'status');
      term.parentNode.insertBefore(el, term.nextSibling);
    }
    el.textContent = text;
  };

  var asked = null;
  try {
    asked = new URLSearchParams(location.search).get('watch');
  } catch (e) { }
  if (!asked) return;
  var url;
  try {
    url = new URL(asked, location.href);
  } catch (e) {
    url = null;
  }
  if (!url || (url.protocol !== 'http:' && url.protocol !== 'https:')) return;

  var Module = window.Module = window.Module || {};
  Module.arguments = ['--watch', FILE];
  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () { setTimeout(look, 0); });
  douding.replaying = true;
  douding.watching = url.href;
  douding.watchBytes = 0;      // bytes taken from the server
  douding.watchRequests = 0;

  var have = 0;                // bytes of the recording the file holds
  var wait = FASTEST;
  var changed = Date.now();    // when the file last grew
  var stopped = false;

  function slower() {
    if (Date.now() - changed > PATIENCE) wait = Math.min(SLOWEST, wait * 2);
  }

  function append(bytes) {
    var s = FS.open(FILE, 'a');
    FS.write(s, bytes, 0, bytes.length);
    FS.close(s);
    have += bytes.length;
  }

  function say(text) {
    var note = document.querySelector('#recording-note');
    if (note) note.textContent = text;
  }

  function look() {
    if (stopped) return;
    douding.watchRequests++;
    // From the last byte held on, so that the answer is never empty (an
    // empty range is an error to the server and the browser alike).
    var from = have > 0 ? have - 1 : 0;
    fetch(url.href, { cache: 'no-store', headers: { Range: 'bytes=' + from + '-' } }).then(function (res) {
      if (res.status === 416 || res.status === 404) return null;  // cut shorter, or not there yet
      if (res.status !== 206 && res.status !== 200) throw new Error('HTTP ' + res.status);
      return res.arrayBuffer().then(function (buf) {
        var b = new Uint8Array(buf);
        douding.watchBytes += b.length;
        // A server that ignores Range sends the whole file again.
        return b.subarray(Math.min(res.status === 200 ? have : have - from, b.length));
      });
    }).then(function (b) {
      if (b && b.length) {
        if (have + b.length > LARGEST) {
          stopped = true;
          say('录像太大，停止观看。');
          return;
        }
        append(b);
        wait = FASTEST;
        changed = Date.now();
      } else {
        slower();
      }
      setTimeout(look, wait);
    }).catch(function () {
      slower();
      setTimeout(look, wait);
    });
  }

  document.addEventListener('DOMContentLoaded', function () {
    say('正在观看 ' + url.href + '（别人的对局：这里什么也不保存）。' +
        '按键：空格暂停，+ - 调速度，, . 后退/前进一步，[ ] 上/下一个标记，g 数字 回车 跳到第几步，Home End，Q 离开。');
  });
  say('正在观看 ' + url.href);
})();
