// Level 1 on normal in the page, played with key presses: Ctrl+Z skips the
// opening story, the walk to the door, the kick, the unlock and its reward.
'use strict';
const { run, sleep, check } = require('./pagelib.js');

const MAIN_MENU = '第一章节:矩阵探秘(冒险中)';
const SELECT = '开始冒险吧!';
const RATING = '综合难度:1.0 坑人指数:0.6';
const HINT_START = '尝试着使用W,A,S,D控制角色进入大门吧!';
const HINT_NO_KEY = '你没有钥匙打不开门,钥匙就在地图的某个角落,加油!';
const UNLOCK = '恭喜解锁第二关:千万别手欠!';
const COINS = '恭喜获得:[金币]x10';
const CLEARED_ONE = '第二章节:暂未解锁(1/7)';
// From the start down column 1, along row 4, round to the door; thrown back
// to (7,5); down and left to kick the door.
const TO_DOOR = 'SSSDDDDDSDDSSAAASAAAA';
const KICK = 'SAAAA';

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
