// The page on every screen and for every reader, in headless Chromium with its phone and tablet
// emulation (touch, a coarse pointer):
//
//   node tests/e2e/browser_access.mjs --site build-web/site --tool build/repr [--screenshots DIR]
//
// - No line of the dialogue wraps and the page never scrolls sideways, on a wide screen, a phone
//   held either way and a tablet; the explorer panel stacks below the terminal where both do not
//   fit side by side.
// - The explorer in plain sight: on laptops (1280x720 to 1920x1080) the panel's first part beside
//   the terminal, in the window, for values of the three kinds, the prompt in view, the
//   terminal's columns whole; on a phone and a tablet the line under the terminal that sums up
//   each value and leads to the panel; both languages. At 1366x768, a kind-8 session's 0.1: the
//   stored value, the error and the number line with its values labelled, without scrolling.
// - The bits and the page's other controls are targets of 24 by 24 CSS pixels, or 24 pixels
//   apart, on a laptop and on a phone.
// - A golden binary128 session typed through the answer field on a phone (turned to landscape and
//   back on the way) and a tablet, its terminal text and report compared with the golden files.
// - Answers composed as an on-screen keyboard sends them (keydown 229, composition, the committed
//   text, no pause between; an Enter as a line break in the text; the first character right after
//   a tap), each arriving exactly once: the session is compared with the console tool's.
// - With the on-screen keyboard open the prompt and the answer field stay in view.
// - The dialogue's lines in the accessibility tree (the transcript and the terminal's rows), read
//   through playwright's ARIA snapshots; a whole session, its download and a new one with the
//   keyboard alone, the focus visible.
// - axe-core finds no violation of the WCAG 2.1 A and AA rules before, during (the panel's
//   Working section closed and open) and after a session, with the value in every format and
//   with the table of every code, on a wide screen and a tablet (English), a laptop and a phone
//   (Romanian).
// - The page's texts follow the browser's language and the switch, which is remembered; the
//   dialogue and the report stay the tool's; the Romanian page has no English word outside the
//   dialogue.
// Needs web/node_modules (playwright-core, axe-core) and Chromium at /usr/bin/chromium.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import {
  afterFrames,
  englishWords,
  enter,
  exitStatus,
  launchChromium,
  openCodeTable,
  openEveryFormat,
  panelRenders,
  parseArguments,
  phoneViewport,
  readsAs,
  serve,
  sessionEnded,
  shownText,
  typeAnswers,
  waitForPanel,
  waitForRender,
  waitingFor,
  CheckReport,
} from './browser_support.mjs';
import {
  consoleToolExpectation,
  goldenExpectation,
  normalised,
  terminalText,
  typed,
} from './session_expectations.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../../web/package.json'));
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const options = parseArguments({ site: 'build-web/site', tool: 'build/repr', screenshots: null });
// The tool's widest line: a binary128 value's bits.
const minColumns = 128;
const smallestFont = 12;

const screens = {
  wide: { viewport: { width: 1280, height: 800 }, touch: false },
  phone: { viewport: phoneViewport, touch: true },
  // The phone turned.
  landscape: {
    viewport: { width: phoneViewport.height, height: phoneViewport.width },
    touch: true,
  },
  tablet: { viewport: { width: 810, height: 1080 }, touch: true },
  laptop1280: { viewport: { width: 1280, height: 720 }, touch: false },
  laptop1366: { viewport: { width: 1366, height: 768 }, touch: false },
  laptop1536: { viewport: { width: 1536, height: 864 }, touch: false },
  laptop1920: { viewport: { width: 1920, height: 1080 }, touch: false },
};
// From this width up the panel is beside the terminal (web/style.css), below it under it.
const besideFrom = 1260;

let browser = null;
let address = null;

async function openPage(screen, extra = {}) {
  const { viewport, touch } = screens[screen];
  const context = await browser.newContext({
    viewport,
    hasTouch: touch,
    isMobile: touch,
    acceptDownloads: true,
    locale: 'en-US',
    ...extra,
  });
  const page = await context.newPage();
  page.on('pageerror', (error) => console.log(`  page error (${screen}): ${error.message}`));
  await page.goto(address);
  await waitingFor(page, 'line');
  return page;
}

// What is wrong with the layout as it stands: a wrapped row, too few columns, a font below the
// smallest, a page that scrolls sideways, a terminal past the screen's edge, a right edge that
// does not show whether lines go on past it, a panel beside a terminal that has no room for it.
//
// The screen's width is the one the context was opened with: on an emulated phone a page wider than
// the screen widens the window's layout viewport too, so window.innerWidth would hide the fault.
async function layoutFaults(page, where) {
  const seen = await page.evaluate((screenWidth) => {
    const terminal = window.reprTerminal;
    const buffer = terminal.buffer.active;
    let wrapped = 0;
    for (let row = 0; row < buffer.length; ++row) if (buffer.getLine(row).isWrapped) ++wrapped;
    const scroller = document.getElementById('terminal');
    const box = scroller.getBoundingClientRect();
    const linesGoOn = scroller.scrollLeft + scroller.clientWidth < scroller.scrollWidth - 1;
    const panel = document.getElementById('explorer').getBoundingClientRect();
    return {
      panelLeft: panel.left,
      wrapped,
      cols: terminal.cols,
      font: terminal.options.fontSize,
      pageWidth: document.documentElement.scrollWidth,
      screenWidth,
      boxLeft: box.left,
      boxRight: box.right,
      boxBottom: box.bottom,
      panelTop: panel.top,
      edgeShown: scroller.parentElement.classList.contains('more-right') === linesGoOn,
    };
  }, page.viewportSize().width);
  const faults = [];
  if (seen.wrapped > 0) faults.push(`${seen.wrapped} rows wrapped`);
  if (seen.cols < minColumns) faults.push(`${seen.cols} columns`);
  if (seen.font < smallestFont) faults.push(`font of ${seen.font}px`);
  if (seen.pageWidth > seen.screenWidth) {
    faults.push(`the page is ${seen.pageWidth}px wide on a ${seen.screenWidth}px screen`);
  }
  if (seen.boxLeft < 0 || seen.boxRight > seen.screenWidth) {
    faults.push(`the terminal spans ${seen.boxLeft} to ${seen.boxRight}px`);
  }
  if (!seen.edgeShown) faults.push('the right edge does not show whether lines go on past it');
  if (seen.screenWidth < besideFrom && seen.panelTop < seen.boxBottom) {
    faults.push('the explorer panel is beside the terminal, not below');
  }
  if (seen.screenWidth >= besideFrom && seen.panelLeft < seen.boxRight) {
    faults.push('the explorer panel is below the terminal, not beside');
  }
  return faults.map((fault) => `${where}: ${fault}`);
}

// The session's terminal text and report against `expected` (session_expectations.mjs).
async function sessionFaults(page, expected, where) {
  const faults = [];
  const shown = normalised(await shownText(page));
  const wanted = normalised(terminalText(expected.output, typed(expected.steps).echoes));
  if (shown !== wanted) {
    faults.push(`${where}: terminal differs:\n${shown}\n--- expected\n${wanted}`);
  }
  const status = await page.evaluate(exitStatus);
  if (status !== expected.status) faults.push(`${where}: exit status ${status}`);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#report')]);
  const bytes = fs.readFileSync(await download.path());
  if (download.suggestedFilename() !== expected.reportName) {
    faults.push(`${where}: report named ${download.suggestedFilename()}`);
  }
  if (!bytes.equals(expected.report)) faults.push(`${where}: the report's bytes differ`);
  return faults;
}

const answerFocused = (page) => page.evaluate(() => document.activeElement.id === 'answer');

// The golden binary128 session typed in the answer field, sent alternately with Send and with the
// keyboard's Enter, the final key wait ended by Send. The phone is turned to landscape and back
// on the way (each `turns` entry: after that many lines, the screen to turn to).
const fieldSessions = [
  { screen: 'phone', turns: { 6: 'landscape', 12: 'phone' } },
  { screen: 'tablet', turns: {} },
];

async function answerFieldSessions() {
  const faults = [];
  for (const { screen, turns } of fieldSessions) {
    const page = await openPage(screen);
    const expected = goldenExpectation({ golden: 'kind16_values', report: 'Repr-k16.rez' });
    const attributes = await page.$eval('#answer', (field) =>
      ['autocomplete', 'autocorrect', 'autocapitalize', 'spellcheck'].map((name) =>
        field.getAttribute(name)));
    if (attributes.join(' ') !== 'off off off false') {
      faults.push(`${screen}: the field's autocomplete, autocorrect, autocapitalize and ` +
        `spellcheck are ${attributes}`);
    }
    for (const [index, step] of expected.steps.entries()) {
      await waitingFor(page, 'line');
      if (!(await answerFocused(page))) faults.push(`${screen}: the field lost the focus`);
      await page.fill('#answer', step.slice(0, -1));
      if (index % 2 === 0) await page.tap('#send');
      else await page.press('#answer', 'Enter');
      const turn = turns[index + 1];
      if (turn) {
        await page.setViewportSize(screens[turn].viewport);
        await afterFrames(page);
        faults.push(...(await layoutFaults(page, `${screen} turned to ${turn}`)));
      }
    }
    await waitingFor(page, 'key');
    await page.tap('#send');
    await page.waitForFunction(sessionEnded);
    faults.push(...(await layoutFaults(page, screen)));
    faults.push(...(await sessionFaults(page, expected, screen)));
    await page.context().close();
  }
  return faults;
}

// Answers as an on-screen keyboard sends them, through Chromium's input protocol: keydown 229,
// the composition growing a character at a time, then the committed text, with no pause between;
// an answer may be composed word by word. `tap`: composed right after a tap on the terminal; `end`:
// the Enter key, or a line break in the text ('break'), as some keyboards send Enter.
const composedAnswers = [
  { tap: true, words: ['4'], end: 'break' },
  { words: ['ime'], end: 'enter' },
  { words: ['0.1'], end: 'break' },
  { words: ['y'], end: 'enter' },
  { words: ['-2.5', 'e-3'], end: 'break' },
  { tap: true, words: ['y'], end: 'enter' },
  { tap: true, words: ['1e-45'], end: 'break' },
  { words: ['n'], end: 'break' },
];

async function compose(cdp, word) {
  await cdp.send('Input.dispatchKeyEvent', {
    type: 'rawKeyDown',
    windowsVirtualKeyCode: 229,
    key: 'Unidentified',
  });
  for (let length = 1; length <= word.length; ++length) {
    await cdp.send('Input.imeSetComposition', {
      text: word.slice(0, length),
      selectionStart: length,
      selectionEnd: length,
    });
  }
  await cdp.send('Input.insertText', { text: word });
  await cdp.send('Input.dispatchKeyEvent', {
    type: 'keyUp',
    windowsVirtualKeyCode: 229,
    key: 'Unidentified',
  });
}

async function composedInput() {
  const faults = [];
  const steps = composedAnswers.map((answer) => `${answer.words.join('')}\n`);
  const expected = consoleToolExpectation({ steps, end: 'key' }, options.tool);
  for (const screen of ['phone', 'tablet']) {
    const page = await openPage(screen);
    const cdp = await page.context().newCDPSession(page);
    for (const answer of composedAnswers) {
      await waitingFor(page, 'line');
      if (answer.tap) await page.tap('#terminal');
      for (const word of answer.words) await compose(cdp, word);
      if (answer.end === 'break') await cdp.send('Input.insertText', { text: '\n' });
      else await page.keyboard.press('Enter');
    }
    await waitingFor(page, 'key');
    await compose(cdp, 'x');
    await page.waitForFunction(sessionEnded);
    faults.push(...(await sessionFaults(page, expected, `${screen}, composed`)));
    await page.context().close();
  }
  return faults;
}

// The on-screen keyboard opens over the lower part of the phone: the layout shrinks (the page
// asks for that, interactive-widget=resizes-content), and the prompt's row and the field must stay
// in the part still visible.
async function keyboardKeepsPromptInView() {
  const faults = [];
  const page = await openPage('phone');
  for (const answer of ['16', '', '0.1', 'y']) {
    await waitingFor(page, 'line');
    await page.fill('#answer', answer);
    await page.tap('#send');
  }
  await waitingFor(page, 'line');
  for (const height of [480, 300]) {
    await page.setViewportSize({ ...phoneViewport, height });
    await afterFrames(page);
    const seen = await page.evaluate(() => {
      const terminal = window.reprTerminal;
      const screen = terminal.element.querySelector('.xterm-screen').getBoundingClientRect();
      const rowHeight = screen.height / terminal.rows;
      const cursorTop = screen.top + terminal.buffer.active.cursorY * rowHeight;
      const field = document.getElementById('answer').getBoundingClientRect();
      const line = terminal.buffer.active.getLine(
        terminal.buffer.active.baseY + terminal.buffer.active.cursorY).translateToString(true);
      return { cursorTop, rowHeight, fieldTop: field.top, fieldBottom: field.bottom,
        height: window.innerHeight, line, active: document.activeElement.id };
    });
    const where = `the keyboard leaving ${height}px`;
    if (seen.line.trim() !== 'Introdu x:') {
      faults.push(`${where}: the cursor's row is "${seen.line}"`);
    }
    if (seen.cursorTop < 0 || seen.cursorTop + seen.rowHeight > seen.height) {
      faults.push(`${where}: the prompt's row at ${seen.cursorTop}px, out of view`);
    }
    // (A fraction of a pixel past the edge is the rounding of the field's own position.)
    if (seen.fieldTop < 0 || seen.fieldBottom > seen.height + 1) {
      faults.push(`${where}: the field at ${seen.fieldTop} to ${seen.fieldBottom}px`);
    }
    if (seen.active !== 'answer') faults.push(`${where}: the focus is on "${seen.active}"`);
  }
  await page.context().close();
  return faults;
}

// --- The explorer in plain sight ---

// The sessions typed on each laptop: values of the three kinds (a binary128 value's 128 bits the
// most to fit), each followed by "y" for the next; on a phone and a tablet the kind-8 one.
const sightSessions = [
  { kind: 4, values: ['0.1', '-2.5e-3'] },
  { kind: 8, values: ['0.1', '1e-310'] },
  { kind: 16, values: ['0.1', '2.5e-3', '1e4932'] },
];
const laptops = ['laptop1280', 'laptop1366', 'laptop1536', 'laptop1920'];
const locales = ['en-US', 'ro-RO'];

// Answers as the screen takes them: in the terminal, or in the answer field on a touch screen.
async function sendAnswer(page, screen, text) {
  await waitingFor(page, 'line');
  if (screens[screen].touch) {
    await page.fill('#answer', text);
    await page.tap('#send');
  } else {
    await page.keyboard.type(text);
    await page.keyboard.press('Enter');
  }
}

// Where the first part, its number line's labels, the terminal and the prompt's row are in the
// window; the terminal's columns; whether the page is scrolled; the summary line.
const sight = (page) =>
  page.evaluate(() => {
    const box = (element) => {
      const { left, top, right, bottom } = element.getBoundingClientRect();
      return { left, top, right, bottom };
    };
    const terminal = window.reprTerminal;
    const buffer = terminal.buffer.active;
    const screen = terminal.element.querySelector('.xterm-screen').getBoundingClientRect();
    const scroller = document.getElementById('terminal');
    let wrapped = 0;
    for (let row = 0; row < buffer.length; ++row) if (buffer.getLine(row).isWrapped) ++wrapped;
    const first = document.getElementById('explore-first');
    const labels = first ? [...first.querySelectorAll('.number-line-picture text')] : [];
    const summary = document.getElementById('explore-summary');
    return {
      first: first && box(first),
      labels: labels.map((label) => ({ key: label.dataset.label, ...box(label) })),
      terminal: box(scroller),
      rowHeight: screen.height / terminal.rows,
      promptTop: screen.top + (buffer.cursorY * screen.height) / terminal.rows,
      prompt: buffer.getLine(buffer.baseY + buffer.cursorY).translateToString(true).trim(),
      width: window.innerWidth,
      height: window.innerHeight,
      scrolled: window.scrollX !== 0 || window.scrollY !== 0,
      pageWidth: document.documentElement.scrollWidth,
      cols: terminal.cols,
      wrapped,
      sideways: scroller.scrollWidth > scroller.clientWidth,
      summary: !summary.hidden && getComputedStyle(summary).display !== 'none',
      summaryText: document.getElementById('explore-summary-text').textContent,
    };
  });

const inView = (box, seen) =>
  box.left >= 0 && box.top >= 0 && box.right <= seen.width && box.bottom <= seen.height;
const overlap = (a, b) =>
  a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

// A laptop's window as a value was just shown: the first part beside the terminal, in view with
// its number line's labels; the prompt's row in view; the page unscrolled and no wider than the
// window; the terminal's 128 columns unwrapped, not scrolled sideways; no summary line.
function besideFaults(seen, where) {
  if (!seen.first) return [`${where}: no first part`];
  const faults = [];
  if (!inView(seen.first, seen)) {
    faults.push(`${where}: the first part at ${JSON.stringify(seen.first)} in ` +
      `${seen.width}x${seen.height}`);
  }
  if (overlap(seen.first, seen.terminal)) faults.push(`${where}: the first part over the terminal`);
  const hidden = seen.labels.filter((label) => !inView(label, seen)).map((label) => label.key);
  if (seen.labels.length < 3 || hidden.length > 0) {
    faults.push(`${where}: ${seen.labels.length} labels on the number line, out of view ${hidden}`);
  }
  const rowBottom = seen.promptTop + seen.rowHeight;
  if (seen.promptTop < Math.max(0, seen.terminal.top) ||
      rowBottom > Math.min(seen.height, seen.terminal.bottom)) {
    faults.push(`${where}: the prompt's row at ${seen.promptTop}px, out of view`);
  }
  if (seen.prompt !== 'Alt "x" (Y,y,/char):') faults.push(`${where}: the prompt "${seen.prompt}"`);
  if (seen.scrolled) faults.push(`${where}: the page is scrolled`);
  if (seen.pageWidth > seen.width) faults.push(`${where}: the page is ${seen.pageWidth}px wide`);
  if (seen.cols < minColumns || seen.wrapped > 0) {
    faults.push(`${where}: ${seen.cols} columns, ${seen.wrapped} rows wrapped`);
  }
  if (seen.sideways) faults.push(`${where}: the terminal scrolls sideways`);
  if (seen.summary) faults.push(`${where}: the summary line shows beside the panel`);
  return faults;
}

// A phone's or a tablet's: the summary line under the terminal, naming the value just typed
// (isolated), other than the line before it.
function summaryFaults(seen, typedText, before, where) {
  const faults = [];
  if (!seen.summary) return [`${where}: no summary line`];
  if (!seen.summaryText.includes(`\u2068${typedText}\u2069`) || seen.summaryText === before) {
    faults.push(`${where}: the summary line says "${seen.summaryText}"`);
  }
  if (!(seen.first && seen.first.top > seen.terminal.bottom)) {
    faults.push(`${where}: the panel is not under the terminal`);
  }
  if (seen.pageWidth > seen.width) faults.push(`${where}: the page is ${seen.pageWidth}px wide`);
  return faults;
}

// The summary's button takes the reader and the focus to the panel's heading.
async function summaryLeadsToPanel(page, where) {
  await page.click('#explore-summary-open');
  const reached = await page.evaluate(() => {
    const heading = document.getElementById('explorer-heading').getBoundingClientRect();
    return { id: document.activeElement.id, top: heading.top, height: window.innerHeight };
  });
  const faults = [];
  if (reached.id !== 'explorer-heading') faults.push(`${where}: the focus on "${reached.id}"`);
  if (reached.top < 0 || reached.top >= reached.height) {
    faults.push(`${where}: the panel's heading at ${reached.top}px, out of view`);
  }
  return faults;
}

async function explorerInSight() {
  const faults = [];
  for (const locale of locales) {
    for (const screen of [...laptops, 'phone', 'tablet']) {
      const page = await openPage(screen, { locale });
      const narrow = screens[screen].viewport.width < besideFrom;
      const sessions = narrow
        ? sightSessions.filter((session) => session.kind === 8)
        : sightSessions;
      let summary = '';
      for (const [index, { kind, values }] of sessions.entries()) {
        if (index > 0) await page.click('#new-session');
        else if (!screens[screen].touch) await page.click('#terminal');
        await sendAnswer(page, screen, String(kind));
        await sendAnswer(page, screen, '');
        for (const value of values) {
          const before = await panelRenders(page);
          await sendAnswer(page, screen, value);
          await waitForRender(page, before);
          await waitingFor(page, 'line');
          const where = `${screen} (${locale}), kind ${kind}, ${value}`;
          const seen = await sight(page);
          faults.push(...(narrow ? summaryFaults(seen, value, summary, where)
            : besideFaults(seen, where)));
          summary = seen.summaryText;
          await sendAnswer(page, screen, 'y');
        }
      }
      if (narrow) faults.push(...(await summaryLeadsToPanel(page, `${screen} (${locale})`)));
      await page.context().close();
    }
  }
  return faults;
}

// The scenario of record: at 1366x768 a student types 0.1 into a kind-8 session and sees, without
// scrolling, the stored value, the error and the number line with its values labelled (binary64's
// 0.1: its exact value, its error, its candidates and their midpoint).
const tenth = {
  exact: '0.1000000000000000055511151231257827021181583404541015625',
  error: '0.0000000000000000055511151231257827021181583404541015625',
  below: '0.09999999999999999167332731531132594682276248931884765625',
  midpoint: '0.099999999999999998612221219218554324470460414886474609375',
  above: '0.1000000000000000055511151231257827021181583404541015625',
};

async function scenarioOfRecord() {
  const faults = [];
  for (const locale of locales) {
    const where = `1366x768 (${locale})`;
    const page = await openPage('laptop1366', { locale });
    await page.click('#terminal');
    const before = await panelRenders(page);
    await typeAnswers(page, ['8', '', '0.1']);
    await waitForRender(page, before);
    await waitingFor(page, 'line');
    const seen = await page.evaluate(() => {
      const box = (element) => {
        const { left, top, right, bottom } = element.getBoundingClientRect();
        return { left, top, right, bottom };
      };
      const quantity = (key) => {
        const element = document.querySelector(`#explore-first [data-field="${key}"]`);
        return element && { value: element.dataset.value, ...box(element) };
      };
      const points = document.querySelectorAll('#explore-first .number-line-picture [data-point]');
      return {
        exact: quantity('exact'),
        error: quantity('error'),
        labels: Object.fromEntries([...points].map((point) => [point.dataset.point, {
          lines: [...point.querySelectorAll('tspan')].map((line) => line.textContent),
          ...box(point.querySelector('text')),
        }])),
        width: window.innerWidth,
        height: window.innerHeight,
        scrolled: window.scrollX !== 0 || window.scrollY !== 0,
      };
    });
    if (seen.scrolled) faults.push(`${where}: the page is scrolled`);
    for (const key of ['exact', 'error']) {
      const shown = seen[key];
      if (!shown || shown.value !== tenth[key] || !inView(shown, seen)) {
        faults.push(`${where}: ${key} shown as ${JSON.stringify(shown)}`);
      }
    }
    for (const key of ['below', 'midpoint', 'above', 'typed']) {
      const label = seen.labels[key];
      // A value's label: its lines that are digits, joined ("stored" and "midpoint" left out).
      const digits = label && label.lines.filter((line) => /^-?\d/.test(line)).join('');
      const reads = key === 'typed' ? label && / 0\.1$/.test(label.lines.join(''))
        : label && readsAs(digits, tenth[key]);
      if (!reads || !inView(label, seen)) {
        faults.push(`${where}: the ${key} label ${JSON.stringify(label)}`);
      }
    }
    await page.context().close();
  }
  return faults;
}

// Every control a pointer can hit is 24 by 24 CSS pixels at least, or so far from the others that
// a circle of 24 pixels centred on it meets no other control nor the circle of another small one
// (WCAG 2.2's minimum target size): the bits, the panel's and the page's controls, with a
// binary128 value shown, on laptops and on a phone. Links inside sentences are exempt.
const targetScreens = ['laptop1280', 'laptop1366', 'wide', 'phone'];

async function targetSizes() {
  const faults = [];
  for (const screen of targetScreens) {
    const page = await openPage(screen);
    if (!screens[screen].touch) await page.click('#terminal');
    const before = await panelRenders(page);
    for (const text of ['16', '', '0.1']) await sendAnswer(page, screen, text);
    await waitForRender(page, before);
    const small = await page.evaluate(() => {
      const selector = 'button, a.button, select, input, summary, [role="gridcell"]';
      const targets = [...document.querySelectorAll(selector)]
        .map((element) => ({ element, box: element.getBoundingClientRect() }))
        .filter(({ box }) => box.width > 0 && box.height > 0)
        .map(({ element, box }) => ({
          name: element.getAttribute('aria-label') || element.id || element.textContent,
          box,
          x: box.left + box.width / 2,
          y: box.top + box.height / 2,
          small: box.width < 24 || box.height < 24,
        }));
      const distance = (target, box) => Math.hypot(
        Math.max(box.left - target.x, 0, target.x - box.right),
        Math.max(box.top - target.y, 0, target.y - box.bottom));
      return targets.filter((target) => target.small && targets.some((other) => other !== target &&
        (distance(target, other.box) < 12 ||
          (other.small && Math.hypot(other.x - target.x, other.y - target.y) < 24))))
        .map((target) => `${target.name} ${target.box.width}x${target.box.height}`);
    });
    faults.push(...small.map((target) => `${screen}: ${target}, too small and too near others`));
    const cells = await page.$$eval('[role="gridcell"]', (elements) => elements.length);
    if (cells !== 128) faults.push(`${screen}: ${cells} bits in the grid`);
    await page.context().close();
  }
  return faults;
}

// The dialogue in the accessibility tree: the transcript's entries (the prompts as the tool waits
// at them, each answer joined to its prompt, the bit line in groups of eight) and the terminal's
// rows, as playwright's ARIA snapshots give them; and a binary128 value unwrapped on a wide
// screen.
async function dialogueInTree() {
  const faults = [];
  const page = await openPage('wide');
  await typeAnswers(page, ['16', '', '0.1']);
  await waitingFor(page, 'line');
  faults.push(...(await layoutFaults(page, 'wide')));
  const transcript = await page.locator('#transcript').ariaSnapshot();
  if (!transcript.startsWith('- log "The dialogue, line by line"')) {
    faults.push(`the transcript is not a named log: ${transcript.split('\n')[0]}`);
  }
  const entries = snapshotTexts(transcript, 'paragraph');
  const wanted = [
    'REAL(kind). Introdu "kind" (4;8;16): 16',
    'Introdu x: 0.1',
    // The bit line, in the columns of the bx: line's groups.
    /^111111 11111011 10011001 10011001 10011001 (10011001 ){10}10011010$/,
    'bx:00111111 11111011 10011001 10011001 10011001 10011001 10011001 10011001',
  ];
  for (const line of wanted) {
    const count = entries.filter((entry) =>
      typeof line === 'string' ? entry === line : line.test(entry)).length;
    if (count !== 1) faults.push(`the transcript has ${count} entries ${line}`);
  }
  // The prompt the tool waits at is there already.
  if (entries.at(-1) !== 'Alt "x" (Y,y,/char):') {
    faults.push(`the transcript ends with "${entries.at(-1)}"`);
  }
  // The terminal's rows follow its screen within a second.
  await page.waitForFunction(() =>
    document.querySelector('#terminal [role=list]').textContent.includes('bx:'));
  const rows = snapshotTexts(await page.locator('#terminal').ariaSnapshot(), 'listitem');
  for (const pattern of [/^\s*Introdu x: 0\.1$/, /^bx:00111111 11111011 10011001/]) {
    if (!rows.some((row) => pattern.test(row))) faults.push(`no terminal row ${pattern}: ${rows}`);
  }
  const attributes = await page.evaluate(() => ({
    transcript: document.getElementById('transcript').lang,
    terminal: document.getElementById('terminal').lang,
    liveRegion: document.querySelector('#terminal .live-region').getAttribute('aria-live'),
  }));
  if (attributes.transcript !== 'ro' || attributes.terminal !== 'ro') {
    faults.push(`the dialogue is marked lang ${attributes.transcript}, ${attributes.terminal}`);
  }
  if (attributes.liveRegion !== 'off') faults.push('the terminal announces the output itself too');
  await page.context().close();
  return faults;
}

// The texts of an ARIA snapshot's nodes of `role` (playwright writes them as YAML scalars).
function snapshotTexts(snapshot, role) {
  const texts = [];
  for (const line of snapshot.split('\n')) {
    const match = line.match(new RegExp(`^\\s*- ${role}: (.*)$`));
    if (!match) continue;
    let text = match[1];
    if (text.startsWith('"')) text = JSON.parse(text);
    else if (text.startsWith("'")) text = text.slice(1, -1).replace(/''/g, "'");
    texts.push(text);
  }
  return texts;
}

// Types a golden session's answers into the terminal, each line once the tool waits for it, then
// ends the final key wait with a key and waits for the session's end.
async function typeSession(page, expected) {
  await typeAnswers(page, expected.steps.map((step) => step.slice(0, -1)));
  await waitingFor(page, 'key');
  await page.keyboard.press('x');
  await page.waitForFunction(sessionEnded);
}

// A whole session with the keyboard alone: typed in the terminal, which has the focus from the
// start; after it Esc leaves for the report link, Enter downloads it, Tab reaches "New session",
// Enter starts one. Every control reached shows its focus.
async function keyboardAlone() {
  const faults = [];
  const page = await openPage('wide');
  const expected = goldenExpectation({ golden: 'kind8_two_values', report: 'Repr.rez' });
  await typeSession(page, expected);
  const focused = () => page.evaluate(() => {
    const e = document.activeElement;
    const style = getComputedStyle(e);
    return { id: e.id, outline: style.outlineStyle, width: style.outlineWidth };
  });
  await page.keyboard.press('Escape');
  const onReport = await focused();
  if (onReport.id !== 'report') faults.push(`Esc after the session reached "${onReport.id}"`);
  if (onReport.outline === 'none' || onReport.width === '0px') faults.push('no visible focus');
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.keyboard.press('Enter'),
  ]);
  if (!fs.readFileSync(await download.path()).equals(expected.report)) {
    faults.push('the report downloaded with Enter differs');
  }
  await page.keyboard.press('Tab');
  const onNew = await focused();
  if (onNew.id !== 'new-session') faults.push(`Tab after the report reached "${onNew.id}"`);
  if (onNew.outline === 'none' || onNew.width === '0px') faults.push('"New session" no focus');
  await page.keyboard.press('Enter');
  await waitingFor(page, 'line');
  const inTerminal = await page.evaluate(() =>
    document.activeElement === window.reprTerminal.textarea);
  if (!inTerminal) faults.push('a new session does not put the focus in the terminal');
  const outline = await page.$eval('#terminal', (box) => getComputedStyle(box).outlineStyle);
  if (outline === 'none') faults.push('the focused terminal shows no outline');
  await page.context().close();
  return faults;
}

// axe-core over the whole page, WCAG 2.1 A and AA rules: before a session (the first prompt),
// during it (a value shown, the panel following it; then its Working section opened), after it
// (the report offered), with the panel on x87 and on a format of one's own, with the value in
// every format, and with the table of every code of float8_e4m3fn open.
const axeRuns = [
  { screen: 'wide', locale: 'en-US' },
  { screen: 'laptop1280', locale: 'ro-RO' },
  { screen: 'phone', locale: 'ro-RO' },
  { screen: 'tablet', locale: 'en-US' },
];
export const axeResults = [];

async function axeViolations(page) {
  await page.evaluate(axeSource);
  return page.evaluate(async () => {
    const tags = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'];
    const result = await window.axe.run(document, { runOnly: { type: 'tag', values: tags } });
    return result.violations.map((violation) =>
      `${violation.id} (${violation.impact}): ${violation.nodes.map((n) => n.target).join(', ')}`);
  });
}

async function accessibleInEveryState() {
  const faults = [];
  for (const { screen, locale } of axeRuns) {
    const page = await openPage(screen, { locale });
    if (!screens[screen].touch) await page.click('#terminal');
    const typeAnswer = (text) => sendAnswer(page, screen, text);
    const states = [
      ['before', async () => {}],
      ['during', async () => {
        for (const answer of ['16', '', '0.1']) await typeAnswer(answer);
        await waitingFor(page, 'line');
        await waitForRender(page, 1);
      }],
      // The panel's Working section opened: its steps, tables and folded runs.
      ['with the working', async () => {
        await page.click('.working button[aria-controls="working-body"]');
        await page.waitForFunction(() =>
          document.querySelector('.working').dataset.workingState === 'shown');
        // (The session's next answer is typed in the terminal again.)
        if (!screens[screen].touch) await page.click('#terminal');
      }],
      ['after', async () => {
        await typeAnswer('n');
        await waitingFor(page, 'key');
        await page.keyboard.press('x');
        await page.waitForFunction(sessionEnded);
      }],
      // The panel on x87's 80 bits with J (an unnormal: no value) and on a format of one's own,
      // whose inputs are then shown.
      ...[
        ['x87', '#format=x87&bits=0x3ffb4ccccccccccccccd'],
        ["a format of one's own", '#format=e5m4b3&value=1'],
      ].map(([state, hash]) => [state, async () => {
        const before = await panelRenders(page);
        await page.evaluate((wanted) => {
          window.location.hash = wanted;
        }, hash);
        await waitForRender(page, before);
      }]),
      // The value in every format, its cards open; then the table of every code of a small
      // format, in its dialog.
      ['in every format', () => openEveryFormat(page)],
      ['the table of codes', () => openCodeTable(page, '#format=float8_e4m3fn&value=1')],
    ];
    for (const [state, reach] of states) {
      await reach();
      const violations = await axeViolations(page);
      axeResults.push(`${screen} (${locale}), ${state}: ${violations.length} violations`);
      faults.push(...violations.map((violation) => `${screen}, ${state}: ${violation}`));
    }
    await page.context().close();
  }
  return faults;
}

// The page's language: the browser's, English where the page does not speak it; the switch
// changes it, the panel too, and is remembered; the dialogue and the report are unchanged.
const browserLanguages = [
  { locale: 'ro-RO', lang: 'ro', newSession: 'Sesiune nouă', heading: 'Explorează o valoare' },
  { locale: 'ro', lang: 'ro', newSession: 'Sesiune nouă', heading: 'Explorează o valoare' },
  { locale: 'en-GB', lang: 'en', newSession: 'New session', heading: 'Explore a value' },
  { locale: 'fr-FR', lang: 'en', newSession: 'New session', heading: 'Explore a value' },
];

async function pageTexts(page) {
  return page.evaluate(() => ({
    lang: document.documentElement.lang,
    newSession: document.getElementById('new-session').textContent,
    heading: document.querySelector('#explorer h2').textContent,
    status: document.getElementById('status').textContent,
    terminal: document.getElementById('terminal').lang,
  }));
}

function textFaults(seen, wanted, where) {
  const faults = [];
  for (const key of ['lang', 'newSession', 'heading']) {
    if (seen[key] !== wanted[key]) {
      faults.push(`${where}: ${key} "${seen[key]}", not "${wanted[key]}"`);
    }
  }
  if (seen.terminal !== 'ro') {
    faults.push(`${where}: the terminal's region is lang ${seen.terminal}`);
  }
  return faults;
}

async function followsLanguage() {
  const faults = [];
  for (const wanted of browserLanguages) {
    const page = await openPage('wide', { locale: wanted.locale });
    faults.push(...textFaults(await pageTexts(page), wanted, wanted.locale));
    await page.context().close();
  }
  // A Romanian browser: the golden session unchanged, then the switch to English, remembered.
  const page = await openPage('wide', { locale: 'ro-RO' });
  const expected = goldenExpectation({ golden: 'kind4_values', report: 'Repr-k4.rez' });
  if ((await pageTexts(page)).status !== 'Sesiune în desfășurare.') {
    faults.push(`the status line says "${(await pageTexts(page)).status}"`);
  }
  await typeSession(page, expected);
  faults.push(...(await sessionFaults(page, expected, 'Romanian page')));
  await page.selectOption('#language', 'en');
  const english = browserLanguages[2];
  const switched = await pageTexts(page);
  faults.push(...textFaults(switched, english, 'switched to English'));
  if (switched.status !== 'Session ended, exit status 0.') {
    faults.push(`switched to English, the status line says "${switched.status}"`);
  }
  // (The file's name, which the reader chose, in an isolate: it cannot reorder the link's text.)
  const reportLink = await page.textContent('#report');
  if (reportLink !== 'Download \u2068Repr-k4.rez\u2069') {
    faults.push(`the report link says "${reportLink}"`);
  }
  await page.reload();
  await waitingFor(page, 'line');
  faults.push(...textFaults(await pageTexts(page), english, 'reloaded'));
  await page.context().close();
  return faults;
}

// The Romanian page has no English word outside the dialogue (the terminal and the transcript):
// its title, texts, labels and names, and in the panel the classes, the roundings and their
// reasons, the refusals (the module gives keys, the page words them), for entries that show each
// class, each rounding and refusals of both kinds; the counts in plain digits.
const romanianEntries = [
  ['binary16', '2049'], // a tie
  ['binary16', '65520'], // an overflow
  ['binary32', '1e-50'], // an underflow
  ['binary32', '0.1'],
  ['binary64', '-0.1'],
  ['binary32', '0x00000001'], // a subnormal
  ['binary32', '-0'],
  ['binary64', 'nan'],
  ['binary64', '0x7ff0000000000001'], // a signaling NaN
  ['binary32', '-inf'],
  ['binary128', '0x00000000000000000000000000000001'],
  ['binary64', 'abc'],
  ['binary32', '0x123456789'],
  ['binary64', '1e'],
];

async function romanianPage() {
  const faults = [];
  const page = await openPage('wide', { locale: 'ro-RO' });
  await waitForPanel(page);
  for (const [format, input] of romanianEntries) {
    await enter(page, format, input);
    if (await page.isVisible('.limits summary')) await page.click('.limits summary');
    // The value in every format: opened once, it stays open from value to value.
    if (await page.$('.every-format:not([open]) > summary')) {
      await page.click('.every-format > summary');
    }
    await page.waitForFunction(() => {
      const section = document.querySelector('.every-format');
      return !section || ['shown', 'failed'].includes(section.dataset.everyState);
    });
    const texts = await page.evaluate(() => {
      const dialogue = '#terminal, #transcript';
      const named = [...document.body.querySelectorAll('[aria-label], [title]')]
        .filter((e) => !e.closest(dialogue))
        .flatMap((e) => [e.getAttribute('aria-label'), e.getAttribute('title')]);
      // The quantities are the tool's syntax (inf, nan, 0x...), not words; those shown worded (a
      // class, a rounding) keep their key in data-value, and their words are checked.
      const copy = document.body.cloneNode(true);
      const syntax = '.quantity:not([data-value]), .quantity.number, select, input, script';
      for (const quantity of copy.querySelectorAll(`${dialogue}, ${syntax}`)) quantity.remove();
      return [document.title, copy.textContent, ...named.filter(Boolean)];
    });
    for (const text of texts) {
      const found = text.match(englishWords);
      if (found) {
        const around = text.slice(Math.max(0, found.index - 60), found.index + 60);
        faults.push(`${format} ${input}: "${found[0]}" in "…${around}…"`);
      }
    }
    // (A dense first part's says "Arată toate", named with the whole words.)
    const fold = await page.$$eval('[aria-expanded][data-focus-key^="fold-"]', (buttons) =>
      buttons.map((b) => [b.textContent, b.getAttribute('aria-label') ?? b.textContent]));
    for (const [text, name] of fold) {
      if (!/^(Arată toate cele \d+( de)? cifre|Restrânge cifrele)$/.test(name) ||
          !name.startsWith(text)) {
        faults.push(`${format} ${input}: the fold control says "${text}", named "${name}"`);
      }
    }
  }
  await page.context().close();
  return faults;
}

// The page as its users see it. For the README: a kind-8 session's 0.1 on a laptop (1366x768) in
// Romanian and in English, and a binary128 session on a phone through the answer field, the next
// answer being typed. For a look: the same on the other screens.
const shots = [
  { name: 'web-laptop-ro', screen: 'laptop1366', locale: 'ro-RO', answers: ['8', '', '0.1'] },
  { name: 'web-laptop-en', screen: 'laptop1366', locale: 'en-US', answers: ['8', '', '0.1'] },
  {
    name: 'web-phone',
    screen: 'phone',
    locale: 'en-US',
    answers: ['16', '', '-2.5', 'y', '0.1'],
    typing: 'y',
    scale: 2,
  },
  { name: 'web-1280x720', screen: 'laptop1280', locale: 'ro-RO', answers: ['16', '', '0.1'] },
  { name: 'web-1536x864', screen: 'laptop1536', locale: 'en-US', answers: ['16', '', '0.1'] },
  { name: 'web-1920x1080', screen: 'laptop1920', locale: 'en-US', answers: ['8', '', '0.1'] },
  { name: 'web-tablet', screen: 'tablet', locale: 'ro-RO', answers: ['8', '', '0.1'], typing: 'y' },
  { name: 'web-landscape', screen: 'landscape', locale: 'en-US', answers: ['4', '', '0.1'] },
];

async function screenshots() {
  fs.mkdirSync(options.screenshots, { recursive: true });
  for (const shot of shots) {
    const page = await openPage(shot.screen, {
      locale: shot.locale,
      deviceScaleFactor: shot.scale || 1,
    });
    if (!screens[shot.screen].touch) await page.click('#terminal');
    const before = await panelRenders(page);
    for (const text of shot.answers) await sendAnswer(page, shot.screen, text);
    await waitForRender(page, before);
    await waitingFor(page, 'line');
    if (shot.typing) await page.fill('#answer', shot.typing);
    // (The terminal's last rows written and drawn.)
    await shownText(page);
    await afterFrames(page);
    await page.screenshot({ path: path.join(options.screenshots, `${shot.name}.png`) });
    await page.context().close();
  }
}

async function main() {
  const server = await serve(options.site);
  address = `http://127.0.0.1:${server.address().port}/`;
  browser = await launchChromium();
  const results = new CheckReport();
  const checks = [
    ['the golden binary128 session through the answer field, phone and tablet',
      answerFieldSessions],
    ['answers composed as on-screen keyboards send them arrive once', composedInput],
    ['the prompt and the field stay in view over an on-screen keyboard', keyboardKeepsPromptInView],
    ['the dialogue in the accessibility tree', dialogueInTree],
    ['a session, its download and a new one with the keyboard alone', keyboardAlone],
    ['the explorer in plain sight beside the terminal, or summed up under it', explorerInSight],
    ['at 1366x768 a kind-8 session\'s 0.1: its value, error and number line in view',
      scenarioOfRecord],
    ['bits and controls are targets of 24 pixels, or 24 pixels apart', targetSizes],
    ['axe-core: no WCAG 2.1 A or AA violation before, during and after a session',
      accessibleInEveryState],
    ['the page speaks the browser\'s language, and the chosen one', followsLanguage],
    ['the Romanian page has no English word outside the dialogue', romanianPage],
  ];
  try {
    for (const [name, check] of checks) await results.run(name, check);
    for (const result of axeResults) console.log(`axe-core: ${result}`);
    if (options.screenshots) await screenshots();
  } finally {
    await browser.close();
    server.close();
  }
  results.finish();
}

await main();
