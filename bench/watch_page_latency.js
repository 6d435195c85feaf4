// Watcher latency in the page: index.html?watch= on a recording this script
// appends to block by block (tests/fixtures/recordings/tmux_level1_shop.ddrec,
// as the player's game writes it); for each block holding an input of the
// player's after which the page's screen changes, the time from the write
// to the changed screen. Prints median, 95th percentile, and the bytes and
// requests the page made.
//   node bench/watch_page_latency.js [SITE]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { Page, sleep, SOURCE } = require('../tests/web/pagelib.js');
const { serve } = require('../web/serve.js');

const FIELDS = { 1: 'ut', 2: 'u', 3: 'u', 4: 'u', 5: 'ut', 6: 'uu', 7: 'u', 8: 'u', 9: 'u', 10: 'u', 11: 'u', 12: 'ut',
  13: 'uu', 14: 'u', 15: 'uu', 16: 'c', 17: 'ut', 18: 'uuut', 19: 't', 20: 'u', 21: 't', 22: 'uu' };

function hasInput(b) {
  let p = 0;
  const u = () => { let n = 0, s = 0; for (;;) { const x = b[p++]; n += (x & 0x7f) * 2 ** s; s += 7; if (!(x & 0x80)) return n; } };
  while (p < b.length) {
    const tag = b[p++];
    if (tag === 1 || tag === 5 || tag === 6) return true;
    for (const f of FIELDS[tag]) {
      if (f === 'c') p += 4;
      else if (f === 't') { const n = u(); p += n; } else u();
    }
  }
  return false;
}

function blocks(data) {
  const out = [];
  let p = 8, first = true;
  while (p < data.length) {
    let n = 0, shift = 0, q = p;
    for (;;) { const b = data[q++]; n += (b & 0x7f) * 2 ** shift; shift += 7; if (!(b & 0x80)) break; }
    const end = q + n + 4;
    out.push({ bytes: first ? data.subarray(0, end) : data.subarray(p, end), input: !first && hasInput(data.subarray(q, q + n)) });
    first = false;
    p = end;
  }
  return out;
}

(async () => {
  const site = process.argv[2] || path.join(SOURCE, 'build', 'web');
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'douding-page-latency-'));
  const file = path.join(dir, 'live.ddrec');
  const parts = blocks(fs.readFileSync(path.join(SOURCE, 'tests', 'fixtures', 'recordings', 'tmux_level1_shop.ddrec')));
  fs.writeFileSync(file, parts[0].bytes);
  const p = await Page.open(site);
  const server = await serve(site, 0, { recordings: dir });
  const figures = [];
  try {
    await p.page.goto(`http://127.0.0.1:${server.address().port}/?watch=recordings/live.ddrec`, { waitUntil: 'load' });
    await sleep(2000);
    for (const part of parts.slice(1)) {
      let before = await p.screen(), still = Date.now();
      while (Date.now() - still < 400) {
        const now = await p.screen();
        if (now !== before) { before = now; still = Date.now(); }
        await sleep(10);
      }
      const t0 = Date.now();
      fs.appendFileSync(file, part.bytes);
      while (part.input && Date.now() - t0 < 5000) {
        if ((await p.screen()) !== before) { figures.push(Date.now() - t0); break; }
        await sleep(2);
      }
    }
    const stats = await p.page.evaluate(() => [douding.watchBytes, douding.watchRequests]);
    figures.sort((a, b) => a - b);
    const at = q => figures[Math.min(figures.length - 1, Math.round(q * (figures.length - 1)))];
    console.log(`page write -> frame: median ${at(0.5)} ms, p95 ${at(0.95)} ms, max ${figures[figures.length - 1]} ms ` +
                `over ${figures.length} player inputs; ${stats[0]} bytes in ${stats[1]} requests`);
  } finally {
    server.close();
    await p.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
  process.exit(0);
})();
