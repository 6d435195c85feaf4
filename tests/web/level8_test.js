// Level 8 on easy flown to the exit in the page with timed W holds: the last
// part of the pipe (debug mode 1 from the command console, from column 150
// through the last gates), flown by the native planner's plan (the
// walkthrough it wrote) against the page's real clock; the ending story
// skipped with Ctrl+Z. The whole flight from column 0 is the walkthrough
// level8_exit_easy, replayed through the page's code by web.transcripts.
// Also the frame time in the page.
'use strict';
const fs = require('fs');
const path = require('path');
const { run, sleep, check, SOURCE } = require('./pagelib.js');

const MAIN_MENU = '第一章节:矩阵探秘(已通关)';
const FIRST_FRAME = '累计里程:148';
const PIPE_HINT = '按W上升';
const CLEARED = '第二章节:管道追踪(已通关)';
const WON = '恭喜通关v1.1.1的全部内容!';
const PAID = '恭喜获得:[金币]x15';
const LOST = '过关失败';
// The first letters of the ending story, typed 30 ms a byte.
const ENDING = '你终于';
const ENDING_LATER = '你放下喷气背包';
const CONSOLE = '控制台(第1页)';
const COMMANDS = '控制台(请输入指令)';

// The flight of a walkthrough: W presses at offsets from the previous press
// (the first at the first frame's keystroke), each held for a while; and
// whether that keystroke is a W.
function flight(script) {
  const lines = fs.readFileSync(script, 'utf8').split('\n').map(l => l.trim()).filter(l => l);
  let i = lines.findIndex(l => l.startsWith('# The flight')) + 1;
  check(i > 0, 'the walkthrough marks its flight');
  const holds = [];
  let at = 0;
  const startsWithW = lines[i] !== 'key none';
  if (!startsWithW) i++;
  for (const l of lines.slice(i)) {
    const m = /^key W(?: at \+(\d+))?(?: hold (\d+))?$/.exec(l);
    if (!m) break;
    at += Number(m[1] || 0);
    holds.push({ down: at, up: at + Number(m[2] || 100) });
  }
  check(holds.length > 5, 'the walkthrough holds a planned flight');
  return { holds, startsWithW };
}

function stats(xs) {
  const s = xs.slice().sort((a, b) => a - b);
  const q = f => s[Math.min(s.length - 1, Math.floor(f * s.length))];
  return { frames: s.length, median: q(0.5), p95: q(0.95), max: s[s.length - 1] };
}

run('level8', async p => {
  const { holds, startsWithW } = flight(path.join(SOURCE, 'tests', 'walkthroughs', 'level8_debug1_easy.script'));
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
  await p.page.evaluate(() => { douding.frames = []; });

  // Against the clock: every press and release at its time from the start.
  const timeline = [];
  for (const h of holds) {
    timeline.push({ t: h.down, down: true });
    timeline.push({ t: h.up, down: false });
  }
  timeline.sort((a, b) => a.t - b.t);
  if (!startsWithW) await p.page.keyboard.press('KeyX');
  const t0 = performance.now();
  let late = 0;
  for (const ev of timeline) {
    const due = t0 + ev.t;
    while (performance.now() < due - 3) await sleep(Math.max(0, due - performance.now() - 3));
    while (performance.now() < due) { /* the last few ms exactly */ }
    late = Math.max(late, performance.now() - due);
    if (ev.down) await p.page.keyboard.down('KeyW');
    else await p.page.keyboard.up('KeyW');
  }
  // Skip the ending story while it types its first line: a short Ctrl+Z,
  // let go before the next screen polls.
  await p.waitFor(ENDING, 'the ending story', 10000);
  await p.chord('KeyZ', 60);
  await p.waitFor(CLEARED, 'the main menu with chapter 2 cleared', 20000);
  const written = await p.page.evaluate(() => window.written);
  check(written.includes('累计里程:235'), 'the flight reached mileage 235');
  check(!written.includes('累计里程:236'), 'the flight ended at the exit');
  check(written.includes(WON) && written.includes(PAID), 'the win and its reward');
  check(!written.includes(ENDING_LATER), 'the ending story was skipped');
  check(!written.includes(LOST), 'no crash into a wall');
  check((await p.readFile('userdata.txt')) === 'Wg00a', 'the save code after level 8');

  const frames = stats(await p.page.evaluate(() => douding.frames));
  const figures = { level8_frame_ms: frames, schedule_late_ms: late };
  console.log('figures ' + JSON.stringify(figures));
  fs.mkdirSync(path.join(SOURCE, 'build', 'web-artifacts'), { recursive: true });
  fs.writeFileSync(path.join(SOURCE, 'build', 'web-artifacts', 'level8-figures.json'), JSON.stringify(figures, null, 2));
});
