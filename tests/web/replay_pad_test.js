// A replay controlled from a phone: its keys are on the pad while it plays
// (a tap on 「结束 Q」 ends it), and text from the phone's own keyboard (no
// key event of its own) reaches its controls too.
'use strict';
const path = require('path');
const { run, check, SOURCE } = require('./pagelib.js');

const FIXTURE = path.join(SOURCE, 'tests', 'fixtures', 'recordings', 'tmux_level1_shop.ddrec');

async function replaying(p) {
  await p.load();
  await p.waitFor('1.登录账号', 'the start menu');
  // The pad, as on a phone (kept over the replay's reload).
  await p.page.evaluate(() => localStorage.setItem('douding-pad', 'on'));
  const input = await p.page.$('#recording-open');
  await input.uploadFile(FIXTURE);
  await p.page.waitForFunction(() => window.douding && douding.replaying && douding.frames && douding.term,
    { timeout: 60000 });
  // The replay has started drawing.
  await p.page.waitForFunction(() => douding.term.buffer.active.getLine(0).translateToString(true).trim() !== '',
    { timeout: 60000, polling: 50 });
  // Paused: it ends now only when told to.
  await p.press('Space');
}

const WAYS = [
  ['a tap on the pad', async p => {
    const labels = await p.page.evaluate(() => Array.from(document.querySelectorAll('#pad-right .pad-key'), b => b.textContent));
    for (const l of ['慢 -', '快 +', '一步 .', '结束 Q']) check(labels.includes(l), `the pad has ${l}: ${labels}`);
    await p.page.evaluate(() => {
      const b = Array.from(document.querySelectorAll('.pad-key')).find(k => k.textContent === '结束 Q');
      b.dispatchEvent(new PointerEvent('pointerdown', { pointerId: 7, bubbles: true }));
      b.dispatchEvent(new PointerEvent('pointerup', { pointerId: 7, bubbles: true }));
    });
  }],
  ['the phone keyboard\'s text', async p => {
    // As an Android keyboard types: a key with no name, then its text.
    await p.page.evaluate(() => {
      const ta = douding.term.textarea;
      ta.dispatchEvent(new KeyboardEvent('keydown', { key: 'Unidentified', code: '', bubbles: true }));
      douding.term.input('q', true);
      ta.dispatchEvent(new KeyboardEvent('keyup', { key: 'Unidentified', code: '', bubbles: true }));
    });
  }],
];

run('replay_pad', async p => {
  for (const [what, quit] of WAYS) {
    await replaying(p);
    check(await p.page.evaluate(() => !document.getElementById('pad').hidden), 'the pad is shown');
    await quit(p);
    await p.page.waitForFunction(() => douding.ended, { timeout: 20000 }).catch(() => {
      throw new Error(`${what} did not end the replay`);
    });
    check(await p.page.evaluate(() => douding.ended.status === 0), `${what}: the replay ended well`);
  }
});
