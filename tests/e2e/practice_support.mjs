// What the practice view's browser tests share: browser_practice.mjs (headless Chromium) and
// browser_practice_engines.mjs (Firefox ESR and WebKitGTK). The references, repr-practice and
// repr-explore, run as a student at a terminal would run them; the view's state as its elements
// carry it (web/src/practice_view.js); answers typed into its inputs from the keyboard; what the
// page must say of 0.1's T given as the bits cut off.
//
// A page here is playwright's, or one of openEngine's (browser_support.mjs): these functions use
// only what both have, evaluate(), a wait in the page and the keyboard's type() and press().
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { catalogue } from '../../web/src/catalogue.js';
import { waitInPage } from './browser_support.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const wordsDir = path.join(here, '../../src/explore/words');

// The catalogue's words in each language, as the page and repr-practice say them.
export const words = Object.fromEntries(['en', 'ro'].map((language) => [language,
  catalogue(JSON.parse(fs.readFileSync(path.join(wordsDir, `${language}.json`), 'utf8'))).say]));
export const golden = (name) => fs.readFileSync(path.join(here, 'golden/practice', name));

// 0.1 is the first exercise of this set; the other is the golden session's (golden/practice/).
export const tenthSet = 'practice=encode&format=binary32&level=2&seed=39&count=10';
export const goldenSet = 'practice=encode&format=binary16&level=2&seed=7&count=10';

// 0.1's 23 bits after its leading 1, cut off where rounding to nearest goes up: 0.1 is 1.6 * 2^-4,
// so they are floor(2^27 / 10) less the leading 1, 2^23.
export const tenthCut = (2n ** 27n / 10n - 2n ** 23n).toString(2).padStart(23, '0');

// A sentence's first letter a capital, as the page writes the catalogue's lines.
const capitalised = (text) => text.charAt(0).toUpperCase() + text.slice(1);

// ---- The references

// Runs `tool` with PATH alone in its environment: its standard output, or a throw.
export function runTool(tool, args, { input, cwd } = {}) {
  const ran = spawnSync(tool, args, { env: { PATH: process.env.PATH }, input, cwd });
  if (ran.status !== 0) throw new Error(`${tool} ${args.join(' ')}: ${ran.stderr}`);
  return ran.stdout;
}

// repr-explore's JSON of `input` in `format`.
export const explored = (explore, format, input, ...more) =>
  JSON.parse(runTool(explore, ['--json', ...more, '--format', format, '--', input]));

// repr-practice's options for a practice link's parts.
export const practiceOptions = (hash) => hash.split('&').flatMap((part) => {
  const [name, value] = part.split('=');
  return [name === 'practice' ? '--kind' : `--${name}`, value];
});

// repr-practice run on the set of the link `hash` in `language`, reading `lines` as answers from
// its standard input as from a pipe: the results file it writes ({name, bytes}).
export function practiceResults(practice, hash, lines, language) {
  const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'repr-practice-'));
  try {
    runTool(practice, [...practiceOptions(hash), '--lang', language],
      { input: lines.map((line) => `${line}\n`).join(''), cwd: directory });
    const written = fs.readdirSync(directory);
    if (written.length !== 1) throw new Error(`repr-practice wrote ${written.join(', ')}`);
    return { name: written[0], bytes: fs.readFileSync(path.join(directory, written[0])) };
  } finally {
    fs.rmSync(directory, { recursive: true, force: true });
  }
}

// The lines that begin a field (three blanks, then its label) in each numbered exercise of a
// sheet, a key or a results text, one list per exercise: the lines after its task up to the next
// empty one (a key's working follows it), less those that go on under a label.
export function fieldLines(text) {
  const exercises = [];
  let inExercise = false;
  for (const line of text.split(/\r?\n/)) {
    if (/^\d+\. /.test(line)) {
      exercises.push([]);
      inExercise = true;
    } else if (line === '') {
      inExercise = false;
    } else if (inExercise && /^ {3}\S/.test(line)) {
      exercises.at(-1).push(line);
    }
  }
  return exercises;
}

// repr-practice --key's answers of the set of the link `hash`: one list per exercise, its fields'
// answers in order (what follows the label's column).
export function keyAnswers(practice, hash) {
  const key = runTool(practice, [...practiceOptions(hash), '--key', '--lang', 'en']);
  return fieldLines(key.toString('utf8')).map((lines) =>
    lines.map((line) => line.split(/: {2,}/).at(-1)));
}

export function compareBytes(faults, where, got, wanted) {
  if (got.equals(wanted)) return;
  const [a, b] = [got.toString('utf8'), wanted.toString('utf8')];
  let at = 0;
  while (at < a.length && a[at] === b[at]) ++at;
  faults.push(`${where}: differs at character ${at}: ${JSON.stringify(a.slice(at, at + 80))}, ` +
    `expected ${JSON.stringify(b.slice(at, at + 80))}`);
}

// ---- The view's state

const keyboard = (page) => page.keyboard ?? page;

// The view done with the set or link asked for: ready, refused or failed.
export const settled = (page) => waitInPage(page, () =>
  ['ready', 'refused', 'failed'].includes(document.getElementById('practice')?.dataset.state));
export const checks = (page) => page.evaluate(() =>
  Number(document.getElementById('practice').dataset.checks || 0));
// Waits until the module has checked more than `before` answers.
export const checkedPast = (page, before) => waitInPage(page, (n) =>
  Number(document.getElementById('practice').dataset.checks || 0) > n, before);

export const focus = (page, id) =>
  page.evaluate((which) => document.getElementById(which).focus(), id);
export const focusedId = (page) => page.evaluate(() => document.activeElement?.id ?? '');

// Types `text` into the focused input, over what it holds (a refused answer is typed again), and
// presses Enter; resolves once the module has answered.
export async function typeAnswer(page, text) {
  const before = await checks(page);
  await page.evaluate(() => document.activeElement.select());
  if (text !== '') await keyboard(page).type(text);
  else await keyboard(page).press('Delete');
  await keyboard(page).press('Enter');
  await checkedPast(page, before);
}

// Answers the field `key` of exercise `number` from the keyboard: its input focused, `text` typed
// and Enter.
export async function answer(page, number, key, text) {
  await focus(page, `answer-${number}-${key}`);
  await typeAnswer(page, text);
}

// A field as the page shows it: its verdict (the input's data-verdict), the words under it,
// whether it takes another answer, and the hint it offers.
export const fieldState = (page, number, key) => page.evaluate((id) => {
  const input = document.getElementById(id);
  const row = input.closest('.answer');
  return {
    verdict: input.dataset.verdict ?? null,
    words: row.querySelector('.verdict').textContent,
    readOnly: input.readOnly,
    hint: row.querySelector('.hint-toggle')?.textContent ?? null,
  };
}, `answer-${number}-${key}`);

// Each exercise's verdicts as its inputs carry them, in order: 'right', 'wrong' or null.
export const shownVerdicts = (page) => page.evaluate(() =>
  [...document.querySelectorAll('#practice .exercise')].map((exercise) =>
    [...exercise.querySelectorAll('input[data-answer]')].map((input) =>
      input.dataset.verdict ?? null)));

// The faults of the page's verdicts and score against repr-practice's English results file for
// the same answers: each field of the exercises it reached has the page's verdict (a field not
// answered none), those past them none, and the score line is the page's.
export async function verdictFaults(page, results) {
  const en = words.en;
  const text = results.toString('utf8');
  const readVerdict = (line) => {
    if (line.endsWith(en('practice.unanswered'))) return null;
    const said = line.slice(line.lastIndexOf(': ') + 2);
    for (const verdict of ['right', 'wrong']) {
      if (said === en(`practice.verdict.${verdict}`)) return verdict;
    }
    return `unread: ${line}`;
  };
  const wanted = fieldLines(text).map((lines) => lines.map(readVerdict));
  const shown = await shownVerdicts(page);
  const faults = [];
  shown.forEach((fields, n) => {
    const expected = wanted[n] ?? fields.map(() => null);
    if (JSON.stringify(fields) !== JSON.stringify(expected)) {
      const said = (verdicts) => verdicts.map((verdict) => verdict ?? '-').join(' ');
      faults.push(`exercise ${n + 1}: ${said(fields)}, repr-practice ${said(expected)}`);
    }
  });
  if (wanted.length === 0 || wanted.length > shown.length) {
    faults.push(`repr-practice's results reach ${wanted.length} of ${shown.length} exercises`);
  }
  // The results end with the score, then the seed.
  const scoreLine = text.split('\r\n').at(-3);
  const score = await page.evaluate(() => document.getElementById('practice-score').textContent);
  if (score.split(' · ')[0] !== capitalised(scoreLine)) {
    faults.push(`the page's score is "${score}", repr-practice's "${scoreLine}"`);
  }
  return faults;
}

// What the page must say of 0.1's T in binary32 answered with the bits cut off (`state` from
// fieldState): wrong, with the diagnosis and the right answer `rightT`, the rounding's step
// offered as the hint, and the input read-only.
export function cutTenthFaults(state, rightT) {
  const en = words.en;
  const rounding = en('page.practice.hint_show', { step: en('practice.step.rounding') });
  const wrongWords = en('practice.wrong_because', {
    verdict: en('practice.verdict.wrong'),
    diagnosis: en('practice.diagnosis.cut_not_rounded'),
  });
  const said = state.words.toLowerCase();
  if (state.verdict !== 'wrong' || !said.startsWith(wrongWords.toLowerCase()) ||
      !said.endsWith(en('practice.answer', { answer: rightT }).toLowerCase()) ||
      state.hint !== rounding || !state.readOnly) {
    return [`0.1's T cut off: ${JSON.stringify(state)}`];
  }
  return [];
}

// ---- Hints

// The leaves of a working's steps: dotted key -> value as text (as browser_explorer.mjs reads
// them).
function stepLeaves(steps, prefix = '', into = new Map()) {
  for (const [key, value] of Object.entries(steps)) {
    const dotted = prefix + key;
    if (value !== null && typeof value === 'object' && !Array.isArray(value.first)) {
      stepLeaves(value, `${dotted}.`, into);
    } else if (value === null || typeof value !== 'object') {
      into.set(dotted, value === null ? null : String(value));
    }
  }
  return into;
}

// The hint of exercise `number`'s field `key` once shown, its quantities against repr-explore
// --steps (`explore`): each one the reference's, and those named in `wantedKeys` among them.
export async function hintFaults(page, explore, number, key, format, input, wantedKeys) {
  const faults = [];
  const id = `hint-${number}-${key}`;
  try {
    await waitInPage(page, (hint) => document.getElementById(hint)?.dataset.hintState === 'shown',
      id);
  } catch (error) {
    return [`the hint of exercise ${number}'s ${key} is not shown: ${error.message}`];
  }
  const reference = explored(explore, format, input, '--steps');
  const leaves = stepLeaves(reference.steps);
  const shown = await page.evaluate((hint) =>
    [...document.querySelectorAll(`#${hint} [data-working]`)].map((e) =>
      [e.dataset.working, e.dataset.value ?? e.textContent]), id);
  for (const [name, value] of shown) {
    const wanted = name.startsWith('exploration.')
      ? reference[name.slice('exploration.'.length)]
      : leaves.get(name);
    if (String(wanted) !== value) faults.push(`hint ${name}: ${value}, expected ${wanted}`);
  }
  const names = new Set(shown.map(([name]) => name));
  for (const name of wantedKeys) if (!names.has(name)) faults.push(`the hint lacks ${name}`);
  return faults;
}
