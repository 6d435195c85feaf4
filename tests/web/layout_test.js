// The page in windows of every size: the 88x31 grid whole on screen at the
// largest font that fits (beside the panels, or with them folded below),
// growing with the window, kept without fitting again on a reload in a
// window of the same size; on phones with the pad, upright and on its side,
// text at 12 px in a view a finger pans, kept on the cursor, the pad and its
// typing key on screen, and 「缩放」 for the whole grid (screenshots in
// build/web-artifacts/layout-*.png). The palettes: every
// colour readable on the ground, dark and bright apart, the Windows one a
// choice that is kept. The keyboard back in the terminal after the panels'
// buttons, a cancelled upload and a declined confirmation.
'use strict';
const fs = require('fs');
const path = require('path');
const { run, check, sleep, SOURCE } = require('./pagelib.js');
const { START, MAIN_MENU, SELECT, RATING, HINT_START } = require('./texts.js');
const palettes = require('../../web/palettes.js');

const ART = path.join(SOURCE, 'build', 'web-artifacts');
fs.mkdirSync(ART, { recursive: true });

function luminance(hex) {
  const c = [1, 3, 5].map(i => parseInt(hex.substr(i, 2), 16) / 255)
    .map(v => v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4));
  return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
}
function contrast(a, b) {
  const x = luminance(a), y = luminance(b);
  return (Math.max(x, y) + 0.05) / (Math.min(x, y) + 0.05);
}

async function grid(p) {
  return p.page.evaluate(() => {
    const r = document.querySelector('.xterm-screen').getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, font: douding.term.options.fontSize,
      rows: douding.term.rows, cols: douding.term.cols, layout: document.body.dataset.layout,
      vw: document.documentElement.clientWidth, vh: window.innerHeight, scrollX: document.documentElement.scrollWidth };
  });
}
function whole(g, what) {
  check(g.rows === 31 && g.cols === 88, `${what}: the grid is 88x31`);
  check(g.left >= 0 && g.top >= 0 && g.right <= g.vw + 0.5 && g.bottom <= g.vh + 0.5,
    `${what}: the whole grid is on screen without scrolling: ${JSON.stringify(g)}`);
  check(g.scrollX <= g.vw, `${what}: nothing sticks out sideways`);
}
// The panning view on a phone: its visible part on screen, the cell size,
// and the cursor's cell.
async function phoneView(p) {
  return p.page.evaluate(() => {
    const t = douding.term, box = document.querySelector('.xterm-screen').getBoundingClientRect();
    const v = document.getElementById('terminal'), r = v.getBoundingClientRect();
    const cw = box.width / t.cols, ch = box.height / t.rows, b = t.buffer.active;
    const seen = { left: Math.max(r.left + v.clientLeft, 0), top: Math.max(r.top + v.clientTop, 0),
      right: Math.min(r.left + v.clientLeft + v.clientWidth, window.innerWidth),
      bottom: Math.min(r.top + v.clientTop + v.clientHeight, window.innerHeight) };
    const cell = (x, y) => ({ left: box.left + x * cw, top: box.top + y * ch, right: box.left + (x + 1) * cw, bottom: box.top + (y + 1) * ch });
    // The columns each row of the grid uses, for what must be in view.
    const used = [];
    for (let y = 0; y < t.rows; y++) {
      const line = b.getLine(b.viewportY + y);
      let end = 0;
      for (let x = 0; line && x < t.cols; x++) if ((line.getCell(x).getChars() || ' ') !== ' ') end = x + 1;
      used.push(end);
    }
    return { font: t.options.fontSize, cw, ch, seen, panning: v.classList.contains('panning'),
      cursor: cell(b.cursorX, b.cursorY), at: [b.cursorX, b.cursorY], scroll: [v.scrollLeft, v.scrollTop], used,
      cell: null, vw: window.innerWidth, vh: window.innerHeight,
      pad: document.getElementById('pad').getBoundingClientRect().toJSON() };
  }).then(v => {
    // The cells the rows up to the cursor use: what the player reads now.
    const x0 = v.cursor.left - v.at[0] * v.cw, y0 = v.cursor.top - v.at[1] * v.ch;
    v.text = { left: x0, top: y0, right: x0 + Math.max(...v.used.slice(0, v.at[1] + 1)) * v.cw, bottom: v.cursor.bottom };
    return v;
  });
}
function inside(c, s) { return c.left >= s.left - 0.5 && c.right <= s.right + 0.5 && c.top >= s.top - 0.5 && c.bottom <= s.bottom + 0.5; }
async function focused(p) { return p.page.evaluate(() => document.activeElement === douding.term.textarea); }

run('layout', async p => {
  // Readable: 4.5:1 for every colour the game writes in, pairs apart.
  const t = palettes.readable.theme;
  for (const name of ['red', 'green', 'yellow', 'blue', 'magenta', 'cyan', 'white']) {
    const bright = 'bright' + name[0].toUpperCase() + name.slice(1);
    for (const n of [name, bright]) check(contrast(t[n], t.background) >= 4.5, `${n} ${t[n]} is readable on the ground`);
    check(luminance(t[bright]) / luminance(t[name]) >= 1.4, `${name} and ${bright} stay apart`);
  }
  check(contrast(t.brightBlack, t.background) >= 4.5 && contrast(t.foreground, t.background) >= 4.5, 'grey and the default');

  const sizes = [[1280, 720], [1920, 1080], [1024, 768], [800, 600]];
  let last = 0;
  for (const [w, h] of sizes) {
    await p.page.setViewport({ width: w, height: h });
    if (w === 1280) await p.load();
    await p.waitFor(START, 'the start menu');
    await sleep(100);
    const g = await grid(p);
    whole(g, `${w}x${h}`);
    if (w === 1920) check(g.font > last, 'a larger window, a larger font: ' + g.font);
    last = g.font;
    await p.page.screenshot({ path: path.join(ART, `layout-${w}x${h}.png`) });
  }
  check((await grid(p)).layout === 'below', 'a narrow window folds the panels below');

  // A reload in a window of the same size starts at the font found last and
  // fits nothing again: each try at another font re-measures every glyph.
  for (const [w, h] of [[1360, 800], [800, 600]]) {
    await p.page.setViewport({ width: w, height: h });
    await p.load();
    await p.waitFor(START, 'the start menu');
    await sleep(300);
    const before = await grid(p);
    const hook = await p.page.evaluateOnNewDocument(() => {
      window.fontTries = 0;
      const set = Storage.prototype.setItem;
      Storage.prototype.setItem = function (k, v) {
        if (k === 'douding-font') window.fontTries++;
        return set.call(this, k, v);
      };
    });
    await p.load();
    await p.waitFor(START, 'the start menu');
    await sleep(300);
    const after = await grid(p);
    const tries = await p.page.evaluate(() => window.fontTries);
    await p.page.removeScriptToEvaluateOnNewDocument(hook.identifier);
    check(after.font === before.font && tries === 0,
      `${w}x${h}: the reload keeps font ${before.font} without fitting again (${after.font}, ${tries} tries)`);
  }

  // Focus after a panel button, a cancelled upload, a declined question.
  await p.page.setViewport({ width: 1280, height: 720 });
  await p.page.click('#fullscreen').catch(() => {});
  await sleep(100);
  if (await p.page.evaluate(() => !!document.fullscreenElement)) await p.page.evaluate(() => document.exitFullscreen());
  await sleep(100);
  check(await focused(p), 'the keyboard is back after the full-screen button');
  const [chooser] = await Promise.all([p.page.waitForFileChooser({ timeout: 3000 }), p.page.click('label[for="upload"]')]);
  await chooser.cancel();
  await p.page.evaluate(() => document.getElementById('upload').dispatchEvent(new Event('cancel')));
  await sleep(100);
  check(await focused(p), 'the keyboard is back after a cancelled upload');
  await p.writeFile('userdata.txt', 'Wa000');
  await p.account('tester', 'secret', 'Q0000');
  await p.login('tester', 'secret');
  await p.waitFor('第一章节', 'the main menu');
  const line = await p.page.evaluate(() => [document.getElementById('save-code').textContent, document.getElementById('save-account').textContent]);
  check(line[0] === 'Wa000' && line[1] === '账号：tester', 'the save code line names the code and the account: ' + line);
  if (0) check(await p.page.evaluate(() => document.getElementById('save-code').textContent === 'Wa000' &&
    document.getElementById('save-account').textContent === '账号：tester'), 'the save code line names the code and the account');
  p.page.once('dialog', d => d.dismiss());
  await p.page.click('#save-copy');
  await sleep(200);
  check((await p.readFile('user/tester/userdata/info.bqz')) === 'Q0000', 'declined: the account keeps its code');
  check(await focused(p), 'the keyboard is back after a declined question');
  p.page.once('dialog', d => d.accept());
  await p.page.click('#save-copy');
  await p.page.waitForFunction(() => document.getElementById('save-note').textContent.includes('已写入'), { timeout: 3000 });
  check((await p.readFile('user/tester/userdata/info.bqz')) === 'Wa000', 'accepted: the code is the account\'s');
  check(await focused(p), 'the keyboard is back after the copy');
  await p.load();
  await p.login('tester', 'secret');
  await p.waitFor('第二章节:暂未解锁(1/7)', 'the copied progress at the next login');

  // The Windows palette, chosen and kept.
  await p.page.select('#palette', 'windows');
  check(await focused(p), 'the keyboard is back after the palette');
  await p.load();
  await p.waitFor(START, 'the start menu');
  check(await p.page.evaluate(() => douding.term.options.theme.blue === '#0037da'), 'the Windows palette is kept');
  await p.page.select('#palette', 'readable');

  // The pad on request, then phones.
  await p.page.click('#pad-toggle');
  await sleep(100);
  whole(await grid(p), 'the pad on request');
  const phones = [[390, 844], [844, 390], [390, 664]];
  for (const [w, h] of phones) {
    await p.closeTab();
    await p.page.setViewport({ width: w, height: h, isMobile: true, hasTouch: true, deviceScaleFactor: 3 });
    const cdp = await p.page.createCDPSession();
    await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    await p.load();
    await p.waitFor(START, 'the start menu');
    await sleep(100);
    check(await p.page.evaluate(() => !document.getElementById('pad').hidden), 'the pad on a touch screen');
    // Readable text in a view that pans, on the cursor.
    const z = await phoneView(p);
    check(z.panning && z.font >= 12 && z.cw >= 6, `${w}x${h}: text at 12 px or more: font ${z.font}, cell ${z.cw}x${z.ch}`);
    check(z.seen.right - z.seen.left >= w * (w < h ? 0.95 : 0.55) && z.seen.bottom - z.seen.top >= 8 * z.ch,
      `${w}x${h}: the view takes the room the pad leaves: ` + JSON.stringify(z.seen));
    check(inside(z.cursor, z.seen), `${w}x${h}: the start menu's cursor is in view: ` + JSON.stringify(z));
    const vg = await grid(p);
    const pad = await p.page.evaluate(() => document.getElementById('pad-left').getBoundingClientRect().toJSON());
    if (w < h) check(pad.top >= z.seen.bottom - 0.5, 'upright, the pad is below the view');
    else check(pad.right <= z.seen.left + 0.5, 'on its side, the pad is beside the view');
    check(vg.scrollX <= vg.vw, `${w}x${h}: the page itself does not scroll sideways`);
    // 「缩放」 off: the whole grid fitted, as before; on again: the view back.
    await p.page.evaluate(() => document.getElementById('zoom').click());
    await sleep(100);
    const g = await grid(p);
    whole(g, `the phone at ${w}x${h}, 「缩放」 off`);
    if (w < h) check(g.right - g.left >= w * 0.9, 'upright, the grid fills the width: ' + JSON.stringify(g));
    await p.page.evaluate(() => document.getElementById('zoom').click());
    await sleep(100);
    const back = await phoneView(p);
    check(back.panning && back.font >= 12 && inside(back.cursor, back.seen), `${w}x${h}: 「缩放」 on again: ` + JSON.stringify(back));
    // The phone's keyboard is one tap away, on screen without scrolling.
    const type = await p.page.evaluate(() => document.getElementById('pad-type-key').getBoundingClientRect().toJSON());
    check(type.height > 0 && type.top >= 0 && type.bottom <= h && type.right <= w, `${w}x${h}: the typing key is on screen: ` + JSON.stringify(type));
    const keys = await p.page.evaluate(() => Array.from(document.querySelectorAll('.pad-key'), b => b.getBoundingClientRect().height));
    if (w < h) check(Math.min(...keys) >= 44, `${w}x${h}: upright, pad keys are 44 px tall: ${Math.min(...keys)}`);
    const all = await p.page.evaluate(() => Array.from(document.querySelectorAll('.pad-key'), b => b.getBoundingClientRect().bottom));
    check(Math.max(...all) <= h, `${w}x${h}: every pad key is on screen`);
    // A finger on a pad key is the page's alone: its touchstart is taken,
    // so the browser never holds the game's timers back for a scroll.
    await p.page.evaluate(() => {
      window.touchTaken = null;
      window.addEventListener('touchstart', e => { window.touchTaken = e.defaultPrevented; }, { once: true });
    });
    const wkey = await (await p.page.$('#pad .pad-key[data-code="KeyW"]:not([data-ctrl])')).boundingBox();
    await p.page.touchscreen.touchStart(wkey.x + wkey.width / 2, wkey.y + wkey.height / 2);
    await p.page.touchscreen.touchEnd();
    check(await p.page.evaluate(() => window.touchTaken === true), `${w}x${h}: a touch on a pad key is taken by the page`);
    // A status shows in every layout (on its side the header is left out).
    await p.page.evaluate(() => { document.getElementById('status').textContent = '已暂停：按任意键继续'; });
    const st = await p.page.evaluate(() => document.getElementById('status').getBoundingClientRect().toJSON());
    check(st.height > 0 && st.top >= 0 && st.bottom <= h, `${w}x${h}: the status is shown: ` + JSON.stringify(st));
    await p.page.screenshot({ path: path.join(ART, `layout-${w}x${h}-status.png`) });
    await p.page.evaluate(() => { document.getElementById('status').textContent = ''; });
    await sleep(100);
    await p.page.screenshot({ path: path.join(ART, `layout-${w}x${h}.png`) });

    // A finger pans the view natively; the page stays put.
    const before = await phoneView(p);
    const cx = Math.round((before.seen.left + before.seen.right) / 2), cy = Math.round((before.seen.top + before.seen.bottom) / 2);
    await p.page.touchscreen.touchStart(cx, cy);
    for (let i = 1; i <= 10; i++) { await p.page.touchscreen.touchMove(cx - 10 * i, cy); await sleep(16); }
    await p.page.touchscreen.touchEnd();
    await sleep(100);
    const panned = await phoneView(p);
    check(panned.scroll[0] > before.scroll[0] && await p.page.evaluate(() => window.scrollX === 0 && window.scrollY === 0),
      `${w}x${h}: a finger pans the view, not the page: ${before.scroll} -> ${panned.scroll}`);
    // Level 1, the view panned away by the finger: the cursor and the map
    // back in view as the game writes, the pad still on screen.
    await p.page.evaluate(() => douding.term.focus());
    await p.press('Backspace');  // the w the pad's W typed above
    await p.account('tester', 'secret', 'Q0000');
    await p.login('tester', 'secret');
    await p.waitFor(MAIN_MENU, 'the main menu');
    await p.press('Digit1');
    await p.waitFor(SELECT, 'the chapter-1 list');
    await p.press('Digit4');
    await p.waitFor(RATING, 'the briefing');
    await p.waitFor(s => !s.includes(RATING), 'the opening story', 8000);
    await p.chord('KeyZ');
    await p.waitFor(HINT_START, 'the first draw pass');
    await sleep(200);
    const l1 = await phoneView(p);
    check(inside(l1.cursor, l1.seen) && inside(l1.text, l1.seen), `${w}x${h}: level 1's map and cursor are in view: ` + JSON.stringify(l1));
    const padNow = await p.page.evaluate(() => Array.from(document.querySelectorAll('.pad-key'), b => b.getBoundingClientRect().toJSON()));
    check(padNow.every(k => k.top >= l1.seen.bottom - 0.5 || k.right <= l1.seen.left + 0.5 || k.left >= l1.seen.right - 0.5) &&
      padNow.every(k => k.bottom <= h && k.top >= 0 && k.right <= w),
      `${w}x${h}: in level 1 every pad key (the typing key too) is on screen, outside the view`);
    await p.page.screenshot({ path: path.join(ART, `layout-${w}x${h}-level1.png`) });
  }
});
