// Game text never drives the page's terminal: a notice page holding an
// operating-system command (a window title), a bell and a clear shows each
// control character as U+FFFD, and the terminal's title and screen stay as
// they were.
'use strict';
const { run, check } = require('./pagelib.js');
const { MAIN_MENU } = require('./texts.js');

const HEAD = 'HEAD-of-notice-17';  // a notice's head is 17 bytes
const BODY = 'ab\x1b]0;pwned\x07c\x1b[2Jd';
const SHOWN = 'ab\uFFFD]0;pwned\uFFFDc\uFFFD[2Jd';

run('control_text', async p => {
  await p.load();
  await p.waitFor('1.登录账号', 'the start menu');
  await p.account('tester', 'secret', 'Q0000');
  await p.writeFile('strings/notice1.bqz', HEAD + BODY + '\n');
  await p.page.evaluate(() => {
    window.titles = [];
    douding.term.onTitleChange(t => window.titles.push(t));
  });
  const title = await p.page.title();
  await p.login('tester', 'secret');
  await p.waitFor(MAIN_MENU, 'the main menu');
  await p.chord('KeyZ');
  const screen = await p.waitFor('上一页', 'the notice page');
  const lines = screen.split('\n');
  const body = lines.findIndex(l => l.includes('pwned'));
  check(body >= 0 && lines[body].trim() === SHOWN, `the notice's text, controls as U+FFFD:\n${screen}`);
  check(lines.slice(0, body).some(l => l.includes(HEAD)), `the head above it, not cleared away:\n${screen}`);
  const titles = await p.page.evaluate(() => window.titles);
  check(titles.length === 0, `the terminal's title was set: ${JSON.stringify(titles)}`);
  check(await p.page.title() === title, `the page's title changed to ${await p.page.title()}`);
});
