// Helpers for the browser tests: the built page served on 127.0.0.1,
// Debian's chromium driven headless by puppeteer-core, and the terminal's
// screen read back from xterm.js's buffer.
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { createRequire } = require('module');

const SOURCE = path.resolve(__dirname, '..', '..');
const webRequire = createRequire(path.join(SOURCE, 'web', 'package.json'));
const { serve } = require(path.join(SOURCE, 'web', 'serve.js'));

const SKIP = 77;  // ctest's skip status

function findChromium() {
  const names = [process.env.DOUDING_CHROMIUM, '/usr/bin/chromium', '/usr/bin/chromium-browser',
    '/usr/bin/google-chrome', '/usr/bin/google-chrome-stable'];
  return names.find(p => p && fs.existsSync(p));
}

// Skips the test (ctest shows it as skipped) when something it needs is not
// on this machine.
function needOrSkip(site) {
  const chromium = findChromium();
  if (!chromium) {
    console.log('SKIP: no chromium on this machine (apt-get install chromium)');
    process.exit(SKIP);
  }
  if (!fs.existsSync(path.join(site, 'index.html'))) {
    console.log(`SKIP: no page in ${site} (cmake --workflow --preset web)`);
    process.exit(SKIP);
  }
  try {
    webRequire.resolve('puppeteer-core');
  } catch (e) {
    console.log('SKIP: puppeteer-core is missing (npm ci in web/)');
    process.exit(SKIP);
  }
  return chromium;
}

class Page {
  static async open(site, options = {}) {
    const chromium = needOrSkip(site);
    const puppeteer = webRequire('puppeteer-core');
    const server = await serve(site, 0);
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'douding-chromium-'));
    const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
    const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args,
      defaultViewport: { width: 1360, height: 800 } });
    const p = new Page(browser, server, profile);
    p.errors = [];
    p.downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'douding-downloads-'));
    p.url = `http://127.0.0.1:${server.address().port}/`;
    await p.newTab();
    return p;
  }

  // A fresh tab on the same browser profile (and so the same storage).
  async newTab() {
    this.page = await this.browser.newPage();
    this.page.on('pageerror', e => this.errors.push(String(e)));
    this.page.on('console', m => { if (m.type() === 'error') this.errors.push(m.text()); });
    const cdp = await this.page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: this.downloads });
  }

  // Closes the tab at once, as a player closing it would, and opens another.
  async closeTab() {
    const old = this.page;
    await this.newTab();
    await old.close();
  }

  constructor(browser, server, profile) {
    this.browser = browser;
    this.server = server;
    this.profile = profile;
  }

  async load() {
    const t0 = Date.now();
    await this.page.goto(this.url, { waitUntil: 'load' });
    return t0;
  }

  async close() {
    await this.browser.close().catch(() => {});
    this.server.close();
    fs.rmSync(this.profile, { recursive: true, force: true });
    fs.rmSync(this.downloads, { recursive: true, force: true });
  }

  // The visible screen as lines of text (wide characters once).
  async screen() {
    // A page that reloads itself (a new build taken at its start) has no
    // screen for a moment.
    return this.page.evaluate(() => {
      const t = window.douding && window.douding.term;
      if (!t) return '';
      const b = t.buffer.active;
      const out = [];
      for (let y = 0; y < t.rows; y++) {
        const line = b.getLine(b.viewportY + y);
        out.push(line ? line.translateToString(true) : '');
      }
      return out.join('\n');
    }).catch(e => {
      if (/context was destroyed|navigation/i.test(String(e))) return '';
      throw e;
    });
  }

  // Waits until `test(screen)` holds; fails with the screen shown.
  async waitFor(test, what, timeout = 10000) {
    const until = Date.now() + timeout;
    let s = '';
    for (;;) {
      s = await this.screen();
      if (typeof test === 'string' ? s.includes(test) : test(s)) return s;
      if (Date.now() > until) throw new Error(`timed out waiting for ${what}; the screen:\n${s}`);
      await sleep(30);
    }
  }

  async press(key) { await this.page.keyboard.press(key); }

  // Ctrl with a key, held as long as a person holds one (the game polls).
  async chord(key, holdMs = 250) {
    await this.page.keyboard.down('Control');
    await this.page.keyboard.down(key);
    await sleep(holdMs);
    await this.page.keyboard.up(key);
    await this.page.keyboard.up('Control');
  }

  // Types a line as a player would, then Enter.
  async typeLine(text) {
    await this.page.keyboard.type(text);
    await this.page.keyboard.press('Enter');
  }

  // The page's storage folder, as the game sees it.
  async writeFile(rel, text) {
    await this.page.evaluate((rel, text) => {
      const fs = douding.fs;
      const parts = rel.split('/');
      let p = douding.home;
      for (const d of parts.slice(0, -1)) {
        p += '/' + d;
        try { fs.mkdir(p); } catch (e) { }
      }
      fs.writeFile(douding.home + '/' + rel, text);
      return douding.persist();
    }, rel, text);
  }

  // An account made beforehand, as the walkthroughs make them: a plain-text
  // password and a save code.
  async account(name, password, code) {
    await this.writeFile(`user/${name}/password/password.bqz`, password);
    await this.writeFile(`user/${name}/userdata/info.bqz`, code);
  }

  // Logs in with the update check declined; the main menu then waits.
  async login(name, password) {
    await this.waitFor('1.登录账号', 'the start menu');
    await this.typeLine('1');
    await this.typeLine(name);
    await this.typeLine(password);
    await this.typeLine('0');
    await this.waitFor('玩家数据读取成功!按任意键开始游戏', 'the data read line');
    await this.press('KeyX');
  }

  // Stories off through the settings console's page 2, for tests of
  // something else: from the main menu back to it.
  async hideStories(mainMenu) {
    await this.chord('KeyE');
    await this.waitFor('控制台(第1页)', 'the settings console');
    await this.press('KeyD');
    await this.waitFor('控制台(第2页)', 'the settings console\'s page 2');
    await this.press('Digit1');
    await this.waitFor('目前状态:不显示剧情', 'the stories hidden');
    await this.press('KeyB');
    await this.waitFor(mainMenu, 'the main menu after the settings console');
  }

  async readFile(rel) {
    return this.page.evaluate(rel => {
      try { return douding.fs.readFile(douding.home + '/' + rel, { encoding: 'utf8' }); } catch (e) { return null; }
    }, rel);
  }
}

function sleep(ms) { return new Promise(r => setTimeout(r, ms)); }

function check(cond, what) {
  if (!cond) throw new Error(what);
}

// Runs `body` with an open page; reports and sets the exit status.
async function run(name, body) {
  const site = process.argv[2] || path.join(SOURCE, 'build', 'web');
  const shot = path.join(SOURCE, 'build', 'web-artifacts', `${name}-failure.png`);
  fs.rmSync(shot, { force: true });
  let p;
  try {
    p = await Page.open(site);
    await body(p);
    if (p.errors.length) throw new Error('errors on the page:\n' + p.errors.join('\n'));
    console.log(`ok ${name}`);
    await p.close();
    process.exit(0);
  } catch (e) {
    console.log(`FAIL ${name}: ${e.stack || e}`);
    if (p) {
      try {
        fs.mkdirSync(path.dirname(shot), { recursive: true });
        await p.page.screenshot({ path: shot });
        console.log(`screenshot: ${shot}`);
      } catch (e2) { }
      await p.close();
    }
    process.exit(1);
  }
}

module.exports = { Page, run, sleep, check, SOURCE };
