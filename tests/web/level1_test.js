// Level 1 on normal in the page, played with key presses: Ctrl+Z skips the
// opening story, the walk to the door, the kick, the unlock and its reward.
'use strict';
const { run, sleep, check } = require('./pagelib.js');
const { MAIN_MENU, SELECT, RATING, HINT_START, HINT_NO_KEY, UNLOCK, CLEARED_ONE, TO_DOOR, KICK } = require('./texts.js');

const COINS = '恭喜获得:[金币]x10';

run('level1', async p => {
  await p.load();
  await p.waitFor('1.登录账号', 'the start menu');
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
  // Each press is a turn: the key is down while the level polls it.
  const walk = async keys => {
    for (const k of keys) {
      await p.page.keyboard.down('Key' + k);
      await sleep(60);
      await p.page.keyboard.up('Key' + k);
      await sleep(60);
    }
  };
  await walk(TO_DOOR);
  await p.waitFor(HINT_NO_KEY, 'the key hint after the door');
  await walk(KICK);
  await p.waitFor(s => s.includes(UNLOCK) && s.includes(COINS), 'the win story and the reward', 30000);
  await p.press('KeyX');
  await p.waitFor(CLEARED_ONE, 'the main menu with level 1 cleared');
  check((await p.readFile('userdata.txt')) === 'Wa000', 'the save code after level 1');
});
