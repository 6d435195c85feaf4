// Level 8 on easy flown to the exit in the page with the keyboard (see
// flightlib.js), the ending story skipped with Ctrl+Z; also the frame time
// in the page. The session's recording so far, taken from the page's storage
// as a download gives it, replays natively with --check identical up to
// where it stops (the game goes on); it is kept in build/web-artifacts.
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { run, check, SOURCE } = require('./pagelib.js');
const { plan, stats, toFirstFrame, steer } = require('./flightlib.js');

const CLEARED = '第二章节:管道追踪(已通关)';
const WON = '恭喜通关v1.1.1的全部内容!';
const PAID = '恭喜获得:[金币]x15';
const LOST = '过关失败';
// The first letters of the ending story, typed 30 ms a byte.
const ENDING = '你终于';
const ENDING_LATER = '你放下喷气背包';

run('level8', async p => {
  await p.load();
  await toFirstFrame(p);
  await steer(p, plan(), 'key');
  // The first frame's key wait: a key other than W, as the walkthrough.
  await p.page.keyboard.press('KeyX');
  // Skip the ending story while it types its first line: a short Ctrl+Z,
  // let go before the next screen polls.
  await p.waitFor(ENDING, 'the ending story', 10000);
  await p.chord('KeyZ', 60);
  await p.waitFor(CLEARED, 'the main menu with chapter 2 cleared', 20000);
  const written = await p.page.evaluate(() => window.written);
  check(written.includes('累计里程:235'), 'the flight reached mileage 235');
  check(!written.includes('累计里程:236'), 'the flight ended at the exit');
  check(written.includes(WON) && written.includes(PAID), 'the win and its reward');
  check(!written.includes(ENDING_LATER), 'the ending story was skipped');
  check(!written.includes(LOST), 'no crash into a wall');
  check((await p.readFile('userdata.txt')) === 'Wg00a', 'the save code after level 8');

  const recorded = await p.page.evaluate(() => {
    const dir = douding.home + '/recordings';
    const names = douding.fs.readdir(dir).filter(n => n.endsWith('.ddrec')).sort();
    return names.length === 1 ? Array.from(douding.fs.readFile(dir + '/' + names[0])) : names;
  });
  check(recorded.length > 100 && typeof recorded[0] === 'number', 'one recording of the session: ' + recorded);
  const artifacts = path.join(SOURCE, 'build', 'web-artifacts');
  fs.mkdirSync(artifacts, { recursive: true });
  const file = path.join(artifacts, 'page_level8.ddrec');
  fs.writeFileSync(file, Buffer.from(recorded));
  const native = path.join(SOURCE, 'build', 'default', 'douding');
  if (fs.existsSync(native)) {
    const said = execFileSync(native, ['--replay', file, '--check'], { cwd: artifacts }).toString();
    check(/: identical up to input \d+, where the recording stops\n$/.test(said),
          'the page\'s recording replays natively: ' + said);
  }

  const frames = stats(await p.page.evaluate(() => Array.from(douding.frames)));
  const figures = { level8_frame_ms: frames };
  console.log('figures ' + JSON.stringify(figures));
  fs.mkdirSync(path.join(SOURCE, 'build', 'web-artifacts'), { recursive: true });
  fs.writeFileSync(path.join(SOURCE, 'build', 'web-artifacts', 'level8-figures.json'), JSON.stringify(figures, null, 2));
});
