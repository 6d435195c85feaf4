// Shared by the chord tests: level 7 in the page, where a gun chord fired
// before the boss wakes blows up (the misfire) and puts the player back.
'use strict';
const { check } = require('./pagelib.js');
const { MAIN_MENU } = require('./texts.js');

const RULE = '规则2:触发boss前,不要试图使用任何武器!';
const BLOWN = '你试图用能量手枪打破规则2';
const GO_ON = '按任意键继续游戏';

// Logs in with the gun bought, stories off (level 7's opening is not what
// these test), and enters level 7; notes what the browser was left to do
// with each Ctrl keydown (after the page's own listener, which comes first).
async function enterLevel7(p) {
  await p.load();
  await p.waitFor('1.登录账号', 'the start menu');
  await p.page.evaluate(() => {
    window.kept = {};
    window.addEventListener('keydown', e => { if (e.ctrlKey) window.kept[e.code] = e.defaultPrevented; }, true);
  });
  await p.account('tester', 'secret', 'Qf010');
  await p.login('tester', 'secret');
  await p.waitFor(MAIN_MENU, 'the main menu');
  await p.hideStories(MAIN_MENU);
  await p.press('Digit1');
  await p.waitFor('开始冒险吧!', 'the chapter-1 list');
  await p.press('Digit0');
  await p.waitFor(RULE, 'level 7');
}

// Each [name, key] chord, pressed with Ctrl, misfires.
async function misfires(p, chords) {
  for (const [name, key] of chords) {
    await p.chord(key);
    await p.waitFor(BLOWN, `the misfire of ${name}`, 8000);
    await p.waitFor(GO_ON, `the prompt after ${name}`, 8000);
    await p.press('KeyX');
    await p.waitFor(s => s.includes(RULE) && !s.includes(GO_ON), `level 7 again after ${name}`);
  }
}

// Every Ctrl+code of `codes` had its default prevented.
async function checkKept(p, codes) {
  const kept = await p.page.evaluate(() => window.kept);
  for (const code of codes)
    check(kept[code] === true, `Ctrl+${code} is kept from the browser: ${JSON.stringify(kept)}`);
}

module.exports = { MAIN_MENU, enterLevel7, misfires, checkKept };
