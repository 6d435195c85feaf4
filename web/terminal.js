// The terminal and the page's layout: xterm.js in the palette the player
// chose last, fitted to what the window leaves it; the focus, full screen,
// and the status line and notice around the terminal.
(function () {
  'use strict';
  var douding = window.douding, P = window.DoudingPage, $ = P.$;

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
  douding.term = term;
  // The game draws the middle dot of its title in two cells, as a GBK
  // console does; xterm.js takes U+00B7 as one: the wide dot takes both.
  douding.write = function (text) {
    if (douding.stopped) return;
    term.write(text.indexOf('\u00b7') >= 0 ? text.replace(/\u00b7/g, '\u30fb') : text);
  };

  // ---- on a phone: the text at a readable size in a view that pans
  // (native touch scrolling of #terminal, the pad fixed outside it), kept
  // on the cursor: it moves only when the cursor moved out of it, so a
  // screen stays put and a player's own panning is kept until the game
  // writes somewhere else. 「缩放」 switches back to the whole grid fitted.
  var MIN_FONT = 12;
  var view = $('terminal');
  var zoomOn = true;
  try { zoomOn = localStorage.getItem('douding-zoom') !== 'off'; } catch (e) { }
  var lastCursor = null;
  function panning() { return view.classList.contains('panning'); }
  function setView(v) {
    if (!v) {
      if (!panning()) return;
      view.classList.remove('panning');
      view.style.width = view.style.height = '';
      lastCursor = null;
      return;
    }
    view.classList.add('panning');
    view.style.width = Math.floor(v.w) + 'px';
    view.style.height = Math.floor(v.h) + 'px';
  }
  // The cursor's cell, in the view's scrolled content.
  function cursorCell() {
    var box = cellBox();
    if (!box) return null;
    var vr = view.getBoundingClientRect();
    var cw = box.width / term.cols, ch = box.height / term.rows, b = term.buffer.active;
    return { x: box.left - vr.left - view.clientLeft + view.scrollLeft + b.cursorX * cw,
      y: box.top - vr.top - view.clientTop + view.scrollTop + b.cursorY * ch, w: cw, h: ch,
      at: b.cursorX + ',' + b.cursorY };
  }
  function clamp(v, lo, hi) { return Math.max(lo, Math.min(hi, v)); }
  function follow(always) {
    if (!panning()) return;
    var c = cursorCell();
    if (!c) return;
    if (!always && lastCursor === c.at) return;
    lastCursor = c.at;
    var W = view.clientWidth, H = view.clientHeight;
    // Out of view: the cursor three quarters across, a row above the
    // bottom, so the text just written before it shows too.
    if (c.x < view.scrollLeft || c.x + c.w > view.scrollLeft + W) {
      view.scrollLeft = clamp(Math.round(c.x - W * 0.75), 0, view.scrollWidth - W);
    }
    if (c.y < view.scrollTop || c.y + c.h > view.scrollTop + H) {
      view.scrollTop = clamp(Math.round(c.y + 2 * c.h - H), 0, view.scrollHeight - H);
    }
  }
  var followTimer = null;
  function followSoon() {
    if (followTimer || !panning()) return;
    followTimer = requestAnimationFrame(function () { followTimer = null; follow(false); });
  }
  term.onWriteParsed(followSoon);
  function showZoom() {
    var b = $('zoom');
    b.setAttribute('aria-pressed', zoomOn ? 'true' : 'false');
    b.textContent = zoomOn ? '缩放：文字放大' : '缩放：整个画面';
  }
  showZoom();
  $('zoom').addEventListener('click', function () {
    zoomOn = !zoomOn;
    try { localStorage.setItem('douding-zoom', zoomOn ? 'on' : 'off'); } catch (e) { }
    showZoom();
    fit();
  });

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
    if (P.padOn) {
      layout = vw > vh ? 'split' : 'stack';
    } else {
      var side = room('side', vw, vh), below = room('below', vw, vh);
      layout = fontFor(side.w, side.h, box, font) >= 0.9 * fontFor(below.w, below.h, box, font) ? 'side' : 'below';
    }
    document.body.dataset.layout = layout;
    var r = room(layout, vw, vh);
    // With the pad, where the whole grid would be smaller than readable:
    // the readable font in a view of what the layout leaves.
    if (P.padOn && zoomOn && fontFor(r.w, r.h, box, font) < MIN_FONT) {
      var v = { w: r.w, h: r.h };
      if (layout === 'stack') {
        v.w = vw - 8;
        var padH = $('pad').getBoundingClientRect().height;
        var head = $('top').getBoundingClientRect().height;
        var note = $('notice').hidden ? 0 : $('notice').getBoundingClientRect().height;
        v.h = Math.max(5 * box.height / term.rows, vh - head - note - padH - 6 - 10);
      }
      setView(v);
      if (font !== MIN_FONT) {
        term.options.fontSize = MIN_FONT;
        var z = cellBox();
        settled = { size: innerWidth + 'x' + innerHeight, place: 'zoom', cells: z ? z.width + 'x' + z.height : '', font: MIN_FONT };
        try { localStorage.setItem('douding-font', JSON.stringify(settled)); } catch (e) { }
      }
      follow(true);
      return;
    }
    setView(null);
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
  P.fit = fit;
  var fitTimer = null;
  function fitSoon() {
    if (fitTimer) return;
    fitTimer = requestAnimationFrame(function () { fitTimer = null; fit(); });
  }
  P.fitSoon = fitSoon;
  window.addEventListener('resize', fitSoon);
  if (window.visualViewport) visualViewport.addEventListener('resize', fitSoon);
  document.addEventListener('fullscreenchange', fitSoon);
  if (document.fonts && document.fonts.ready) document.fonts.ready.then(fitSoon);

  // ---- focus: the terminal keeps the keyboard; every panel button, dialog
  // and upload gives it back, cancelled or not. With the pad, the phone's
  // keyboard opens only when asked for.
  function refocus() {
    if (P.padOn && P.touch) return;
    setTimeout(function () { term.focus(); }, 0);
  }
  douding.refocus = refocus;
  P.refocus = refocus;
  document.addEventListener('click', function (e) {
    var t = e.target;
    // A button pressed from the keyboard keeps the focus where the player is.
    if (e.detail === 0 && t !== document.body) return;
    if (t && (t.id === 'upload' || t.htmlFor === 'upload' || t.tagName === 'SELECT')) return;
    if (t && t.closest && t.closest('#pad')) return;
    refocus();
  });
  // A file chooser or a confirmation closed: the window has the focus back.
  window.addEventListener('focus', function () {
    var a = document.activeElement;
    if (!a || a === document.body || a.id === 'upload') refocus();
  });

  // ---- keyboard alone: out of the terminal to the page's controls and back
  function controls() {
    return Array.prototype.filter.call(document.querySelectorAll(
      '#notice button, #top button, aside button, aside select, aside [tabindex="0"]'), function (el) {
      return !el.disabled && el.getClientRects().length > 0;
    });
  }
  P.toControls = function (last) {
    var c = controls();
    if (c.length) c[last ? c.length - 1 : 0].focus();
  };
  P.toTerminal = function () { term.focus(); };
  // Labels that open a file chooser work from the keyboard as buttons do.
  document.addEventListener('keydown', function (e) {
    var l = e.target;
    if (!l.matches || !l.matches('label.button') || (e.key !== 'Enter' && e.key !== ' ')) return;
    e.preventDefault();
    var input = document.getElementById(l.htmlFor);
    if (input) input.click();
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

  // ---- the status line and the notice under the terminal
  P.setStatus = function (text) { $('status').textContent = text; };

  // A line or two under the terminal, with a button.
  P.notice = function (text, button, onClick) {
    $('notice-text').textContent = text;
    var b = $('notice-button');
    b.hidden = !button;
    b.disabled = false;
    b.textContent = button || '';
    b.onclick = onClick || null;
    $('notice').hidden = false;
    fitSoon();
  };
  P.noNotice = function () { $('notice').hidden = true; fitSoon(); };
})();
