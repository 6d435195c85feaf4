// The on-screen key pad for touch screens: each key is pressed while a
// finger is on it and released when the finger lifts, so held keys are as
// exact as on a keyboard. W/A/S/D sit under the left thumb, digits, letters
// and Enter under the right; typed lines go through the phone's own keyboard.
(function () {
  'use strict';

  // [label, code, key, text, ctrl]
  function k(label, code, key, text, ctrl) { return { label: label, code: code, key: key, text: text, ctrl: !!ctrl }; }
  function letter(c) { return k(c, 'Key' + c, c.toLowerCase(), c.toLowerCase()); }
  function digit(d) { return k(d, 'Digit' + d, d, d); }
  function chord(label, c) {
    // What a terminal sends for Ctrl with the letter.
    return k(label, 'Key' + c, c.toLowerCase(), String.fromCharCode(c.charCodeAt(0) & 31), true);
  }

  var LEFT = [
    [null, letter('W'), null],
    [letter('A'), letter('S'), letter('D')],
    [chord('枪↑', 'W'), chord('枪←', 'A'), chord('枪↓', 'S'), chord('枪→', 'D')],
    [chord('跳过 Ctrl+Z', 'Z'), chord('设置 Ctrl+E', 'E')],
    // The phone's own keyboard, for names, passwords and commands.
    [{ label: '⌨ 打字', type: true }]
  ];
  // A replay's controls (recordings.js adds them while one plays).
  var REPLAY = [k('慢 -', 'Minus', '-', '-'), k('快 +', 'Equal', '+', '+'), k('一步 .', 'Period', '.', '.'),
    k('结束 Q', 'KeyQ', 'q', 'q')];
  var RIGHT = [
    ['1', '2', '3', '4', '5'].map(digit),
    ['6', '7', '8', '9', '0'].map(digit),
    ['B', 'C', 'E', 'G', 'I'].map(letter),
    ['K', 'L', 'N', 'T', 'Y'].map(letter),
    [letter('X'), k('空格', 'Space', ' ', ' '), k('⌫', 'Backspace', 'Backspace', '\x7f'),
      k('回车', 'Enter', 'Enter', '\r')]
  ];

  // Builds the pad into `left` and `right`; `press(key, down)` is called at
  // every touch and release.
  function build(left, right, press) {
    function cluster(el, rows, side) {
      el.textContent = '';
      rows.forEach(function (row) {
        var r = document.createElement('div');
        r.className = 'pad-row';
        row.forEach(function (key) {
          if (!key) {
            var gap = document.createElement('span');
            gap.className = 'pad-gap';
            r.appendChild(gap);
            return;
          }
          var b = document.createElement('button');
          b.type = 'button';
          b.className = 'pad-key' + (key.ctrl ? ' pad-chord' : '') + (key.label.length > 2 ? ' pad-wide' : '');
          b.textContent = key.label;
          if (key.type) {
            // Focus from the tap itself: the phone opens its keyboard only then.
            b.id = 'pad-type-key';
            b.tabIndex = -1;
            b.addEventListener('click', function () { typeKeys(); });
            r.appendChild(b);
            return;
          }
          b.dataset.code = key.code;
          if (key.ctrl) b.dataset.ctrl = '1';
          b.tabIndex = -1;
          var pointers = new Set();
          function down(e) {
            e.preventDefault();
            if (b.setPointerCapture && e.pointerId !== undefined) {
              try { b.setPointerCapture(e.pointerId); } catch (err) { }
            }
            if (pointers.size === 0) {
              b.classList.add('down');
              press(key, true);
            }
            pointers.add(e.pointerId);
          }
          function up(e) {
            if (!pointers.has(e.pointerId)) return;
            e.preventDefault();
            pointers.delete(e.pointerId);
            if (pointers.size === 0) {
              b.classList.remove('down');
              press(key, false);
            }
          }
          // The touch itself is the page's: taken here (not passive), the
          // browser stops holding the page's timers back in case the touch
          // becomes a scroll, which delayed a flight's next frame by 50-90 ms.
          b.addEventListener('touchstart', function (e) { e.preventDefault(); }, { passive: false });
          b.addEventListener('pointerdown', down);
          b.addEventListener('pointerup', up);
          b.addEventListener('pointercancel', up);
          // No focus, no text selection, no menu from a long press.
          b.addEventListener('contextmenu', function (e) { e.preventDefault(); });
          r.appendChild(b);
        });
        el.appendChild(r);
      });
      el.dataset.side = side;
    }
    cluster(left, LEFT, 'left');
    cluster(right, RIGHT, 'right');
    return function addRow(rows) {
      var more = document.createElement('div');
      cluster(more, rows, 'right');
      while (more.firstChild) right.appendChild(more.firstChild);
    };
  }
  var typeKeys = function () { };

  window.DoudingPad = { build: build };

  // ---- the pad on the page: the same events the keyboard gives
  var douding = window.douding, P = window.DoudingPage, $ = P.$;
  function padPress(key, down) {
    if (down) P.keyDown();
    var t = douding.clock();
    var mods = key.ctrl ? 4 : 0;
    if (down) {
      if (key.ctrl) P.push({ kind: 'd', code: 'ControlLeft', key: 'Control', mods: 4, repeat: false, t: t });
      P.push({ kind: 'd', code: key.code, key: key.key, mods: mods, repeat: false, t: t });
      P.keyPressedAt(t);
      if (key.text) P.push({ kind: 'x', text: key.text, t: t });
    } else {
      P.push({ kind: 'u', code: key.code, key: key.key, mods: mods, repeat: false, t: t });
      if (key.ctrl) P.push({ kind: 'u', code: 'ControlLeft', key: 'Control', mods: 0, repeat: false, t: t });
    }
  }
  var addRow = build($('pad-left'), $('pad-right'), padPress);
  typeKeys = function () { douding.term.focus(); };
  P.replayKeys = function () { addRow([REPLAY]); };
  function showPad(on) {
    P.padOn = on;
    document.body.classList.toggle('with-pad', on);
    $('pad').hidden = !on;
    $('pad-toggle').textContent = on ? '隐藏屏幕按键' : '显示屏幕按键';
    P.fit();
  }
  $('pad-toggle').addEventListener('click', function () {
    showPad(!P.padOn);
    try { localStorage.setItem('douding-pad', P.padOn ? 'on' : 'off'); } catch (e) { }
  });
  // The phone's own keyboard, for names, passwords and commands.
  $('pad-type').addEventListener('click', function () { douding.term.focus(); });

  // The pad where a finger is the main pointer, unless the player chose.
  var padChoice = null;
  try { padChoice = localStorage.getItem('douding-pad'); } catch (e) { }
  showPad(padChoice ? padChoice === 'on' : P.touch);
  if (!P.padOn || !P.touch) douding.term.focus();
})();
