// The save-code panel in the page: the account shown is the one the game
// says plays (none before a login, none back at the start menu, the next
// one after another login), and the copy into it is the game's own write:
// a refusing storage is said as a failure and keeps the stored code, a copy
// that goes through is what the game reads at the next login.
//   node save_code_test.js [SITE]
'use strict';
const { run, check } = require('./pagelib.js');
const { START, READ_OK, MAIN_MENU, CLEARED_ONE } = require('./texts.js');

const WRONG = '登录失败：密码错误';
const REFUSED = '写入失败：浏览器的存储拒绝了写入';

// The panel's line and button, once `want` holds for them.
async function panel(p, want, what) {
  await p.page.waitForFunction(want, { timeout: 20000 }).catch(async () => {
    const now = await p.page.evaluate(() => [document.getElementById('save-code').textContent,
      document.getElementById('save-account').textContent, document.getElementById('save-copy').disabled]);
    throw new Error(`the panel: ${what}; it shows ${JSON.stringify(now)}`);
  });
}
function shows(code, account, enabled) {
  return new Function(`return document.getElementById('save-code').textContent === ${JSON.stringify(code)} &&
    document.getElementById('save-account').textContent === ${JSON.stringify(account)} &&
    document.getElementById('save-copy').disabled === ${!enabled};`);
}
async function copy(p) {
  p.page.once('dialog', d => d.accept());
  await p.page.evaluate(() => { document.getElementById('save-note').textContent = ''; });
  await p.page.click('#save-copy');
  await p.page.waitForFunction(() => document.getElementById('save-note').textContent !== '', { timeout: 20000 });
  return p.page.evaluate(() => document.getElementById('save-note').textContent);
}
// From the main menu to the login form, through the settings console.
async function switchAccount(p) {
  await p.chord('KeyE');
  await p.waitFor('控制台(第1页)', 'the settings console');
  await p.press('KeyT');
  await p.waitFor('===== 用户登录 =====', 'the login form');
}
async function typeLogin(p, name, password) {
  await p.typeLine(name);
  await p.typeLine(password);
  await p.typeLine('0');
}

run('save_code', async p => {
  await p.load();
  await p.waitFor(START, 'the start menu');
  await p.writeFile('userdata.txt', 'Wa000');
  await p.account('tester', 'secret', 'Q0000');
  await p.account('other', 'word', 'Q0000');
  await panel(p, shows('Wa000', '（还没有登录）', false), 'the code, and no one logged in before a login');

  // The storage refuses the copy: said as a failure, and the stored code stays.
  await p.login('tester', 'secret');
  await p.waitFor(MAIN_MENU, 'the main menu');
  await panel(p, shows('Wa000', '账号：tester', true), 'the account after its login');
  await p.page.evaluate(() => { douding.persist = () => Promise.resolve(false); });
  const note = await copy(p);
  check(note === REFUSED, 'a refused write is said as one: ' + note);
  await p.load();
  await p.waitFor(START, 'the start menu after a reload');
  check((await p.readFile('user/tester/userdata/info.bqz')) === 'Q0000', 'the refused copy left the stored code');

  // A failed login leads back to the start menu: no one plays.
  await p.login('tester', 'secret');
  await p.waitFor(MAIN_MENU, 'the main menu');
  await panel(p, shows('Wa000', '账号：tester', true), 'the account after its login');
  await switchAccount(p);
  await typeLogin(p, 'tester', 'wrong');
  await p.waitFor(WRONG, 'the wrong password');
  await p.press('KeyX');
  await p.waitFor(START, 'the start menu');
  await panel(p, shows('Wa000', '（还没有登录）', false), 'no one logged in back at the start menu');

  // Another account: the copy goes into it and its next login reads it.
  await p.login('other', 'word');
  await p.waitFor(MAIN_MENU, 'the main menu');
  await panel(p, shows('Wa000', '账号：other', true), 'the other account after its login');
  const done = await copy(p);
  check(done === '已写入“other”的 info.bqz：Wa000', 'the copy is said done: ' + done);
  check((await p.readFile('user/other/userdata/info.bqz')) === 'Wa000', 'the code is the other account\'s');
  check((await p.readFile('user/tester/userdata/info.bqz')) === 'Q0000', 'the first account keeps its own');
  await switchAccount(p);
  await typeLogin(p, 'other', 'word');
  await p.waitFor(READ_OK, 'the data read line');
  await p.press('KeyX');
  await p.waitFor(CLEARED_ONE, 'the copied progress at the next login');
  // Written to the storage too: there after a reload.
  await p.load();
  await p.waitFor(START, 'the start menu after a reload');
  check((await p.readFile('user/other/userdata/info.bqz')) === 'Wa000', 'the copy is in the storage');
});
