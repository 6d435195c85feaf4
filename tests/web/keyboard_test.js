// The page by keyboard alone: Esc then Tab (or F6) leaves the terminal for
// the page's controls, the Tab after Esc never reaches the game, Tab walks
// every control with a visible ring, Enter and Space work them and leave
// the focus there, and Esc or F6 goes back to the terminal, where keys
// reach the game again.
'use strict';
const { run, check, sleep } = require('./pagelib.js');
const { START } = require('./texts.js');

// Every control a player needs, by the text or id it is known by.
const CONTROLS = ['fullscreen', 'pad-toggle', 'palette', 'reader', 'label:upload', 'recording-download', 'label:recording-open'];

async function focused(page) {
  return page.evaluate(() => {
    const a = document.activeElement;
    if (!a || a === document.body) return { id: 'body' };
    const term = a === douding.term.textarea;
    const style = getComputedStyle(a);
    return {
      id: term ? 'terminal' : a.tagName === 'LABEL' ? 'label:' + a.htmlFor : a.id,
      ring: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2,
    };
  });
}

run('keyboard', async p => {
  await p.load();
  await p.waitFor(START, 'the start menu');
  check((await focused(p.page)).id === 'terminal', 'the terminal has the keyboard at the start');

  // The ways out, each from the terminal.
  for (const way of [['Escape', 'Tab'], ['F6']]) {
    await p.page.evaluate(() => douding.term.focus());
    const before = await p.page.evaluate(() => douding.events.length);
    for (const k of way) await p.press(k);
    const f = await focused(p.page);
    check(f.id !== 'terminal' && f.id !== 'body', `${way.join(' then ')} leaves the terminal: ${f.id}`);
    check(f.ring, `${way.join(' then ')}: the control shows a focus ring`);
    // The game saw the Esc (a key like any other) but not the Tab.
    await sleep(100);
    const tabs = await p.page.evaluate(() => douding.events.filter(e => e.code === 'Tab' || e.code === 'F6').length);
    check(tabs === 0 && before >= 0, 'the key that leaves never reaches the game');
  }

  // Tab walks every control, each with a ring.
  const seen = new Set();
  for (let i = 0; i < 30; i++) {
    const f = await focused(p.page);
    seen.add(f.id);
    if (CONTROLS.includes(f.id)) check(f.ring, `${f.id} shows a focus ring`);
    await p.press('Tab');
  }
  for (const c of CONTROLS) check(seen.has(c), `Tab reaches ${c}: ${[...seen].join(' ')}`);

  // Enter works a button and leaves the focus on it.
  await p.page.focus('#pad-toggle');
  const padBefore = await p.page.evaluate(() => document.body.classList.contains('with-pad'));
  await p.press('Enter');
  await sleep(100);
  check(await p.page.evaluate(b => document.body.classList.contains('with-pad') !== b, padBefore), 'Enter works the pad button');
  check((await focused(p.page)).id === 'pad-toggle', 'the focus stays on the button pressed from the keyboard');
  await p.press('Space');
  await sleep(100);
  check(await p.page.evaluate(b => document.body.classList.contains('with-pad') === b, padBefore), 'Space works it too');

  // The palette from the keyboard.
  await p.page.focus('#palette');
  const palette = await p.page.evaluate(() => document.getElementById('palette').value);
  await p.press('ArrowDown');
  check(await p.page.evaluate(v => document.getElementById('palette').value !== v, palette), 'the arrows choose a palette');

  // Back into the terminal, with each way; keys reach the game again.
  for (const key of ['Escape', 'F6']) {
    await p.page.focus('#fullscreen');
    await p.press(key);
    check((await focused(p.page)).id === 'terminal', `${key} goes back to the terminal`);
  }
  await p.typeLine('2');
  await p.waitFor(s => !s.includes('1.登录账号'), 'the game takes keys again');
});
