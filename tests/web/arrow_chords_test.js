// The arrow stand-ins of the gun chords, for browsers that keep Ctrl+W:
// each fires in level 7 as its letter does, and the page keeps each from
// the browser.
'use strict';
const { run } = require('./pagelib.js');
const { enterLevel7, misfires, checkKept } = require('./chordlib.js');

run('arrow_chords', async p => {
  await enterLevel7(p);
  await misfires(p, [['Ctrl+Up for Ctrl+W', 'ArrowUp'], ['Ctrl+Left for Ctrl+A', 'ArrowLeft'],
                     ['Ctrl+Down for Ctrl+S', 'ArrowDown'], ['Ctrl+Right for Ctrl+D', 'ArrowRight']]);
  await checkKept(p, ['ArrowUp', 'ArrowLeft', 'ArrowDown', 'ArrowRight']);
});
