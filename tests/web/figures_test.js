// The page's figures: the size of what a player downloads (raw and
// compressed) and the time from navigation to the start menu on 127.0.0.1.
// They are measured and reported, never judged: goals live in the report.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { run, check, SOURCE } = require('./pagelib.js');

run('figures', async p => {
  const site = process.argv[2] || path.join(SOURCE, 'build', 'web');
  const sizes = {};
  for (const f of fs.readdirSync(site).sort()) {
    const bytes = fs.readFileSync(path.join(site, f));
    sizes[f] = { raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length,
      brotli: zlib.brotliCompressSync(bytes).length };
  }
  const total = k => Object.values(sizes).reduce((n, s) => n + s[k], 0);
  const game = k => sizes['douding.wasm'][k] + sizes['douding.js'][k];
  check(sizes['douding.wasm'] && sizes['douding.js'], 'the game is in the page');

  const starts = [];
  for (let i = 0; i < 3; i++) {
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
    starts.push(Math.round(ms));
  }
  const figures = {
    game_bytes: { raw: game('raw'), gzip: game('gzip'), brotli: game('brotli') },
    page_bytes: { raw: total('raw'), gzip: total('gzip'), brotli: total('brotli') },
    files: sizes,
    start_menu_ms: { first: starts[0], again: starts.slice(1) }
  };
  console.log('figures ' + JSON.stringify(figures));
  fs.mkdirSync(path.join(SOURCE, 'build', 'web-artifacts'), { recursive: true });
  fs.writeFileSync(path.join(SOURCE, 'build', 'web-artifacts', 'page-figures.json'), JSON.stringify(figures, null, 2));
});
