// Browser sessions: the web edition driven in a browser, key by key, as a student types.
//
//   node tests/e2e/browser_sessions.mjs --site build-web/site --tool build/repr [--screenshot F]
//        [--engine chromium|firefox|webkit]
//
// Each session of the table is typed into the page's terminal one key at a time, each line only
// once the tool waits for it. Then the terminal's text (trailing blanks aside), the downloaded
// report file (byte for byte; none offered where none is written) and the exit status are compared
// with what the console tool gives for the same keys: the golden files of tests/e2e/golden/, or
// else the console tool itself (--tool), run on the same input without a terminal. All sessions
// but the one-file page run in one page, one after the other through its "New session" button.
// In Chromium (the default) every session of the table runs; in Firefox ESR and WebKitGTK the
// golden ones (see openEngine in browser_support.mjs for how each engine is driven; WebKitGTK
// needs a display: xvfb-run). Needs web/node_modules and the engine's Debian package.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import {
  afterFrames,
  exitStatus,
  openEngine,
  parseArguments,
  serve,
  sessionEnded,
  shownText,
  waitForSessionEnd,
  waitForPanel,
  waitingFor,
} from './browser_support.mjs';
import {
  consoleToolExpectation,
  ctrlC,
  ctrlD,
  goldenExpectation,
  normalised,
  terminalText,
  typed,
} from './session_expectations.mjs';

// Typed keys: each step is what the student types while the tool waits for one line. In a step,
// '\b' is Backspace, '\n' Enter, '\x04' Ctrl-D and '\x03' Ctrl-C; the other characters are typed
// as they are. `end` says how the session ends: 'key' (the final key wait, ended by a key),
// 'exit' (the tool stops by itself) or 'interrupt' (the last step's Ctrl-C).
const sessions = [
  { name: 'golden kind4_values', golden: 'kind4_values', report: 'Repr-k4.rez', end: 'key' },
  { name: 'golden kind8_values', golden: 'kind8_values', report: 'Repr-k8.rez', end: 'key' },
  {
    name: 'golden kind8_two_values',
    golden: 'kind8_two_values',
    report: 'Repr.rez',
    end: 'key',
    screenshot: true,
  },
  { name: 'golden kind16_values', golden: 'kind16_values', report: 'Repr-k16.rez', end: 'key' },
  {
    name: 'line editing, an invalid value, a NaN and a binary128 subnormal',
    steps: ['16\n', 'wb\b\bweb\n', 'ab\bbc\n', 'NaN\n', 'y\n', '1.2x\b3e-4940\n', 'n\n'],
    end: 'key',
  },
  { name: 'end of input (Ctrl-D) at the value prompt', steps: ['8\n', '\n', ctrlD], end: 'exit' },
  {
    name: 'end of input after a line without Enter',
    steps: ['4\n', 'eof\n', `0.5${ctrlD}`, ctrlD],
    end: 'exit',
  },
  { name: 'Ctrl-C at the continue prompt', steps: ['4\n', '\n', '0.1\n', ctrlC], end: 'interrupt' },
  { name: 'a suffix that names no file here', steps: ['4\n', 'a/b\n'], end: 'exit' },
  {
    name: 'one-file page from disk',
    golden: 'kind8_two_values',
    report: 'Repr.rez',
    end: 'key',
    page: 'file',
  },
];

async function typeStep(page, step) {
  for (const key of step) {
    if (key === '\b') await page.press('Backspace');
    else if (key === '\n') await page.press('Enter');
    else if (key === ctrlD) await page.press('Control+D');
    else if (key === ctrlC) await page.press('Control+C');
    else await page.type(key);
  }
}

const licence = fs.readFileSync(
  path.join(path.dirname(fileURLToPath(import.meta.url)), '../../LICENSE'), 'utf8');

// The licence link shows the licence as a page, not a download: the site's LICENSE.txt, and on
// the one-file page a blob: URL of the text it carries (a data: URL would not open). Clicked once
// the page's session has ended, so that leaving the page asks nothing, and once the panel's module
// is ready: a panel that becomes ready explores the session's last value and writes the address,
// which cancels a navigation under way in WebKit. The licence is read once the address is the
// link's and the page has loaded. WebKit, on a loaded machine, may drop a click that follows the
// report's download closely: a link still not followed after a while is clicked once more, and
// that is said.
async function licenceFaults(page) {
  await waitForPanel(page);
  const link = await page.evaluate(() => document.getElementById('licence').href);
  const opened = (wanted) => window.location.href === wanted &&
    document.readyState === 'complete' && document.body !== null;
  await page.click('#licence');
  try {
    await page.waitUntil(opened, link, 8000);
  } catch {
    console.log(`note: the licence link not followed in 8 s (${link.slice(0, 40)}), clicked again`);
    try {
      if (await page.evaluate(() => document.getElementById('licence') !== null)) {
        await page.click('#licence');
      }
      await page.waitUntil(opened, link);
    } catch (error) {
      const where = await page.evaluate(() => window.location.href).catch(() => 'unknown');
      return [`the link to ${link.slice(0, 60)} left the page at ${where.slice(0, 80)}: ${error}`];
    }
  }
  const text = await page.evaluate(() => document.body.textContent);
  return text.trim() === licence.trim() ? [] : [`the licence page shows "${text.slice(0, 80)}"`];
}

// Runs one session in a page whose tool waits at the kind prompt; returns the differences found.
async function runSession(page, session, expected, options) {
  const faults = [];
  for (const step of expected.steps) {
    await waitingFor(page, 'line');
    await typeStep(page, step);
  }
  if (session.end === 'key') {
    await waitingFor(page, 'key');
    await page.press('Shift');
    await afterFrames(page);
    if (await page.evaluate(sessionEnded)) {
      faults.push('Shift alone ended the key wait');
    }
    await page.press('x');
  }
  await waitForSessionEnd(page);
  if (session.screenshot && options.screenshot) await page.screenshot(options.screenshot);

  const shown = normalised(await shownText(page));
  const shownEchoes = typed(expected.steps).echoes;
  const wanted = normalised(terminalText(expected.output, shownEchoes) + expected.error);
  if (shown !== wanted) {
    faults.push(`terminal differs:\n--- shown\n${shown}\n--- expected\n${wanted}`);
  }
  const status = await page.evaluate(exitStatus);
  if (status !== expected.status) faults.push(`exit status ${status}, expected ${expected.status}`);
  if (expected.report === null) {
    if (await page.isVisible('#report')) faults.push('a report is offered where none was written');
    return faults;
  }
  const report = await page.download('#report');
  if (report.name !== expected.reportName) {
    faults.push(`report offered as ${report.name}, expected ${expected.reportName}`);
  }
  if (!report.bytes.equals(expected.report)) {
    faults.push(`report ${report.name} differs from the expected ${expected.report.length} bytes`);
  }
  return faults;
}

async function main() {
  const options = parseArguments(
    { site: 'build-web/site', tool: 'build/repr', screenshot: null, engine: 'chromium' },
    ['engine'],
  );
  const server = await serve(options.site);
  const address = `http://127.0.0.1:${server.address().port}/`;
  const launched = Date.now();
  const browser = await openEngine(options.engine, { width: 1100, height: 760 });
  console.log(`${options.engine} started in ${Date.now() - launched} ms`);
  const table = options.engine === 'chromium' ? sessions : sessions.filter((s) => s.golden);
  let passed = 0;
  let failed = 0;
  const report = (name, faults, started) => {
    if (faults.length === 0) {
      ++passed;
      console.log(`ok      ${name} (${Date.now() - started} ms)`);
    } else {
      ++failed;
      console.log(`FAILED  ${name}\n  ${faults.join('\n  ')}`);
    }
  };
  const check = async (name, run) => {
    const started = Date.now();
    let faults;
    try {
      faults = await run();
    } catch (error) {
      faults = [String(error)];
    }
    report(name, faults, started);
  };
  try {
    const served = browser.page;
    const started = Date.now();
    await served.goto(address);
    await waitingFor(served, 'line');
    console.log(`first prompt ${Date.now() - started} ms after the page was asked for`);
    let first = true;
    for (const session of table) {
      const sessionStarted = Date.now();
      let page = served;
      if (session.page === 'file') {
        // The served page's sessions are over: its licence link.
        await check('the licence link of the site opens the licence',
          () => licenceFaults(served));
        page = await browser.newPage();
        await page.goto(`file://${path.join(options.site, 'repr.html')}`);
        await waitingFor(page, 'line');
      } else if (!first) {
        await page.click('#new-session');
      }
      if (session.page !== 'file') first = false;
      const expected = session.golden
        ? goldenExpectation(session)
        : consoleToolExpectation(session, options.tool);
      let faults;
      try {
        faults = await runSession(page, session, expected, options);
      } catch (error) {
        faults = [String(error)];
      }
      report(session.name, faults, sessionStarted);
      if (session.page === 'file') {
        await check('the licence link of the one-file page opens the licence',
          () => licenceFaults(page));
      }
    }
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`${options.engine}: ${passed} passed, ${failed} failed`);
  process.exitCode = failed === 0 ? 0 : 1;
}

await main();
