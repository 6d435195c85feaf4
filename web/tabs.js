// One tab at a time on the store (Web Locks): a second tab of the same copy
// of the page says that the game runs elsewhere and waits, for the other
// tab to close or for the player to take over; the tab taken over finishes
// its last writes, stops and says so.
(function () {
  'use strict';
  var douding = window.douding, P = window.DoudingPage, $ = P.$;
  var term = douding.term;

  var scope = DoudingStore.scope();
  var lockName = 'douding ' + scope;
  P.scope = scope;
  var channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(lockName) : null;
  var releaseLock = null;
  var me = Math.random().toString(36).slice(2);

  // Holds the lock until this tab stops; resolves once it has it. A tab
  // that finds it taken says so and waits: for the other tab to close, or
  // for the player to take over.
  var heldFrom = null;  // takes the lock once it is granted (or stolen)
  var playing = false;
  function claim() {
    if (!navigator.locks) return Promise.resolve();  // no Web Locks: no guard
    return new Promise(function (resolve) {
      heldFrom = function () {
        // A grant that comes after this tab stopped holds nothing.
        if (playing || douding.stopped) return null;
        playing = true;
        asked = false;
        clearTimeout(stealTimer);
        if (channel) channel.postMessage({ type: 'playing', from: me });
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
  P.claim = claim;
  function busy() {
    term.write('\x1b[2J\x1b[H\x1b[93m这个游戏已在另一个标签页或窗口里运行。\x1b[0m\r\n\r\n' +
      '同一时间只能在一个地方玩，这样进度不会互相覆盖。\r\n' +
      '关闭另一个标签页后，这里会自动开始；也可以点下面的按钮在这里接着玩：\r\n' +
      '另一个标签页会先保存好，然后停下。\r\n');
    P.setStatus('等待另一个标签页');
    P.notice('这个游戏已在另一个标签页里运行。', '在这里玩', takeOver);
  }

  // Asking for the game: the tab that holds it answers at once and stops
  // in order. Only a tab that does not answer (frozen, or an older page)
  // loses the lock by force. The latest ask wins: a tab still waiting when
  // another one got the game asks that one again.
  var asked = false, stealTimer = null;
  var NO_ANSWER_MS = 5000;
  function ask() {
    if (channel) channel.postMessage({ type: 'take-over', from: me });
    clearTimeout(stealTimer);
    stealTimer = setTimeout(function () {
      if (playing || douding.stopped || !asked || !navigator.locks || !heldFrom) return;
      navigator.locks.request(lockName, { steal: true }, heldFrom).catch(stolen);
    }, NO_ANSWER_MS);
  }
  function takeOver() {
    if (playing || douding.stopped) return;
    $('notice-button').disabled = true;
    asked = true;
    ask();
  }
  // Another tab asks for the game: the last writes finish, then this tab
  // stops and lets go.
  function stop(why) {
    if (douding.stopped) return;
    douding.stopped = true;
    stoppedAt = performance.now();
    playing = false;
    asked = false;
    clearTimeout(stealTimer);
    P.holdClock();
    douding.events.length = 0;
    P.stopWriting().then(function () {
      if (releaseLock) releaseLock();
      releaseLock = null;
      term.write('\x1b[0m\x1b[2J\x1b[H\x1b[93m游戏已在另一个标签页里接着玩，这里已停下。\x1b[0m\r\n\r\n' +
        '这里的进度在停下之前都已保存。\r\n');
      P.setStatus('已被另一个标签页接管');
      P.notice(why, '在这里继续玩', again);
      comeBack();
    });
  }
  // Once the tab that took the game closes, this one plays again. The lock
  // may be free for a moment in the hand-over, before the taker has it: this
  // tab gives way until the taker says it plays (or never does).
  var stoppedAt = 0, sawPlaying = false;
  function comeBack() {
    if (!navigator.locks) return;
    navigator.locks.request(lockName, function () {
      if (reloading) return;
      if (sawPlaying || performance.now() - stoppedAt > NO_ANSWER_MS) {
        reloading = true;
        location.reload();
      } else {
        setTimeout(comeBack, 100);
      }
    }).catch(function () { });
  }
  var reloading = false;
  function again() {
    reloading = true;
    try { sessionStorage.setItem('douding-take-over', '1'); } catch (e) { }
    location.reload();
  }
  function stolen(err) {
    if (err && err.name === 'AbortError') stop('游戏已被另一个标签页接管。');
  }
  if (channel) {
    channel.onmessage = function (m) {
      var d = m.data || {};
      if (d.from === me) return;
      if (d.type === 'take-over' && playing && !douding.stopped) {
        channel.postMessage({ type: 'stopping', from: me });
        stop('游戏已被另一个标签页接管。');
      } else if (d.type === 'stopping' && asked) {
        // Answered: the lock comes once that tab has written all it had.
        clearTimeout(stealTimer);
      } else if (d.type === 'playing' && douding.stopped) {
        sawPlaying = true;
      } else if (d.type === 'playing' && !playing) {
        if (asked) ask();
        else $('notice-button').disabled = false;
      }
    };
  }
  // This tab holds the game: a take-over asked for before the reload that
  // brought it here is done.
  P.claimed = function () {
    try { sessionStorage.removeItem('douding-take-over'); } catch (e) { }
    P.noNotice();
  };
  // A tab that asked to take over before its reload does so at once.
  P.askAgain = function () {
    var again = false;
    try { again = sessionStorage.getItem('douding-take-over') === '1'; } catch (e) { }
    if (again && !playing) takeOver();
  };
})();
