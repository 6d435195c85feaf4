#!/usr/bin/env node
// Draws the program's icons (the Windows exe, the desktop entry) from the
// title glyphs as the page's icons are (web/make_icons.js): 豆 丁 over 闯 关
// in the title's colours; at 32 pixels and below 豆 alone, which stays
// legible there. With headless chromium:
//   node packaging/make_icons.js     (writes packaging/icons/douding-SIZE.png)
// Then `python3 packaging/ico.py` puts them into packaging/icons/douding.ico.
// The icons are kept in the sources; run these again only to change them.
'use strict';
const path = require('path');
const puppeteer = require(path.join(__dirname, '..', 'web', 'node_modules', 'puppeteer-core'));
const palettes = require(path.join(__dirname, '..', 'web', 'palettes.js'));

const t = palettes.readable.theme;
const FOUR = [['豆', t.red], ['丁', t.yellow], ['闯', t.green], ['关', t.blue]];

(async () => {
  const browser = await puppeteer.launch({ executablePath: process.env.DOUDING_CHROMIUM || '/usr/bin/chromium',
    headless: true, args: ['--no-sandbox', '--disable-gpu'] });
  const page = await browser.newPage();
  for (const size of [16, 24, 32, 48, 64, 128, 256]) {
    await page.setViewport({ width: size, height: size });
    const glyphs = size <= 32 ? [FOUR[0]] : FOUR;
    const cell = glyphs.length === 1 ? size : size * 0.45;
    const cells = glyphs.map(([g, c]) => `<span style="color:${c}">${g}</span>`).join('');
    await page.setContent(`<html><body style="margin:0;width:${size}px;height:${size}px;background:#0c0c0c;
      display:grid;place-content:center;grid-template-columns:repeat(${glyphs.length === 1 ? 1 : 2},${cell}px);
      grid-auto-rows:${cell}px;font:700 ${cell * 0.92}px 'Noto Sans CJK SC';line-height:${cell}px;
      text-align:center">${cells}</body></html>`);
    await page.evaluate(() => document.fonts.ready);
    await page.screenshot({ path: path.join(__dirname, 'icons', `douding-${size}.png`) });
  }
  await browser.close();
})().catch((e) => { console.error(e); process.exit(1); });
