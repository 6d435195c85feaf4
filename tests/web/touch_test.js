// The page on a phone (touch emulation, no keyboard): the key pad shows;
// registration with the pad's digits and Enter and the name through the
// phone's keyboard (IME text, no key events); level 1 by taps on the pad's
// keys, each press down while the finger is on it; level 8 on its side
// (844x390), W held by touch; and a hidden tab in the middle of the flight,
// which holds the flight's clock until a key after it is shown again.
'use strict';
const fs = require('fs');
const path = require('path');
const { run, sleep, check, SOURCE } = require('./pagelib.js');
const { START, REGISTERED, READ_OK, MAIN_MENU, SELECT, RATING, HINT_START, HINT_NO_KEY, UNLOCK, CLEARED_ONE, TO_DOOR, KICK } = require('./texts.js');
const { plan, stats, toFirstFrame, steer } = require('./flightlib.js');

const CLEARED_EIGHT = '第二章节:管道追踪(已通关)';
const ENDING = '你终于';
const WON = '恭喜通关v1.1.1的全部内容!';
const NAME = '小明';
const PASSWORD = 'douding8';

async function phone(p, width, height) {
  await p.page.setViewport({ width, height, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  const cdp = await p.page.createCDPSession();
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
}

// A finger on a pad key for `holdMs`, then lifted.
async function tap(p, code, holdMs = 60, chord = false) {
  const sel = `#pad .pad-key[data-code="${code}"]${chord ? '[data-ctrl]' : ':not([data-ctrl])'}`;
  const box = await (await p.page.$(sel)).boundingBox();
  check(box, `the pad has ${code}`);
  await p.page.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
  await sleep(holdMs);
  await p.page.touchscreen.touchEnd();
}
const key = c => /^[0-9]$/.test(c) ? 'Digit' + c : 'Key' + c;
async function padLine(p, text) {
  for (const c of text) await tap(p, key(c));
  await tap(p, 'Enter');
}
// Text through the phone's own keyboard: the terminal asked for it, then
// the committed text as an IME gives it.
async function phoneType(p, text) {
  const box = await (await p.page.$('#pad-type-key')).boundingBox();
  await p.page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  await p.page.waitForFunction(() => document.activeElement === douding.term.textarea, { timeout: 2000 });
  await p.page.keyboard.sendCharacter(text);
  await sleep(50);
}

run('touch', async p => {
  await phone(p, 390, 844);
  await p.load();
  await p.waitFor(START, 'the start menu');
  check(await p.page.evaluate(() => !document.getElementById('pad').hidden && document.body.dataset.layout === 'stack'),
    'the pad shows below the grid on an upright phone');

  // Register by touch.
  await padLine(p, '2');
  await phoneType(p, NAME);
  await tap(p, 'Enter');
  await phoneType(p, PASSWORD);
  await tap(p, 'Enter');
  await p.waitFor(REGISTERED, 'the registration line');
  await tap(p, 'KeyX');

  // Log in and play level 1 by taps.
  await p.waitFor(START, 'the start menu again');
  await padLine(p, '1');
  await phoneType(p, NAME);
  await tap(p, 'Enter');
  await phoneType(p, PASSWORD);
  await tap(p, 'Enter');
  await padLine(p, '0');
  await p.waitFor(READ_OK, 'the data read line');
  await tap(p, 'KeyX');
  await p.waitFor(MAIN_MENU, 'the main menu');
  await tap(p, 'Digit1');
  await p.waitFor(SELECT, 'the chapter-1 list');
  await tap(p, 'Digit4');
  await p.waitFor(RATING, 'the briefing');
  await p.waitFor(s => !s.includes(RATING), 'the opening story', 8000);
  await tap(p, 'KeyZ', 250, true);
  await p.waitFor(HINT_START, 'the first draw pass');
  for (const c of TO_DOOR) { await tap(p, 'Key' + c); await sleep(60); }
  await p.waitFor(HINT_NO_KEY, 'the key hint after the door');
  for (const c of KICK) { await tap(p, 'Key' + c); await sleep(60); }
  await p.waitFor(s => s.includes(UNLOCK), 'the win story', 30000);
  await tap(p, 'KeyX');
  await p.waitFor(CLEARED_ONE, 'the main menu with level 1 cleared');
  check((await p.readFile('userdata.txt')) === 'Wa000', 'the save code after level 1');

  // Level 8 on a phone on its side: the pad's halves beside the grid.
  await phone(p, 844, 390);
  await p.load();
  check(await p.page.evaluate(() => document.body.dataset.layout === 'split'), 'the pad beside the grid');
  await toFirstFrame(p);
  const steps = plan();
  // Hidden where the plan lets W go for a while.
  let pauseAt = 20;
  while (steps.slice(pauseAt + 1, pauseAt + 5).some(x => x)) pauseAt++;
  await p.page.evaluate(at => { window.pauseAt = at; }, pauseAt);
  await steer(p, steps, 'touch', (i, api) => {
    if (i !== window.pauseAt) return;
    api.release();
    const show = visible => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => !visible });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => visible ? 'visible' : 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    };
    const log = window.pauseLog = {};
    setTimeout(() => {
      show(false);
      log.hidden = window.flightLog.length;
      setTimeout(() => {
        log.whileHidden = window.flightLog.length;
        show(true);
        setTimeout(() => {
          log.shown = window.flightLog.length;
          log.status = document.getElementById('status').textContent;
          window.dispatchEvent(new KeyboardEvent('keydown', { code: 'KeyX', key: 'x' }));
          window.dispatchEvent(new KeyboardEvent('keyup', { code: 'KeyX', key: 'x' }));
        }, 500);
      }, 1000);
    }, 10);
  });
  await tap(p, 'KeyX');
  // The ending story plays out: a Ctrl+Z skip must be let go before the
  // main menu polls the keystrokes the flight queued, which a driver's touch
  // on a loaded machine cannot promise (level8_test skips it by keyboard).
  // The key after it is harmless on the main menu should a queued one have
  // taken the story's last wait already.
  await p.waitFor(ENDING, 'the ending story', 20000);
  await p.waitFor(s => s.includes(WON) || s.includes(CLEARED_EIGHT), 'the win after the ending story', 30000);
  await tap(p, 'KeyX');
  await p.waitFor(CLEARED_EIGHT, 'the main menu with chapter 2 cleared', 20000);
  const written = await p.page.evaluate(() => window.written);
  check(written.includes('累计里程:235') && !written.includes('过关失败'), 'the flight by touch reached the exit');
  const log = await p.page.evaluate(() => window.pauseLog);
  check(log && log.hidden === log.whileHidden && log.whileHidden === log.shown,
    'no step while hidden nor before the key: ' + JSON.stringify(log));
  check(log.status === '已暂停：按任意键继续', 'the page says how to go on: ' + log.status);

  const frames = stats(await p.page.evaluate(() => Array.from(douding.frames)));
  const figures = { level8_touch_frame_ms: frames };
  console.log('figures ' + JSON.stringify(figures));
  fs.mkdirSync(path.join(SOURCE, 'build', 'web-artifacts'), { recursive: true });
  fs.writeFileSync(path.join(SOURCE, 'build', 'web-artifacts', 'touch-figures.json'), JSON.stringify(figures, null, 2));
  await p.page.screenshot({ path: path.join(SOURCE, 'build', 'web-artifacts', 'touch-844x390.png') });
});
