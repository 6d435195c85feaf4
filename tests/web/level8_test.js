// Level 8 on easy flown to the exit in the page: the last part of the pipe
// (debug mode 1 from the command console, from column 150 through the last
// gates), flown by the native planner's plan (the walkthrough it wrote), W
// set after each frame for the next poll; the ending story skipped with
// Ctrl+Z. The whole flight from column 0 is the walkthrough level8_exit_easy,
// replayed through the page's code by web.transcripts. Also the frame time in
// the page. The session's recording so far, taken from the page's storage as
// a download gives it, replays natively with --check identical up to where
// it stops (the game goes on); it is kept in build/web-artifacts.
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { run, check, SOURCE } = require('./pagelib.js');

const MAIN_MENU = '第一章节:矩阵探秘(已通关)';
const FIRST_MILEAGE = 148;
const FIRST_FRAME = '累计里程:' + FIRST_MILEAGE;
const STEP_MS = 50;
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

function stats(xs) {
  const s = xs.slice().sort((a, b) => a - b);
  const q = f => s[Math.min(s.length - 1, Math.floor(f * s.length))];
  return { frames: s.length, median: q(0.5), p95: q(0.95), max: s[s.length - 1] };
}

run('level8', async p => {
  const plan = flight(path.join(SOURCE, 'tests', 'walkthroughs', 'level8_debug1_easy.script'));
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

  // Steered by the frames, not by the clock: as each frame is written, W is
  // set for the next poll (50 ms on), so a busy machine cannot make a press
  // late. The keys are the page's own key events, sent once the frame's
  // write has returned and before the game's next poll.
  await p.page.evaluate((plan, first) => {
    let seen = window.written.length;
    let last = -1;
    let down = false;
    const mileage = /累计里程:(\d+)/g;
    const written = douding.write;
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
      const want = i + 1 < plan.length && plan[i + 1];
      if (want === down) return;
      down = want;
      setTimeout(() => window.dispatchEvent(new KeyboardEvent(want ? 'keydown' : 'keyup', { code: 'KeyW', key: 'w' })), 0);
    };
  }, plan, FIRST_MILEAGE);
  // The first frame's key wait: a key other than W, as the walkthrough.
  await p.page.keyboard.press('KeyX');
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

  const recorded = await p.page.evaluate(() => {
    const dir = douding.home + '/recordings';
    const names = douding.fs.readdir(dir).filter(n => n.endsWith('.ddrec')).sort();
    return names.length === 1 ? Array.from(douding.fs.readFile(dir + '/' + names[0])) : names;
  });
  check(recorded.length > 100 && typeof recorded[0] === 'number', 'one recording of the session: ' + recorded);
  const artifacts = path.join(SOURCE, 'build', 'web-artifacts');
  fs.mkdirSync(artifacts, { recursive: true });
  const file = path.join(artifacts, 'page_level8.ddrec');
  fs.writeFileSync(file, Buffer.from(recorded));
  const native = path.join(SOURCE, 'build', 'default', 'douding');
  if (fs.existsSync(native)) {
    const said = execFileSync(native, ['--replay', file, '--check'], { cwd: artifacts }).toString();
    check(/: identical up to input \d+, where the recording stops\n$/.test(said),
          'the page\'s recording replays natively: ' + said);
  }

  const frames = stats(await p.page.evaluate(() => douding.frames));
  const figures = { level8_frame_ms: frames };
  console.log('figures ' + JSON.stringify(figures));
  fs.mkdirSync(path.join(SOURCE, 'build', 'web-artifacts'), { recursive: true });
  fs.writeFileSync(path.join(SOURCE, 'build', 'web-artifacts', 'level8-figures.json'), JSON.stringify(figures, null, 2));
});
