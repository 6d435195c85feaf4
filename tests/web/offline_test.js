// The page installed and offline: after a first visit the service worker
// keeps this build; a reload with the server gone starts the game. A new
// build served is fetched in the background and used from the next start
// on, whole; a build caught half-copied (a file not of its hashes) is never
// taken, and the page stays on the build it has.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');
const { serve } = require('../../web/serve.js');
const { run, check, sleep, SOURCE } = require('./pagelib.js');
const { START } = require('./texts.js');

const built = path.resolve(process.argv[2] || path.join(SOURCE, 'build', 'web'));
// A copy the test may change, as a new build would.
const site = fs.mkdtempSync(path.join(os.tmpdir(), 'douding-site-'));
if (fs.existsSync(path.join(built, 'index.html'))) fs.cpSync(built, site, { recursive: true, dereference: true });
process.argv[2] = site;

function rebuild(marker) {
  fs.appendFileSync(path.join(site, 'page.js'), `\n// ${marker}\n`);
  execFileSync(process.execPath, [path.join(SOURCE, 'web', 'build_site.js'), site]);
}
async function cached(p) {
  return p.page.evaluate(async () => {
    const names = (await caches.keys()).filter(n => n.startsWith('douding '));
    const counts = [];
    for (const n of names) counts.push((await (await caches.open(n)).keys()).length);
    return { names, counts };
  });
}
async function servedPageJs(p) { return p.page.evaluate(() => fetch('page.js').then(r => r.text())); }
async function until(p, fn, what, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    if (await p.page.evaluate(fn).catch(() => false)) return;
    if (Date.now() > end) throw new Error('timed out waiting for ' + what);
    await sleep(100);
  }
}

run('offline', async p => {
  const port = p.server.address().port;
  const files = Object.keys(JSON.parse(/const FILES = ([^;]*);/.exec(fs.readFileSync(path.join(site, 'sw.js'), 'utf8'))[1]));
  await p.load();
  await p.waitFor(START, 'the start menu on the first visit');
  await until(p, () => navigator.serviceWorker.getRegistration().then(r => !!(r && r.active)), 'the worker');
  let c = await cached(p);
  check(c.names.length === 1 && c.counts[0] === files.length, 'one cache with every file: ' + JSON.stringify(c));

  // The server gone: a reload starts the game from the worker's copy.
  p.server.closeAllConnections();
  await new Promise(r => p.server.close(r));
  await p.load();
  await p.waitFor(START, 'the start menu offline');
  check(await p.page.evaluate(() => !!navigator.serviceWorker.controller), 'the page came from the worker');
  await p.login('nobody', 'x').catch(() => {});
  await p.waitFor(s => s.includes('登录失败') || s.includes('不存在'), 'the game answers offline');

  // A new build: fetched while this one plays, taken at the next start.
  p.server = await serve(site, port);
  rebuild('build two');
  await p.load();
  await p.waitFor(START, 'the start menu on the old build');
  await p.page.evaluate(() => navigator.serviceWorker.getRegistration().then(r => r.update()).catch(() => {}));
  await until(p, () => navigator.serviceWorker.getRegistration().then(r => !!r.waiting), 'the new build fetched');
  check(!(await servedPageJs(p)).includes('build two'), 'the running page keeps its build');
  // Taken at a start (the next one, unless the old worker is slow to let
  // go on a busy machine: then the page starts on the old build whole and
  // switches at a later start), never while a game runs.
  let starts = 0;
  for (;;) {
    await p.load();
    await p.waitFor(START, 'the start menu on the new build');
    await sleep(500);
    await p.waitFor(START, 'the start menu after the switch');
    starts++;
    const js = await servedPageJs(p);
    if (js.includes('build two')) break;
    check(starts < 5, 'the new build is taken within five starts');
    await p.page.evaluate(() => { window.sameStart = true; });
    await sleep(2000);
    check(await p.page.evaluate(() => window.sameStart === true), 'a running game is never reloaded for the new build');
  }
  await until(p, () => caches.keys().then(k => k.filter(n => n.startsWith('douding ')).length === 1), 'the old build\'s cache gone');
  c = await cached(p);
  check(c.names.length === 1 && c.counts[0] === files.length, 'the old build\'s cache is gone: ' + JSON.stringify(c));

  // Half copied: page.js is not the file the worker was built with.
  rebuild('build three');
  fs.appendFileSync(path.join(site, 'page.js'), '// a file of yet another build\n');
  await p.load();
  await p.waitFor(START, 'the start menu');
  await p.page.evaluate(() => navigator.serviceWorker.getRegistration().then(r => r.update()).catch(() => {}));
  await sleep(1500);
  check(await p.page.evaluate(() => navigator.serviceWorker.getRegistration().then(r => !r.waiting)),
    'a build that does not match its hashes is not taken');
  await p.load();
  await p.waitFor(START, 'the start menu');
  const js = await servedPageJs(p);
  check(js.includes('build two') && !js.includes('build three'), 'the page stays whole on the build it has');
  fs.rmSync(site, { recursive: true, force: true });
});
