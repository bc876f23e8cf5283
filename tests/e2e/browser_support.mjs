// What the browser tests share: the site served over HTTP on a port of its own, headless Chromium
// (Debian's /usr/bin/chromium) driven by playwright-core from web/node_modules, and pages of the
// three engines behind one small interface (openEngine) for the sessions typed in each of them:
//   chromium  Debian's Chromium, through playwright-core
//   firefox   Debian's Firefox ESR, headless, through puppeteer-core over WebDriver BiDi
//   webkit    WebKitGTK's MiniBrowser, through WebKitWebDriver (webkit2gtk-driver) and
//             selenium-webdriver; it has no headless mode: run it under xvfb-run
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import { createRequire } from 'node:module';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../../web/package.json'));
const { chromium } = require('playwright-core');

// Serves the files of `site` (index.html for /); resolves to the listening server. As a static
// host does, a file of a type it does not know goes out as bytes to download.
export function serve(site) {
  const types = {
    '.html': 'text/html',
    '.js': 'text/javascript',
    '.css': 'text/css',
    '.wasm': 'application/wasm',
    '.txt': 'text/plain; charset=utf-8',
  };
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(site, name === '/' ? 'index.html' : name);
    if (!file.startsWith(site) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, {
      'Content-Type': types[path.extname(file)] || 'application/octet-stream',
    });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The phone the tests and the page's benchmark emulate, in CSS pixels (held upright).
export const phoneViewport = Object.freeze({ width: 412, height: 915 });

// A wait of `milliseconds`, for what has no state to wait on (a file on the disk, a server that
// starts).
const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

export function launchChromium() {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
}

// Options --NAME VALUE of the command line over `defaults`; paths made absolute, but for the
// options named in `words`.
export function parseArguments(defaults, words = []) {
  const options = { ...defaults };
  const argv = process.argv.slice(2);
  for (let i = 0; i < argv.length; i += 2) {
    const name = argv[i].replace(/^--/, '');
    if (!(name in options) || i + 1 >= argv.length) throw new Error(`unknown option ${argv[i]}`);
    options[name] = words.includes(name) ? argv[i + 1] : path.resolve(argv[i + 1]);
  }
  return options;
}

// The page's state as its elements carry it (web/src/session_view.js, web/src/panel.js). These
// functions run in the page.
export const sessionEnded = () => document.getElementById('session').dataset.state === 'ended';
export const exitStatus = () => {
  const status = document.getElementById('session').dataset.exitStatus;
  return status === undefined ? null : Number(status);
};
const panelReady = () => document.getElementById('explorer').dataset.ready === 'true';
const rendersPast = (n) => Number(document.getElementById('explorer').dataset.renders || 0) > n;

// Waits until `fn(arg)`, run in the page, is true; `page` is playwright's, or one of openEngine's.
export function waitInPage(page, fn, arg) {
  if (page.waitUntil) return page.waitUntil(fn, arg);
  return page.waitForFunction(fn, arg, { timeout: 20000 });
}

// Waits until the page's session waits for `what`: 'line' or 'key'.
export function waitingFor(page, what) {
  return waitInPage(page, (w) => document.getElementById('session').dataset.waitingFor === w, what);
}

export const waitForSessionEnd = (page) => waitInPage(page, sessionEnded);
export const waitForPanel = (page) => waitInPage(page, panelReady);

// How many times the explorer panel has been drawn (or has shown a message), and a wait for the
// next time after `before`.
export const panelRenders = (page) =>
  page.evaluate(() => Number(document.getElementById('explorer').dataset.renders || 0));
export const waitForRender = (page, before) => waitInPage(page, rendersPast, before);

// Resolves after the page's next two frames: what a resize or a key set off in the page (its
// handlers, and the layout and drawing they change) is done by then.
export const afterFrames = (page) =>
  page.evaluate(() => new Promise((resolve) => {
    requestAnimationFrame(() => requestAnimationFrame(() => resolve(true)));
  }));

// Explores `input` in `format` through the panel's own entry, as a user does (a page of
// playwright's).
export async function enter(page, format, input) {
  await waitForPanel(page);
  // (Another format chosen stores the value shown in it: a drawing of its own, before the entry's.)
  await page.selectOption('#explore-format', format);
  await page.fill('#explore-input', input);
  const before = await panelRenders(page);
  await page.click('.explore-entry button[type=submit]');
  await waitForRender(page, before);
}

// Opens the panel's section "In every format" and resolves once its cards are shown.
export async function openEveryFormat(page) {
  await page.click('.every-format > summary');
  await page.waitForFunction(() =>
    document.querySelector('.every-format').dataset.everyState === 'shown');
}

// Follows the address `hash` (a value of a format of at most 8 bits) in the panel and opens the
// table of its format's codes.
export async function openCodeTable(page, hash) {
  const before = await panelRenders(page);
  await page.evaluate((wanted) => {
    window.location.hash = wanted;
  }, hash);
  await waitForRender(page, before);
  await page.click('.codes-line button');
  await page.waitForSelector('dialog.code-table[open]');
}

// Types each answer into the terminal (which has the focus) once the tool waits for its line.
export async function typeAnswers(page, answers) {
  for (const answer of answers) {
    await waitingFor(page, 'line');
    await page.keyboard.type(answer);
    await page.keyboard.press('Enter');
  }
}

// The terminal's lines, as the page's one global (window.reprTerminal, web/src/main.js) holds
// them, scrollback included; rows that continue a wrapped line joined to it when `joinWrapped`.
// The terminal parses what it is given asynchronously: an empty write's callback comes after all
// earlier writes are on the screen.
export async function shownText(page, joinWrapped = true) {
  await page.evaluate(() => new Promise((resolve) => window.reprTerminal.write('', resolve)));
  return page.evaluate((join) => {
    const buffer = window.reprTerminal.buffer.active;
    const lines = [];
    for (let row = 0; row < buffer.length; ++row) {
      const line = buffer.getLine(row);
      const text = line.translateToString(false);
      if (join && line.isWrapped && lines.length > 0) lines[lines.length - 1] += text;
      else lines.push(text);
    }
    return lines.join('\n');
  }, joinWrapped);
}

// A numeral's significant digits (no zeros at either end) and the power of ten of its first.
function significant(numeral) {
  const [whole, fraction = ''] = numeral.replace(/^[-+]/, '').split('.');
  const all = whole + fraction;
  const digits = all.replace(/^0+/, '');
  return {
    negative: numeral.startsWith('-'),
    digits: digits.replace(/0+$/, ''),
    power: whole.length - 1 - (all.length - digits.length),
  };
}

// Words of English that a page in Romanian must not show (outside the dialogue, which is the
// tool's own), and letters and words of Romanian that a page in English must not show.
export const englishWords = new RegExp(`(?<!\\p{L})(${[
  'the', 'and', 'of', 'is', 'value', 'values', 'bits', 'rounds?', 'rounding', 'neighbou?rs?',
  'typed', 'exactly', 'quiet', 'signal+ing', 'infinity', 'below', 'above', 'chosen', 'lower',
  'upper', 'yes', 'no', 'nothing', 'stored', 'midpoint', 'sign', 'field', 'significand',
  'trailing', 'biased', 'shortest', 'next', 'error', 'limits?', 'largest', 'smallest',
  'payload', 'copy', 'show', 'fold', 'digits?', 'characters?', 'position', 'not', 'it', 'from',
  'overflow', 'underflow', 'kind',
].join('|')})(?!\\p{L})`, 'iu');
export const romanianWords = new RegExp(`[ăâîșțĂÂÎȘȚ]|(?<!\\p{L})(${[
  'și', 'este', 'sunt', 'cu', 'de', 'la', 'din', 'după', 'biții', 'bitul', 'valoarea', 'fracția',
  'partea', 'pașii', 'rotunjirea', 'semnul', 'câmpul', 'câmpurile', 'spre', 'deplasare',
].join('|')})(?!\\p{L})`, 'iu');

// Whether a label ("0.100000000000000005…", "1.40129846…e-45", "3") reads as the exact numeral
// `exact`: its digits are the exact value's first significant digits, at their place, and all of
// them where no "…" says that some were left off.
export function readsAs(label, exact) {
  const [mantissa, exponent] = label.replace('…', '').split('e');
  const shown = significant(mantissa);
  shown.power += Number(exponent || 0);
  const value = significant(exact);
  if (shown.negative !== value.negative) return false;
  if (shown.digits === '' || value.digits === '') return shown.digits === value.digits;
  if (shown.power !== value.power) return false;
  if (!label.includes('…')) return shown.digits === value.digits;
  return value.digits.length > shown.digits.length && value.digits.startsWith(shown.digits);
}

export const engines = ['chromium', 'firefox', 'webkit'];

// The keys the tests press, by name: playwright's and puppeteer's names, and WebDriver's codes.
const webDriverKeys = {
  Backspace: '\uE003',
  Tab: '\uE004',
  Enter: '\uE007',
  Shift: '\uE008',
  Control: '\uE009',
  Escape: '\uE00C',
  Delete: '\uE017',
};

// The entries of a downloads directory, less the hidden ones (a browser's profile may be there).
const visibleEntries = (directory) =>
  fs.readdirSync(directory).filter((name) => !name.startsWith('.'));

// Waits until `directory` holds one finished file (no browser's partial file beside it) and
// returns its name and bytes.
async function downloadedFile(directory) {
  const deadline = Date.now() + 20000;
  for (;;) {
    const names = visibleEntries(directory);
    const partial = names.some((name) => /\.(part|download)$/.test(name));
    if (names.length === 1 && !partial) {
      const bytes = fs.readFileSync(path.join(directory, names[0]));
      // A file still being written may show its name before its bytes.
      await pause(200);
      if (fs.readFileSync(path.join(directory, names[0])).equals(bytes)) {
        return { name: names[0], bytes };
      }
    }
    if (Date.now() > deadline) throw new Error(`no download finished: ${names.join(', ')}`);
    await pause(100);
  }
}

function emptyDirectory(directory) {
  for (const name of visibleEntries(directory)) {
    fs.rmSync(path.join(directory, name), { recursive: true, force: true });
  }
}

// A page of Chromium through playwright-core.
class ChromiumPage {
  constructor(page) {
    this.page = page;
  }

  goto(url) {
    return this.page.goto(url);
  }

  evaluate(fn, arg) {
    return this.page.evaluate(fn, arg);
  }

  waitUntil(fn, arg, timeout = 20000) {
    return this.page.waitForFunction(fn, arg, { timeout });
  }

  press(key) {
    return this.page.keyboard.press(key);
  }

  type(text) {
    return this.page.keyboard.type(text);
  }

  click(selector) {
    return this.page.click(selector);
  }

  isVisible(selector) {
    return this.page.isVisible(selector);
  }

  // Clicks the link `selector` and returns the file the browser downloads.
  async download(selector) {
    const [download] = await Promise.all([
      this.page.waitForEvent('download'),
      this.page.click(selector),
    ]);
    return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
  }

  screenshot(file) {
    return this.page.screenshot({ path: file });
  }
}

// A page of Firefox through puppeteer-core; downloads go to `downloads` without a question.
class FirefoxPage {
  constructor(page, downloads) {
    this.page = page;
    this.downloads = downloads;
  }

  goto(url) {
    return this.page.goto(url);
  }

  evaluate(fn, arg) {
    return this.page.evaluate(fn, arg);
  }

  waitUntil(fn, arg, timeout = 20000) {
    return this.page.waitForFunction(fn, { timeout, polling: 50 }, arg);
  }

  async press(key) {
    const [modifier, name] = key.includes('+') ? key.split('+') : [null, key];
    if (modifier) await this.page.keyboard.down(modifier);
    await this.page.keyboard.press(name.length === 1 ? name.toLowerCase() : name);
    if (modifier) await this.page.keyboard.up(modifier);
  }

  type(text) {
    return this.page.keyboard.type(text);
  }

  click(selector) {
    return this.page.click(selector);
  }

  isVisible(selector) {
    return this.page.$eval(selector, (e) => e.getClientRects().length > 0 && !e.hidden);
  }

  async download(selector) {
    emptyDirectory(this.downloads);
    await this.page.click(selector);
    return downloadedFile(this.downloads);
  }

  screenshot(file) {
    return this.page.screenshot({ path: file });
  }
}

// A page of WebKitGTK's MiniBrowser through WebDriver; it saves downloads in its home directory
// (`downloads`), which holds its profile's hidden directories too.
class WebKitPage {
  constructor(driver, webdriver, downloads) {
    this.driver = driver;
    this.webdriver = webdriver;
    this.downloads = downloads;
  }

  goto(url) {
    return this.driver.get(url);
  }

  evaluate(fn, arg) {
    return this.driver.executeScript(`return (${fn}).apply(null, arguments);`, arg);
  }

  // A script run while the page navigates (a clicked link opening) fails in WebKit's driver: the
  // wait then asks again rather than giving up.
  waitUntil(fn, arg, timeout = 20000) {
    const asked = () => this.evaluate(fn, arg).catch(() => false);
    return this.driver.wait(asked, timeout, `waited for ${fn}`, 50);
  }

  async press(key) {
    const [modifier, name] = key.includes('+') ? key.split('+') : [null, key];
    const code = webDriverKeys[name] || name.toLowerCase();
    let actions = this.driver.actions();
    if (modifier) actions = actions.keyDown(webDriverKeys[modifier]);
    actions = actions.keyDown(code).keyUp(code);
    if (modifier) actions = actions.keyUp(webDriverKeys[modifier]);
    await actions.perform();
  }

  type(text) {
    return this.driver.actions().sendKeys(text).perform();
  }

  async click(selector) {
    const { By } = this.webdriver;
    await this.driver.findElement(By.css(selector)).click();
  }

  async isVisible(selector) {
    const { By } = this.webdriver;
    return this.driver.findElement(By.css(selector)).isDisplayed();
  }

  // Now and then MiniBrowser saves nothing at all for a click on a download link (once in
  // thirteen runs of the practice's checks here, the same page saving every time in Chromium and
  // Firefox): when nothing has come, the link is clicked once more, and the test says so.
  async download(selector) {
    emptyDirectory(this.downloads);
    await this.click(selector);
    try {
      return await downloadedFile(this.downloads);
    } catch (error) {
      if (visibleEntries(this.downloads).length > 0) throw error;
    }
    console.log(`note    WebKit saved nothing for ${selector}: clicked again`);
    await this.click(selector);
    return downloadedFile(this.downloads);
  }

  async screenshot(file) {
    fs.writeFileSync(file, Buffer.from(await this.driver.takeScreenshot(), 'base64'));
  }
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// A browser of `engine` with one page of `viewport`: resolves to {page, newPage(), close()}, its
// downloads in a directory of its own that close() removes.
export async function openEngine(engine, viewport) {
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), `repr-${engine}-`));
  const removeDownloads = () => fs.rmSync(downloads, { recursive: true, force: true });
  try {
    return await launchEngine(engine, viewport, downloads, removeDownloads);
  } catch (error) {
    removeDownloads();
    throw error;
  }
}

async function launchEngine(engine, viewport, downloads, removeDownloads) {
  if (engine === 'chromium') {
    const browser = await launchChromium();
    const context = await browser.newContext({ viewport, acceptDownloads: true });
    const newPage = async () => new ChromiumPage(await context.newPage());
    const close = async () => {
      await browser.close();
      removeDownloads();
    };
    return { page: await newPage(), newPage, close };
  }
  if (engine === 'firefox') {
    const puppeteer = require('puppeteer-core');
    const browser = await puppeteer.launch({
      browser: 'firefox',
      executablePath: '/usr/bin/firefox-esr',
      headless: true,
      defaultViewport: viewport,
      extraPrefsFirefox: {
        'browser.download.dir': downloads,
        'browser.download.folderList': 2,
        'browser.download.useDownloadDir': true,
        'browser.download.always_ask_before_handling_new_types': false,
        // (The downloads panel, opened by a download, would keep the focus from the page: Enter
        // on a button of the page then does nothing.)
        'browser.download.alwaysOpenPanel': false,
      },
    });
    const newPage = async () => new FirefoxPage(await browser.newPage(), downloads);
    const close = async () => {
      await browser.close();
      removeDownloads();
    };
    return { page: await newPage(), newPage, close };
  }
  if (engine === 'webkit') {
    const webdriver = require('selenium-webdriver');
    const port = await freePort();
    // MiniBrowser saves what it downloads in its home directory.
    const driverProcess = spawn('WebKitWebDriver', [`--port=${port}`], {
      cwd: downloads,
      env: { ...process.env, HOME: downloads },
      stdio: 'ignore',
    });
    const server = `http://127.0.0.1:${port}`;
    const capabilities = {
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': {
        binary: webKitMiniBrowser(),
        args: ['--automation'],
      },
    };
    let driver;
    try {
      driver = await waitForWebDriver(() =>
        new webdriver.Builder().usingServer(server).withCapabilities(capabilities).build());
      await driver.manage().window().setRect(viewport);
    } catch (error) {
      driverProcess.kill();
      throw error;
    }
    const page = new WebKitPage(driver, webdriver, downloads);
    // MiniBrowser is driven in one window: a new page takes the place of the last.
    const newPage = async () => page;
    const close = async () => {
      await driver.quit();
      driverProcess.kill();
      removeDownloads();
    };
    return { page, newPage, close };
  }
  throw new Error(`unknown engine ${engine}: ${engines.join(', ')}`);
}

function webKitMiniBrowser() {
  const libraries = '/usr/lib/x86_64-linux-gnu';
  for (const version of ['webkit2gtk-4.1', 'webkit2gtk-4.0', 'webkitgtk-6.0']) {
    const binary = path.join(libraries, version, 'MiniBrowser');
    if (fs.existsSync(binary)) return binary;
  }
  throw new Error(`no MiniBrowser under ${libraries} (Debian's libwebkit2gtk-4.1-0)`);
}

// The driver takes a moment to listen: its session is asked for again for a few seconds.
async function waitForWebDriver(connect) {
  const deadline = Date.now() + 10000;
  for (;;) {
    try {
      return await connect();
    } catch (error) {
      if (Date.now() > deadline || !/ECONNREFUSED/.test(String(error))) throw error;
      await pause(200);
    }
  }
}

// Named checks run one after the other, each giving the faults it found (a throw is a fault):
// an "ok" or "FAILED" line for each, and at the end the counts and the exit status.
export class CheckReport {
  passed = 0;
  failed = 0;

  report(name, faults) {
    if (faults.length === 0) {
      ++this.passed;
      console.log(`ok      ${name}`);
    } else {
      ++this.failed;
      console.log(`FAILED  ${name}\n  ${faults.join('\n  ')}`);
    }
  }

  // The check's faults, once reported.
  async run(name, check) {
    let faults;
    try {
      faults = await check();
    } catch (error) {
      faults = [String(error.stack ?? error)];
    }
    this.report(name, faults);
    return faults;
  }

  finish() {
    console.log(`${this.passed} passed, ${this.failed} failed`);
    process.exitCode = this.failed === 0 ? 0 : 1;
  }
}
