// The gap between level 8's frames after a real touch (CDP touch events on
// the pad's W, as a finger gives them) against the gaps before it, in
// headless chromium on a phone on its side:
//   node bench/page_touch_gap.js [SITE]
'use strict';
const path = require('path');
const { Page, sleep } = require('../tests/web/pagelib.js');
const { toFirstFrame } = require('../tests/web/flightlib.js');

(async () => {
  const site = process.argv[2] || path.join(__dirname, '..', 'build', 'web');
  const p = await Page.open(site);
  await p.page.setViewport({ width: 844, height: 390, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
  const cdp = await p.page.createCDPSession();
  await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await p.load();
  await toFirstFrame(p);
  await p.page.evaluate(() => {
    window.frameAt = [];
    const w = douding.write;
    douding.write = t => { w(t); if (t.includes('累计里程')) window.frameAt.push(performance.now()); };
  });
  const box = await (await p.page.$('#pad .pad-key[data-code="KeyW"]:not([data-ctrl])')).boundingBox();
  const touches = [];
  for (let i = 0; i < 12; i++) {
    await sleep(400);
    touches.push(await p.page.evaluate(() => performance.now()));
    await p.page.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
    await sleep(60);
    await p.page.touchscreen.touchEnd();
  }
  await sleep(300);
  const at = await p.page.evaluate(() => window.frameAt);
  const after = [], other = [];
  for (let i = 1; i < at.length; i++) {
    const gap = at[i] - at[i - 1];
    if (touches.some(t => t >= at[i - 1] && t < at[i])) after.push(gap); else other.push(gap);
  }
  const med = xs => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  console.log(JSON.stringify({ frames: at.length, touch_gap_ms: after.map(x => Math.round(x)), median_touch_gap_ms: med(after),
    median_other_gap_ms: med(other) }));
  await p.close();
})().catch(e => { console.error(e); process.exit(1); });
