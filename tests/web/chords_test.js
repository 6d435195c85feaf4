// The Ctrl chords in the page: each gun chord fires in level 7 (a shot
// before the boss wakes blows up), Ctrl+Z leaves the level and Ctrl+E opens
// the settings console; the page keeps each from the browser, and its
// full-screen mode asks for the whole keyboard. The arrow stand-ins are
// arrow_chords_test.js.
'use strict';
const { run, check } = require('./pagelib.js');
const { MAIN_MENU, enterLevel7, misfires, checkKept } = require('./chordlib.js');

run('chords', async p => {
  await enterLevel7(p);
  await misfires(p, [['Ctrl+W', 'KeyW'], ['Ctrl+A', 'KeyA'], ['Ctrl+S', 'KeyS'], ['Ctrl+D', 'KeyD']]);
  // Ctrl+E and Ctrl+Z too: the settings console and leaving the level.
  await p.chord('KeyZ');
  await p.waitFor(MAIN_MENU, 'the main menu after Ctrl+Z');
  await p.chord('KeyE');
  await p.waitFor('控制台(第1页)', 'the settings console');
  await checkKept(p, ['KeyW', 'KeyA', 'KeyS', 'KeyD', 'KeyZ', 'KeyE']);

  // The full-screen mode asks the browser for the keyboard (Ctrl+W included).
  await p.page.evaluate(() => {
    window.locked = 'not asked';
    const lock = navigator.keyboard.lock.bind(navigator.keyboard);
    navigator.keyboard.lock = keys => lock(keys).then(() => { window.locked = 'locked'; },
                                                      e => { window.locked = e.message; throw e; });
  });
  await p.page.click('#fullscreen');
  await p.page.waitForFunction(() => window.locked !== 'not asked', { timeout: 5000 });
  check(await p.page.evaluate(() => !!document.fullscreenElement), 'the page is full screen');
  check((await p.page.evaluate(() => window.locked)) === 'locked', 'the keyboard is locked');
  check(await p.page.evaluate(() => document.activeElement === douding.term.textarea), 'the terminal keeps the keyboard');
});
