// Level 8 on easy flown to the exit in the page with timed W holds: the
// flight planned by the native planner (the walkthrough it wrote), played
// against the page's real clock. Also the frame time in the page.
'use strict';
const fs = require('fs');
const path = require('path');
const { run, sleep, check, SOURCE } = require('./pagelib.js');

const MAIN_MENU = '第一章节:矩阵探秘(已通关)';
const FIRST_FRAME = '累计里程:0';
const PIPE_HINT = '按W上升';
const CLEARED = '第二章节:管道追踪(已通关)';
const WON = '恭喜通关v1.1.1的全部内容!';
const PAID = '恭喜获得:[金币]x15';
const LOST = '过关失败';
const CONSOLE = '控制台(第1页)';

// The flight of a walkthrough: the key that starts it, then W presses at
// offsets from the previous press, each held for a while.
function flight(script) {
  const lines = fs.readFileSync(script, 'utf8').split('\n').map(l => l.trim()).filter(l => l && !l.startsWith('#'));
  const start = lines.indexOf('key 4') + 1;
  check(lines[start] === 'key none', 'the flight starts with a keystroke');
  const holds = [];
  let at = 0;
  for (const l of lines.slice(start + 1)) {
    const m = /^key W at \+(\d+) hold (\d+)$/.exec(l);
    if (!m) break;
    at += Number(m[1]);
    holds.push({ down: at, up: at + Number(m[2]) });
  }
  check(holds.length > 5, 'the walkthrough holds a planned flight');
  return holds;
}

function stats(xs) {
  const s = xs.slice().sort((a, b) => a - b);
  const q = f => s[Math.min(s.length - 1, Math.floor(f * s.length))];
  return { frames: s.length, median: q(0.5), p95: q(0.95), max: s[s.length - 1] };
}

run('level8', async p => {
  const holds = flight(path.join(SOURCE, 'tests', 'walkthroughs', 'level8_exit_easy.script'));
  await p.load();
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
  await sleep(200);
  await p.press('KeyB');
  await p.waitFor(MAIN_MENU, 'the main menu again');
  await p.press('Digit2');
  await p.waitFor('开始冒险吧!', 'the chapter-2 list');
  await p.press('Digit4');
  // The briefing and the story take their time; then the first frame waits.
  await p.waitFor(s => s.includes(FIRST_FRAME) && s.includes(PIPE_HINT), 'the first frame', 30000);
  await sleep(300);
  await p.page.evaluate(() => { douding.frames = []; });

  // Against the clock: every press and release at its time from the start.
  const timeline = [];
  for (const h of holds) {
    timeline.push({ t: h.down, down: true });
    timeline.push({ t: h.up, down: false });
  }
  timeline.sort((a, b) => a.t - b.t);
  const t0 = performance.now();
  await p.page.keyboard.press('KeyX');
  let late = 0;
  for (const ev of timeline) {
    const due = t0 + ev.t;
    while (performance.now() < due - 3) await sleep(Math.max(0, due - performance.now() - 3));
    while (performance.now() < due) { /* the last few ms exactly */ }
    late = Math.max(late, performance.now() - due);
    if (ev.down) await p.page.keyboard.down('KeyW');
    else await p.page.keyboard.up('KeyW');
  }
  await p.waitFor(CLEARED, 'the main menu with chapter 2 cleared', 20000);
  const written = await p.page.evaluate(() => window.written);
  check(written.includes('累计里程:235'), 'the flight reached mileage 235');
  check(!written.includes('累计里程:236'), 'the flight ended at the exit');
  check(written.includes(WON) && written.includes(PAID), 'the win and its reward');
  check(!written.includes(LOST), 'no crash into a wall');
  check((await p.readFile('userdata.txt')) === 'Wg00a', 'the save code after level 8');

  const frames = stats(await p.page.evaluate(() => douding.frames));
  const figures = { level8_frame_ms: frames, schedule_late_ms: late };
  console.log('figures ' + JSON.stringify(figures));
  fs.mkdirSync(path.join(SOURCE, 'build', 'web-artifacts'), { recursive: true });
  fs.writeFileSync(path.join(SOURCE, 'build', 'web-artifacts', 'level8-figures.json'), JSON.stringify(figures, null, 2));
});
