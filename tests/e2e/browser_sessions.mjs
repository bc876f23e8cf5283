// Browser sessions: the web edition driven in headless Chromium, key by key, as a student types.
//
//   node tests/e2e/browser_sessions.mjs --site build-web/site --tool build/repr [--screenshot F]
//
// Each session of the table is typed into the page's terminal one key at a time, each line only
// once the tool waits for it. Then the terminal's text (trailing blanks aside), the downloaded
// report file (byte for byte; none offered where none is written) and the exit status are compared
// with what the console tool gives for the same keys: the golden files of tests/e2e/golden/, or
// else the console tool itself (--tool), run on the same input without a terminal. All sessions
// but the one-file page run in one page, one after the other through its "New session" button.
// Needs web/node_modules (playwright-core) and Chromium at /usr/bin/chromium.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { launchChromium, parseArguments, serve, waitingFor } from './browser_support.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

const goldenDir = path.join(here, 'golden');
const prompts = [
  ' REAL(kind). Introdu "kind" (4;8;16): ',
  ' Introdu C (<=8 char): ',
  ' Introdu x: ',
  ' Alt "x" (Y,y,/char): ',
];
const ctrlC = '\x03';
const ctrlD = '\x04';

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

// What the keys do in a terminal: what each step shows (its edited lines with their line ends, ^C
// for Ctrl-C) and the input bytes the console tool reads for them, up to Ctrl-D on an empty line
// (the end of input). Every step ends its line with Enter, Ctrl-D or Ctrl-C.
function typed(steps) {
  const lineEnds = { '\n': '\n', [ctrlD]: '', [ctrlC]: '^C\n' };
  const echoes = [];
  let input = '';
  let ended = false;
  for (const step of steps) {
    if (!(step.at(-1) in lineEnds)) {
      throw new Error(`the step ${JSON.stringify(step)} ends no line`);
    }
    let line = [];
    let echo = '';
    for (const key of step) {
      if (key === '\b') line.pop();
      else if (key in lineEnds) {
        const text = line.join('');
        line = [];
        echo += text + lineEnds[key];
        ended ||= key === ctrlD && text === '';
        if (!ended && key !== ctrlC) input += text + (key === '\n' ? '\n' : '');
      } else line.push(key);
    }
    echoes.push(echo);
  }
  return { echoes, input };
}

// The console output with each step's echo put where the tool asked for it: after each prompt.
function terminalText(output, stepEchoes) {
  let text = '';
  let position = 0;
  for (const echo of stepEchoes) {
    let next = null;
    for (const prompt of prompts) {
      const at = output.indexOf(prompt, position);
      if (at >= 0 && (next === null || at < next)) next = at + prompt.length;
    }
    if (next === null) throw new Error(`no prompt left for the echo ${JSON.stringify(echo)}`);
    text += output.slice(position, next) + echo;
    position = next;
  }
  return text + output.slice(position);
}

function normalised(text) {
  return text
    .split('\n')
    .map((line) => line.replace(/ +$/, ''))
    .join('\n')
    .replace(/\n+$/, '');
}

function goldenExpectation(session) {
  const read = (suffix) => fs.readFileSync(path.join(goldenDir, `${session.golden}.${suffix}`));
  const steps = read('input')
    .toString('latin1')
    .split('\n')
    .slice(0, -1)
    .map((line) => `${line}\n`);
  return {
    steps,
    output: read('console').toString('utf8'),
    error: '',
    reportName: session.report,
    report: crlf(read('report')),
    status: 0,
  };
}

// The golden report holds "\n" line ends; the report file has "\r\n" on every line.
function crlf(bytes) {
  return Buffer.from(bytes.toString('latin1').replace(/\n/g, '\r\n'), 'latin1');
}

// The console tool on the same input, in a new session without a terminal (its key wait then ends
// at once), in a directory of its own.
function consoleToolExpectation(session, tool) {
  const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'repr-browser-'));
  try {
    const run = spawnSync('setsid', [tool], {
      cwd: directory,
      input: Buffer.from(typed(session.steps).input, 'utf8'),
    });
    const reports = fs.readdirSync(directory).filter((name) => /^Repr(-.*)?\.rez$/.test(name));
    if (reports.length > 1) throw new Error(`the console tool left ${reports.length} report files`);
    return {
      steps: session.steps,
      output: run.stdout.toString('utf8'),
      error: session.end === 'interrupt' ? '' : run.stderr.toString('utf8'),
      reportName: reports.length > 0 ? reports[0] : null,
      report: reports.length > 0 ? fs.readFileSync(path.join(directory, reports[0])) : null,
      status: session.end === 'interrupt' ? null : run.status,
    };
  } finally {
    fs.rmSync(directory, { recursive: true, force: true });
  }
}

async function typeStep(page, step) {
  for (const key of step) {
    if (key === '\b') await page.keyboard.press('Backspace');
    else if (key === '\n') await page.keyboard.press('Enter');
    else if (key === ctrlD) await page.keyboard.press('Control+D');
    else if (key === ctrlC) await page.keyboard.press('Control+C');
    else await page.keyboard.type(key);
  }
}

// The terminal's lines, rows that continue a wrapped line joined to it.
// The terminal parses what it is given asynchronously: an empty write's callback comes after all
// earlier writes are on the screen.
async function shownText(page) {
  await page.evaluate(() => new Promise((resolve) => window.reprPage.terminal.write('', resolve)));
  return page.evaluate(() => {
    const buffer = window.reprPage.terminal.buffer.active;
    const lines = [];
    for (let row = 0; row < buffer.length; ++row) {
      const line = buffer.getLine(row);
      const text = line.translateToString(false);
      if (line.isWrapped && lines.length > 0) lines[lines.length - 1] += text;
      else lines.push(text);
    }
    return lines.join('\n');
  });
}

async function downloadedReport(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#report')]);
  return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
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
    await page.keyboard.press('Shift');
    await page.waitForTimeout(300);
    if (await page.evaluate(() => window.reprPage.ended)) {
      faults.push('Shift alone ended the key wait');
    }
    await page.keyboard.press('x');
  }
  await page.waitForFunction(() => window.reprPage.ended, null, { timeout: 20000 });
  if (session.screenshot && options.screenshot) await page.screenshot({ path: options.screenshot });

  const shown = normalised(await shownText(page));
  const shownEchoes = typed(expected.steps).echoes;
  const wanted = normalised(terminalText(expected.output, shownEchoes) + expected.error);
  if (shown !== wanted) {
    faults.push(`terminal differs:\n--- shown\n${shown}\n--- expected\n${wanted}`);
  }
  const status = await page.evaluate(() => window.reprPage.exitStatus);
  if (status !== expected.status) faults.push(`exit status ${status}, expected ${expected.status}`);
  if (expected.report === null) {
    if (await page.isVisible('#report')) faults.push('a report is offered where none was written');
    return faults;
  }
  const report = await downloadedReport(page);
  if (report.name !== expected.reportName) {
    faults.push(`report offered as ${report.name}, expected ${expected.reportName}`);
  }
  if (!report.bytes.equals(expected.report)) {
    faults.push(`report ${report.name} differs from the expected ${expected.report.length} bytes`);
  }
  return faults;
}

async function main() {
  const options = parseArguments({ site: 'build-web/site', tool: 'build/repr', screenshot: null });
  const server = await serve(options.site);
  const address = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launchChromium();
  let passed = 0;
  let failed = 0;
  try {
    const context = await browser.newContext({
      viewport: { width: 1100, height: 760 },
      acceptDownloads: true,
    });
    const served = await context.newPage();
    const started = Date.now();
    await served.goto(address);
    await waitingFor(served, 'line');
    console.log(`first prompt ${Date.now() - started} ms after the page was asked for`);
    let first = true;
    for (const session of sessions) {
      const sessionStarted = Date.now();
      let page = served;
      if (session.page === 'file') {
        page = await context.newPage();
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
      if (faults.length === 0) {
        ++passed;
        console.log(`ok      ${session.name} (${Date.now() - sessionStarted} ms)`);
      } else {
        ++failed;
        console.log(`FAILED  ${session.name}\n  ${faults.join('\n  ')}`);
      }
    }
  } finally {
    await browser.close();
    server.close();
  }
  console.log(`${passed} passed, ${failed} failed`);
  process.exitCode = failed === 0 ? 0 : 1;
}

await main();
