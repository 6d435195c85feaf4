// The Ctrl chords in the page: each gun chord, and its arrow stand-in for
// browsers that keep Ctrl+W, fires in level 7 (a shot before the boss wakes
// blows up); the page keeps every chord the game uses from the browser, and
// its full-screen mode asks for the whole keyboard.
'use strict';
const { run, sleep, check } = require('./pagelib.js');

const MAIN_MENU = '第一章节:矩阵探秘(冒险中)';
const READY = '按任意键开始挑战!';
const RULE = '规则2:触发boss前,不要试图使用任何武器!';
const BLOWN = '你试图用能量手枪打破规则2';
const GO_ON = '按任意键继续游戏';

// [what the player presses, the key with Ctrl]
const CHORDS = [
  ['Ctrl+W', 'KeyW'], ['Ctrl+A', 'KeyA'], ['Ctrl+S', 'KeyS'], ['Ctrl+D', 'KeyD'],
  ['Ctrl+Up for Ctrl+W', 'ArrowUp'], ['Ctrl+Left for Ctrl+A', 'ArrowLeft'],
  ['Ctrl+Down for Ctrl+S', 'ArrowDown'], ['Ctrl+Right for Ctrl+D', 'ArrowRight'],
];

run('chords', async p => {
  await p.load();
  await p.waitFor('1.登录账号', 'the start menu');
  // What the browser was left to do with each keydown (after the page's own
  // listener, which comes first).
  await p.page.evaluate(() => {
    window.kept = {};
    window.addEventListener('keydown', e => { if (e.ctrlKey) window.kept[e.code] = e.defaultPrevented; }, true);
  });
  await p.account('tester', 'secret', 'Qf010');
  await p.login('tester', 'secret');
  await p.waitFor(MAIN_MENU, 'the main menu');
  await p.press('Digit1');
  await p.waitFor('开始冒险吧!', 'the chapter-1 list');
  await p.press('Digit0');
  await p.waitFor(READY, 'level 7\'s prompt', 20000);
  await p.press('KeyX');
  await p.waitFor(RULE, 'level 7');
  for (const [name, key] of CHORDS) {
    await p.chord(key);
    await p.waitFor(BLOWN, `the misfire of ${name}`, 8000);
    await p.waitFor(GO_ON, `the prompt after ${name}`, 8000);
    await p.press('KeyX');
    await p.waitFor(s => s.includes(RULE) && !s.includes(GO_ON), `level 7 again after ${name}`);
  }
  // Ctrl+E and Ctrl+Z too: the settings console and leaving the level.
  await p.chord('KeyZ');
  await p.waitFor(MAIN_MENU, 'the main menu after Ctrl+Z');
  await p.chord('KeyE');
  await p.waitFor('控制台(第1页)', 'the settings console');
  const kept = await p.page.evaluate(() => window.kept);
  for (const code of ['KeyW', 'KeyA', 'KeyS', 'KeyD', 'KeyZ', 'KeyE', 'ArrowUp', 'ArrowLeft', 'ArrowDown', 'ArrowRight'])
    check(kept[code] === true, `Ctrl+${code} is kept from the browser: ${JSON.stringify(kept)}`);

  // The full-screen mode asks the browser for the keyboard (Ctrl+W included).
  await p.page.evaluate(() => {
    window.locked = 'not asked';
    const lock = navigator.keyboard.lock.bind(navigator.keyboard);
    navigator.keyboard.lock = keys => lock(keys).then(() => { window.locked = 'locked'; },
                                                      e => { window.locked = e.message; throw e; });
  });
  await p.page.click('#fullscreen');
  await p.page.waitForFunction(() => window.locked !== 'not asked', { timeout: 5000 });
  check(await p.page.evaluate(() => !!document.fullscreenElement), 'the page is full screen');
  check((await p.page.evaluate(() => window.locked)) === 'locked', 'the keyboard is locked');
  check(await p.page.evaluate(() => document.activeElement === douding.term.textarea), 'the terminal keeps the keyboard');
});
