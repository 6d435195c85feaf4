// Watching in the page: index.html?watch=URL follows a recording that grows
// on the server (this test appends a recorded session to it block by block,
// as the player's game would): the page shows the session's screens as
// they come, asking with Range requests (answered 206 by web/serve.js), and
// says when the session has ended. Only what was added is fetched; nothing
// of the page's own game folder is touched.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { run, check, SOURCE } = require('./pagelib.js');
const { serve } = require(path.join(SOURCE, 'web', 'serve.js'));

const LOGIN = '请输入用户名';
const SHOP = '咕噜的良心商店-童叟无欺';
const ENDED = 'the session ended';

// The magic with the header block, then each block's bytes.
function blocks(data) {
  const out = [];
  let p = 8, first = true;
  while (p < data.length) {
    let n = 0, shift = 0, q = p;
    for (;;) {
      const b = data[q++];
      n += (b & 0x7f) * 2 ** shift;
      shift += 7;
      if (!(b & 0x80)) break;
    }
    const end = q + n + 4;
    out.push(first ? data.subarray(0, end) : data.subarray(p, end));
    first = false;
    p = end;
  }
  return out;
}

run('watch', async p => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'douding-watched-'));
  const file = path.join(dir, 'live.ddrec');
  const fixture = fs.readFileSync(path.join(SOURCE, 'tests', 'fixtures', 'recordings', 'tmux_level1_shop.ddrec'));
  const parts = blocks(fixture);
  check(Buffer.concat(parts).equals(fixture), 'the fixture splits into whole blocks');
  // The recordings folder beside the page, as `node web/serve.js --recordings DIR` serves it.
  const server = await serve(process.argv[2] || path.join(SOURCE, 'build', 'web'), 0, { recordings: dir });
  const base = `http://127.0.0.1:${server.address().port}/`;
  try {
    // A Range request gets the bytes asked for, and past the end a 416.
    fs.writeFileSync(file, fixture.subarray(0, 100));
    const got = await fetch(base + 'recordings/live.ddrec', { headers: { Range: 'bytes=10-' } });
    check(got.status === 206 && (await got.arrayBuffer()).byteLength === 90, 'a Range request gets 206 and the rest');
    const past = await fetch(base + 'recordings/live.ddrec', { headers: { Range: 'bytes=100-' } });
    check(past.status === 416, 'a Range past the end gets 416: ' + past.status);

    // The session so far: the header and what came before the first wait.
    let written = 0;
    fs.writeFileSync(file, Buffer.alloc(0));
    const write = n => {
      for (; written < n && written < parts.length; written++) fs.appendFileSync(file, parts[written]);
    };
    write(2);
    await p.page.goto(base + '?watch=recordings/live.ddrec', { waitUntil: 'load' });
    await p.page.waitForFunction(() => window.douding && window.douding.watching, { timeout: 10000 });
    await p.waitFor('1.登录账号', 'the watched start menu', 20000);
    check(!(await p.screen()).includes(LOGIN), 'nothing shown beyond what was written');
    // The next block holds the player's "1": the login comes.
    write(3);
    await p.waitFor(LOGIN, 'the watched login', 20000);
    // The rest, with the session's end.
    write(parts.length);
    await p.waitFor(SHOP, 'the watched shop', 60000).catch(() => {});
    await p.page.waitForFunction(end => {
      const el = document.querySelector('#watch-status');
      return el && el.textContent.includes(end);
    }, { timeout: 60000 }, ENDED);
    // The seek keys in the page: the start, the next marker, one back.
    const status = async (want, what) => {
      try {
        await p.page.waitForFunction(w => {
          const el = document.querySelector('#watch-status');
          return el && w.every(s => el.textContent.includes(s));
        }, { timeout: 20000 }, want);
      } catch (e) {
        const shown = await p.page.evaluate(() => (document.querySelector('#watch-status') || {}).textContent);
        throw new Error(`${what}: the status line never said ${want.join(' and ')}; it says: ${shown}`);
      }
    };
    await p.press('Home');
    await status(['||', 'input 1 '], 'Home');
    await p.press('BracketRight');
    await status(['||', 'input 8 ', 'level 1'], ']');
    await p.press('Comma');
    await status(['||', 'input 7 '], ',');
    await p.press('Period');
    await p.press('Period');
    await status(['||', 'input 9 ', 'level 1'], '. .');
    const bytes = await p.page.evaluate(() => douding.watchBytes);
    // One byte a request is asked again (never an empty range); a watcher
    // fetching the whole file each time would take it many times over.
    check(bytes <= fixture.length + 1000, `only what was added is fetched: ${bytes} bytes of ${fixture.length}`);
    check(p.errors.length === 0, 'no errors on the page: ' + p.errors.join('; '));
  } finally {
    server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
