// The page's services: the update check through fetch, the download page
// (key G) in a new tab that cannot reach back, the not-yet box drawn in the
// terminal, and the orderly stop of a malformed save code with its restart.
'use strict';
const fs = require('fs');
const path = require('path');
const { run, sleep, check, SOURCE } = require('./pagelib.js');
const { MAIN_MENU } = require('./texts.js');

const LOADING = '资源加载中,请稍候...';
const UP_TO_DATE = '已是最新版本';
const CONSOLE = '控制台(第1页)';
const BOX_TEXT = '该功能暂未实现,敬请期待!';
const BAD_CODE = '读入存档码格式错误,代码:0x01';

// The maker's site, played by the browser itself: every request to it is
// answered here (a version file, a download page) and noted.
async function fakeSite(p, version) {
  const seen = [];
  const cdp = await p.browser.target().createCDPSession();
  await cdp.send('Fetch.enable', { patterns: [{ urlPattern: 'https://douding.example.com/*' }] });
  cdp.on('Fetch.requestPaused', e => {
    seen.push(e.request.url);
    const version_file = e.request.url.endsWith('/bqz/new_data.txt');
    const body = version_file ? version + '\n' : '<!doctype html><title>download</title>';
    cdp.send('Fetch.fulfillRequest', {
      requestId: e.requestId, responseCode: 200,
      responseHeaders: [{ name: 'Content-Type', value: version_file ? 'text/plain' : 'text/html' },
                        { name: 'Access-Control-Allow-Origin', value: '*' }],
      body: Buffer.from(body).toString('base64')
    }).catch(() => {});
  });
  return seen;
}

run('services', async p => {
  // The game's own version is v1.2 for every release 1.2.N.
  const version = 'v' + /project\(douding VERSION ([0-9]+\.[0-9]+)/.exec(
    fs.readFileSync(path.join(SOURCE, 'CMakeLists.txt'), 'utf8'))[1];
  const seen = await fakeSite(p, version);
  await p.load();
  await p.waitFor('1.登录账号', 'the start menu');
  await p.account('tester', 'secret', 'Q0000');
  await p.account('broken', 'secret', 'Qh000');

  // Log in with the update check: the version file says this version.
  await p.typeLine('1');
  await p.typeLine('tester');
  await p.typeLine('secret');
  await p.typeLine('1');
  await p.waitFor(LOADING, 'the update check');
  const asked = Date.now();
  await p.press('KeyX');
  await p.waitFor(s => s.includes(MAIN_MENU) && s.includes(UP_TO_DATE), 'the main menu, up to date', 8000);
  check(Date.now() - asked < 7000, 'the update check took its time');
  check(seen.includes('https://douding.example.com/bqz/new_data.txt'), 'the version file was fetched: ' + seen);

  // Key G: the download page in a tab of its own, without an opener.
  const opened = p.browser.waitForTarget(t => t.url().includes('/bqz/down.html'), { timeout: 10000 });
  // Held until the tab is there: the menu asks for G after the keystroke.
  await p.page.keyboard.down('KeyG');
  const target = await opened;
  await p.page.keyboard.up('KeyG');
  check(target.url() === 'https://douding.example.com/bqz/down.html', 'the download page: ' + target.url());
  const tab = await target.page();
  if (tab) {
    const opener = await tab.evaluate(() => window.opener).catch(() => null);
    check(opener === null, 'the new tab has no opener');
    await tab.close();
  }
  await p.page.bringToFront();
  await p.waitFor(MAIN_MENU, 'the main menu after G');

  // The settings console's key 4: the box, drawn in the terminal, closed by Enter.
  await p.chord('KeyE');
  await p.waitFor(CONSOLE, 'the settings console');
  await p.press('Digit4');
  let s = await p.waitFor(BOX_TEXT, 'the box');
  check(s.includes('敬请期待') && s.includes('[ 确定 ]'), 'the caption and the button');
  await p.press('Enter');
  s = await p.waitFor(t => t.includes(CONSOLE) && !t.includes(BOX_TEXT), 'the console after the box');

  // A malformed save code stops the game: a line on the page, a restart.
  await p.load();
  await p.login('broken', 'secret').catch(() => {});
  await p.waitFor(BAD_CODE, 'the save code error');
  await p.page.waitForSelector('#notice:not([hidden])', { timeout: 5000 });
  const ended = await p.page.$eval('#notice-text', e => e.textContent);
  check(ended.includes('游戏已结束') && ended.includes('1'), 'the end line: ' + ended);
  await Promise.all([p.page.waitForNavigation(), p.page.click('#notice-button')]);
  await p.waitFor('1.登录账号', 'the start menu after the restart');
});
