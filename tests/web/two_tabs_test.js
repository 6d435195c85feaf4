// Two tabs of one page on one browser profile: the second is told that the
// first holds the game and takes over with its button; the first stops in
// order, its last writes kept, and says so. Accounts registered in each,
// the first takes the game back, then a third tab waits for it to close:
// both accounts are there. A write of one tab never removes what
// another put into the store meanwhile. Two copies of the page (by path)
// keep two stores; a new store starts with what an earlier build kept.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { serve } = require('../../web/serve.js');
const { run, check, sleep } = require('./pagelib.js');
const { START, REGISTERED, READ_OK, MAIN_MENU } = require('./texts.js');

const BUSY = '这个游戏已在另一个标签页或窗口里运行。';
const STOPPED = '游戏已在另一个标签页里接着玩，这里已停下。';

// Menu item `item` of the start menu, then a name (typed as committed
// text, as from an input method) and a password.
async function nameAndPassword(p, item, name, password) {
  await p.waitFor(START, 'the start menu');
  await p.typeLine(item);
  await p.page.keyboard.sendCharacter(name);
  await sleep(50);
  await p.press('Enter');
  await p.typeLine(password);
}

async function register(p, name, password) {
  await nameAndPassword(p, '2', name, password);
  await p.waitFor(REGISTERED, `${name} registered`);
  await p.press('KeyX');
  await p.waitFor(START, 'the start menu after registering');
}

async function logsIn(p, name, password) {
  await nameAndPassword(p, '1', name, password);
  await p.typeLine('0');
  await p.waitFor(READ_OK, `${name} logs in`);
  await p.press('KeyX');
  await p.waitFor(MAIN_MENU, `${name}'s main menu`);
}

run('two_tabs', async p => {
  await p.load();
  await p.waitFor(START, 'the start menu in tab A');
  const a = p.page;

  // Tab B of the same page: told, not started.
  await p.newTab();
  const b = p.page;
  await p.load();
  await p.waitFor(BUSY, 'tab B told that tab A holds the game');
  check(await b.evaluate(() => !document.getElementById('notice').hidden &&
    document.getElementById('notice-button').textContent === '在这里玩'), 'tab B offers to take over');
  check(await b.evaluate(() => douding.fs === null), 'tab B has not loaded the store');

  // Tab A registers 甲 meanwhile.
  p.page = a;
  await a.bringToFront();
  await register(p, '甲', 'pw-a');

  // 甲 saves with key 0 in tab A while tab B takes over at that moment: A
  // stops in order and says so; B starts with all A wrote, the save too
  // when A had shown it done.
  await logsIn(p, '甲', 'pw-a');
  await a.evaluate(() => {
    window.written = '';
    const write = douding.write;
    douding.write = t => { window.written += t; write(t); };
  });
  await a.keyboard.press('Digit0');
  await b.evaluate(() => document.getElementById('notice-button').click());
  p.page = b;
  await b.bringToFront();
  await p.waitFor(START, 'the start menu in tab B after taking over');
  check((await p.readFile('user/甲/password/password.bqz')) !== null, 'tab B sees what tab A wrote');
  const saved = await a.evaluate(() => window.written.includes('修改已生效'));
  const code = await p.readFile('userdata.txt');
  check(code === null || code === 'Q0000', 'the save is whole or not there: ' + code);
  check(!saved || code === 'Q0000', 'a save tab A showed done is in the store');
  p.page = a;
  await p.waitFor(STOPPED, 'tab A says it was taken over');
  check(await a.evaluate(() => douding.stopped && document.getElementById('status').textContent === '已被另一个标签页接管'),
    'tab A stopped');
  // Keys in the stopped tab reach no game.
  await a.keyboard.press('Digit2');
  check(await a.evaluate(() => douding.events.length === 0), 'the stopped tab takes no keys');

  p.page = b;
  await b.bringToFront();
  await register(p, '乙', 'pw-b');

  // The stopped tab takes the game back with its button.
  p.page = a;
  await a.bringToFront();
  await Promise.all([a.waitForNavigation(), a.click('#notice-button')]);
  await p.waitFor(START, 'tab A plays again');
  p.page = b;
  await p.waitFor(STOPPED, 'tab B says it was taken over');

  // A third tab waits while A plays and starts by itself once A is closed;
  // both accounts log in.
  await b.close();
  await p.newTab();
  await p.load();
  await p.waitFor(BUSY, 'tab C told that tab A holds the game');
  await a.close();
  await p.waitFor(START, 'tab C starts once tab A is closed');
  await logsIn(p, '甲', 'pw-a');
  await p.load();
  await logsIn(p, '乙', 'pw-b');

  // A record another tab (or an older copy of the page) put into the store
  // after this tab loaded stays when this tab writes its own change.
  await p.load();
  await p.waitFor(START, 'the start menu');
  await p.page.evaluate(() => DoudingStore.open(DoudingStore.scope()).then(s => s.commit(
    [['user/丙', { mode: 16877 }], ['elsewhere.txt', { mode: 33188, contents: new TextEncoder().encode('kept') }]], [])));
  await p.writeFile('mine.txt', 'mine');
  await p.load();
  await p.waitFor(START, 'the start menu');
  check((await p.readFile('elsewhere.txt')) === 'kept', 'the other tab\'s file outlived this tab\'s write');
  check((await p.readFile('mine.txt')) === 'mine', 'this tab\'s own write is kept');
  // A removal is written back too, and only that.
  await p.page.evaluate(() => { douding.fs.unlink(douding.home + '/mine.txt'); return douding.persist(); });
  await p.load();
  await p.waitFor(START, 'the start menu');
  check((await p.readFile('mine.txt')) === null && (await p.readFile('elsewhere.txt')) === 'kept',
    'the removed file is gone, the other one stays');

  // Two copies of the page on one host keep two stores, and run side by side.
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'douding-copies-'));
  try {
    const site = path.resolve(process.argv[2] || path.join(__dirname, '..', '..', 'build', 'web'));
    fs.symlinkSync(site, path.join(root, 'games'));
    fs.symlinkSync(site, path.join(root, 'other'));
    const server = await serve(root, 0);
    const base = `http://127.0.0.1:${server.address().port}/`;
    try {
      await p.page.goto(base + 'games/', { waitUntil: 'load' });
      await p.waitFor(START, 'the start menu of /games/');
      await p.writeFile('copy.txt', 'games');
      // What an earlier build kept (one store for the whole site, emscripten's
      // IDBFS) is the first content of a new store.
      await p.page.evaluate(() => new Promise((resolve, reject) => {
        const req = indexedDB.open('/douding', 21);
        req.onupgradeneeded = () => req.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
        req.onsuccess = () => {
          const tx = req.result.transaction('FILE_DATA', 'readwrite');
          const st = tx.objectStore('FILE_DATA');
          const now = new Date();
          st.put({ timestamp: now, mode: 16877 }, '/douding/user');
          st.put({ timestamp: now, mode: 16877 }, '/douding/user/老玩家');
          st.put({ timestamp: now, mode: 16877 }, '/douding/user/老玩家/userdata');
          st.put({ timestamp: now, mode: 33188, contents: new TextEncoder().encode('Wa000') }, '/douding/user/老玩家/userdata/info.bqz');
          tx.oncomplete = () => { req.result.close(); resolve(); };
          tx.onerror = () => reject(tx.error);
        };
        req.onerror = () => reject(req.error);
      }));
      const other = p.page;
      await p.newTab();
      await p.page.goto(base + 'other/', { waitUntil: 'load' });
      await p.waitFor(START, 'the start menu of /other/, not told of /games/');
      check((await p.readFile('copy.txt')) === null, '/other/ has a store of its own');
      check((await p.readFile('user/老玩家/userdata/info.bqz')) === 'Wa000', 'the earlier build\'s files came over');
      await other.close();
    } finally {
      server.close();
    }
  } finally {
    fs.rmSync(root, { recursive: true, force: true });
  }
});
