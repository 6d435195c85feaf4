// The page's start: the program compiled early is handed to emscripten's
// runtime, the game folder's loading starts (a newer build first, then this
// tab's turn on the store), and the end of a game is shown. The other parts
// come before it in page.js (web/site.json), the recordings after it.
(function () {
  'use strict';
  var douding = window.douding, P = window.DoudingPage, $ = P.$;

  // ---- the end of a game
  douding.gameOver = function (status, message) {
    if (douding.stopped) return;
    douding.ended = { status: status, message: message };
    var text = status === 0 ? '游戏已结束。' : '游戏已结束（状态 ' + status + '）。';
    // The reason, when the game printed one (as a terminal build would).
    if (!message && douding.stderr.length) message = douding.stderr[douding.stderr.length - 1];
    if (message) text += ' ' + message;
    P.notice(text, '重新开始', function () { location.reload(); });
    P.setStatus('已结束');
    $('notice-button').focus();
  };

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
      P.setStatus('游戏无法载入：' + err.message);
    });
    return {};
  }

  window.Module = {
    instantiateWasm: window.doudingWasm ? instantiate : undefined,
    print: function (t) { console.log(t); },
    printErr: function (t) { douding.stderr.push(t); console.warn(t); },
    onRuntimeInitialized: function () {
      douding.runtimeMs = performance.now();
      P.setStatus('');
      P.fit();
      // After the start: the worker's first download never slows it.
      setTimeout(P.registerWorker, 1000);
    }
  };
})();
