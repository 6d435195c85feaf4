// Two tabs of one page, clicked and closed in every order that matters:
// afterwards exactly one tab plays, and it holds what each tab saved. A
// tab that asked once and was later taken over can ask again (its button
// is not left disabled).
'use strict';
const { run, check, sleep } = require('./pagelib.js');
const { START } = require('./texts.js');

const BUSY = '这个游戏已在另一个标签页或窗口里运行。';
const STOPPED = '游戏已在另一个标签页里接着玩，这里已停下。';
// Longer than a tab waits for an answer before it takes the lock by force:
// a wrong steal would have happened by then.
const SETTLE_MS = 6500;

// Steps: 'B takes' (B's 「在这里玩」), 'A again' / 'B again' (a tab taken
// over asks again), 'B plays' (wait until B plays and has written its file),
// 'A closes' / 'B closes'. `wins`: the tab that plays at the end.
const CASES = [
  { name: 'B takes over and plays', steps: ['B takes', 'B plays'], wins: 'B' },
  { name: 'A takes back at once', steps: ['B takes', 'A again'], wins: 'A' },
  { name: 'A takes back after B plays', steps: ['B takes', 'B plays', 'A again'], wins: 'A' },
  { name: 'back and forth', steps: ['B takes', 'B plays', 'A again', 'B again'], wins: 'B' },
  { name: 'B closes after taking over', steps: ['B takes', 'B plays', 'B closes'], wins: 'A' },
  { name: 'A closes while B asks', steps: ['B takes', 'A closes'], wins: 'B' },
  { name: 'A closes, B never clicked', steps: ['A closes'], wins: 'B' },
];

async function state(page) {
  if (page.isClosed()) return 'closed';
  return page.evaluate(() => {
    const t = douding.term, b = t.buffer.active;
    let s = '';
    for (let y = 0; y < t.rows; y++) s += (b.getLine(b.viewportY + y) || { translateToString: () => '' }).translateToString(true) + '\n';
    if (douding.stopped) return 'stopped';
    if (douding.fs && s.includes('1.登录账号')) return 'playing';
    return 'waiting';
  }).catch(() => 'loading');
}

async function until(what, fn, timeout = 60000) {
  const end = Date.now() + timeout;
  for (;;) {
    if (await fn()) return;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await sleep(50);
  }
}

// The tab's button, once it shows one of `labels` and can be clicked.
async function click(page, ...labels) {
  await until(`the button ${labels}`, () => page.evaluate(l => {
    const b = document.getElementById('notice-button');
    return !document.getElementById('notice').hidden && !b.hidden && !b.disabled && l.includes(b.textContent);
  }, labels).catch(() => false));
  // 「在这里继续玩」 reloads the tab under the click.
  await page.evaluate(() => { setTimeout(() => document.getElementById('notice-button').click(), 0); });
}

async function writeFile(page, name) {
  await page.evaluate(n => { douding.fs.writeFile(douding.home + '/' + n, n); return douding.persist(); }, name);
}

run('take_over', async p => {
  for (const [i, c] of CASES.entries()) {
    const tabs = {};
    const file = who => `${i}-${who.toLowerCase()}.txt`;
    p.page = await p.browser.newPage();
    await p.load();
    tabs.A = p.page;
    await p.waitFor(START, `${c.name}: tab A's start menu`);
    await writeFile(tabs.A, file('A'));
    p.page = await p.browser.newPage();
    await p.load();
    tabs.B = p.page;
    await p.waitFor(BUSY, `${c.name}: tab B waits`);
    const wrote = [file('A')];

    for (const step of c.steps) {
      const [who, what] = step.split(' ');
      const page = tabs[who];
      if (what === 'takes') await click(page, '在这里玩');
      // A tab taken over may have started again in the hand-over (the lock
      // free for a moment) and be waiting: its button then says so.
      else if (what === 'again') await click(page, '在这里继续玩', '在这里玩');
      else if (what === 'closes') await page.close();
      else if (what === 'plays') {
        await until(`${c.name}: ${who} plays`, async () => (await state(page)) === 'playing');
        await writeFile(page, file(who));
        wrote.push(file(who));
      }
    }

    const winner = tabs[c.wins];
    await until(`${c.name}: ${c.wins} plays`, async () => (await state(winner)) === 'playing');
    await sleep(SETTLE_MS);
    const states = {};
    for (const k of Object.keys(tabs)) states[k] = await state(tabs[k]);
    const players = Object.keys(states).filter(k => states[k] === 'playing');
    check(players.length === 1 && players[0] === c.wins, `${c.name}: exactly ${c.wins} plays: ${JSON.stringify(states)}`);
    for (const f of wrote) {
      const got = await winner.evaluate(n => {
        try { return douding.fs.readFile(douding.home + '/' + n, { encoding: 'utf8' }); } catch (e) { return null; }
      }, f);
      check(got === f, `${c.name}: the tab that plays holds ${f}`);
    }
    // The tab that lost keeps a live button to take the game back.
    for (const k of Object.keys(tabs)) {
      if (k === c.wins || states[k] === 'closed') continue;
      check(await tabs[k].evaluate(() => !document.getElementById('notice-button').disabled),
        `${c.name}: tab ${k}'s button can be clicked`);
    }
    for (const k of Object.keys(tabs)) if (!tabs[k].isClosed()) await tabs[k].close();
  }
  p.page = await p.browser.newPage();
});
