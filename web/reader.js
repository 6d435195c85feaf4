// 「读屏」: the game's text for a screen reader. Switched on (and remembered),
// new lines of the screen (story, prompts, messages, menus) are put as
// plain text into a polite live region once the game has drawn them; in a
// flight, where the map is drawn every 50 ms, only lines of text that
// changed, at most once a second. 「读出整个屏幕」 puts the whole screen there,
// and the screen's text is kept in a region a reader can walk line by line.
(function () {
  'use strict';
  var douding = window.douding, P = window.DoudingPage, $ = P.$;
  var term = douding.term;
  var KEY = 'douding-reader';

  var live = $('reader-live'), whole = $('reader-screen'), button = $('reader'), readAll = $('reader-all');
  var on = false;
  try { on = localStorage.getItem(KEY) === 'on'; } catch (e) { }

  function lines() {
    var b = term.buffer.active, out = [];
    for (var y = 0; y < term.rows; y++) {
      var l = b.getLine(b.viewportY + y);
      var text = l ? l.translateToString(true).replace(/\s+$/, '') : '';
      out.push(text);
    }
    return out;
  }
  // A line a player reads: words, not a row of the map.
  function worded(text) { return /[\u3400-\u9fff\uff01-\uff5ea-zA-Z0-9]{2,}/.test(text); }

  var said = [];          // the screen's lines as last announced
  var timer = null, lastFlightSay = 0;
  function say(text) {
    if (!text) return;
    // A new node each time: readers announce what is added.
    var p = document.createElement('p');
    p.textContent = text;
    live.appendChild(p);
    while (live.childNodes.length > 20) live.removeChild(live.firstChild);
  }
  function look() {
    timer = null;
    if (!on) return;
    var now = lines();
    var flight = P.animating && P.animating();
    if (flight && performance.now() - lastFlightSay < 1000) { schedule(); return; }
    var before = {};
    said.forEach(function (l) { before[l] = (before[l] || 0) + 1; });
    var fresh = now.filter(function (l) {
      if (!l.trim() || !worded(l)) return false;
      if (before[l]) { before[l]--; return false; }
      return true;
    });
    said = now;
    whole.textContent = now.join('\n').replace(/\n+$/, '');
    if (fresh.length) {
      if (flight) lastFlightSay = performance.now();
      say(fresh.join('\n'));
    }
  }
  function schedule() {
    if (timer === null) timer = setTimeout(look, 250);
  }
  term.onWriteParsed(function () { if (on) schedule(); });

  function show() {
    button.setAttribute('aria-pressed', on ? 'true' : 'false');
    button.textContent = on ? '读屏：开' : '读屏：关';
    readAll.hidden = !on;
    whole.hidden = !on;
  }
  button.addEventListener('click', function () {
    on = !on;
    try { localStorage.setItem(KEY, on ? 'on' : 'off'); } catch (e) { }
    said = [];
    show();
    if (on) look();
  });
  readAll.addEventListener('click', function () {
    var text = lines().filter(function (l) { return l.trim(); }).join('\n');
    whole.textContent = text;
    say(text);
  });
  show();
  if (on) schedule();
})();
