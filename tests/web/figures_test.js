// The page's figures: the size of what a player downloads (raw and
// compressed), the bytes serve.js sends on a first visit and on a repeat
// one, and the time from navigation to the start menu on 127.0.0.1: cold
// (a new profile), warm (the service worker's copy), and offline. They are
// measured and reported, never judged: goals live in the report.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { run, check, sleep, SOURCE } = require('./pagelib.js');

async function startMenu(p) {
  await p.load();
  const ms = await (await p.page.waitForFunction(() => {
    const t = window.douding && window.douding.term;
    if (!t) return false;
    const b = t.buffer.active;
    for (let y = 0; y < t.rows; y++) {
      const line = b.getLine(b.viewportY + y);
      if (line && line.translateToString(true).includes('1.登录账号')) return performance.now();
    }
    return false;
  }, { polling: 'raf', timeout: 10000 })).jsonValue();
  return Math.round(ms);
}

run('figures', async p => {
  const site = process.argv[2] || path.join(SOURCE, 'build', 'web');
  const sizes = {};
  for (const f of fs.readdirSync(site).sort()) {
    if (/\.(br|gz)$/.test(f)) continue;  // the compressed forms serve.js sends
    const bytes = fs.readFileSync(path.join(site, f));
    sizes[f] = { raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length,
      brotli: zlib.brotliCompressSync(bytes).length };
  }
  const total = k => Object.values(sizes).reduce((n, s) => n + s[k], 0);
  const game = k => sizes['douding.wasm'][k] + sizes['douding.js'][k];
  check(sizes['douding.wasm'] && sizes['douding.js'], 'the game is in the page');

  // Bytes on the wire, headers included, as the server wrote them.
  const sockets = new Set();
  p.server.on('connection', s => sockets.add(s));
  const sent = () => [...sockets].reduce((n, s) => n + s.bytesWritten, 0);

  const cold = await startMenu(p);
  // The first visit ends when the worker has the page offline.
  await p.page.waitForFunction(() => navigator.serviceWorker.getRegistration().then(r => !!(r && r.active)),
    { timeout: 15000 });
  await sleep(300);
  const firstVisit = sent();
  const warm = [];
  const repeat = [];
  for (let i = 0; i < 3; i++) {
    const before = sent();
    warm.push(await startMenu(p));
    await sleep(1500);  // the worker's update check, if the browser makes one
    repeat.push(sent() - before);
  }
  p.server.closeAllConnections();
  await new Promise(r => p.server.close(r));
  const offline = [await startMenu(p), await startMenu(p)];

  const figures = {
    game_bytes: { raw: game('raw'), gzip: game('gzip'), brotli: game('brotli') },
    page_bytes: { raw: total('raw'), gzip: total('gzip'), brotli: total('brotli') },
    wire_bytes: { first_visit: firstVisit, repeat_visits: repeat },
    files: sizes,
    start_menu_ms: { cold, warm, offline }
  };
  console.log('figures ' + JSON.stringify({ wire_bytes: figures.wire_bytes, start_menu_ms: figures.start_menu_ms }));
  fs.mkdirSync(path.join(SOURCE, 'build', 'web-artifacts'), { recursive: true });
  fs.writeFileSync(path.join(SOURCE, 'build', 'web-artifacts', 'page-figures.json'), JSON.stringify(figures, null, 2));
});
