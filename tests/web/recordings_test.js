// Recordings in the page: the session being played is recorded; the
// download button gives its file, which replays natively with --check; a
// recording chosen with the file picker (the tmux session of
// tests/fixtures/recordings) replays in the page's terminal with the
// controls: + speeds it up, Space pauses, Q ends it.
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { run, check, sleep, SOURCE } = require('./pagelib.js');
const { MAIN_MENU } = require('./texts.js');

const SHOP = '咕噜的良心商店-童叟无欺';

run('recordings', async p => {
  await p.load();
  await p.waitFor('1.登录账号', 'the start menu');
  await p.account('tester', 'secret', 'Q0000');
  await p.login('tester', 'secret');
  await p.waitFor(MAIN_MENU, 'the main menu');

  // The download button: this session's recording so far.
  await p.page.click('#recording-download');
  let file = null;
  for (let i = 0; i < 100 && !file; i++) {
    const names = fs.readdirSync(p.downloads).filter(n => n.endsWith('.ddrec'));
    if (names.length) file = path.join(p.downloads, names[0]);
    else await sleep(50);
  }
  check(file, 'a recording was downloaded');
  const bytes = fs.readFileSync(file);
  check(!bytes.includes(Buffer.from('secret')), 'the password is not in the recording');
  const native = path.join(SOURCE, 'build', 'default', 'douding');
  if (fs.existsSync(native)) {
    const said = execFileSync(native, ['--replay', file, '--check'], { cwd: p.downloads }).toString();
    check(/: identical up to input \d+, where the recording stops\n$/.test(said), 'the download replays natively: ' + said);
  }

  // A recording from a terminal, chosen with the file picker. A replay
  // runs on by itself, so what it showed is looked for in all it wrote,
  // which stays, not on the screen, which a loaded machine may show late.
  await p.page.evaluateOnNewDocument(() => {
    window.written = '';
    let d;
    Object.defineProperty(window, 'douding', { configurable: true, get: () => d, set: v => {
      d = v;
      let w = v.write;
      Object.defineProperty(v, 'write', { configurable: true, enumerable: true,
        get: () => w && (t => { window.written += t; return w(t); }), set: f => { w = f; } });
    } });
  });
  const wrote = (text, what, timeout = 60000) => p.page.waitForFunction(t => window.written.includes(t),
    { timeout, polling: 50 }, text).catch(e => { throw new Error(`timed out waiting for ${what}: ${e.message}`); });
  const fixture = path.join(SOURCE, 'tests', 'fixtures', 'recordings', 'tmux_level1_shop.ddrec');
  const input = await p.page.$('#recording-open');
  await input.uploadFile(fixture);
  await p.page.waitForFunction(() => window.douding && window.douding.replaying, { timeout: 60000 });
  await wrote('1.登录账号', 'the replayed start menu');
  // Paused at once, well before the recording's end: Q then ends it.
  await p.press('Space');
  await sleep(300);
  const paused = await p.page.evaluate(() => window.written.length);
  await sleep(1000);
  check((await p.page.evaluate(() => window.written.length)) === paused, 'the replay stood still while paused');
  // Faster, on to the shop; paused there, then ended.
  for (let i = 0; i < 2; i++) await p.press('Equal');
  await p.press('Space');
  await wrote(SHOP, 'the replayed shop', 120000);
  await p.press('Space');
  fs.mkdirSync(path.join(SOURCE, 'build', 'web-artifacts'), { recursive: true });
  await p.page.screenshot({ path: path.join(SOURCE, 'build', 'web-artifacts', 'replay-shop.png') });
  await p.press('KeyQ');
  await p.page.waitForFunction(() => douding.ended, { timeout: 10000 });
  const ended = await p.page.evaluate(() => douding.ended.status);
  check(ended === 0, 'Q ends the replay well: ' + ended);
  // The player's own files were left alone: the account is still there.
  check((await p.readFile('user/tester/userdata/info.bqz')) === 'Q0000', 'the replay left the game folder alone');
});
