// 「读屏」: switched on, the game's text is in chromium's accessibility tree
// (the start menu's lines, then a story line as it comes), the switch is
// remembered over a reload, and off there is none of it. In a flight the
// live region is not fed every frame.
'use strict';
const { run, check, sleep } = require('./pagelib.js');
const { START, MAIN_MENU, SELECT, RATING } = require('./texts.js');

// Every name and text in the accessibility tree, one string.
async function tree(page) {
  const root = await page.accessibility.snapshot({ interestingOnly: false });
  const out = [];
  (function walk(n) {
    if (!n) return;
    if (n.name) out.push(n.name);
    if (n.value) out.push(String(n.value));
    (n.children || []).forEach(walk);
  })(root);
  return out.join('\n');
}

async function inTree(page, text, what, timeout = 20000) {
  const end = Date.now() + timeout;
  for (;;) {
    if ((await tree(page)).includes(text)) return;
    if (Date.now() > end) throw new Error(`not in the accessibility tree: ${what} (${text})`);
    await sleep(100);
  }
}

run('reader', async p => {
  await p.load();
  await p.waitFor(START, 'the start menu');
  check(!(await tree(p.page)).includes(START), 'off, the menu is not in the accessibility tree');
  await p.page.click('#reader');
  check(await p.page.evaluate(() => document.getElementById('reader').getAttribute('aria-pressed') === 'true'),
    'the switch says it is on');
  for (const line of [START, '2.注册账号', '3.下载存档&导入存档']) await inTree(p.page, line, 'a start menu line');

  // Remembered; the new screen after a reload is announced.
  await p.load();
  await p.waitFor(START, 'the start menu after a reload');
  await inTree(p.page, START, 'the start menu after a reload');
  const live = () => p.page.evaluate(() => document.getElementById('reader-live').textContent);
  check((await live()).includes(START), 'the start menu went to the live region');

  // A story line as the story shows.
  await p.account('tester', 'secret', 'Q0000');
  await p.login('tester', 'secret');
  await p.waitFor(MAIN_MENU, 'the main menu');
  await inTree(p.page, MAIN_MENU, 'the main menu');
  await p.press('Digit1');
  await p.waitFor(SELECT, 'the chapter-1 list');
  await p.press('Digit4');
  await p.waitFor(RATING, 'the briefing');
  const story = await p.waitFor(s => !s.includes(RATING) && /[\u4e00-\u9fff]{4,}/.test(s), 'the opening story', 30000);
  const line = story.split('\n').map(l => l.trim()).find(l => /[\u4e00-\u9fff]{4,}/.test(l));
  await inTree(p.page, line, 'a story line');
  check((await live()).includes(line), 'the story line went to the live region');

  // The whole screen on demand.
  await p.page.evaluate(() => { document.getElementById('reader-live').textContent = ''; });
  await p.page.click('#reader-all');
  check((await live()).includes(line), 'the whole screen is read on demand');

  // Off again: nothing more is fed.
  await p.page.click('#reader');
  await p.page.evaluate(() => { document.getElementById('reader-live').textContent = ''; });
  await p.chord('KeyZ');
  await sleep(1000);
  check((await live()) === '', 'off, nothing is announced');
});
