// The explorer panel in headless Chromium, checked against the command-line explorer.
//
//   node tests/e2e/browser_explorer.mjs --site build-web/site --explore build/repr-explore
//        [--screenshots DIR]
//
// Every quantity the panel shows carries data-field (its key in repr-explore --json, nested keys
// joined by dots) and holds the whole value; each check compares all of them with what
// repr-explore --json gives for the same format and input, and the words of the class, the
// rounding and its reason with the catalogue's for the keys repr-explore gives: the panel
// following a typed session, a shown value whose text does not give its bits, a value the dialogue
// refuses, bits toggled by mouse and keyboard, the neighbour buttons, another format chosen (the
// value kept), addresses that name a value, the number line, long values folded and copied, the
// format's exact limits on request, the worked conversion (its quantities, data-working, against
// repr-explore --steps --json, its folded runs loaded page by page, its words in both languages,
// its layout on a phone), the value in every format (its cards against repr-explore --format all
// --json, a card's format opened in the panel), the table of every code of a small format
// (against repr-explore --table --json, and printed alone), and the one-file page. Hostile
// addresses and entries must get a message and nothing else, user text in a message cannot
// reorder it, and no page may break its Content-Security-Policy.
// Needs web/node_modules (playwright-core) and Chromium at /usr/bin/chromium.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { writeAddress } from '../../web/src/address.js';
import { catalogue } from '../../web/src/catalogue.js';
import { isolated } from '../../web/src/display_text.js';
import {
  afterFrames,
  englishWords,
  enter,
  launchChromium,
  openCodeTable,
  openEveryFormat,
  panelRenders as renders,
  parseArguments,
  phoneViewport,
  readsAs,
  romanianWords,
  sessionEnded,
  serve,
  shownText,
  typeAnswers,
  waitForPanel,
  waitForRender,
  waitingFor,
  CheckReport,
} from './browser_support.mjs';

const options = parseArguments({
  site: 'build-web/site',
  explore: 'build/repr-explore',
  screenshots: null,
});
const kindFormats = { 4: 'binary32', 8: 'binary64', 16: 'binary128' };
// The page's words in English, the language of the browser these checks run.
const wordsDir = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../src/explore/words');
const english = catalogue(JSON.parse(fs.readFileSync(path.join(wordsDir, 'en.json'), 'utf8')));
const romanian = catalogue(JSON.parse(fs.readFileSync(path.join(wordsDir, 'ro.json'), 'utf8')));
const smallestBinary128 = `0x${'0'.repeat(31)}1`;

// repr-explore --json for one input: the reference of every comparison.
function reference(format, input) {
  const run = spawnSync(options.explore, ['--json', '--format', format, '--', input]);
  if (run.status !== 0) {
    throw new Error(`repr-explore ${format} ${input}: status ${run.status}: ${run.stderr}`);
  }
  return JSON.parse(run.stdout.toString('utf8'));
}

// The leaves of an exploration: dotted key -> text of the value, or null where there is none.
function leaves(json, prefix = '', into = new Map()) {
  for (const [key, value] of Object.entries(json)) {
    const dotted = prefix + key;
    if (value !== null && typeof value === 'object') leaves(value, `${dotted}.`, into);
    else into.set(dotted, value === null ? null : String(value));
  }
  return into;
}

// What the panel shows: [key, whole value, text] for every element with data-field in the result.
const shownFields = (page) =>
  page.$$eval('#explore-result [data-field]', (elements) =>
    elements.map((e) => [e.dataset.field, e.dataset.value ?? e.textContent, e.textContent]));

// The elements of a value that the panel shows (its first part and the rest; the entry between
// them stays): none beside a message.
const valueElements = (page) =>
  page.$$eval('#explore-first, #explore-first *, .explore-rest, .explore-rest *',
    (elements) => elements.length);

// The quantities shown as words: their keys' section of the catalogue.
const wordedFields = { class: 'class', rounding: 'rounding' };

// The explanation of the rounding: the catalogue's sentence for the reference's reason.
async function reasonFaults(page, json) {
  const shown = await page.$$eval('#explore-result .explanation', (elements) =>
    elements.map((e) => ({ key: e.dataset.reason, text: e.textContent })));
  if (!json.reason) return shown.length === 0 ? [] : [`a reason is shown: ${shown[0].text}`];
  if (shown.length !== 1) return [`${shown.length} reasons shown`];
  const wanted = english.say('panel.explanation', {
    reason: english.say(`reason.${json.reason.key}`, json.reason),
  });
  return shown[0].text === wanted && shown[0].key === json.reason.key
    ? []
    : [`the reason is "${shown[0].text}", expected "${wanted}"`];
}

// The differences between the panel's quantities and the reference's, each after `where`.
async function compareWithReference(page, json, where = '') {
  const { reason, ...quantities } = json;
  const expected = leaves(quantities);
  const faults = await reasonFaults(page, { reason });
  const shownKeys = new Set();
  for (const [key, value, text] of await shownFields(page)) {
    if (key.startsWith('session.')) continue;
    if (key in wordedFields && text !== english.say(`${wordedFields[key]}.${value}`)) {
      faults.push(`${key} ${value} is worded "${text}"`);
    }
    shownKeys.add(key);
    const wanted = expected.get(key);
    if (wanted === undefined) faults.push(`${key} is shown, and repr-explore has no such key`);
    else if (wanted === null) faults.push(`${key} is shown as ${value}, expected none`);
    else if (value !== wanted) {
      faults.push(`${key}: shown ${value.slice(0, 80)}, expected ${wanted.slice(0, 80)}`);
    }
  }
  for (const [key, value] of expected) {
    if (value !== null && !shownKeys.has(key)) faults.push(`${key} (${value.slice(0, 40)}) hidden`);
  }
  return faults.map((fault) => where + fault);
}

// The panel writes the address once it has drawn what it names.
async function expectAddress(page, format, key, input, faults) {
  const wanted = writeAddress({ format, [key]: input });
  const written = await page
    .waitForFunction((hash) => window.location.hash === hash, wanted, { timeout: 5000 })
    .then(() => true, () => false);
  const address = await page.evaluate(() => window.location.hash);
  if (!written) faults.push(`address ${address.slice(0, 80)}, expected ${wanted}`);
}

// Resolves once the page has been idle (or after 2 s): the page's own idle callbacks asked for
// before have run by then (they run in order, or at their timeouts of 500 ms).
const pageIdle = (page) =>
  page.evaluate(() => new Promise((resolve) => requestIdleCallback(resolve, { timeout: 2000 })));

async function message(page) {
  return page.textContent('#explore-message');
}

// --- the checks; each returns its faults ---

// The fields of the bit grid in order, as runs: "S1 Exp15 J1 T63".
const gridRuns = (page) =>
  page.$$eval('#explore-result [role="gridcell"]', (cells) => {
    const runs = [];
    for (const cell of cells) {
      const field = cell.dataset.bitField;
      if (runs.length > 0 && runs.at(-1)[0] === field) runs.at(-1)[1] += 1;
      else runs.push([field, 1]);
    }
    return runs.map(([field, count]) => `${field}${count}`).join(' ');
  });

// The formats beyond the course's: x87's J bit as a field of its own in the grid, the legend and
// the fields, the same hex and exact value as repr-explore; float8_e4m3fn's tie at 464 and its
// saturation at 465; a format of one's own from the entry's inputs, and widths the module refuses.
async function exploresEveryFormat(page) {
  const faults = [];
  // The selector's groups, in the catalogue's words.
  const groups = await page.$$eval('#explore-format optgroup', (elements) =>
    elements.map((group) => [group.label, [...group.children].map((option) => option.value)]));
  const wantedGroups = [
    ['ieee', ['binary16', 'bfloat16', 'binary32', 'binary64', 'binary128', 'binary256']],
    ['machine_learning', ['tf32', 'float8_e4m3fn', 'float8_e5m2', 'float6_e3m2fn',
      'float6_e2m3fn', 'float4_e2m1fn']],
    ['x87', ['x87']],
    ['own', ['own']],
  ].map(([family, names]) => [english.say(`panel.families.${family}`), names]);
  if (JSON.stringify(groups) !== JSON.stringify(wantedGroups)) {
    faults.push(`the selector's groups: ${JSON.stringify(groups)}`);
  }

  await enter(page, 'x87', '0.1');
  const x87 = reference('x87', '0.1');
  faults.push(...(await compareWithReference(page, x87, 'x87 0.1: ')));
  const runs = await gridRuns(page);
  if (runs !== 'S1 Exp15 J1 T63') faults.push(`x87's grid: ${runs}`);
  const jCell = '#explore-result [role="gridcell"][data-position="16"]';
  const j = await page.$eval(jCell, (cell) =>
    [cell.dataset.bitField, cell.textContent, cell.getAttribute('aria-label')]);
  const jName = english.say('panel.bit_grid.cell.J', { value: '1', index: 63, place: 0 });
  if (x87.J !== '1' || j[0] !== 'J' || j[1] !== '1' || j[2] !== jName) {
    faults.push(`x87's bit 63: ${JSON.stringify(j)}, J = ${x87.J}`);
  }
  const legend = await page.$$eval('#explore-result .legend .swatch', (swatches) =>
    swatches.map((swatch) => swatch.textContent).join(' '));
  if (legend !== 'S Exp J T') faults.push(`x87's legend: ${legend}`);
  const hex = await page.textContent('#explore-result [data-field="hex"]');
  if (hex !== x87.hex || hex.length !== 2 + 20) {
    faults.push(`x87's hex ${hex}, expected ${x87.hex}`);
  }

  // J flipped: an unnormal, which has no value; the class and the first part say so.
  let before = await renders(page);
  await page.click(jCell);
  await waitForRender(page, before);
  const unnormal = reference('x87', '0x3ffb4ccccccccccccccd');
  faults.push(...(await compareWithReference(page, unnormal, 'x87 J flipped: ')));
  const noValue = await page.textContent('#explore-first [data-class]').catch(() => null);
  const wantedNoValue = english.say('panel.no_value', { class: english.say('class.unnormal') });
  if (unnormal.class !== 'unnormal' || noValue !== wantedNoValue) {
    faults.push(`x87 J flipped: class ${unnormal.class}, the first part says "${noValue}"`);
  }

  for (const [input, key] of [['464', 'tie_even'], ['465', 'overflow_saturated']]) {
    await enter(page, 'float8_e4m3fn', input);
    const json = reference('float8_e4m3fn', input);
    faults.push(...(await compareWithReference(page, json, `float8_e4m3fn ${input}: `)));
    if (json.hex !== '0x7e' || json.reason.key !== key) {
      faults.push(`float8_e4m3fn ${input}: repr-explore gives ${json.hex}, ${json.reason.key}`);
    }
    // The step past 448 has no bits: the candidates say where it lies.
    // (The candidates' rows: the lower one's bits and value, the midpoint, the upper one's bits.)
    const above = await page.$eval('#explore-result .typed h4 + dl dd:nth-of-type(4)',
      (e) => e.textContent);
    const wanted = english.say('panel.past_largest', { beyond: '480' });
    if (above !== wanted) faults.push(`float8_e4m3fn ${input}: the upper candidate "${above}"`);
    const stored = await page.$$eval('#explore-first svg [data-label="below"] tspan',
      (spans) => spans.map((span) => span.textContent));
    if (stored.at(-1) !== english.say('panel.line.stored')) {
      faults.push(`float8_e4m3fn ${input}: the line labels 448 ${JSON.stringify(stored)}`);
    }
  }

  // A format of one's own from the inputs; the selector shows it so again from the address.
  await page.selectOption('#explore-format', 'own');
  if (await page.isHidden('.explore-own')) faults.push('the own inputs are hidden');
  await page.fill('#explore-own-exponent', '5');
  await page.fill('#explore-own-fraction', '4');
  await page.fill('#explore-own-bias', '3');
  await page.fill('#explore-input', '1');
  before = await renders(page);
  await page.click('.explore-entry button[type=submit]');
  await waitForRender(page, before);
  faults.push(...(await compareWithReference(page, reference('e5m4b3', '1'), 'e5m4b3 1: ')));
  await expectAddress(page, 'e5m4b3', 'value', '1', faults);
  const own = await page.$eval('#explore-format', (select) => select.value);
  if (own !== 'own') faults.push(`the selector shows ${own} for e5m4b3`);
  // Widths the module refuses: its words.
  await page.fill('#explore-own-exponent', '1');
  before = await renders(page);
  await page.click('.explore-entry button[type=submit]');
  await waitForRender(page, before);
  const refused = await message(page);
  if (!/^format "\u2068e1m4b3\u2069": a format of one's own takes 2 to 15 exponent/.test(refused)) {
    faults.push(`e1m4b3 refused with "${refused}"`);
  }
  // An input left empty: the page asks for the widths.
  await page.fill('#explore-own-fraction', '');
  before = await renders(page);
  await page.click('.explore-entry button[type=submit]');
  await waitForRender(page, before);
  if (await message(page) !== english.say('panel.own.incomplete')) {
    faults.push(`an empty width: "${await message(page)}"`);
  }
  return faults;
}

// Sessions typed into the terminal: each value the dialogue shows is the panel's, explored from
// its text in the kind's format, and the address names it.
// `endKey` ends the final key wait: Esc, which otherwise leaves the terminal, is a key there too.
const followedSessions = [
  { kind: 8, values: ['0.1', '-2.5e-3', '1d300', '4.9e-324'], endKey: 'x' },
  { kind: 4, values: ['1e-45', 'NaN', '-inf', '3.4028235e38'], endKey: 'Escape' },
  { kind: 16, values: ['1e-4940', '0.1', '+NaN'], endKey: 'x' },
];

async function followsTheSession(page) {
  const faults = [];
  let first = true;
  for (const session of followedSessions) {
    const format = kindFormats[session.kind];
    if (!first) await page.click('#new-session');
    first = false;
    await page.click('#terminal');
    await typeAnswers(page, [String(session.kind), '']);
    for (const [index, value] of session.values.entries()) {
      await waitingFor(page, 'line');
      const before = await renders(page);
      await page.keyboard.type(value);
      await page.keyboard.press('Enter');
      await waitForRender(page, before);
      const where = `kind ${session.kind}, ${value}: `;
      const text = await page.textContent('[data-field="session.text"]');
      if (text !== value) faults.push(`${where}the panel shows the typed text ${text}`);
      faults.push(...(await compareWithReference(page, reference(format, value), where)));
      await expectAddress(page, format, 'value', value, faults);
      await waitingFor(page, 'line');
      await page.keyboard.type(index + 1 < session.values.length ? 'y' : 'n');
      await page.keyboard.press('Enter');
    }
    await waitingFor(page, 'key');
    await page.keyboard.press(session.endKey);
    await page.waitForFunction(sessionEnded);
  }
  return faults;
}

// The terminal's text as it is on the screen, each row as it stands.
const terminalText = (page) => shownText(page, false);

// From the terminal with the keyboard alone: Esc leaves it (the tool receives nothing), Tab
// reaches the panel's bits (one stop for the whole grid), then the first part's controls, then
// the format; arrows choose one, Tab the entry, Enter explores.
async function reachedByKeyboard(page) {
  const faults = [];
  await page.click('#new-session');
  await waitingFor(page, 'line');
  await page.keyboard.type('0.5');
  const before = await terminalText(page);
  await page.keyboard.press('Escape');
  const left = await page.evaluate(() => document.activeElement.id);
  if (left !== 'new-session') faults.push(`Esc left the terminal for "${left}"`);
  if ((await terminalText(page)) !== before) faults.push('Esc changed the terminal');
  const focused = () => page.evaluate(() => {
    const e = document.activeElement;
    return { id: e.id, role: e.getAttribute('role'), key: e.dataset.focusKey };
  });
  await page.keyboard.press('Tab');
  const stops = [await focused()];
  while (stops.length < 8 && stops.at(-1).id !== 'explore-format') {
    await page.keyboard.press('Tab');
    stops.push(await focused());
  }
  const names = stops.map((stop) => stop.id || stop.role || stop.key);
  const cells = stops.filter((stop) => stop.role === 'gridcell').length;
  if (stops[0].role !== 'gridcell' || cells !== 1 || stops.at(-1).id !== 'explore-format') {
    faults.push(`Tab after the terminal went through ${names.join(', ')}`);
  }
  const formats = ['binary16', 'bfloat16', 'binary32', 'binary64', 'binary128'];
  const from = await page.inputValue('#explore-format');
  await page.keyboard.press('ArrowUp');
  const format = await page.inputValue('#explore-format');
  if (formats.indexOf(format) !== formats.indexOf(from) - 1) faults.push(`ArrowUp chose ${format}`);
  await page.keyboard.press('Tab');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('-2.5e-3');
  const rendered = await renders(page);
  await page.keyboard.press('Enter');
  await waitForRender(page, rendered);
  faults.push(...(await compareWithReference(page, reference(format, '-2.5e-3'))));
  const waits = await page.evaluate(() => document.getElementById('session').dataset.waitingFor);
  if (waits !== 'line') {
    faults.push('the session no longer waits for its line');
  }
  return faults;
}

// The value texts as the dialogue read them, and values the dialogue refuses. The panel shows the
// text the dialogue read (`text`, where it differs from what was typed: "1*" leaves the previous
// text and x, blank and 1 at first; the dialogue reads at most 20 characters); where that text, as
// the explorer reads it, does not give the stored bits (`bits`), the panel explores the bits.
// A value the dialogue refuses ("Valoare invalida!"): the panel explores the text in the kind's
// format and says why the dialogue refused it, or, where the explorer refuses the text too, says so
// with the explorer's reason. Each answer is typed at the value prompt, followed by "y" when the
// dialogue showed it. `source`: the source line's words, written out.
const shownOrRefused = [
  {
    kind: 8,
    answers: [
      { typed: '1*', text: '', shown: true, bits: '0x3ff0000000000000' },
      { typed: '0.1', shown: true },
      { typed: '1*', text: '0.1', shown: true },
      { typed: '0.000000000000000000001', text: '0.000000000000000000', shown: true },
      { typed: '1e400', refused: true },
      // Refused by the dialogue, read by the explorer as bits: the source line says so.
      {
        typed: '0x10',
        refused: true,
        bits: '0x10',
        source: 'From the session: kind 8 (binary64), typed 0x10, which the dialogue refused ' +
          '("Valoare invalida!"). Why: the explorer reads that text as a bit pattern, which the ' +
          'dialogue does not take.',
      },
    ],
  },
  {
    kind: 4,
    answers: [
      { typed: '1e39', refused: true },
      { typed: '-1e39', refused: true },
      {
        typed: 'abc',
        refused: true,
        byBoth: /^The dialogue refused the text \u2068abc\u2069 .*not a value/,
      },
      { typed: '0.5', shown: true },
    ],
  },
];

// The source line's words for a value of the session.
function sourceFaults(source, kind, answer, json) {
  const params = { kind, format: kindFormats[kind], text: answer.text ?? answer.typed };
  let wanted;
  if (answer.source) {
    wanted = answer.source;
  } else if (answer.refused) {
    wanted = english.say('panel.source.refused', {
      ...params,
      why: english.say(`reason.${json.reason.key}`, json.reason),
    });
  } else {
    wanted = english.say('panel.source.session', params);
    if (answer.bits) wanted += ` ${english.say('panel.source.session_bits')}`;
  }
  return source === wanted ? [] : [`the source line says "${source}", expected "${wanted}"`];
}

async function followsShownAndRefused(page) {
  const faults = [];
  for (const { kind, answers } of shownOrRefused) {
    await page.click('#new-session');
    await page.click('#terminal');
    await typeAnswers(page, [String(kind), '']);
    for (const answer of answers) {
      const before = await renders(page);
      await typeAnswers(page, [answer.typed]);
      await waitForRender(page, before);
      const where = `kind ${kind}, ${answer.typed}: `;
      const read = answer.text ?? answer.typed;
      const format = kindFormats[kind];
      if (answer.byBoth) {
        const shown = await message(page);
        if (!answer.byBoth.test(shown)) faults.push(`${where}the message says "${shown}"`);
        const result = await valueElements(page);
        if (result !== 0) faults.push(`${where}${result} elements shown beside the message`);
        continue;
      }
      const json = reference(format, answer.bits ?? read);
      faults.push(...(await compareWithReference(page, json, where)));
      const text = await page.textContent('[data-field="session.text"]');
      if (text !== read) faults.push(`${where}the typed text is shown as ${text}`);
      const source = await page.textContent('#explore-result .source');
      faults.push(...sourceFaults(source, kind, answer, json).map((fault) => where + fault));
      await expectAddress(page, format, answer.bits ? 'bits' : 'value', answer.bits ?? read,
        faults);
      if (answer.shown) await typeAnswers(page, ['y']);
    }
  }
  // The last value shown: the session ends.
  await typeAnswers(page, ['0.25', 'n']);
  await waitingFor(page, 'key');
  await page.keyboard.press('x');
  await page.waitForFunction(sessionEnded);
  return faults;
}

// Bits flipped with the mouse and with the keyboard: the grid is one stop of Tab (the bit focused
// last), the arrows, Home and End move in it, Space or Enter flips; each flip flips exactly that
// bit, the panel follows, and the focus stays on the bit. `bit` counts from the least significant
// bit (data-bit), or is a function of the grid's bits to a row.
const toggles = [
  { how: 'click', bit: 31 },
  { how: 'click', bit: 23 },
  { how: 'click', bit: 0 },
  { how: 'keys', from: '#explorer-heading', keys: ['Tab'], bit: 0, flip: 'Space' },
  { how: 'keys', keys: ['Control+Home'], bit: 31, flip: 'Enter' },
  { how: 'keys', keys: ['ArrowRight', 'ArrowRight'], bit: 29, flip: 'Space' },
  { how: 'keys', keys: ['ArrowLeft'], bit: 30, flip: 'Space' },
  { how: 'keys', keys: ['ArrowDown'], bit: (perRow) => 30 - perRow, flip: 'Space' },
];

const focusedBit = (page) => page.evaluate(() => {
  const e = document.activeElement;
  const style = getComputedStyle(e);
  return {
    bit: e.dataset.bit,
    role: e.getAttribute('role'),
    outline: style.outlineStyle,
    width: style.outlineWidth,
  };
});

async function togglesBits(page) {
  const faults = [];
  const format = 'binary32';
  await enter(page, format, '1');
  let bits = BigInt(reference(format, '1').hex);
  for (const toggle of toggles) {
    const before = await renders(page);
    const perRow = Number(await page.getAttribute('.bit-grid', 'data-bits-per-row'));
    const bit = typeof toggle.bit === 'function' ? toggle.bit(perRow) : toggle.bit;
    const where = `bit ${bit} (${toggle.how} ${toggle.keys || ''}): `;
    if (toggle.how === 'click') {
      await page.click(`[data-bit="${bit}"]`);
    } else {
      if (toggle.from) await page.focus(toggle.from);
      for (const key of toggle.keys) await page.keyboard.press(key);
      const focus = await focusedBit(page);
      if (focus.bit !== String(bit)) faults.push(`${where}the keys reached bit ${focus.bit}`);
      await page.keyboard.press(toggle.flip);
    }
    await waitForRender(page, before);
    bits ^= 1n << BigInt(bit);
    const hex = `0x${bits.toString(16).padStart(8, '0')}`;
    faults.push(...(await compareWithReference(page, reference(format, hex), where)));
    await expectAddress(page, format, 'bits', hex, faults);
    // The flipped bit keeps the focus, with an outline to show it.
    const focus = await focusedBit(page);
    if (focus.bit !== String(bit)) faults.push(`${where}the focus moved to ${focus.bit}`);
    if (toggle.how === 'keys' && (focus.outline === 'none' || focus.width === '0px')) {
      faults.push(`${where}the focused bit shows no outline`);
    }
  }
  // One stop of Tab: Tab leaves the grid, Shift+Tab comes back to the bit focused last.
  const last = await focusedBit(page);
  await page.keyboard.press('Tab');
  const after = await focusedBit(page);
  if (after.role === 'gridcell') faults.push(`Tab went on from bit ${last.bit} to ${after.bit}`);
  await page.keyboard.press('Shift+Tab');
  const back = await focusedBit(page);
  if (back.bit !== last.bit) faults.push(`Shift+Tab came back to bit ${back.bit}, not ${last.bit}`);
  return faults;
}

// Each bit of the grid named for a reader as it shows: its value, its number (from the least
// significant bit) and its field, with its place in the field; the grid named, its hint in view.
const namedGrids = [
  { format: 'binary32', input: '-1.5' },
  { format: 'binary128', input: '0x00000000000000000000000000000001' },
];

async function namesEachBit(page) {
  const faults = [];
  for (const { format, input } of namedGrids) {
    await enter(page, format, input);
    const json = reference(format, input);
    const fields = [['S', json.S], ['Exp', json.Exp], ['T', json.T]];
    const wanted = [];
    for (const [field, bits] of fields) {
      for (let place = bits.length - 1; place >= 0; --place) {
        const value = bits[bits.length - 1 - place];
        const index = json.binary.length - 1 - wanted.length;
        wanted.push({ text: value, name: english.say(`panel.bit_grid.cell.${field}`,
          { value, index, place }) });
      }
    }
    const grid = await page.$eval('[role="grid"]', (element) => ({
      name: element.getAttribute('aria-label'),
      hint: (document.getElementById(element.getAttribute('aria-describedby')) || {}).textContent,
      cells: [...element.querySelectorAll('[role="gridcell"]')].map((cell) => ({
        text: cell.textContent,
        name: cell.getAttribute('aria-label'),
      })),
    }));
    const where = `${format} ${input}: `;
    if (grid.name !== english.say('panel.bit_grid.name')) faults.push(`${where}"${grid.name}"`);
    if (grid.hint !== english.say('panel.bit_grid.hint')) faults.push(`${where}"${grid.hint}"`);
    if (grid.cells.length !== wanted.length) faults.push(`${where}${grid.cells.length} cells`);
    grid.cells.forEach((cell, position) => {
      const want = wanted[position];
      if (want && (cell.text !== want.text || cell.name !== want.name)) {
        faults.push(`${where}bit at ${position} shows ${cell.text}, named "${cell.name}"; ` +
          `expected ${want.text}, "${want.name}"`);
      }
    });
  }
  return faults;
}

// The neighbour buttons: each step shows what repr-explore gave as that neighbour; at the ends
// of the format the step that would stay in place is disabled.
const walks = [
  { format: 'binary32', input: '1', steps: ['up', 'down', 'down'] },
  { format: 'binary16', input: '0x7bff', steps: ['up'], disabled: ['up'] },
  { format: 'binary64', input: '0', steps: ['down', 'up', 'up'] },
  { format: 'binary128', input: 'nan', steps: [], disabled: ['up', 'down'] },
];

async function stepsToNeighbours(page) {
  const faults = [];
  for (const walk of walks) {
    await enter(page, walk.format, walk.input);
    let json = reference(walk.format, walk.input);
    for (const step of walk.steps) {
      const hex = json[`next_${step}`].hex;
      const before = await renders(page);
      await page.click(`.step-${step}`);
      await waitForRender(page, before);
      json = reference(walk.format, hex);
      const where = `${walk.format} ${walk.input}, next ${step} to ${hex}: `;
      faults.push(...(await compareWithReference(page, json, where)));
    }
    for (const step of ['up', 'down']) {
      const disabled = await page.isDisabled(`.step-${step}`);
      if (disabled !== (walk.disabled || []).includes(step)) {
        faults.push(`${walk.format} ${walk.input}: next ${step} ${disabled ? '' : 'not '}disabled`);
      }
    }
  }
  return faults;
}

// Another format chosen keeps the value shown, not its bits: the value's exact text (or its
// infinity's or NaN's name, with its sign) stored in the new format, rounded as that format
// rounds it, and the source line says where it came from.
const formatChanges = [
  // The sign bit of binary16's 0.1 toggled: -0.0999755859375, 0xae66, which read as binary32 bits
  // would be a tiny subnormal.
  { format: 'binary16', input: '0.1', toggle: 15, to: 'binary32' },
  { format: 'binary32', input: '-inf', to: 'binary16' },
  { format: 'binary64', input: '-nan', to: 'bfloat16' },
  // Past binary32's largest value: an overflow, its reason shown.
  { format: 'binary64', input: '1e300', to: 'binary32' },
  { format: 'binary128', input: '0x00000000000000000000000000000001', to: 'binary16' },
];

async function formatKeepsTheValue(page) {
  const faults = [];
  for (const change of formatChanges) {
    await enter(page, change.format, change.input);
    let from = reference(change.format, change.input);
    if (change.toggle !== undefined) {
      const before = await renders(page);
      await page.click(`[data-bit="${change.toggle}"]`);
      await waitForRender(page, before);
      from = reference(change.format, `0x${(BigInt(from.hex) ^ (1n << BigInt(change.toggle)))
        .toString(16).padStart(from.hex.length - 2, '0')}`);
    }
    const before = await renders(page);
    await page.selectOption('#explore-format', change.to);
    await waitForRender(page, before);
    const sign = from.sign === 1 ? '-' : '';
    const special = from.class === 'infinity' ? `${sign}inf` : `${sign}nan`;
    const text = from.exact ?? special;
    const where = `${change.format} ${from.hex} to ${change.to}: `;
    faults.push(...(await compareWithReference(page, reference(change.to, text), where)));
    const source = await page.textContent('#explore-result .source');
    const wanted = english.say('panel.source.format', {
      from: change.format,
      shortest: from.shortest,
      hex: from.hex,
      format: change.to,
    });
    if (source !== wanted) faults.push(`${where}the source line says "${source}"`);
  }
  return faults;
}

// The format's exact limits: not computed for an exploration, shown when the reader opens them,
// as repr-explore --limits gives them.
async function limitsOnRequest(page) {
  const faults = [];
  for (const format of ['binary16', 'binary128']) {
    await enter(page, format, '1');
    const before = await page.$$eval('[data-limit]', (elements) => elements.length);
    if (before !== 0) faults.push(`${format}: ${before} limits shown before they are asked for`);
    await page.click('.limits summary');
    await page.waitForSelector('[data-limit]');
    const run = spawnSync(options.explore, ['--json', '--format', format, '--limits']);
    const limits = JSON.parse(run.stdout.toString('utf8'));
    const shown = await page.$$eval('[data-limit]', (elements) =>
      elements.map((e) => [e.dataset.limit, e.dataset.value]));
    const wanted = ['largest', 'smallest_normal', 'smallest_subnormal']
      .map((key) => [`limits.${key}`, limits[key]]);
    if (JSON.stringify(shown) !== JSON.stringify(wanted)) {
      faults.push(`${format}: limits ${JSON.stringify(shown).slice(0, 200)}`);
    }
  }
  return faults;
}

// repr-explore --format all --json for one value text: the rows of "In every format".
function everyReference(input) {
  const run = spawnSync(options.explore, ['--json', '--format', 'all', '--', input]);
  if (run.status !== 0) throw new Error(`repr-explore --format all ${input}: ${run.stderr}`);
  return JSON.parse(run.stdout.toString('utf8'));
}

// The section "In every format" as shown: each card's format, its hex, its quantities' whole
// values (null where it words none), its rounding and its refusal's words.
const everyCards = (page) =>
  page.$$eval('.every-format-rows > li', (items) => items.map((item) => {
    const quantities = {};
    for (const quantity of item.querySelectorAll('dd [data-every]')) {
      quantities[quantity.dataset.every] = quantity.dataset.value ?? null;
    }
    const hex = item.querySelector('h4 [data-every="hex"]');
    const refused = item.querySelector('.every-refused');
    return {
      format: item.dataset.format,
      hex: hex ? hex.textContent : null,
      quantities,
      refused: refused ? refused.textContent : null,
      current: item.getAttribute('aria-current') === 'true',
    };
  }));

// The differences between the cards shown and repr-explore's rows for the same text.
async function everyFormatFaults(page, expected, where) {
  const faults = [];
  const cards = await everyCards(page);
  const names = expected.formats.map((row) => row.format);
  if (JSON.stringify(cards.map((card) => card.format)) !== JSON.stringify(names)) {
    return [`${where}the cards' formats ${cards.map((card) => card.format).join(' ')}`];
  }
  const keys = ['shortest', 'exact', 'error', 'relative_error', 'error_ulps', 'ulp', 'rounding'];
  expected.formats.forEach((row, index) => {
    const card = cards[index];
    const at = `${where}${row.format}: `;
    if (row.refused) {
      const params = {
        ...row.refused, text: isolated(row.refused.text), format: isolated(row.refused.format),
      };
      const wanted = english.say(`refusal.${row.refused.key}`, params);
      if (card.refused !== wanted) faults.push(`${at}refused with "${card.refused}"`);
      return;
    }
    if (card.hex !== row.hex) faults.push(`${at}hex ${card.hex}, expected ${row.hex}`);
    for (const key of keys) {
      if ((card.quantities[key] ?? null) !== row[key]) {
        faults.push(`${at}${key} ${String(card.quantities[key]).slice(0, 60)}, expected ` +
          `${String(row[key]).slice(0, 60)}`);
      }
    }
  });
  return faults;
}

const everyState = (page) =>
  page.$eval('.every-format', (section) => section.dataset.everyState);

async function waitForEveryFormat(page, caption) {
  await page.waitForFunction((wanted) => {
    const section = document.querySelector('.every-format');
    const shown = section && section.querySelector('.every-format-caption');
    return section.dataset.everyState === 'shown' && shown && shown.textContent === wanted;
  }, caption);
}

// "In every format": nothing asked of the module until it is opened; open, a card for each named
// format, the widest first, with the quantities repr-explore --format all gives (binary16's 0.1
// stored as 0.0999755859375), folded to the card's width and shown whole on request, never wider
// than the panel; a card's format name opens that format in the panel and the address; a value
// given by its bits is stored by its exact value; a format that has no infinity says so in its
// card.
async function everyFormatOnRequest(page) {
  const faults = [];
  await enter(page, 'binary32', '0.1');
  if (await everyState(page) !== 'closed' || await page.$('[data-every]') !== null) {
    faults.push('the section is open, or has rows, before it is asked for');
  }
  await page.click('.every-format > summary');
  await waitForEveryFormat(page, english.say('explore.all.title', { text: '0.1' }));
  const every = everyReference('0.1');
  faults.push(...(await everyFormatFaults(page, every, '0.1: ')));
  const binary16 = every.formats.find((row) => row.format === 'binary16');
  const shownExact = await page.$eval('[data-format="binary16"] [data-every="exact"]',
    (quantity) => [quantity.dataset.value, quantity.textContent]);
  if (binary16.exact !== '0.0999755859375' || shownExact[0] !== binary16.exact ||
      shownExact[1] !== binary16.exact) {
    faults.push(`binary16's 0.1: shown ${shownExact}, repr-explore ${binary16.exact}`);
  }
  // binary128's exact value is folded to one line; shown whole, it breaks inside its card.
  const widths = () => page.evaluate(() => {
    const section = document.querySelector('.every-format');
    const exact = document.querySelector('[data-format="binary128"] [data-every="exact"]');
    return {
      section: [section.scrollWidth, section.clientWidth],
      page: [document.documentElement.scrollWidth, window.innerWidth],
      exact: exact.textContent,
      lines: Math.round(exact.getBoundingClientRect().height /
        parseFloat(getComputedStyle(exact).lineHeight)),
    };
  });
  const folded = await widths();
  if (!folded.exact.includes('…') || folded.lines !== 1) {
    faults.push(`binary128's exact value unfolded: ${folded.exact} on ${folded.lines} lines`);
  }
  await page.click('.every-format [data-focus-key="every-whole"]');
  const whole = await widths();
  const binary128 = every.formats.find((row) => row.format === 'binary128');
  if (whole.exact !== binary128.exact || whole.lines < 2) {
    faults.push(`binary128's exact value shown whole: ${whole.exact} on ${whole.lines} lines`);
  }
  for (const [name, [scroll, client]] of [['section', whole.section], ['page', whole.page]]) {
    if (scroll > client) faults.push(`the ${name} is ${scroll} px wide in ${client}`);
  }
  await page.click('.every-format [data-focus-key="every-whole"]');

  // A card's format opened: the panel shows 0.1 in it, says where it came from, names it in its
  // address and leads the reader to its top; the section stays open on that format's card.
  const before = await renders(page);
  await page.click('[data-format="float8_e4m3fn"] a.every-format-name');
  await waitForRender(page, before);
  faults.push(...(await compareWithReference(page, reference('float8_e4m3fn', '0.1'),
    'opened from its card: ')));
  await expectAddress(page, 'float8_e4m3fn', 'value', '0.1', faults);
  const source = await page.textContent('#explore-result .source');
  if (source !== english.say('panel.source.every')) faults.push(`the source line "${source}"`);
  const focused = await page.evaluate(() => document.activeElement.id);
  if (focused !== 'explorer-heading') faults.push(`the focus is on "${focused}"`);
  await waitForEveryFormat(page, english.say('explore.all.title', { text: '0.1' }));
  const current = (await everyCards(page)).filter((card) => card.current);
  if (current.length !== 1 || current[0].format !== 'float8_e4m3fn') {
    faults.push(`the current card: ${current.map((card) => card.format).join(' ')}`);
  }

  // Bits: their exact value in every format, once the page is idle (the section stays open).
  await enter(page, 'binary16', '0x3c01');
  const ofBits = english.say('panel.every.of_bits', { hex: '0x3c01', format: 'binary16' });
  await waitForEveryFormat(page, ofBits);
  faults.push(...(await everyFormatFaults(page, everyReference('1.0009765625'), '0x3c01: ')));
  // An infinity: the formats without one refuse it in their cards.
  await enter(page, 'binary64', '-inf');
  await waitForEveryFormat(page, english.say('explore.all.title', { text: '-inf' }));
  faults.push(...(await everyFormatFaults(page, everyReference('-inf'), '-inf: ')));
  await page.click('.every-format > summary');
  const closed = await page.waitForFunction(() =>
    document.querySelector('.every-format').dataset.everyState === 'closed', null,
  { timeout: 5000 }).then(() => true, () => false);
  if (!closed) faults.push('the section does not close');
  return faults;
}

// repr-explore --table NAME --json: every code of a small format.
function tableReference(format) {
  const run = spawnSync(options.explore, ['--json', '--table', format]);
  if (run.status !== 0) throw new Error(`repr-explore --table ${format}: ${run.stderr}`);
  return JSON.parse(run.stdout.toString('utf8'));
}

// The table of every code: offered for the formats of at most 8 bits (one's own too) and no
// wider one; open, every code in order with the same bits, fields, class and values as
// repr-explore --table (float4_e2m1fn's 16 codes, 0x7 worth 6), under the format's name; Escape
// closes it and gives the focus back to its button. Printed, the table alone is on the page.
async function codeTables(page) {
  const faults = [];
  await enter(page, 'binary16', '1');
  if (await page.$('.codes-line button')) faults.push('binary16 offers a table of its codes');
  for (const format of ['float4_e2m1fn', 'float8_e4m3fn', 'e3m3']) {
    await openCodeTable(page, `#format=${format}&value=1`);
    const shown = await page.$eval('dialog.code-table', (dialog) => ({
      title: dialog.querySelector('h2').textContent,
      rows: [...dialog.querySelectorAll('tbody tr')].map((row) => Object.fromEntries(
        [...row.querySelectorAll('[data-code]')].map((cell) =>
          [cell.dataset.code, cell.dataset.value ?? cell.textContent]))),
    }));
    if (shown.title !== english.say('panel.codes.title', { format })) {
      faults.push(`${format}: the title "${shown.title}"`);
    }
    const codes = tableReference(format);
    if (shown.rows.length !== codes.length) {
      faults.push(`${format}: ${shown.rows.length} rows for ${codes.length} codes`);
    }
    codes.forEach((code, index) => {
      const row = shown.rows[index] ?? {};
      for (const key of ['hex', 'S', 'Exp', 'T', 'class', 'exact', 'shortest']) {
        const wanted = code[key] ?? english.say('explore.none');
        if (row[key] !== wanted) faults.push(`${format} ${code.hex}: ${key} ${row[key]}`);
      }
    });
    if (format === 'float4_e2m1fn' && (codes.length !== 16 || shown.rows[7].exact !== '6')) {
      faults.push(`float4_e2m1fn: ${codes.length} codes, 0x7 worth ${shown.rows[7].exact}`);
    }
    await page.keyboard.press('Escape');
    await page.waitForSelector('dialog.code-table', { state: 'detached' });
    const focus = await page.evaluate(() => document.activeElement.dataset.focusKey);
    if (focus !== 'code-table') faults.push(`${format}: the focus on "${focus}" once closed`);
  }

  // Printed: the table alone, its first header row naming the format.
  await page.click('.codes-line button');
  await page.waitForSelector('dialog.code-table[open]');
  await page.emulateMedia({ media: 'print' });
  const printed = await page.evaluate(() => {
    const shown = (selector) => [...document.querySelectorAll(selector)]
      .some((element) => element.getClientRects().length > 0);
    return {
      page: shown('main') || shown('footer'),
      bar: shown('.code-table-bar'),
      title: shown('.code-table-print-title'),
      rows: document.querySelectorAll('.code-table tbody tr').length,
    };
  });
  if (printed.page || printed.bar || !printed.title) {
    faults.push(`printed: ${JSON.stringify(printed)}`);
  }
  await page.emulateMedia({ media: 'screen' });
  await page.keyboard.press('Escape');
  await page.waitForSelector('dialog.code-table', { state: 'detached' });
  return faults;
}

// Addresses that name a value open the page with it in the panel, the session started as usual;
// a changed address is followed.
const addresses = [
  { hash: '#format=binary32&value=0.1', format: 'binary32', input: '0.1' },
  {
    hash: '#format=binary128&bits=0x3ffb999999999999999999999999999a',
    format: 'binary128',
    input: '0x3ffb999999999999999999999999999a',
  },
  { hash: '#format=bfloat16&value=-2.5e-3', format: 'bfloat16', input: '-2.5e-3' },
  { hash: '#value=%2B1e-310', format: 'binary64', input: '+1e-310' },
  // A "+" in an address is a plus, as the value's syntax writes it.
  { hash: '#format=binary64&value=1e+300', format: 'binary64', input: '1e+300' },
  { hash: '#format=binary32&value=+0.5', format: 'binary32', input: '+0.5' },
  // Every family of formats: an alias written back by the format's own name, a tie that stays on
  // float8_e4m3fn's largest value and a value that saturates to it, a format of one's own, x87's
  // 80 bits with J and an invalid x87 encoding, the largest value of a format without infinity
  // (no next value up), patterns of 4 and 19 bits.
  { hash: '#format=x87&value=0.1', format: 'x87', input: '0.1' },
  { hash: '#format=e4m3&value=464', format: 'float8_e4m3fn', input: '464' },
  { hash: '#format=e4m3&value=465', format: 'float8_e4m3fn', input: '465' },
  { hash: '#format=e5m4b3&value=1', format: 'e5m4b3', input: '1' },
  { hash: '#format=float4_e2m1fn&value=-7', format: 'float4_e2m1fn', input: '-7' },
  {
    hash: '#format=x87&bits=0x7fff0000000000000000',
    format: 'x87',
    input: '0x7fff0000000000000000',
  },
  { hash: '#format=float8_e4m3fn&bits=0x7e', format: 'float8_e4m3fn', input: '0x7e' },
  { hash: '#format=tf32&bits=0x1ffff', format: 'tf32', input: '0x1ffff' },
  // A format alone: the example in it, the address left as it is.
  { hash: '#format=x87', format: 'x87', input: '0.1', addressKept: true },
];

async function opensAddresses(context, address) {
  const faults = [];
  const page = await context.newPage();
  for (const [index, named] of addresses.entries()) {
    if (index === 0) {
      await page.goto(address + named.hash);
      await waitingFor(page, 'line');
    } else {
      const before = await renders(page);
      await page.evaluate((hash) => {
        window.location.hash = hash;
      }, named.hash);
      await waitForRender(page, before);
    }
    await waitForRender(page, 0);
    const json = reference(named.format, named.input);
    faults.push(...(await compareWithReference(page, json, `${named.hash}: `)));
    // The address is written back as it reads: the same format and the same text.
    const key = named.input.startsWith('0x') ? 'bits' : 'value';
    if (named.addressKept) {
      const hash = await page.evaluate(() => window.location.hash);
      if (hash !== named.hash) faults.push(`${named.hash}: the address became ${hash}`);
    } else {
      await expectAddress(page, named.format, key, named.input, faults);
    }
  }
  await page.close();
  return faults;
}

// Hostile addresses and entries: a message in the panel, nothing explored, no element or script
// made from them.
const markup = '<img src=x onerror="window.hostile=1">';
const hostileAddresses = [
  { hash: `#format=binary64&value=${markup}`, message: /not a value/ },
  {
    hash: `#format=binary64&value=${encodeURIComponent('<script>window.hostile=1</script>')}`,
    message: /not a value/,
  },
  { hash: '#format=<svg onload="window.hostile=1">', message: /the format .*<svg.* not know/ },
  // The length counted is the value's, not the address's.
  {
    hash: `#format=binary64&value=${'1'.repeat(1000000)}`,
    message: /text has 1000000 characters.*at most 100000\.$/,
  },
  // 90000 characters, 540000 in the address: within the panel's bound, refused by the explorer.
  {
    hash: `#format=binary64&value=${encodeURIComponent('ș'.repeat(90000))}`,
    message: /not a value: the character "\u2068ș\u2069" at position 1/,
  },
  { hash: '#format=binary64&bits=0x12g4', message: /hexadecimal/ },
  { hash: '#format=binary32&value=1&bits=0x1', message: /both/ },
  { hash: '#format=binary64&value=1%00', message: /NUL/ },
  { hash: '#format=binary32&format=binary64&value=1', message: /gives \u2068format\u2069 twice/ },
  { hash: '#format=binary32&colour=red', message: /names \u2068colour\u2069.*format, value, bits/ },
  { hash: '#value=50%', message: /percent-encoded/ },
  // Bidirectional controls cannot reorder a message: each one is written out, and the user's text
  // stands in an isolate. Written by the module (a value) and by the page (a key, a format) alike.
  { hash: '#format=binary64&value=%E2%80%AE1e5', message: /\u2068\\u\{202e\}1e5\u2069/ },
  { hash: '#%E2%81%A6x=1', message: /names \u2068\\u\{2066\}x\u2069/ },
  { hash: '#%E2%80%AEx=1', message: /names \u2068\\u\{202e\}x\u2069/ },
  { hash: '#format=a%E2%80%A8b', message: /the format \u2068a\\u\{2028\}b\u2069, which/ },
  // A long key cut in the middle, as the module cuts a long text, and said to be.
  {
    hash: `#${'k'.repeat(70)}=1`,
    message: new RegExp(`^The address names \u2068${'k'.repeat(40)}…${'k'.repeat(19)}\u2069, ` +
      'which .*bits\\. \\(a text of 70 characters, shown without its middle\\)$'),
  },
];
const hostileEntries = [
  { format: 'binary64', input: markup, message: /not a value/ },
  {
    format: 'binary64',
    input: '1'.repeat(1000000),
    message: /That input has 1000000 characters; the explorer takes at most 100000\./,
  },
  // Long, yet within the page's limit: it reaches the module through the heap and is refused there.
  { format: 'binary128', input: '1'.repeat(99999), message: /significant digits/ },
  { format: 'binary32', input: '0x123456789', message: /at most 8/ },
  { format: 'binary64', input: '', message: /nothing to explore/ },
];

// Elements or handlers that a hostile text would have made.
const injected = (page) =>
  page.evaluate(() => ({
    hostile: window.hostile,
    elements: document.querySelectorAll('img, [onerror], [onload], #explorer script').length,
  }));

// The bidirectional controls: none may stand in a message but the isolates around user text.
const bidiControls = /[\u061c\u200e\u200f\u202a-\u202e\u2066\u2067]/;

async function checkRefused(page, what, expected, faults) {
  const shown = await message(page);
  if (!expected.test(shown)) faults.push(`${what}: message "${shown.slice(0, 120)}"`);
  if (bidiControls.test(shown)) faults.push(`${what}: a bidirectional control in "${shown}"`);
  const opened = (shown.match(/\u2068/g) || []).length;
  if (opened !== (shown.match(/\u2069/g) || []).length) faults.push(`${what}: an open isolate`);
  const result = await valueElements(page);
  if (result !== 0) faults.push(`${what}: ${result} elements shown beside the message`);
  const made = await injected(page);
  if (made.hostile !== undefined || made.elements !== 0) {
    faults.push(`${what}: injected ${JSON.stringify(made)}`);
  }
}

async function refusesHostileInput(context, address) {
  const faults = [];
  let dialogs = 0;
  const newPage = async () => {
    const page = await context.newPage();
    page.on('dialog', (dialog) => {
      dialogs += 1;
      dialog.dismiss();
    });
    return page;
  };
  for (const hostile of hostileAddresses) {
    const page = await newPage();
    await page.goto(address + hostile.hash);
    await waitingFor(page, 'line');
    await waitForRender(page, 0);
    await checkRefused(page, `address ${hostile.hash.slice(0, 60)}`, hostile.message, faults);
    await page.close();
  }
  const page = await newPage();
  await page.goto(address);
  for (const hostile of hostileEntries) {
    await enter(page, hostile.format, hostile.input);
    await checkRefused(page, `entry ${hostile.input.slice(0, 60)}`, hostile.message, faults);
  }
  await page.close();
  if (dialogs !== 0) faults.push(`${dialogs} dialogs opened`);
  return faults;
}

// The number line of a rounded value: its two candidates, their midpoint and the typed value (a
// marker of its own), each labelled with its value; the candidate stored filled and labelled
// "stored", not told by colour alone; the ulp drawn from one candidate to the other; the points in
// order, apart, the typed value on the side of the midpoint that the rounding says (on it in a
// tie). A value stored exactly: between its neighbours, the gaps drawn. Whatever the value, the
// picture says it is to scale exactly when every point is where its value puts it (`scale`: what
// it must say for 0.1 and for a value a hair from its upper candidate); the rounding explained.
const roundings = [
  { format: 'binary64', input: '0.1', scale: true },
  { format: 'binary32', input: '0.1', scale: true },
  { format: 'binary128', input: '0.1', scale: true },
  { format: 'binary32', input: '-0.1' },
  { format: 'binary16', input: '2049' }, // a tie, to the even 2048
  { format: 'binary16', input: '2051' }, // a tie, to the even 2052
  { format: 'binary16', input: '65520' }, // overflow
  { format: 'binary32', input: '1e-50' }, // underflow, right beside zero
  { format: 'binary64', input: '0.1000000000000000055511151231257827', scale: false },
  { format: 'binary128', input: '1e4933' }, // overflow, far past the format
  { format: 'binary16', input: '-65520' }, // overflow below zero, a tie
  { format: 'binary32', input: '-1e39' }, // overflow below zero, past the format
  { format: 'binary64', input: '0.5', exact: true },
  { format: 'binary32', input: '0x7f7fffff', exact: true }, // its next up is the infinity
];

// Where `value` lies from `low` (0) to `high` (1): decimal numerals, to a trillionth.
function proportionOf(low, value, high) {
  const parts = [low, value, high].map((numeral) => {
    const [whole, fraction = ''] = numeral.replace(/^[-+]/, '').split('.');
    return { negative: numeral.startsWith('-'), whole, fraction };
  });
  const scale = Math.max(...parts.map((part) => part.fraction.length));
  const [l, v, h] = parts.map((part) =>
    (part.negative ? -1n : 1n) * BigInt(part.whole + part.fraction.padEnd(scale, '0')));
  return Number(((v - l) * 10n ** 12n) / (h - l)) / 1e12;
}

// The number line as drawn: its points (x, mark, filled, label lines), its dimensions, its flag.
const drawnLine = (page) =>
  page.$eval('.number-line-picture', (svg) => ({
    toScale: svg.dataset.toScale,
    description: svg.getAttribute('aria-label'),
    caption: svg.closest('figure').querySelector('figcaption').textContent,
    points: Object.fromEntries([...svg.querySelectorAll('[data-point]')].map((group) => [
      group.dataset.point,
      {
        x: Number(group.dataset.x),
        mark: group.classList.contains('mark-dot') ? 'dot'
          : ['tick', 'marker', 'infinity'].find((mark) => group.classList.contains(`mark-${mark}`)),
        filled: group.classList.contains('filled'),
        lines: [...group.querySelectorAll('tspan')].map((line) => line.textContent),
      },
    ])),
    dimensions: Object.fromEntries([...svg.querySelectorAll('[data-dimension]')].map((group) => {
      const line = group.querySelector('.dimension-line');
      return [group.dataset.dimension, {
        x1: Number(line.getAttribute('x1')),
        x2: Number(line.getAttribute('x2')),
        text: group.querySelector('text').textContent,
      }];
    })),
  }));

// The faults of a line's flag: to scale exactly when each point of a value is where its value
// puts it between the two `ends` (data-x has one decimal).
function scaleFaults(line, ends, places, where) {
  const [start, end] = ends.map((key) => line.points[key]);
  const misplaced = Object.entries(places).filter(([key, at]) =>
    Math.abs(line.points[key].x - (start.x + at * (end.x - start.x))) > 0.1).map(([key]) => key);
  const toScale = String(misplaced.length === 0);
  if (line.toScale !== toScale) {
    return [`${where}flagged to scale ${line.toScale}, with ${misplaced} off their places`];
  }
  const caption = line.toScale === 'true'
    ? english.say('panel.line.to_scale')
    : english.say('panel.line.not_to_scale', { why: '' }).replace(/\.$/, '');
  return line.caption.startsWith(caption) ? [] : [`${where}the caption says "${line.caption}"`];
}

// The value a label gives, without its words ("stored", "midpoint", "typed ...").
const labelValue = (lines, word) => lines.filter((line) => line !== word).join('');

function roundingLineFaults(line, json, where) {
  const faults = [];
  const { below, above, midpoint, tie, chosen } = json.candidates;
  const { points } = line;
  const marks = { below: 'dot', above: 'dot', midpoint: 'tick', typed: 'marker' };
  for (const [key, mark] of Object.entries(marks)) {
    if (!points[key] || points[key].mark !== mark) {
      faults.push(`${where}${key} drawn as ${points[key] && points[key].mark}`);
      return faults;
    }
  }
  const stored = json.rounding === 'overflow'
    ? english.say('panel.line.stored_infinity', { infinity: json.sign ? '-inf' : 'inf' })
    : english.say('panel.line.stored');
  const other = chosen === 'above' ? 'below' : 'above';
  if (!points[chosen].filled || !points[chosen].lines.includes(stored)) {
    faults.push(`${where}the stored candidate is not filled and labelled: ${points[chosen].lines}`);
  }
  if (points[other].filled || points[other].lines.includes(stored)) {
    faults.push(`${where}the other candidate is marked stored too`);
  }
  const values = { below: below.exact, above: above.exact };
  for (const key of ['below', 'above']) {
    const text = labelValue(points[key].lines, stored);
    const past = json.candidates[key].hex === null; // 2^(Emax + 1), past the finite values
    if (past ? !/^-?2\^\d+$/.test(text) : !readsAs(text, values[key])) {
      faults.push(`${where}${key} labelled "${text}", its value ${values[key].slice(0, 40)}`);
    }
  }
  const middle = labelValue(points.midpoint.lines, english.say('panel.line.midpoint'));
  if (!readsAs(middle, midpoint)) faults.push(`${where}the midpoint labelled "${middle}"`);
  const typedLabel = points.typed.lines.join('');
  const typedText = english.say('panel.line.typed', { text: json.text });
  const typedValue = typedLabel.replace(english.say('panel.line.typed', { text: '' }), '');
  if (typedLabel !== typedText && !readsAs(typedValue, json.typed_exact)) {
    faults.push(`${where}the typed value labelled "${typedLabel}"`);
  }
  const ulp = line.dimensions.ulp;
  // (data-x has one decimal, the line's ends two.)
  const near = (a, b) => Math.abs(a - b) <= 0.06;
  if (!ulp || !near(ulp.x1, points.below.x) || !near(ulp.x2, points.above.x) ||
      !/^1 ulp = 2\^-?\d+ = /.test(ulp.text)) {
    faults.push(`${where}the ulp drawn as ${JSON.stringify(ulp)}`);
  }
  if (tie !== (points.typed.x === points.midpoint.x)) {
    faults.push(`${where}typed at ${points.typed.x}, midpoint at ${points.midpoint.x}`);
  }
  if (!tie && (points.typed.x > points.midpoint.x) !== (chosen === 'above')) {
    faults.push(`${where}the typed value is drawn on the wrong side of the midpoint`);
  }
  const xs = ['below', 'midpoint', 'above', ...(tie ? [] : ['typed'])].map((key) => points[key].x);
  xs.sort((a, b) => a - b);
  for (let i = 1; i < xs.length; ++i) {
    if (xs[i] - xs[i - 1] < 13.9) faults.push(`${where}points ${xs} closer than 14 units`);
  }
  const at = (numeral) => proportionOf(below.exact, numeral, above.exact);
  faults.push(...scaleFaults(line, ['below', 'above'], {
    midpoint: at(midpoint),
    typed: at(json.typed_exact),
  }, where));
  return faults;
}

function neighbourLineFaults(line, json, where) {
  const faults = [];
  const { points } = line;
  for (const key of ['next_down', 'value', 'next_up']) {
    if (!points[key]) return [`${where}points ${Object.keys(points)}`];
  }
  if (!points.value.filled) faults.push(`${where}the value is not filled`);
  const word = english.say(points.typed ? 'panel.line.stored' : 'panel.line.value');
  if (!readsAs(labelValue(points.value.lines, word), json.exact)) {
    faults.push(`${where}the value labelled ${points.value.lines}`);
  }
  const finite = ['next_down', 'next_up'].filter((key) => json[key].exact !== null);
  for (const key of finite) {
    if (!readsAs(points[key].lines.join(''), json[key].exact)) {
      faults.push(`${where}${key} labelled ${points[key].lines}`);
    }
  }
  for (const key of ['next_down', 'next_up'].filter((k) => !finite.includes(k))) {
    if (points[key].mark !== 'infinity') faults.push(`${where}the infinite ${key} is a dot`);
  }
  const gaps = finite.map((key) => (key === 'next_down' ? 'gap_down' : 'gap_up'));
  if (Object.keys(line.dimensions).sort().join() !== gaps.sort().join()) {
    faults.push(`${where}the gaps drawn are ${Object.keys(line.dimensions)}`);
  }
  if (finite.length === 2) {
    const at = proportionOf(json.next_down.exact, json.exact, json.next_up.exact);
    faults.push(...scaleFaults(line, ['next_down', 'next_up'], { value: at }, where));
  } else if (line.toScale !== 'false') {
    faults.push(`${where}an infinite neighbour past a break, and the line is flagged to scale`);
  }
  return faults;
}

async function drawsTheNumberLine(page) {
  const faults = [];
  for (const rounded of roundings) {
    await enter(page, rounded.format, rounded.input);
    const json = reference(rounded.format, rounded.input);
    const where = `${rounded.format} ${rounded.input}: `;
    // (The rounding's reason in words is among the comparisons.)
    faults.push(...(await compareWithReference(page, json, where)));
    const line = await drawnLine(page);
    if (!line.description) faults.push(`${where}the picture has no description`);
    faults.push(...(rounded.exact
      ? neighbourLineFaults(line, json, where)
      : roundingLineFaults(line, json, where)));
    if (rounded.scale !== undefined && line.toScale !== String(rounded.scale)) {
      faults.push(`${where}flagged to scale ${line.toScale}, not ${rounded.scale}`);
    }
  }
  return faults;
}

// The longest exact value (the smallest binary128 subnormal): folded, shown whole on request,
// copied whole.
async function foldsAndCopiesLongValues(page) {
  const faults = [];
  const json = reference('binary128', smallestBinary128);
  await enter(page, 'binary128', smallestBinary128);
  faults.push(...(await compareWithReference(page, json)));
  const exact = page.locator('[data-field="exact"]');
  const folded = await exact.textContent();
  if (folded.length >= json.exact.length) faults.push('the exact value is not folded');
  const digits = json.exact.replace(/[^0-9]/g, '').length;
  // (Its words, or in a dense first part "Show all" with the whole words as its name.)
  const toggle = page.locator('[data-focus-key="fold-exact"]');
  const label = (await toggle.getAttribute('aria-label')) ?? (await toggle.textContent());
  if (label !== english.say('panel.show_all', { digits }) ||
      !label.startsWith(await toggle.textContent())) {
    faults.push(`the fold control says "${await toggle.textContent()}", named "${label}"`);
  }
  await toggle.click();
  if ((await exact.textContent()) !== json.exact) faults.push('"show all" shows part of the value');
  if ((await toggle.getAttribute('aria-expanded')) !== 'true') faults.push('not aria-expanded');
  await page.locator('[data-focus-key="copy-exact"]').click();
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  if (copied !== json.exact) faults.push(`copied ${copied.length} characters, not the exact value`);
  return faults;
}

// --- The worked conversion ---

// repr-explore --steps --json for one input: the reference of the Working section.
function stepsReference(format, input) {
  const run = spawnSync(options.explore, ['--steps', '--json', '--format', format, '--', input]);
  if (run.status !== 0) {
    throw new Error(`repr-explore --steps ${format} ${input}: status ${run.status}: ${run.stderr}`);
  }
  return JSON.parse(run.stdout.toString('utf8'));
}

// The working's leaves: dotted key -> value as text (null where there is none); the steps of a
// folded run under their index in the run, and its count.
function stepLeaves(steps, prefix = '', into = new Map()) {
  for (const [key, value] of Object.entries(steps)) {
    const dotted = prefix + key;
    if (value !== null && typeof value === 'object' && Array.isArray(value.first)) {
      value.first.forEach((step, index) => stepLeaves(step, `${dotted}.${index}.`, into));
      const lastStart = value.count - value.last.length;
      value.last.forEach((step, index) =>
        stepLeaves(step, `${dotted}.${lastStart + index}.`, into));
      into.set(`${dotted}.count`, String(value.count));
    } else if (value !== null && typeof value === 'object') {
      stepLeaves(value, `${dotted}.`, into);
    } else {
      into.set(dotted, value === null ? null : String(value));
    }
  }
  return into;
}

// The leaves that the section says without showing them as values: a flag that is false, an
// empty string of bits, a number's quiet bit, a zero's exponent, the bits lost by a value that is
// not subnormal, the period of a fraction of 0.
function unshownLeaves(steps) {
  const decoded = steps.decoding;
  return new Set([
    ...(decoded.class.endsWith('nan') ? [] : ['decoding.quiet']),
    ...(decoded.class === 'zero' ? ['decoding.exponent'] : []),
    ...(steps.subnormal ? [] : ['subnormal_shift']),
    ...(steps.fraction === '0' ? ['fraction_preperiod_length', 'fraction_period_length'] : []),
  ]);
}

// What the Working section shows: [key, whole value] for every element with data-working.
const shownWorking = (page) =>
  page.$$eval('.working [data-working]', (elements) =>
    elements.map((e) => [e.dataset.working, e.dataset.value ?? e.textContent]));

// Opens the Working section (it stays open for the next values) and waits for the working of the
// value shown.
async function workingShown(page) {
  if ((await page.getAttribute('.working', 'data-working-state')) === 'closed') {
    await page.click('.working button[aria-controls="working-body"]');
  }
  await page.waitForFunction(() =>
    document.querySelector('.working').dataset.workingState === 'shown');
}

// The steps of a folded run loaded after its first ones, which the reference has not: each
// step checked against the one before it (runStepFaults).
function loadedStep(json, key) {
  const [run, index] = key.split('.');
  const folded = json.steps[run];
  if (!folded || !Array.isArray(folded.first) || !/^\d+$/.test(index)) return false;
  return Number(index) >= folded.first.length && Number(index) < folded.count - folded.last.length;
}

// The differences between the section's quantities and the reference's: each one shown is the
// reference's under its key ("exploration.NAME": the exploration's own), and every value of the
// working is shown.
async function workingFaults(page, json, where) {
  const faults = [];
  const expected = stepLeaves(json.steps);
  const unshown = unshownLeaves(json.steps);
  const shown = new Set();
  for (const [key, value] of await shownWorking(page)) {
    if (loadedStep(json, key)) continue;
    const wanted = key.startsWith('exploration.')
      ? json[key.slice('exploration.'.length)]
      : expected.get(key);
    if (wanted === undefined || wanted === null) {
      faults.push(`${where}${key} is shown as ${value.slice(0, 40)}, and has no value`);
    } else if (value !== String(wanted)) {
      faults.push(`${where}${key}: shown ${value.slice(0, 60)}, expected ${String(wanted)
        .slice(0, 60)}`);
    }
    shown.add(key);
  }
  for (const [key, value] of expected) {
    const said = value === null || value === 'false' || value === '' || unshown.has(key);
    if (!said && !shown.has(key)) faults.push(`${where}${key} (${value.slice(0, 40)}) not shown`);
  }
  return faults;
}

// The texts of the section as a reader sees them, its quantities in the tool's syntax left out
// (those told in words are kept), for the check of its language.
const workingWords = (page) =>
  page.$eval('.working', (section) => {
    const copy = section.cloneNode(true);
    for (const quantity of copy.querySelectorAll('.quantity:not(.worded)')) quantity.remove();
    const named = [...section.querySelectorAll('[aria-label]')]
      .map((e) => e.getAttribute('aria-label'));
    return [copy.textContent, ...named];
  });

function languageFaults(texts, words, where) {
  const faults = [];
  for (const text of texts) {
    const found = text.match(words);
    if (found) {
      const around = text.slice(Math.max(0, found.index - 50), found.index + 50);
      faults.push(`${where}"${found[0]}" in "…${around}…"`);
    }
    // (A message not found, or a parameter not filled, would show as its key or its braces.)
    if (/panel\.working|steps\.|[{}]/.test(text)) faults.push(`${where}a key or a brace in it`);
  }
  return faults;
}

// The steps of a run that the section shows: [index, {column key: whole value}] in order.
const runShown = (page, run) =>
  page.$$eval(`table[data-run="${run}"] tbody tr[data-step]`, (rows) => rows.map((row) => [
    Number(row.dataset.step),
    Object.fromEntries([...row.querySelectorAll('[data-working]')].map((e) => [
      e.dataset.working.split('.').at(-1),
      e.dataset.value ?? e.textContent,
    ])),
  ]));

// A decimal numeral as a BigInt of its digits and its number of digits after the point.
function decimal(numeral) {
  const [whole, fraction = ''] = numeral.split('.');
  return { digits: BigInt(whole + fraction), scale: fraction.length };
}

// Whether `a` equals `b` times `times` plus `plus`, all decimal numerals.
function isTimesPlus(a, b, times, plus) {
  const [x, y, z] = [a, b, plus].map(decimal);
  const scale = Math.max(x.scale, y.scale, z.scale);
  const at = ({ digits, scale: own }) => digits * 10n ** BigInt(scale - own);
  return at(x) === at(y) * BigInt(times) + at(z);
}

// Each step of a run follows from the one before it: a division's dividend is the quotient before
// it, twice its quotient and its remainder make it; a doubling's double is twice its fraction,
// its bit the double's digit before the point, and the next fraction what follows the point.
function runStepFaults(run, steps, where) {
  const faults = [];
  steps.forEach(([index, step], position) => {
    const next = steps[position + 1] && steps[position + 1][1];
    if (run === 'division') {
      if (!isTimesPlus(step.dividend, step.quotient, 2, step.remainder)) {
        faults.push(`${where}step ${index}: ${step.dividend} / 2 is not ${step.quotient}`);
      }
      if (next && next.dividend !== step.quotient) faults.push(`${where}step ${index + 1}`);
    } else {
      if (!isTimesPlus(step.doubled, step.fraction, 2, '0')) {
        faults.push(`${where}step ${index}: ${step.fraction} × 2 is not ${step.doubled}`);
      }
      if (next && !isTimesPlus(step.doubled, next.fraction, 1, step.bit)) {
        faults.push(`${where}step ${index + 1}: ${next.fraction} after ${step.doubled}`);
      }
    }
  });
  return faults;
}

// A folded run loaded page by page (the first page with the keyboard: the focus stays on the
// button): every step once, in order, each following from the one before, its first and last
// steps still the reference's; the gap and the button say how many steps are left.
async function unfoldsRun(page, json, run, where) {
  const faults = [];
  const { count, first, last } = json.steps[run];
  let hidden = count - first.length - last.length;
  const gap = english.say('steps.steps_left_out', { count: hidden });
  const said = await page.textContent(`table[data-run="${run}"] tr.gap`);
  if (!said.includes(gap)) faults.push(`${where}the gap says "${said}", not "${gap}"`);
  const more = page.locator(`[data-focus-key="working-more-${run}"]`);
  for (let pages = 0; hidden > 0; ++pages) {
    const wanted = english.say('panel.working.more', { count: Math.min(200, hidden) });
    if ((await more.textContent()) !== wanted) {
      faults.push(`${where}the button says "${await more.textContent()}" with ${hidden} left`);
    }
    if (pages === 0) {
      await more.focus();
      await page.keyboard.press('Enter');
      const focused = await page.evaluate(() => document.activeElement.dataset.focusKey);
      if (hidden > 200 && focused !== `working-more-${run}`) {
        faults.push(`${where}the focus went to ${focused} after a page`);
      }
    } else {
      await more.click();
    }
    hidden -= Math.min(200, hidden);
  }
  if ((await more.count()) !== 0) faults.push(`${where}a button is left with every step shown`);
  const steps = await runShown(page, run);
  const indices = steps.map(([index]) => index);
  if (indices.length !== count || indices.some((index, position) => index !== position)) {
    faults.push(`${where}${indices.length} steps shown of ${count}, from ${indices[0]}`);
  }
  faults.push(...runStepFaults(run, steps, where));
  faults.push(...(await workingFaults(page, json, `${where}unfolded: `)));
  return faults;
}

// The values whose working the section shows: 0.1 in binary32 (as on paper: guard 1, sticky 1,
// rounded up to 0x3dcccccd; cut, 0x3dcccccc), ties kept and rounded up, a carry into a new
// leading bit, an overflow, a subnormal, a long integer part whose 997 divisions come folded,
// binary128, bits. `unfold`: the runs to load whole. No table may be wider than its box.
const workings = [
  {
    format: 'binary32',
    input: '0.1',
    facts: {
      'fields.hex': '0x3dcccccd',
      guard: '1',
      sticky: '1',
      decision: 'up',
      'directed.toward_zero': '0x3dcccccc',
      fraction_period: '0011',
    },
  },
  { format: 'binary16', input: '2049', facts: { decision: 'tie-down', 'fields.hex': '0x6800' } },
  { format: 'binary16', input: '2051', facts: { decision: 'tie-up', 'fields.hex': '0x6802' } },
  { format: 'binary16', input: '2047.5', facts: { carry: 'true', 'fields.hex': '0x6800' } },
  { format: 'binary16', input: '65520', facts: { decision: 'overflow', 'fields.hex': '0x7c00' } },
  { format: 'binary32', input: '1e-45', facts: { subnormal: 'true' }, unfold: ['doubling'] },
  { format: 'binary64', input: '1e300', unfold: ['division'] },
  // (A binary128 pattern's 34 hexadecimal characters in a narrow column.)
  { format: 'binary128', input: '0.1' },
  { format: 'binary32', input: '0x3dcccccd', bits: true },
];

// The tables that are wider than their boxes (which would scroll sideways, out of the keyboard's
// reach), and the page's width if it is wider than the window.
const overflowFaults = (page, where) =>
  page.evaluate((at) => {
    const faults = [...document.querySelectorAll('.working .table-box')]
      .filter((box) => box.scrollWidth > box.clientWidth + 1)
      .map((box) => `${at}the table "${box.querySelector('caption').textContent}" is ` +
        `${box.scrollWidth}px wide in a box of ${box.clientWidth}px`);
    const width = document.documentElement.scrollWidth;
    if (width > window.innerWidth) faults.push(`${at}the page is ${width}px wide`);
    return faults;
  }, where);

async function showsTheWorking(page) {
  const faults = [];
  for (const working of workings) {
    await enter(page, working.format, working.input);
    await workingShown(page);
    const where = `${working.format} ${working.input}: `;
    const json = stepsReference(working.format, working.input);
    faults.push(...(await workingFaults(page, json, where)));
    const shown = new Map(await shownWorking(page));
    for (const [key, fact] of Object.entries(working.facts ?? {})) {
      const given = stepLeaves(json.steps).get(key);
      if (shown.get(key) !== fact || given !== fact) {
        faults.push(`${where}${key} is ${shown.get(key)}, in repr-explore ${given}, ` +
          `and worked by hand ${fact}`);
      }
    }
    const toBits = await page.$$eval('.working .working-steps', (lists) => lists.length);
    if (toBits !== (working.bits ? 0 : 1)) faults.push(`${where}${toBits} lists of steps`);
    faults.push(...(await overflowFaults(page, where)));
    faults.push(...languageFaults(await workingWords(page), romanianWords, where));
    for (const run of working.unfold ?? []) {
      faults.push(...(await unfoldsRun(page, json, run, `${where}${run}: `)));
      // The panel drawn again for a wider column keeps the steps loaded.
      const viewport = page.viewportSize();
      await page.setViewportSize({ ...viewport, width: viewport.width + 40 });
      await afterFrames(page);
      const rows = await runShown(page, run);
      const state = await page.getAttribute('.working', 'data-working-state');
      if (rows.length !== json.steps[run].count || state !== 'shown') {
        faults.push(`${where}${run}: drawn again, ${rows.length} steps shown (${state})`);
      }
      await page.setViewportSize(viewport);
      await afterFrames(page);
    }
  }
  // The same values in Romanian: no English word, the quantities unchanged.
  await page.selectOption('#language', 'ro');
  for (const working of workings) {
    await enter(page, working.format, working.input);
    await workingShown(page);
    const where = `${working.format} ${working.input} (ro): `;
    faults.push(...(await workingFaults(page, stepsReference(working.format, working.input),
      where)));
    const gap = await page.$$eval('.working tr.gap', (rows) => rows.map((row) => row.textContent));
    const folded = romanian.say('steps.steps_left_out', { count: 18 });
    if (working.format === 'binary32' && working.input === '0.1' &&
      !gap.some((text) => text.includes(folded))) {
      faults.push(`${where}the gap says ${gap}`);
    }
    faults.push(...languageFaults(await workingWords(page), englishWords, where));
  }
  await page.selectOption('#language', 'en');
  return faults;
}

// The working on a phone: a long integer part's divisions, their numbers folded and then shown
// whole, and no table wider than its box, nor the page than the screen.
async function workingOnAPhone(browser, address) {
  const faults = [];
  const context = await browser.newContext({ viewport: phoneViewport, isMobile: true,
    hasTouch: true });
  const page = await context.newPage();
  await page.goto(`${address}#format=binary64&value=1e300`);
  await waitingFor(page, 'line');
  await waitForRender(page, 0);
  await workingShown(page);
  faults.push(...(await overflowFaults(page, 'folded numbers: ')));
  await page.click('[data-focus-key="working-whole-division"]');
  faults.push(...(await overflowFaults(page, 'whole numbers: ')));
  const seen = await page.evaluate(() => ({
    pageWidth: document.documentElement.scrollWidth,
    width: window.innerWidth,
    section: document.querySelector('.working').getBoundingClientRect().right,
    pressed: document.querySelector('[data-focus-key="working-whole-division"]')
      .getAttribute('aria-pressed'),
    whole: [...document.querySelectorAll('table[data-run="division"] tbody [data-working]')]
      .every((cell) => cell.dataset.value === undefined),
  }));
  if (seen.pageWidth > seen.width || seen.section > seen.width) {
    faults.push(`the page is ${seen.pageWidth}px wide, the section ends at ${seen.section}px, ` +
      `on a ${seen.width}px screen`);
  }
  if (seen.pressed !== 'true' || !seen.whole) faults.push('the numbers are not shown whole');
  await context.close();
  return faults;
}

// An entry made while the panel's module loads (the tool's WebAssembly held back until then):
// explored once the module is ready, with the text typed and the format kept, and nothing failed.
async function entryWhileLoading(context, address) {
  const faults = [];
  const page = await context.newPage();
  let release;
  const held = new Promise((resolve) => {
    release = resolve;
  });
  await page.route('**/repr.wasm', async (route) => {
    await held;
    await route.continue();
  });
  await page.goto(address, { waitUntil: 'domcontentloaded' });
  await page.waitForSelector('#explore-input');
  if ((await page.getAttribute('#explorer', 'data-ready')) !== 'false') {
    faults.push('the panel was ready before its module was');
  }
  await page.fill('#explore-input', '0.3');
  await page.click('.explore-entry button[type=submit]');
  release();
  await waitForPanel(page);
  await waitForRender(page, 0);
  faults.push(...(await compareWithReference(page, reference('binary64', '0.3'))));
  const entry = [await page.inputValue('#explore-format'), await page.inputValue('#explore-input')];
  if (entry.join(' ') !== 'binary64 0.3') faults.push(`the entry holds ${entry.join(' ')}`);
  const source = await page.textContent('#explore-result .source');
  if (source !== 'From your entry.') faults.push(`the source line says "${source}"`);
  if ((await message(page)) !== '') faults.push(`the message says "${await message(page)}"`);
  await page.close();
  return faults;
}

// Runs in the page before its scripts: every module instance's exports wrapped so that, once
// window.reprTrapNext is set, the next call of an export of two arguments throws as a trap in the
// WebAssembly does. That is the panel's repr_explore_json: the session calls nothing while it
// waits for a line.
function trapOnRequest() {
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = async (...args) => {
    const result = await instantiate.apply(WebAssembly, args);
    const instance = result.instance ?? result;
    const exports = {};
    for (const [name, value] of Object.entries(instance.exports)) {
      const entry = typeof value === 'function' && value.length === 2;
      exports[name] = !entry ? value : (...values) => {
        if (!window.reprTrapNext) return value(...values);
        window.reprTrapNext = false;
        throw new WebAssembly.RuntimeError('unreachable');
      };
    }
    return result.instance ? { module: result.module, instance: { exports } } : { exports };
  };
}

// A trap in the panel's module: its message stays in view (not replaced by the loading one or by
// an example), nothing is shown beside it, and a new module instance explores the next entry.
async function survivesATrap(context, address) {
  const faults = [];
  const page = await context.newPage();
  await page.addInitScript(trapOnRequest);
  await page.goto(address);
  await waitingFor(page, 'line');
  await waitForPanel(page);
  await waitForRender(page, 0);
  await page.fill('#explore-input', '0.2');
  await page.evaluate(() => {
    window.reprTrapNext = true;
  });
  const before = await renders(page);
  await page.click('.explore-entry button[type=submit]');
  await waitForRender(page, before);
  await waitForPanel(page);
  // (The example or the address, explored again after the restart, would be a drawing more.)
  await pageIdle(page);
  const failed = 'The explorer failed: RuntimeError: unreachable';
  if ((await message(page)) !== failed) faults.push(`the message says "${await message(page)}"`);
  const shown = await valueElements(page);
  if (shown !== 0) faults.push(`${shown} elements shown beside the failure`);
  await enter(page, 'binary32', '0.2');
  faults.push(...(await compareWithReference(page, reference('binary32', '0.2'), 'after: ')));
  await page.close();
  return faults;
}

// The address names the value the panel explored last: an entry refused after it leaves the
// address as it was, so that the link still opens a value.
async function addressOfWhatIsShown(context, address) {
  const faults = [];
  const page = await context.newPage();
  await page.goto(`${address}#format=binary32&value=0.1`);
  await waitingFor(page, 'line');
  await waitForPanel(page);
  await waitForRender(page, 0);
  await expectAddress(page, 'binary32', 'value', '0.1', faults);
  await enter(page, 'binary32', '0.5');
  await expectAddress(page, 'binary32', 'value', '0.5', faults);
  await enter(page, 'binary32', 'abc');
  const refused = await message(page);
  if (!/not a value/.test(refused)) faults.push(`the message says "${refused}"`);
  const now = await page.evaluate(() => window.location.hash);
  const kept = '#format=binary32&value=0.5';
  if (now !== kept) faults.push(`the address became ${now} after a refusal`);
  await page.close();
  return faults;
}

// The one-file page opened from disk: the panel works under its own policy, its Working section
// too.
async function oneFilePage(context) {
  const page = await context.newPage();
  const file = path.join(options.site, 'repr.html');
  await page.goto(`file://${file}#format=binary128&bits=${smallestBinary128}`);
  await waitingFor(page, 'line');
  await waitForRender(page, 0);
  const faults = await compareWithReference(page, reference('binary128', smallestBinary128));
  await enter(page, 'binary32', '0.1');
  faults.push(...(await compareWithReference(page, reference('binary32', '0.1'))));
  await workingShown(page);
  faults.push(...(await workingFaults(page, stepsReference('binary32', '0.1'), 'working: ')));
  await page.close();
  return faults;
}

// Both pages carry a policy that allows their own scripts and WebAssembly only.
function pagePolicies() {
  const faults = [];
  for (const name of ['index.html', 'repr.html']) {
    const page = fs.readFileSync(path.join(options.site, name), 'utf8');
    const policy = page.match(/<meta http-equiv="Content-Security-Policy" content="([^"]+)">/);
    if (!policy) {
      faults.push(`${name} has no Content-Security-Policy`);
      continue;
    }
    const scripts = policy[1].match(/script-src ([^;]+)/)[1].split(' ');
    const allowed = name === 'index.html' ? ["'self'", "'wasm-unsafe-eval'"] : null;
    if (allowed && scripts.join(' ') !== allowed.join(' ')) {
      faults.push(`${name}: script-src ${scripts}`);
    }
    if (!allowed) {
      const hashes = scripts.filter((source) => source.startsWith("'sha256-"));
      const inline = (page.match(/<script type="module">/g) || []).length;
      if (hashes.length !== inline || scripts.length !== inline + 1) {
        faults.push(`${name}: ${hashes.length} hashes for ${inline} inline scripts: ${scripts}`);
      }
    }
    if (/'unsafe-eval'|script-src[^;]*'unsafe-inline'/.test(policy[1])) {
      faults.push(`${name} allows eval or inline scripts`);
    }
  }
  return faults;
}

// Every control of the panel has a name: its text, an aria-label or a label element.
async function controlsAreLabelled(page) {
  return page.$$eval('#explorer button, #explorer input, #explorer select', (controls) =>
    controls
      .filter((control) => {
        if (control.getAttribute('aria-label')) return false;
        if (control.tagName === 'BUTTON') return control.textContent.trim() === '';
        return !document.querySelector(`label[for="${control.id}"]`);
      })
      .map((control) => `${control.tagName} ${control.id || control.className} has no label`));
}

// The Working section of 0.1 in binary32 on a 1366x768 laptop in both languages, whole, and on
// the laptop in English its steps from the fraction to the rounding, for the README; on a phone,
// the screen with the section at its top and the screen with the rounding at its top. (A whole
// page taken at once would be laid out for a window as tall as the page: the terminal, 70% of the
// window's height, would not be a phone's.)
const workingShots = [
  { name: 'working-laptop-en', viewport: { width: 1366, height: 768 }, locale: 'en-US' },
  { name: 'working-laptop-ro', viewport: { width: 1366, height: 768 }, locale: 'ro-RO' },
  { name: 'working-phone', viewport: phoneViewport, locale: 'en-US', touch: true },
];

async function workingScreenshots(browser, address) {
  for (const shot of workingShots) {
    const context = await browser.newContext({
      viewport: shot.viewport,
      locale: shot.locale,
      isMobile: Boolean(shot.touch),
      hasTouch: Boolean(shot.touch),
    });
    const page = await context.newPage();
    await page.goto(`${address}#format=binary32&value=0.1`);
    await waitingFor(page, 'line');
    await waitForRender(page, 0);
    await workingShown(page);
    const file = (name) => path.join(options.screenshots, `${name}.png`);
    if (shot.touch) {
      const screens = [['', '.working'], ['-rounding', '.working-steps > li:nth-child(5)']];
      for (const [suffix, selector] of screens) {
        await page.$eval(selector, (element) => element.scrollIntoView());
        await afterFrames(page);
        await page.screenshot({ path: file(`${shot.name}${suffix}`) });
      }
      await context.close();
      continue;
    }
    await page.locator('.working').screenshot({ path: file(shot.name) });
    if (shot.name === 'working-laptop-en') {
      const clip = await page.evaluate(() => {
        const steps = document.querySelectorAll('.working-steps > li');
        const [top, bottom] = [steps[2], steps[4]].map((step) => step.getBoundingClientRect());
        const section = document.querySelector('.working').getBoundingClientRect();
        return {
          x: section.left + window.scrollX,
          y: top.top + window.scrollY - 4,
          width: section.width,
          height: bottom.bottom - top.top + 8,
        };
      });
      await page.screenshot({ path: file('working-laptop-steps'), fullPage: true, clip });
    }
    await context.close();
  }
}

// The value in every format and the table of every code on a 1366x768 laptop and on a phone, in
// both languages: the section opened at the top of the window (and whole, every-*-whole.png), the
// table's dialog; and float8_e4m3fn's 256 codes printed (codes-print.pdf, A4).
async function tablesScreenshots(browser, address) {
  const file = (name) => path.join(options.screenshots, name);
  for (const [screen, viewport] of [['laptop', { width: 1366, height: 768 }],
    ['phone', phoneViewport]]) {
    for (const locale of ['en-US', 'ro-RO']) {
      const name = `${screen}-${locale.slice(0, 2)}`;
      const context = await browser.newContext({ viewport, locale });
      const page = await context.newPage();
      await page.goto(`${address}#format=binary32&value=0.1`);
      await waitForPanel(page);
      await waitForRender(page, 0);
      await openEveryFormat(page);
      await page.$eval('.every-format', (section) => section.scrollIntoView());
      await afterFrames(page);
      await page.screenshot({ path: file(`every-${name}.png`) });
      await page.locator('.every-format').screenshot({ path: file(`every-${name}-whole.png`) });
      await openCodeTable(page, '#format=float8_e4m3fn&value=1');
      await afterFrames(page);
      await page.screenshot({ path: file(`codes-${name}.png`) });
      if (name === 'laptop-en') {
        await page.pdf({ path: file('codes-print.pdf'), format: 'A4' });
      }
      await context.close();
    }
  }
}

async function screenshots(browser, address) {
  if (!options.screenshots) return;
  fs.mkdirSync(options.screenshots, { recursive: true });
  await tablesScreenshots(browser, address);
  await workingScreenshots(browser, address);
  const viewports = [
    ['wide', { width: 1280, height: 800 }],
    ['phone', phoneViewport],
  ];
  for (const [name, viewport] of viewports) {
    const context = await browser.newContext({ viewport });
    const page = await context.newPage();
    await page.goto(address);
    await page.click('#terminal');
    for (const answer of ['8', '', '0.1']) {
      await waitingFor(page, 'line');
      await page.keyboard.type(answer);
      await page.keyboard.press('Enter');
    }
    await waitForRender(page, 1);
    await page.screenshot({ path: path.join(options.screenshots, `explorer-${name}.png`) });
    if (name === 'wide') {
      // The first part alone, and the page scrolled to the rest of the panel.
      await page.locator('#explore-first').screenshot({
        path: path.join(options.screenshots, 'explorer-first.png'),
      });
      await page.evaluate(() => document.querySelector('.explore-rest').scrollIntoView());
      await page.screenshot({ path: path.join(options.screenshots, 'explorer-rest.png') });
    } else {
      await page.screenshot({
        path: path.join(options.screenshots, 'explorer-phone-full.png'),
        fullPage: true,
      });
    }
    await context.close();
  }
}

async function main() {
  const server = await serve(options.site);
  const address = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launchChromium();
  const results = new CheckReport();
  try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 800 } });
    await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: address });
    // Every breach of a page's policy, in any page of the context, is reported on its console.
    await context.addInitScript(() => {
      document.addEventListener('securitypolicyviolation', (event) => {
        console.error(`policy violation: ${event.violatedDirective} ${event.blockedURI}`);
      });
    });
    const violations = [];
    context.on('console', (entry) => {
      const text = entry.text();
      if (/policy violation|Content Security Policy/.test(text)) violations.push(text);
    });
    const page = await context.newPage();
    const loads = async () => {
      await page.goto(address);
      await waitingFor(page, 'line');
      await waitForPanel(page);
      return [];
    };
    const checks = [
      ['the page starts its session and its explorer', loads],
      ['the panel follows a typed session', () => followsTheSession(page)],
      ['values shown by their bits, and values the dialogue refuses',
        () => followsShownAndRefused(page)],
      ['the panel reached from the terminal and used by keyboard', () => reachedByKeyboard(page)],
      ['bits toggled by mouse and by keyboard', () => togglesBits(page)],
      ['each bit named by its value, its number and its field', () => namesEachBit(page)],
      ['next up and next down', () => stepsToNeighbours(page)],
      ['the number line and the rounding explained', () => drawsTheNumberLine(page)],
      ['long values folded, shown whole and copied', () => foldsAndCopiesLongValues(page)],
      ['every control of the panel labelled', () => controlsAreLabelled(page)],
      ['another format keeps the value', () => formatKeepsTheValue(page)],
      ["every family of formats: x87's J, saturation, a format of one's own",
        () => exploresEveryFormat(page)],
      ["the format's exact limits on request", () => limitsOnRequest(page)],
      ['the value in every format on request', () => everyFormatOnRequest(page)],
      ['the table of every code of a small format, and its print', () => codeTables(page)],
      ['the Working section agrees with repr-explore --steps, in both languages',
        () => showsTheWorking(page)],
      ['the Working section on a phone', () => workingOnAPhone(browser, address)],
      ['addresses open a value', () => opensAddresses(context, address)],
      ['hostile addresses and entries refused', () => refusesHostileInput(context, address)],
      ['an entry made while the panel loads', () => entryWhileLoading(context, address)],
      ['a trap in the module: its message stays, a new instance follows',
        () => survivesATrap(context, address)],
      ['the address names only what the panel shows', () => addressOfWhatIsShown(context, address)],
      ['the one-file page', () => oneFilePage(context)],
      ['both pages carry the policy', () => pagePolicies()],
    ];
    for (const [name, check] of checks) {
      const faults = await results.run(name, check);
      // Without a page that loads, every other check would only wait for its timeouts.
      if (check === loads && faults.length > 0) break;
    }
    results.report('no breach of the policy', violations);
    await context.close();
    await screenshots(browser, address);
  } finally {
    await browser.close();
    server.close();
  }
  results.finish();
}

await main();
