// The practice view in headless Chromium, checked against repr-practice and repr-explore:
//
//   node tests/e2e/browser_practice.mjs --site build-web/site --practice build/repr-practice
//        --explore build/repr-explore [--screenshots DIR]
//
// - A practice link opens its set: each exercise's task and fields are repr-practice's (the sheet
//   downloaded is its --sheet, byte for byte, in both languages), each input carries its field's
//   key; the one-file page opened from disk makes the same set; the practice's script and module
//   are fetched only when the view is first shown, and a script that failed to load is fetched
//   again when the view is next shown; "#practice" alone opens the default set and the address
//   then names it whole; links the module refuses, or that cannot be decoded, are said why.
// - Answered field by field: 0.1 in binary32 with the bits cut off for T is wrong, said so from
//   the catalogue with the right answer, and offers the rounding's step of the working, whose
//   quantities are repr-explore --steps's; the right fields, from repr-explore, are right; a
//   refused answer says why and is typed again; "?" shows a field's hint before it is answered;
//   the first answer read counts; the score and the live region follow.
// - The golden session's answers typed into the page, line by line as at a terminal: its results
//   file downloaded is the golden one (CR LF lines), in English and, after the switch, Romanian.
// - The keyboard alone: from the page's link to the view, through a set, a hint opened, and back
//   to the session, which starts then; the answers kept when the set is opened again.
// - A phone: no sideways scroll of the page, its targets 24 pixels at least; the Romanian view has
//   no English word; axe-core finds no WCAG 2.1 A or AA violation on a laptop and a phone, in
//   both languages, with verdicts, a refusal, a hint and the form that chooses a set shown.
// Needs web/node_modules (playwright-core, axe-core) and Chromium at /usr/bin/chromium.
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import {
  afterFrames,
  englishWords,
  launchChromium,
  parseArguments,
  phoneViewport,
  serve,
  waitForPanel,
  waitingFor,
  CheckReport,
} from './browser_support.mjs';
import {
  answer,
  compareBytes,
  cutTenthFaults,
  explored as exploredBy,
  fieldState,
  golden,
  goldenSet,
  hintFaults as hintFaultsBy,
  practiceOptions,
  runTool as run,
  settled,
  tenthCut,
  tenthSet,
  typeAnswer,
  words,
} from './practice_support.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../../web/package.json'));
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');
const options = parseArguments({
  site: 'build-web/site',
  practice: 'build/repr-practice',
  explore: 'build/repr-explore',
  screenshots: null,
});

const screens = {
  laptop: { viewport: { width: 1366, height: 768 }, touch: false },
  phone: { viewport: phoneViewport, touch: true },
};

let browser = null;
let address = null;

async function openPage(hash, { screen = 'laptop', locale = 'en-US', scale = 1 } = {}) {
  const { viewport, touch } = screens[screen];
  const context = await browser.newContext({
    viewport,
    hasTouch: touch,
    isMobile: touch,
    acceptDownloads: true,
    locale,
    deviceScaleFactor: scale,
  });
  const page = await context.newPage();
  page.on('pageerror', (error) => console.log(`  page error: ${error.message}`));
  await page.goto(`${address}#${hash}`);
  await settled(page);
  return page;
}

const explored = (format, input, ...more) => exploredBy(options.explore, format, input, ...more);
const hintFaults = (page, ...field) => hintFaultsBy(page, options.explore, ...field);

async function download(page, selector) {
  const [file] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  return { name: file.suggestedFilename(), bytes: fs.readFileSync(await file.path()) };
}

// ---- The set a link opens

async function opensItsSet() {
  const faults = [];
  for (const [language, locale] of [['en', 'en-US'], ['ro', 'ro-RO']]) {
    const page = await openPage(tenthSet, { locale });
    const sheet = await download(page, '#practice-sheet');
    const wanted = run(options.practice, [...practiceOptions(tenthSet), '--sheet', '--lang',
      language]);
    compareBytes(faults, `${language} sheet`, sheet.bytes, wanted);
    if (sheet.name !== 'repr-practice-encode-binary32-2-39-sheet.txt') {
      faults.push(`the sheet is named ${sheet.name}`);
    }
    // The tasks as the sheet has them, and one input a field, with its key.
    const shown = await page.$$eval('.exercise', (exercises) => exercises.map((exercise) => ({
      task: exercise.querySelector('.task').textContent,
      keys: [...exercise.querySelectorAll('input')].map((input) => input.dataset.answer),
      labelled: [...exercise.querySelectorAll('input')].every((input) =>
        input.labels.length === 1 && input.labels[0].textContent !== ''),
    })));
    const tasks = wanted.toString('utf8').split('\n').filter((line) => /^\d+\. /.test(line));
    if (JSON.stringify(shown.map((e) => e.task)) !== JSON.stringify(tasks)) {
      faults.push(`${language}: the tasks are ${shown.map((e) => e.task).join(' | ')}`);
    }
    for (const exercise of shown) {
      if (exercise.keys.join(' ') !== 'S Exp T hex' || !exercise.labelled) {
        faults.push(`${language}: ${exercise.task}: inputs ${exercise.keys.join(' ')}`);
      }
    }
    await page.context().close();
  }
  // The golden set's sheet, downloaded from the page in either language.
  for (const [language, locale] of [['en', 'en-US'], ['ro', 'ro-RO']]) {
    const page = await openPage(goldenSet, { locale });
    const sheet = await download(page, '#practice-sheet');
    compareBytes(faults, `golden ${language} sheet`, sheet.bytes, golden(`sheet_${language}.txt`));
    await page.context().close();
  }
  return faults;
}

// The one-file page opened from disk makes the same set (its WebAssembly in its script).
async function oneFilePage() {
  const faults = [];
  const context = await browser.newContext({ viewport: screens.laptop.viewport, locale: 'en-US' });
  const page = await context.newPage();
  await page.goto(`file://${path.join(options.site, 'repr.html')}#${goldenSet}`);
  await settled(page);
  const sheet = await download(page, '#practice-sheet');
  compareBytes(faults, 'the one-file page\'s sheet', sheet.bytes, golden('sheet_en.txt'));
  await context.close();
  return faults;
}

// The page's first load is the session's and the panel's: the practice's script and module come
// when the view is first shown, from the page's link to it or from a practice link, and a page
// opened on a practice link fetches the tool's module only once the reader goes to the session.
// A script that could not be loaded (the site gone offline) is said so in the view, and loaded
// when the view is next shown.
async function loadsWhenShown() {
  const faults = [];
  const context = await browser.newContext({ viewport: screens.laptop.viewport, locale: 'en-US' });
  const open = async (hash) => {
    const page = await context.newPage();
    const fetched = [];
    page.on('request', (request) => fetched.push(new URL(request.url()).pathname.slice(1)));
    await page.goto(`${address}${hash}`);
    // How many times each file was fetched so far, against `wanted`.
    const fetchedAs = (when, wanted) => {
      for (const [file, times] of Object.entries(wanted)) {
        const count = fetched.filter((name) => name === file).length;
        if (count !== times) faults.push(`${when}: ${file} fetched ${count} times, not ${times}`);
      }
    };
    return { page, fetchedAs };
  };
  const state = (page) => page.$eval('#practice', (view) => view.dataset.state);

  const session = await open('');
  await waitingFor(session.page, 'line');
  await waitForPanel(session.page);
  session.fetchedAs('the session and the panel shown', {
    'page.js': 1, 'shared.js': 1, 'repr.wasm': 1, 'practice.js': 0, 'practice.wasm': 0,
  });
  await session.page.click('#to-practice');
  await settled(session.page);
  if ((await state(session.page)) !== 'ready') faults.push('from the page\'s link: not ready');
  session.fetchedAs('the view shown from the page\'s link',
    { 'practice.js': 1, 'practice.wasm': 1 });

  const link = await open(`#${tenthSet}`);
  await settled(link.page);
  if ((await state(link.page)) !== 'ready') faults.push('a practice link: the view is not ready');
  link.fetchedAs('a practice link opened',
    { 'practice.js': 1, 'practice.wasm': 1, 'repr.wasm': 0 });
  await link.page.click('#to-session');
  await waitingFor(link.page, 'line');
  link.fetchedAs('then the session shown', { 'repr.wasm': 1 });

  const offline = await open('');
  await waitingFor(offline.page, 'line');
  await offline.page.route('**/practice.js', (route) => route.abort());
  await offline.page.click('#to-practice');
  await offline.page.waitForFunction(() =>
    document.getElementById('practice').dataset.state === 'failed');
  const said = await offline.page.textContent('#practice');
  const failed = words.en('page.practice.failed', { error: '' });
  if (!said.startsWith(failed) || !said.includes('practice.js')) {
    faults.push(`the script not loaded: the view says "${said}"`);
  }
  await offline.page.unroute('**/practice.js');
  await offline.page.click('#to-session');
  await offline.page.click('#to-practice');
  await settled(offline.page);
  if ((await state(offline.page)) !== 'ready') {
    faults.push(`the script loaded again: the view is ${await state(offline.page)}`);
  }
  await context.close();
  return faults;
}

// "#practice" alone opens the default set, which the address then names; links refused say why,
// with the form that chooses a set open.
const links = [
  { hash: 'practice', state: 'ready',
    address: '#practice=mixed&format=binary32&level=1&seed=1&count=10' },
  { hash: 'practice=encoding&format=binary32', state: 'refused',
    message: words.en('practice.request.unknown_kind', { kind: '\u2068encoding\u2069' }) },
  { hash: 'practice=limits&level=9', state: 'refused',
    message: words.en('practice.request.level', { level: '\u20689\u2069', most: 3 }) },
  { hash: 'practice=decode&seed=%zz', state: 'refused',
    message: words.en('page.practice.link_encoding') },
];

async function followsLinks() {
  const faults = [];
  for (const link of links) {
    const page = await openPage(link.hash);
    const seen = await page.evaluate(() => ({
      state: document.getElementById('practice').dataset.state,
      message: document.getElementById('practice-message').textContent,
      address: window.location.hash,
      exercises: document.querySelectorAll('.exercise').length,
      session: document.getElementById('session').hidden,
      formOpen: document.getElementById('practice-choose').open,
    }));
    if (seen.state !== link.state) faults.push(`${link.hash}: ${seen.state}`);
    // The form that chooses a set folded under a set, open where there is none.
    if (seen.formOpen !== (link.state === 'refused')) {
      faults.push(`${link.hash}: the form is ${seen.formOpen ? 'open' : 'folded'}`);
    }
    if (link.message && seen.message !== link.message) {
      faults.push(`${link.hash}: says "${seen.message}"`);
    }
    if (link.address && (seen.address !== link.address || seen.exercises !== 10)) {
      faults.push(`${link.hash}: ${seen.exercises} exercises at ${seen.address}`);
    }
    if (!seen.session) faults.push(`${link.hash}: the session is shown beside the practice`);
    await page.context().close();
  }
  return faults;
}

// ---- Answering

async function answersFieldByField() {
  const faults = [];
  const page = await openPage(tenthSet);
  const en = words.en;
  // 0.1: the sign and the exponent right, T cut where it rounds up, the hexadecimal right.
  const tenth = explored('binary32', '0.1');
  await answer(page, 1, 'S', tenth.S);
  await answer(page, 1, 'Exp', tenth.Exp);
  await answer(page, 1, 'T', tenthCut);
  let state = await fieldState(page, 1, 'T');
  faults.push(...cutTenthFaults(state, tenth.T));
  // The hint: the rounding's step, opened from the keyboard.
  await page.focus('#answer-1-T ~ .hint-slot .hint-toggle');
  await page.keyboard.press('Enter');
  faults.push(...await hintFaults(page, 1, 'T', 'binary32', '0.1',
    ['kept', 'guard', 'sticky', 'decision', 'rounded']));
  const decision = await page.$eval('#hint-1-T [data-working="decision"]', (e) => e.dataset.value);
  if (decision !== 'up') faults.push(`the hint's decision is ${decision}`);
  await answer(page, 1, 'hex', tenth.hex.toUpperCase().replace('0X', '0x'));
  // The first answer read counts: the right T typed now is not read.
  await page.fill('#answer-1-T', tenth.T).catch(() => {});
  if ((await page.inputValue('#answer-1-T')) !== tenthCut) faults.push('T took a second answer');
  // Exercise 2 answered right, field by field, with a refused answer and a hint before it.
  const task = await page.textContent('#exercise-2');
  const value = task.match(/^2\. \S+ (\S+) /)[1];
  const second = explored('binary32', value);
  await answer(page, 2, 'S', second.S);
  await answer(page, 2, 'Exp', '1x');
  state = await fieldState(page, 2, 'Exp');
  const refusal = en('practice.refusal.bits_character',
    { text: '\u20681x\u2069', character: '\u2068x\u2069', position: 2 });
  if (state.verdict !== null || state.readOnly || state.words !== refusal) {
    faults.push(`a refused Exp: ${JSON.stringify(state)}, not "${refusal}"`);
  }
  await answer(page, 2, 'Exp', '?');
  await page.waitForFunction(() =>
    document.getElementById('hint-2-Exp')?.dataset.hintState === 'shown');
  faults.push(...await hintFaults(page, 2, 'Exp', 'binary32', value,
    ['biased_exponent', 'biased_exponent_bits']));
  for (const key of ['Exp', 'T', 'hex']) await answer(page, 2, key, second[key]);
  for (const key of ['S', 'Exp', 'T', 'hex']) {
    state = await fieldState(page, 2, key);
    if (state.verdict !== 'right' || state.words !== 'Right') {
      faults.push(`exercise 2's ${key}: ${JSON.stringify(state)}`);
    }
  }
  // The score, and the last verdict announced.
  const score = await page.textContent('#practice-score');
  const wantedScore = `Score: 7 of 8 fields right · ${en('page.practice.progress',
    { answered: 8, total: 40 })}`;
  if (score !== wantedScore) faults.push(`the score says "${score}"`);
  await afterFrames(page);
  const live = await page.textContent('#practice-live');
  if (!live.startsWith('The bits in hexadecimal (8 digits): right.') ||
      !live.includes('Score: 7 of 8 fields right.')) {
    faults.push(`the live region says "${live}"`);
  }
  await page.context().close();
  return faults;
}

// The golden session's lines typed as at a terminal: into the field that has the focus, each
// followed by Enter. The results downloaded are the golden ones, in both languages.
async function goldenResults() {
  const faults = [];
  const page = await openPage(goldenSet);
  const lines = golden('session.input').toString('utf8').split('\n').slice(0, -1);
  await page.focus('#answer-1-S');
  for (const line of lines) await typeAnswer(page, line);
  for (const language of ['en', 'ro']) {
    if (language === 'ro') await page.selectOption('#language', 'ro');
    const results = await download(page, '#practice-results');
    const wanted = golden(`session_${language}.results`).toString('utf8').replace(/\n/g, '\r\n');
    compareBytes(faults, `${language} results`, results.bytes, Buffer.from(wanted, 'utf8'));
    if (results.name !== 'repr-practice-encode-binary16-2-7.txt') {
      faults.push(`the results are named ${results.name}`);
    }
  }
  await page.context().close();
  return faults;
}

// ---- The keyboard, the views

// Shift+Tab until the element `id` has the focus, or a fault after a screenful of stops.
async function tabTo(page, id) {
  for (let stop = 0; stop < 20; ++stop) {
    if ((await page.evaluate(() => document.activeElement.id)) === id) return [];
    await page.keyboard.press('Shift+Tab');
  }
  return [`Shift+Tab never reaches #${id}`];
}

async function keyboardAlone() {
  const faults = [];
  const context = await browser.newContext({ viewport: screens.laptop.viewport });
  const page = await context.newPage();
  await page.goto(`${address}#format=binary32&value=0.5`);
  await waitingFor(page, 'line');
  await waitForPanel(page);
  // From the terminal, Esc to its controls, and back with Shift+Tab to the masthead's link.
  await page.keyboard.press('Escape');
  faults.push(...await tabTo(page, 'to-practice'));
  await page.keyboard.press('Enter');
  await settled(page);
  if ((await page.evaluate(() => document.activeElement.id)) !== 'practice-heading') {
    faults.push('the practice view\'s heading has not the focus');
  }
  // Tab to the form, folded while a set is shown: Enter opens it; the kind chosen with the keys,
  // the seed typed, and Enter opens the set.
  await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  await page.keyboard.press('Tab');
  const tabbed = await page.evaluate(() => document.activeElement.id);
  if (tabbed !== 'practice-kind') faults.push(`Tab goes to ${tabbed}`);
  await page.keyboard.press('End'); // mixed
  await page.focus('#practice-seed');
  await page.keyboard.press('Control+a');
  await page.keyboard.type('5');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => window.location.hash.includes('seed=5'));
  await settled(page);
  // Enter checks a field and goes on to the next one.
  await page.focus('#answer-1-S, .exercise input');
  // (An answer the field reads, right or wrong: one of its words, or a digit.)
  const first = await page.evaluate(() => document.activeElement.id);
  await typeAnswer(page, await page.evaluate(() =>
    document.activeElement.list?.options[0].value ?? '0'));
  const next = await page.evaluate(() => document.activeElement.id);
  if (next === first || !next.startsWith('answer-')) faults.push(`Enter left the focus on ${next}`);
  // Back to the session: it keeps the panel's value and its dialogue goes on.
  faults.push(...await tabTo(page, 'to-session'));
  await page.keyboard.press('Enter');
  await waitingFor(page, 'line');
  const back = await page.evaluate(() => ({
    address: window.location.hash,
    practice: document.getElementById('practice').hidden,
    panel: document.querySelector('#explore-input').value,
  }));
  if (back.address !== '#format=binary32&value=0.5' || !back.practice || back.panel !== '0.5') {
    faults.push(`back to the session: ${JSON.stringify(back)}`);
  }
  // And to the practice again: the set with its answer.
  await page.keyboard.press('Escape');
  faults.push(...await tabTo(page, 'to-practice'));
  await page.keyboard.press('Enter');
  await settled(page);
  const kept = await page.$eval(`#${first}`, (input) => input.dataset.verdict ?? null);
  if (kept === null) faults.push('the answer given before is lost');
  await context.close();
  return faults;
}

// A phone: the page never scrolls sideways, with a long binary128 set, verdicts and a hint; the
// inputs and buttons are targets of 24 pixels.
async function onAPhone() {
  const faults = [];
  const page = await openPage('practice=mixed&format=binary128&level=3&seed=11&count=6',
    { screen: 'phone' });
  await page.focus('.exercise input');
  await typeAnswer(page, '?');
  await page.waitForFunction(() =>
    document.querySelector('.practice-hint')?.dataset.hintState === 'shown');
  // (A page wider than the phone's screen widens the window's layout too: the screen's width is
  // the phone's own.)
  const seen = await page.evaluate((screenWidth) => ({
    pageWidth: document.documentElement.scrollWidth,
    screenWidth,
    small: [...document.querySelectorAll('#practice input, #practice button, #practice select')]
      .map((e) => e.getBoundingClientRect())
      .filter((box) => box.width > 0 && (box.height < 24 || box.width < 24)).length,
  }), phoneViewport.width);
  if (seen.pageWidth > seen.screenWidth) {
    faults.push(`the page is ${seen.pageWidth}px wide on a ${seen.screenWidth}px screen`);
  }
  if (seen.small > 0) faults.push(`${seen.small} targets smaller than 24 pixels`);
  await page.context().close();
  return faults;
}

// ---- Languages and readers

async function romanianView() {
  const faults = [];
  const page = await openPage(tenthSet, { locale: 'ro-RO' });
  await answer(page, 1, 'T', '1001');
  await answer(page, 1, 'S', 'x');
  await page.click('#answer-1-T ~ .hint-slot .hint-toggle');
  await page.waitForFunction(() =>
    document.getElementById('hint-1-T')?.dataset.hintState === 'shown');
  const texts = await page.evaluate(() => {
    const view = document.getElementById('practice').cloneNode(true);
    // (The tool's syntax and the answers typed are no words; nor is the link.)
    for (const e of view.querySelectorAll('.quantity:not(.worded), input, .practice-link a, ' +
      '.right-answer, select')) {
      e.remove();
    }
    const named = [...document.querySelectorAll('#practice [aria-label], nav [aria-label]')]
      .map((e) => e.getAttribute('aria-label'));
    return [view.textContent, ...named];
  });
  for (const text of texts) {
    const found = text.match(englishWords);
    if (found) {
      faults.push(`"${found[0]}" in "…${text.slice(Math.max(0, found.index - 50),
        found.index + 50)}…"`);
    }
    if (/(^|\s)(page\.)?practice\.[a-z]|[{}]/.test(text)) {
      faults.push(`a key or a brace in "${text}"`);
    }
  }
  await page.context().close();
  return faults;
}

export const axeResults = [];

async function accessible() {
  const faults = [];
  for (const screen of ['laptop', 'phone']) {
    for (const locale of ['en-US', 'ro-RO']) {
      const page = await openPage(tenthSet, { screen, locale });
      await answer(page, 1, 'S', '0');
      await answer(page, 1, 'T', '1001');
      await answer(page, 1, 'Exp', 'x');
      await page.click('#answer-1-T ~ .hint-slot .hint-toggle');
      await page.waitForFunction(() =>
        document.getElementById('hint-1-T')?.dataset.hintState === 'shown');
      // (The form that chooses a set open too.)
      await page.click('#practice-choose summary');
      await page.evaluate(axeSource);
      const violations = await page.evaluate(async () => {
        const tags = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa'];
        const result = await window.axe.run(document, { runOnly: { type: 'tag', values: tags } });
        return result.violations.map((violation) => `${violation.id} (${violation.impact}): ` +
          `${violation.nodes.map((n) => n.target).join(', ')}`);
      });
      axeResults.push(`${screen} (${locale}): ${violations.length} violations`);
      faults.push(...violations.map((violation) => `${screen} ${locale}: ${violation}`));
      await page.context().close();
    }
  }
  return faults;
}

// ---- Screenshots

// The view as a student sees it: 0.1's T answered with the bits cut off, its hint open, on a
// laptop and on a phone, in both languages. practice-laptop-en is the README's picture.
async function screenshots() {
  fs.mkdirSync(options.screenshots, { recursive: true });
  const shots = [
    { name: 'practice-laptop-en', screen: 'laptop', locale: 'en-US' },
    { name: 'practice-laptop-ro', screen: 'laptop', locale: 'ro-RO' },
    { name: 'practice-phone-en', screen: 'phone', locale: 'en-US', scale: 2 },
    { name: 'practice-phone-ro', screen: 'phone', locale: 'ro-RO', scale: 2 },
  ];
  const tenth = explored('binary32', '0.1');
  for (const shot of shots) {
    const page = await openPage(tenthSet, shot);
    await answer(page, 1, 'S', tenth.S);
    await answer(page, 1, 'Exp', tenth.Exp);
    await answer(page, 1, 'T', tenthCut);
    await page.click('#answer-1-T ~ .hint-slot .hint-toggle');
    await page.waitForFunction(() =>
      document.getElementById('hint-1-T')?.dataset.hintState === 'shown');
    await page.focus('#answer-1-hex');
    await page.keyboard.type('0x3dcc');
    // (The field typed in kept in view above the score, as the browser keeps it.)
    await page.$eval('#exercise-1', (heading) => heading.scrollIntoView());
    await page.$eval('#answer-1-hex', (input) => input.scrollIntoView({ block: 'nearest' }));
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
  const checksToRun = [
    ['a practice link opens its set: repr-practice\'s tasks, fields and sheet', opensItsSet],
    ['the one-file page from disk makes the same set', oneFilePage],
    ['the practice\'s script and module loaded only when the view is first shown',
      loadsWhenShown],
    ['"#practice" opens the default set; refused links say why', followsLinks],
    ['answered field by field: verdicts, diagnoses, hints from the working, the score',
      answersFieldByField],
    ['the golden session typed in: its results file, in both languages', goldenResults],
    ['the keyboard alone, to the practice, through a set and back to the session',
      keyboardAlone],
    ['on a phone: no sideways scroll, targets of 24 pixels', onAPhone],
    ['the Romanian view has no English word', romanianView],
    ['axe-core: no WCAG 2.1 A or AA violation on the practice view', accessible],
  ];
  try {
    for (const [name, check] of checksToRun) await results.run(name, check);
    for (const result of axeResults) console.log(`axe-core: ${result}`);
    if (options.screenshots) await screenshots();
  } finally {
    await browser.close();
    server.close();
  }
  results.finish();
}

await main();
