// Writes tests/web/practice_cases.json, the fixture of tests/web/practice_text.test.mjs: for a
// table of requests, the module's set and key (repr_practice_json, repr_practice_key_json, from
// the page's practice module, practice.wasm, run under Node) and repr-practice's --sheet in both
// languages; for runs answered from lines as a terminal is, the module's checks of each answer
// and the results file repr-practice writes for the same lines. Run after a web build and a
// native one, when the exercises or their words change:
//
//   node tests/web/make_practice_cases.mjs build-web build
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

import { PracticeModule } from '../../web/src/practice_module.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const [webBuild, nativeBuild] = process.argv.slice(2).map((dir) => path.resolve(dir));
if (!webBuild || !nativeBuild) {
  console.error('usage: node tests/web/make_practice_cases.mjs WEB_BUILD NATIVE_BUILD');
  process.exit(2);
}

// The glue is made for a browser's page: it looks for `window`.
globalThis.window = globalThis;
const { default: createPractice } = await import(path.join(webBuild, 'practice.js'));
const wasm = await WebAssembly.compile(fs.readFileSync(path.join(webBuild, 'practice.wasm')));
const module = new PracticeModule(await createPractice({
  instantiateWasm: (imports, receive) => {
    WebAssembly.instantiate(wasm, imports).then((instance) => receive(instance, wasm));
    return {};
  },
}));

const practice = path.join(nativeBuild, 'repr-practice');
const languages = ['en', 'ro'];

function run(args, input = '', cwd = process.cwd()) {
  const ran = spawnSync(practice, args, { input, cwd, env: { PATH: process.env.PATH } });
  if (ran.error || ![0, 24].includes(ran.status)) {
    throw new Error(`repr-practice ${args.join(' ')}: ${ran.error ?? ran.stderr}`);
  }
  return ran.stdout.toString('utf8');
}

const options = (query) => query.split('&').flatMap((part) => {
  const [name, value] = part.split('=');
  return [`--${name}`, value];
});

// A run at a terminal: each field asked in turn, an answer "?" a hint, a refused answer asked
// again; the module checks each answer with the exercise's earlier answers, as repr-practice does.
function checks(query, set, lines) {
  const outcomes = set.exercises.map((exercise) => exercise.fields.map(() => null));
  let next = 0;
  for (const [n, exercise] of set.exercises.entries()) {
    const given = {};
    for (const [index, field] of exercise.fields.entries()) {
      for (;;) {
        if (next >= lines.length) return outcomes;
        const line = lines[next++];
        if (line.trim() === '?') continue;
        const check = module.checkAnswer(query, exercise.number, field.key, line, given);
        if (check.verdict === 'refused') continue;
        given[field.key] = line;
        outcomes[n][index] = { given: line, check };
        break;
      }
    }
  }
  return outcomes;
}

// repr-practice's results file for those lines, in a directory of its own.
function resultsFile(query, set, lines, language) {
  const directory = fs.mkdtempSync(path.join(os.tmpdir(), 'repr-practice-'));
  try {
    run([...options(query), '--lang', language], lines.map((line) => `${line}\n`).join(''),
      directory);
    const { kind, format, level, seed } = set.request;
    const name = `repr-practice-${kind}-${format}-${level}-${seed}.txt`;
    return fs.readFileSync(path.join(directory, name), 'utf8');
  } finally {
    fs.rmSync(directory, { recursive: true, force: true });
  }
}

// Answers of every sort for a set: the key's answer, one that is likely wrong, the key's answer
// in other letters or with blanks in it; the exercises all answered but the last two, of which
// only the first field of the one before last.
function mixedAnswers(set, key) {
  const lines = [];
  const last = set.exercises.length - 2;
  for (const [n, exercise] of set.exercises.entries()) {
    if (n > last) break;
    for (const [index, field] of exercise.fields.entries()) {
      if (n === last && index > 0) break;
      const answer = key.exercises[n].answers[field.key];
      const choice = (n + index) % 3;
      if (choice === 0) lines.push(answer);
      else if (choice === 1) lines.push(unlikely(field, answer));
      else lines.push(answer.toUpperCase().replace(/(.{4})(?=.)/g, '$1 '));
    }
  }
  return lines;
}

const otherWord = {
  class: { zero: 'normal', subnormal: 'zero', normal: 'subnormal', infinity: 'nan', nan: 'zero' },
  yes_no: { yes: 'no', no: 'yes' },
  direction: { up: 'down', down: 'none', none: 'up' },
  sign: { positive: 'negative', negative: 'zero', zero: 'positive' },
};

function unlikely(field, answer) {
  if (otherWord[field.answer_kind]) return otherWord[field.answer_kind][answer];
  if (field.answer_kind === 'value') return '1/2^3';
  const flipped = answer.slice(-1) === '1' ? '0' : '1';
  return answer.slice(0, -1) + flipped;
}

const requests = [
  'kind=encode&format=binary16&level=2&seed=7&count=10',
  'kind=mixed&format=binary32&level=3&seed=2026&count=12',
  'kind=limits&format=binary128&level=1&seed=5&count=3',
  'kind=neighbours&format=bfloat16&level=1&seed=1&count=4',
  'kind=decode&format=binary16&level=1&seed=3&count=4',
  'kind=rounding&format=binary64&level=2&seed=18446744073709551615&count=1',
];

const sets = requests.map((query) => {
  const set = module.practiceSet(query);
  const key = module.practiceKey(query);
  const sheet = Object.fromEntries(languages.map((language) =>
    [language, run([...options(query), '--sheet', '--lang', language])]));
  return { query, set, key, sheet };
});

const goldenLines = fs.readFileSync(path.join(here, '../e2e/golden/practice/session.input'), 'utf8')
  .split('\n').slice(0, -1);
// The lines up to the last one that answers a field other than its exercise's last: the page
// shows every exercise, so a run ends in the middle of one, never at the next one's first field,
// which a terminal would ask (and its results list) before the input ended.
function endedInAnExercise(query, set, lines) {
  for (let end = lines.length; end > 0; --end) {
    const answered = checks(query, set, lines.slice(0, end));
    const before = checks(query, set, lines.slice(0, end - 1));
    const changed = answered.findIndex((fields, n) =>
      fields.some((outcome, index) => (outcome === null) !== (before[n][index] === null)));
    if (changed < 0) continue;
    const last = answered[changed].length - 1;
    if (answered[changed][last] === null) return lines.slice(0, end);
  }
  return [];
}

const runs = [
  [sets[0], goldenLines],
  [sets[1], endedInAnExercise(sets[1].query, sets[1].set, mixedAnswers(sets[1].set, sets[1].key))],
].map(([{ query, set }, lines]) => ({
  query,
  lines,
  outcomes: checks(query, set, lines),
  results: Object.fromEntries(languages.map((language) =>
    [language, resultsFile(query, set, lines, language)])),
}));

fs.writeFileSync(path.join(here, 'practice_cases.json'),
  `${JSON.stringify({ sets, runs }, null, 1)}\n`);
