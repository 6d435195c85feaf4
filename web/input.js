// The keys and text the game reads, and the game's clock: every keydown and
// keyup of the page and the terminal's typed text go into douding.events,
// stamped with the clock, which stands still while a flight is paused in a
// hidden tab.
(function () {
  'use strict';
  var douding = window.douding, P = window.DoudingPage;
  var term = douding.term;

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
  douding.frames = new Frames();

  // ---- the game's clock: the page's steady clock, held still while a
  // flight is paused in a hidden tab.
  var stillAt = null, behind = 0;
  douding.clock = function () { return stillAt !== null ? stillAt : performance.now() - behind; };
  P.holdClock = function () { if (stillAt === null) stillAt = douding.clock(); };
  function releaseClock() {
    if (stillAt === null) return;
    behind = performance.now() - stillAt;
    stillAt = null;
  }
  P.animating = animating;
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
  P.push = push;

  // A paused flight goes on with the first key after the page is shown
  // again, as it starts with the first key after its first frame.
  function keyDown() {
    if (douding.paused === 'key') {
      douding.paused = null;
      releaseClock();
      P.setStatus('');
    }
  }
  P.keyDown = keyDown;

  // Held keys by physical key, from every keydown and keyup of the page.
  // The chords the game uses are kept from the browser where it lets us.
  var CHORD_KEYS = { KeyZ: 1, KeyE: 1, KeyW: 1, KeyA: 1, KeyS: 1, KeyD: 1,
    ArrowUp: 1, ArrowLeft: 1, ArrowDown: 1, ArrowRight: 1 };
  var lastKeyDown = -Infinity, lastKeyText = false;
  // A key the pad pressed: the text it types belongs to it.
  P.keyPressedAt = function (t) { lastKeyDown = t; lastKeyText = true; };
  // The way out of the terminal for a keyboard: Esc then Tab (the Esc goes
  // to the game as usual, the Tab does not), or F6; F6 or Esc on the page's
  // controls goes back (P.toTerminal).
  var escaped = false;
  function leaves(e) {
    if (e.type !== 'keydown') return false;
    var out = e.code === 'F6' || (e.code === 'Tab' && escaped);
    escaped = e.code === 'Escape';
    if (!out) return false;
    e.preventDefault();
    e.stopPropagation();
    escaped = false;
    P.toControls(e.shiftKey);
    return true;
  }
  function onKey(e) {
    if (e.target && e.target.closest && e.target.closest('aside, #notice, #top')) {
      if (e.type === 'keydown' && (e.code === 'F6' || e.code === 'Escape')) {
        e.preventDefault();
        P.toTerminal();
      }
      return;
    }
    if (leaves(e)) return;
    if (e.type === 'keydown') {
      keyDown();
      // A keyboard on a touch screen: its text goes where the terminal reads.
      if (document.activeElement !== term.textarea && !douding.stopped) term.focus();
    }
    var now = douding.clock();
    if (e.type === 'keydown') {
      lastKeyDown = now;
      lastKeyText = (e.key || '').length === 1;  // a key of its own, not a phone's 'Unidentified'
    }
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
        P.holdClock();
      }
    } else if (douding.paused === 'hidden') {
      douding.paused = 'key';
      P.setStatus('已暂停：按任意键继续');
    }
  });

  // Typed text as a terminal sends it (IME and paste included), stamped with
  // the time of the key that made it: the text of a key that was taken as a
  // keystroke before a line was asked for is not typed into that line.
  term.onData(function (data) {
    var now = douding.clock();
    var t = now - lastKeyDown < 1000 ? lastKeyDown : now;
    // A replay reads keystrokes, not text: what a phone's keyboard types
    // (no key of its own before it) reaches its controls as the keys.
    var code = douding.replaying && !(lastKeyText && now - lastKeyDown < 1000) && data.length === 1 ? REPLAY_CODES[data] : null;
    if (code) {
      push({ kind: 'd', code: code, key: data, mods: 0, repeat: false, t: now });
      push({ kind: 'u', code: code, key: data, mods: 0, repeat: false, t: now });
    }
    push({ kind: 'x', text: data, t: t });
  });
  var REPLAY_CODES = { ' ': 'Space', '+': 'Equal', '=': 'Equal', '-': 'Minus', '_': 'Minus', '.': 'Period',
    q: 'KeyQ', Q: 'KeyQ' };
})();
