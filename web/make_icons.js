#!/usr/bin/env node
// Draws the page's icons from the game's own title glyphs, in the colours
// the title screen gives them (豆 丁 over 闯 关), with headless chromium:
//   node web/make_icons.js        (writes web/icons/icon-192.png, icon-512.png)
// The icons are kept in the sources; run this again only to change them.
'use strict';
const path = require('path');
const puppeteer = require('puppeteer-core');
const palettes = require('./palettes.js');

const t = palettes.readable.theme;
// Console colours 4, 6, 2, 1 of the title, in ANSI names.
const GLYPHS = [['豆', t.red], ['丁', t.yellow], ['闯', t.green], ['关', t.blue]];

(async () => {
  const browser = await puppeteer.launch({ executablePath: process.env.DOUDING_CHROMIUM || '/usr/bin/chromium',
    headless: true, args: ['--no-sandbox', '--disable-gpu'] });
  const page = await browser.newPage();
  for (const size of [192, 512]) {
    await page.setViewport({ width: size, height: size });
    const cells = GLYPHS.map(([g, c]) => `<span style="color:${c}">${g}</span>`).join('');
    // Glyphs inside the middle 80%: the safe zone of a maskable icon.
    await page.setContent(`<html><body style="margin:0;width:${size}px;height:${size}px;background:#0c0c0c;
      display:grid;place-content:center;grid-template-columns:repeat(2,${size * 0.36}px);
      grid-auto-rows:${size * 0.36}px;font:700 ${size * 0.33}px 'Noto Sans CJK SC';line-height:${size * 0.36}px;
      text-align:center">${cells}</body></html>`);
    await page.evaluate(() => document.fonts.ready);
    await page.screenshot({ path: path.join(__dirname, 'icons', `icon-${size}.png`) });
  }
  await browser.close();
})();
