// Level 8 on easy in the page, for the flight tests: the last part of the
// pipe (debug mode 1 from the command console, from column 150 through the
// last gates), flown by the native planner's plan (the walkthrough it wrote),
// W set after each frame for the next poll. The whole flight from column 0
// is the walkthrough level8_exit_easy, replayed through the page's code by
// web.transcripts.
'use strict';
const fs = require('fs');
const path = require('path');
const { check, SOURCE } = require('./pagelib.js');

const MAIN_MENU = '第一章节:矩阵探秘(已通关)';
const FIRST_MILEAGE = 148;
const FIRST_FRAME = '累计里程:' + FIRST_MILEAGE;
const STEP_MS = 50;
const PIPE_HINT = '按W上升';
const CONSOLE = '控制台(第1页)';
const COMMANDS = '控制台(请输入指令)';

// The flight of a walkthrough as W held or not at each 50 ms poll from the
// first frame's keystroke (a key other than W) on.
function flight(script) {
  const lines = fs.readFileSync(script, 'utf8').split('\n').map(l => l.trim()).filter(l => l);
  let i = lines.findIndex(l => l.startsWith('# The flight')) + 1;
  check(i > 0, 'the walkthrough marks its flight');
  check(lines[i] === 'key none', 'the flight starts with a key other than W');
  const holds = [];
  let at = 0;
  for (const l of lines.slice(i + 1)) {
    const m = /^key W(?: at \+(\d+))?(?: hold (\d+))?$/.exec(l);
    if (!m) break;
    at += Number(m[1] || 0);
    holds.push({ down: at, up: at + Number(m[2] || 100) });
  }
  check(holds.length > 5, 'the walkthrough holds a planned flight');
  const end = Math.max(...holds.map(h => h.up));
  const plan = [];
  for (let t = 0; t <= end + STEP_MS; t += STEP_MS) plan.push(holds.some(h => h.down <= t && t < h.up));
  return plan;
}

function plan() {
  return flight(path.join(SOURCE, 'tests', 'walkthroughs', 'level8_debug1_easy.script'));
}

function stats(xs) {
  const s = xs.slice().sort((a, b) => a - b);
  const q = f => s[Math.min(s.length - 1, Math.floor(f * s.length))];
  return { frames: s.length, median: q(0.5), p95: q(0.95), max: s[s.length - 1] };
}

// From the start menu to the flight's first frame, which waits for a key;
// everything the game writes is kept in window.written.
async function toFirstFrame(p) {
  await p.waitFor('1.登录账号', 'the start menu');
  await p.account('tester', 'secret', 'Qg000');
  await p.page.evaluate(() => {
    window.written = '';
    const write = douding.write;
    douding.write = t => { window.written += t; write(t); };
  });
  await p.login('tester', 'secret');
  await p.waitFor(MAIN_MENU, 'the main menu');
  // Easy, through the settings console (Ctrl+E).
  await p.chord('KeyE');
  await p.waitFor(CONSOLE, 'the settings console');
  await p.press('Digit1');
  await p.waitFor('1.简单模式(已选择)', 'easy chosen');
  await p.press('KeyB');
  await p.waitFor(MAIN_MENU, 'the main menu again');
  // Debug mode 1 through the command console (C).
  await p.press('KeyC');
  await p.waitFor(COMMANDS, 'the command console');
  await p.typeLine('/test2-8-1');
  await p.waitFor('已打开2-8的调试模式1', 'debug mode 1');
  await p.press('KeyX');
  await p.waitFor(s => s.includes(COMMANDS) && !s.includes('已打开2-8的调试模式1'), 'the command console again');
  await p.typeLine('/exit');
  await p.waitFor(MAIN_MENU, 'the main menu after the command console');
  await p.press('Digit2');
  await p.waitFor('开始冒险吧!', 'the chapter-2 list');
  await p.press('Digit4');
  // The briefing and the story take their time; then the first frame waits.
  await p.waitFor(s => s.includes(FIRST_FRAME) && s.includes(PIPE_HINT), 'the first frame', 30000);
  await p.page.evaluate(() => { douding.frames.length = 0; });
}

// Steers by the frames, not by the clock: as each frame is written, W is
// set for the next poll (50 ms on), so a busy machine cannot make a press
// late. `by` is 'key' (the page's own key events) or 'touch' (pointer
// events on the pad's W, as a finger gives them). `hooks`, page-side source
// of a function (mileage index, api) run at each new frame, may pause and
// resume the flight (tests of a hidden tab).
async function steer(p, steps, by, hooks) {
  await p.page.evaluate((plan, first, by, hooks) => {
    let seen = window.written.length;
    let last = -1;
    let down = false;
    const mileage = /累计里程:(\d+)/g;
    const written = douding.write;
    const w = document.querySelector('#pad .pad-key[data-code="KeyW"]:not([data-ctrl])');
    const press = want => {
      if (by === 'touch') {
        w.dispatchEvent(new PointerEvent(want ? 'pointerdown' : 'pointerup',
          { pointerId: 7, pointerType: 'touch', isPrimary: true, bubbles: true, cancelable: true }));
      } else {
        window.dispatchEvent(new KeyboardEvent(want ? 'keydown' : 'keyup', { code: 'KeyW', key: 'w' }));
      }
    };
    const api = { release() { if (down) { down = false; press(false); } } };
    const hook = hooks ? eval('(' + hooks + ')') : null;
    window.flightLog = [];
    douding.write = t => {
      written(t);
      mileage.lastIndex = seen;
      let m, found = null;
      while ((m = mileage.exec(window.written))) found = m;
      if (!found) return;
      seen = found.index + found[0].length;
      const i = Number(found[1]) - first;
      if (i <= last) return;
      last = i;
      window.flightLog.push([i, performance.now()]);
      if (hook) hook(i, api);
      const want = i + 1 < plan.length && plan[i + 1];
      if (want === down) return;
      down = want;
      setTimeout(() => press(want), 0);
    };
  }, steps, FIRST_MILEAGE, by, hooks ? hooks.toString() : null);
}

module.exports = { plan, stats, toFirstFrame, steer, FIRST_MILEAGE, STEP_MS };
