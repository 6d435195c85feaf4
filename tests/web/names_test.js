// Account names in the page, as on every system: names that no Windows
// folder can hold are refused with the registration's plain answer, the
// longest name is 255 UTF-8 bytes (85 Chinese characters), a name equal to
// an account's but for letter case is already registered, and a login opens
// only the exact name.
//   node names_test.js [SITE]
'use strict';
const { run, check } = require('./pagelib.js');
const { START } = require('./texts.js');

const BACK = '按任意键返回开始界面...';
const MADE = '注册成功！已保存用户数据';
const TAKEN = '错误：该用户名已被注册，无法重复创建！';
const NO_ACCOUNT = '登录失败：该用户目录不存在';

async function register(p, name) {
  await p.waitFor(START, 'the start menu');
  await p.typeLine('2');
  await p.waitFor('请输入用户名: ', 'the name prompt');
  // Chinese arrives as committed text, as from an input method.
  await p.page.keyboard.sendCharacter(name);
  await p.press('Enter');
  await p.typeLine('pw');
  const shown = await p.waitFor(s => s.includes(BACK) || s.includes('按任意键返回主界面...'), `the answer to ${name}`);
  await p.press('KeyX');
  return shown;
}

async function accounts(p) {
  return p.page.evaluate(() => {
    try { return douding.fs.readdir(douding.home + '/user').filter(n => n !== '.' && n !== '..'); } catch (e) { return []; }
  });
}

run('names', async p => {
  await p.load();
  const long = '豆'.repeat(85);
  for (const name of ['CON', 'con.txt', 'Aux', 'COM1', 'lpt9.log', 'a*b', 'a?b', 'a"b', 'a<b', 'a>b', 'a|b', 'abc.',
                      long + '豆']) {
    const shown = await register(p, name);
    check(!shown.includes(MADE) && !shown.includes(TAKEN), `${name} was not refused plainly:\n${shown}`);
  }
  check((await accounts(p)).length === 0, `refused names made folders: ${await accounts(p)}`);
  check((await register(p, long)).includes(MADE), 'the 85-character name was refused');
  check((await register(p, 'abc')).includes(MADE), 'abc was refused');
  const again = await register(p, 'ABC');
  check(again.includes(TAKEN), `ABC beside abc was not already registered:\n${again}`);
  await p.waitFor(START, 'the start menu');
  await p.typeLine('1');
  await p.typeLine('ABC');
  await p.typeLine('pw');
  await p.typeLine('0');
  await p.waitFor(NO_ACCOUNT, 'ABC refused at the login');
  const made = (await accounts(p)).sort();
  check(JSON.stringify(made) === JSON.stringify(['abc', long].sort()), `the accounts: ${made}`);
});
