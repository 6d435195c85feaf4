// Accounts in the page: register 张三 through the IME, log in, the main
// menu's colours, a tab closed right after a save that loses nothing, a
// reload, export to the desktop and its download, and a .zip made
// elsewhere uploaded and imported.
//   node accounts_test.js [SITE]
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { run, sleep, check, SOURCE } = require('./pagelib.js');
const { START, REGISTERED, READ_OK, MAIN_MENU } = require('./texts.js');

const LEVEL1_CLEARED = '第二章节:暂未解锁(1/7)';
const SAVED = './file/userdata.txt修改已生效:';
const VERIFIED = '验证成功，按任意键继续';
const EXPORTED = '存档已下载至桌面';
const IMPORTED = '存档已导入至./user目录';
const NAME = '张三';
const PASSWORD = '豆丁的口令';

// Chinese through the IME: a composition, then its commit.
async function imeType(p, text) {
  const cdp = await p.page.createCDPSession();
  await cdp.send('Input.imeSetComposition', { text: 'zhangsan', selectionStart: 8, selectionEnd: 8 });
  await cdp.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
  await cdp.send('Input.insertText', { text });
  await cdp.detach();
  // xterm.js sends the committed text on a timer of its own; a key pressed
  // before it fires can lose the text, as a person never types that fast.
  await sleep(50);
}

async function login(p) {
  await p.waitFor(START, 'the start menu');
  await p.typeLine('1');
  await imeType(p, NAME);
  await p.press('Enter');
  await p.typeLine(PASSWORD);
  await p.typeLine('0');  // the save code offered: none
  await p.waitFor(READ_OK, 'the data read line');
  await p.press('KeyX');
}

// The attribute colour of the first cell of `text` on screen: palette index
// (-1 for the default colour).
// From the start menu into export and import: name and password verified,
// the choice of export or import next.
async function verifyForDesktop(p) {
  await p.waitFor(START, 'the start menu');
  await p.typeLine('3');
  await imeType(p, NAME);
  await p.press('Enter');
  await p.typeLine(PASSWORD);
  await p.waitFor(VERIFIED, 'the verification');
  await p.press('KeyX');
}

async function colourOf(p, text) {
  return p.page.evaluate(text => {
    const t = douding.term, b = t.buffer.active;
    for (let y = 0; y < t.rows; y++) {
      const line = b.getLine(b.viewportY + y);
      const x = line.translateToString(true).indexOf(text);
      if (x < 0) continue;
      // Columns count wide characters twice: find the cell of the x-th character.
      let col = 0;
      for (let i = 0; i < x; i++) col += line.getCell(col).getWidth() || 1;
      const cell = line.getCell(col);
      return cell.isFgDefault() ? -1 : cell.getFgColor();
    }
    return null;
  }, text);
}

function zipListing(file) {
  const py = 'import sys, zipfile, json\n' +
    'z = zipfile.ZipFile(sys.argv[1])\n' +
    'assert z.testzip() is None\n' +
    'print(json.dumps({i.filename: z.read(i).decode("utf-8", "replace") for i in z.infolist()}))';
  return JSON.parse(execFileSync('python3', ['-c', py, file], { encoding: 'utf8' }));
}

function makeZip(file, entries) {
  const py = 'import sys, zipfile, json\n' +
    'with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:\n' +
    '    for name, text in json.loads(sys.argv[2]).items(): z.writestr(name, text)';
  execFileSync('python3', ['-c', py, file, JSON.stringify(entries)]);
}

run('accounts', async p => {
  await p.load();
  await p.waitFor(START, 'the start menu');
  check(await p.page.evaluate(() => document.activeElement === douding.term.textarea),
        'the terminal has the keyboard from the start');

  // Register, mending a typo on the way as in a terminal.
  await p.typeLine('2');
  await imeType(p, NAME);
  await p.press('Escape');  // nothing in a line, and no prefix of the next key
  await p.page.keyboard.type('x');
  await p.press('Backspace');
  await p.press('Enter');
  await p.typeLine(PASSWORD);
  let s = await p.waitFor(REGISTERED, 'the registration line');
  check(s.includes('请输入用户名: ' + NAME), 'the name is echoed as typed');
  // In the colour set for the read (the default), not the prompt's blue.
  check((await colourOf(p, NAME)) === -1, 'the echo in the read\'s colour: ' + await colourOf(p, NAME));
  check((await colourOf(p, '请输入用户名')) === 4, 'the prompt in blue');
  check(!s.includes(PASSWORD), 'the password is not shown');
  await p.press('KeyX');

  // Log in: the main menu in its colours.
  await login(p);
  s = await p.waitFor(MAIN_MENU, 'the main menu');
  const logo = await p.page.evaluate(() => {
    const t = douding.term, b = t.buffer.active;
    for (let y = 0; y < t.rows; y++) {
      const line = b.getLine(b.viewportY + y);
      if (!line.translateToString(true).startsWith('新・豆丁闯关记')) continue;
      // 新 · 豆 丁 闯 关 记: seven wide characters, the dot too, as the
      // game draws it (the page shows it as the wide dot).
      return [0, 2, 4, 6, 8, 10, 12].map(c => {
        const cell = line.getCell(c);
        return cell.isFgDefault() ? -1 : cell.getFgColor();
      });
    }
    return null;
  });
  // Attributes 14 7 4 6 2 1 5 in ANSI order: bright yellow, the default
  // grey, red, yellow, green, blue, magenta.
  check(JSON.stringify(logo) === JSON.stringify([11, -1, 1, 3, 2, 4, 5]), 'the logo\'s colours: ' + JSON.stringify(logo));
  // Chapter 1 still to play: attribute 12, bright red.
  check((await colourOf(p, '第一章节')) === 9, 'chapter 1 in bright red: ' + await colourOf(p, '第一章节'));
  await p.press('Digit0');
  s = await p.waitFor(SAVED, 'the save line');
  check((await p.readFile('userdata.txt')) === 'Q0000', 'the save code is in userdata.txt');

  // The tab closed right after the save keeps it all: log in again.
  await p.closeTab();
  await p.load();
  await p.waitFor(START, 'the start menu in a new tab');
  check((await p.readFile('userdata.txt')) === 'Q0000', 'the save code outlived the tab');
  await login(p);
  await p.waitFor(MAIN_MENU, 'the main menu after a reload');
  const record = await p.readFile('user/' + NAME + '/password/password.bqz');
  check(/^pbkdf2_sha256\$600000\$[0-9a-f]{32}\$[A-Za-z0-9+/]{43}=$/.test(record), 'a password record: ' + record);
  // The same record any build makes: PBKDF2-HMAC-SHA-256 over the UTF-8 text.
  const [, , salt, hash] = record.split('$');
  const want = execFileSync('python3', ['-c',
    'import sys, hashlib, base64\n' +
    'print(base64.b64encode(hashlib.pbkdf2_hmac("sha256", sys.argv[1].encode("utf-8"), sys.argv[2].encode(), 600000)).decode())',
    PASSWORD, salt], { encoding: 'utf8' }).trim();
  check(hash === want, 'the record verifies outside the page');

  // Export to the desktop, then download the folder.
  await p.load();
  await verifyForDesktop(p);
  await p.typeLine('1');
  await p.waitFor(EXPORTED, 'the export line');
  await p.page.waitForSelector(`#desktop button[data-folder="${NAME}"]`, { timeout: 5000 });
  await p.page.click(`#desktop button[data-folder="${NAME}"]`);
  const zip = path.join(p.downloads, NAME + '.zip');
  for (let i = 0; i < 100 && !fs.existsSync(zip); i++) await sleep(50);
  check(fs.existsSync(zip), 'the download arrived');
  const files = zipListing(zip);
  check(files[`${NAME}/password/password.bqz`] === record, 'the zip holds the password record');
  check(files[`${NAME}/userdata/info.bqz`] === 'Q0000', 'the zip holds the save code');
  check(await p.page.evaluate(() => document.activeElement === douding.term.textarea), 'the click gave the keyboard back');
  await p.press('KeyX');

  // A zip made by another tool (deflated), with one level cleared, uploaded
  // and imported.
  const carried = path.join(p.downloads, 'carried.zip');
  makeZip(carried, { [`${NAME}/password/password.bqz`]: record, [`${NAME}/userdata/info.bqz`]: 'Wa000',
    [`${NAME}/notes.txt`]: 'mine' });
  const input = await p.page.$('#upload');
  await input.uploadFile(carried);
  await p.page.waitForFunction(() => document.getElementById('desktop-note').textContent.includes('已放到桌面'),
                               { timeout: 5000 });
  check((await p.readFile(`desktop/${NAME}/userdata/info.bqz`)) === 'Wa000', 'the upload is on the desktop');
  await verifyForDesktop(p);
  await p.typeLine('2');
  await p.waitFor(IMPORTED, 'the import line');
  await p.press('KeyX');
  await login(p);
  await p.waitFor(LEVEL1_CLEARED, 'the main menu with the carried progress');
  check((await p.readFile(`user/${NAME}/notes.txt`)) === 'mine', 'the import brought every file');

  const shot = path.join(SOURCE, 'build', 'web-artifacts', 'main-menu.png');
  fs.mkdirSync(path.dirname(shot), { recursive: true });
  await p.page.screenshot({ path: shot, fullPage: true });
  console.log(`screenshot: ${shot}`);
});
