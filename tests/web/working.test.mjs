// The worked conversion put into blocks (web/src/working.js): sentences with quantities inside,
// folded runs and the pages loaded into them, and the working of explorations of every kind in
// both languages, each number the one the explorer gave under its key.
//
// working_cases.json holds what `repr-explore --steps --json --format F -- INPUT` gives for a
// table of inputs (ties each way, carries into a new leading bit, into the normal range and past
// Emax, subnormals, an underflow, a guard bit in the integer part, long folded runs, a zero, an
// infinity, bits of each class; in the formats of machine learning a saturation, a tie that stays
// below the step past the largest value, the one NaN of float8_e4m3fn; x87 with its J bit and its
// invalid encodings), with the formats' constants from repr-explore --json --limits
// under the names that the module's repr_formats_json gives them.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { describe, test } from 'node:test';

import { catalogue } from '../../web/src/catalogue.js';
import {
  runRows,
  sentence,
  stepsPerPage,
  workingBlocks,
  workingStep,
} from '../../web/src/working.js';

const read = (name) => JSON.parse(fs.readFileSync(new URL(name, import.meta.url), 'utf8'));
const { formats, cases } = read('./working_cases.json');
const languages = Object.fromEntries(['en', 'ro'].map((language) => [
  language,
  catalogue(read(`../../src/explore/words/${language}.json`)),
]));

describe('a sentence with quantities in it', () => {
  const { say } = catalogue({
    language: 'en',
    plain: 'no parameter',
    one: 'S = {sign}.',
    two: '{a} + {b} = {c}',
    count: { plural: 'n', one: '{n} bit of {what}', other: '{n} bits of {what}' },
  });
  const sign = { key: 'sign', value: '1' };
  const a = { key: 'a', value: '2' };
  const cases_ = [
    ['a message without parameters', 'plain', {}, ['no parameter']],
    ['a quantity between words', 'one', { sign }, ['S = ', sign, '.']],
    ['quantities, a list of parts and a plain number', 'two', { a, b: ['0.', a, '…'], c: 7 },
      [a, ' + ', '0.', a, '…', ' = 7']],
    ['a plural counted by a plain number', 'count', { n: 3, what: sign }, ['3 bits of ', sign]],
    ['a count given as a BigInt', 'count', { n: 10n ** 20n, what: 'x' },
      ['100000000000000000000 bits of x']],
  ];
  for (const [name, key, params, want] of cases_) {
    test(name, () => assert.deepEqual(sentence(say, key, params), want));
  }
});

describe('the rows of a run', () => {
  const steps = (from, to) => Array.from({ length: to - from }, (_, i) => ({ n: from + i }));
  const folded = (count) => ({ count, first: steps(0, 5), last: steps(count - 5, count) });
  const cases_ = [
    { name: 'a short run, whole', run: { count: 4, first: steps(0, 4), last: [] }, loaded: [],
      shown: [[0, 4]], hidden: 0, next: null },
    { name: 'a run of 13, folded', run: folded(13), loaded: [],
      shown: [[0, 5], [8, 13]], hidden: 3, next: { start: 5, count: 3 } },
    { name: 'a long run, folded', run: folded(1000), loaded: [],
      shown: [[0, 5], [995, 1000]], hidden: 990, next: { start: 5, count: stepsPerPage } },
    { name: 'one page loaded', run: folded(1000), loaded: steps(5, 205),
      shown: [[0, 205], [995, 1000]], hidden: 790, next: { start: 205, count: stepsPerPage } },
    { name: 'the last page shorter', run: folded(1000), loaded: steps(5, 805),
      shown: [[0, 805], [995, 1000]], hidden: 190, next: { start: 805, count: 190 } },
    { name: 'every step loaded', run: folded(1000), loaded: steps(5, 995),
      shown: [[0, 1000]], hidden: 0, next: null },
    // A page that reaches into the last steps shows each of them once.
    { name: 'a page past the last steps', run: folded(30), loaded: steps(5, 30),
      shown: [[0, 30]], hidden: 0, next: null },
  ];
  for (const { name, run, loaded, shown, hidden, next } of cases_) {
    test(name, () => {
      const rows = runRows(run, loaded);
      const wanted = shown.flatMap(([from, to]) => steps(from, to).map((step) => step.n));
      assert.deepEqual(rows.rows.map((row) => row.index), wanted);
      // Each row's step is the one at its index.
      for (const row of rows.rows) assert.equal(row.step.n, row.index);
      assert.equal(rows.hidden, hidden);
      // (The gap, where there is one, after the first stretch of rows.)
      if (hidden > 0) assert.equal(rows.gapAfter, shown[0][1]);
      assert.deepEqual(rows.next, next);
    });
  }
});

// Every part of the blocks, quantities inside quantities included.
function* partsOf(blocks) {
  const walk = function* walk(parts) {
    for (const part of parts) {
      yield part;
      if (typeof part === 'object' && part.parts) yield* walk(part.parts);
    }
  };
  for (const block of blocks) {
    if (block.type === 'paragraph') yield* walk(block.parts);
    if (block.type === 'run') {
      yield* walk(block.caption);
      for (const row of block.rows) yield* walk(row.cells);
    }
    if (block.type === 'table') {
      for (const row of block.rows) for (const cell of row.cells) yield* walk(cell);
    }
  }
}

// The texts of the blocks: headings, captions, columns, words and quantities as shown.
function textsOf(blocks) {
  const texts = [];
  for (const block of blocks) {
    if (block.text) texts.push(block.text);
    if (typeof block.caption === 'string') texts.push(block.caption);
    if (block.columns) texts.push(...block.columns);
    for (const row of block.rows ?? []) if (typeof row.head === 'string') texts.push(row.head);
  }
  for (const part of partsOf(blocks)) {
    texts.push(typeof part === 'string' ? part : (part.text ?? (part.parts ? '' : part.value)));
  }
  return texts;
}

// The leaves of the working to show: dotted key -> value as text. The steps of a run under their
// index in the run; a false flag, an empty bit string and the quiet bit of a number are said
// without being shown.
function leaves(steps, prefix = '', into = new Map()) {
  for (const [key, value] of Object.entries(steps)) {
    const dotted = prefix + key;
    if (value !== null && typeof value === 'object' && (value.first || value.last)) {
      value.first.forEach((step, index) => leaves(step, `${dotted}.${index}.`, into));
      const lastStart = value.count - value.last.length;
      value.last.forEach((step, index) => leaves(step, `${dotted}.${lastStart + index}.`, into));
      into.set(`${dotted}.count`, String(value.count));
    } else if (value !== null && typeof value === 'object') {
      leaves(value, `${dotted}.`, into);
    } else {
      into.set(dotted, value === null ? null : String(value));
    }
  }
  return into;
}
const unshown = (value) => value === null || value === 'false' || value === '';

// The value of a key "exploration.NAME" in the exploration, of any other in its steps.
function referenceOf(json, all, key) {
  if (key.startsWith('exploration.')) {
    const value = json[key.slice('exploration.'.length)];
    return value === null || value === undefined ? value : String(value);
  }
  return all.get(key);
}

const nameOf = (json) => `${json.format} ${json.text ?? json.hex}`;
const stepTitles = ['sign', 'division', 'doubling', 'normalisation', 'rounding', 'biased',
  'fields', 'check', 'directed'];

describe('the working of each exploration', () => {
  for (const [language, { say }] of Object.entries(languages)) {
    for (const json of cases) {
      const format = formats[json.format];
      test(`${language}: ${nameOf(json)}`, () => {
        const { encoding, decoding } = workingBlocks(json, format, say);
        const all = [...(encoding ?? []), ...decoding];
        // The encoding for a typed value only.
        assert.equal(encoding === null, json.text === undefined);
        const expected = leaves(json.steps);
        const shown = new Map();
        for (const part of partsOf(all)) {
          if (typeof part !== 'object' || part.key === null) continue;
          const wanted = referenceOf(json, expected, part.key);
          assert.ok(wanted !== undefined && wanted !== null,
            `${part.key} (${part.value}) is shown, and the exploration has no value for it`);
          assert.equal(part.value, wanted, part.key);
          shown.set(part.key, part.value);
        }
        // (A number's quiet bit, a zero's exponent, the bits lost by a value that is not
        // subnormal and the period of a fraction of 0 are none.)
        const none = new Set([
          ...(json.steps.decoding.class.endsWith('nan') ? [] : ['decoding.quiet']),
          ...(json.steps.decoding.class === 'zero' ? ['decoding.exponent'] : []),
          // An x87 code without a value says its class, not its J.
          ...(json.steps.decoding.leading === '' ? ['decoding.integer_field'] : []),
          ...(json.steps.subnormal ? [] : ['subnormal_shift']),
          ...(json.steps.fraction === '0'
            ? ['fraction_preperiod_length', 'fraction_period_length']
            : []),
        ]);
        for (const [key, value] of expected) {
          if (!unshown(value) && !none.has(key)) {
            assert.ok(shown.has(key), `${key} (${value.slice(0, 40)}) is not shown`);
          }
        }
        // Every word written, in the language's letters.
        for (const text of textsOf(all)) {
          assert.equal(typeof text, 'string');
          assert.doesNotMatch(text, /[{}]|undefined|null|\[object/u, text);
          if (language === 'ro') assert.doesNotMatch(text, /[\u015e\u015f\u0162\u0163]/u, text);
        }
      });
    }
  }

  // A format without infinities stores its largest finite value where another stores one.
  test('an overflow saturates where the format has no infinity', () => {
    const saturating = cases.filter((json) => json.steps.decision === 'overflow' &&
      formats[json.format].special_codes !== 'infinities_and_nans');
    assert.ok(saturating.length > 0);
    for (const [language, { say }] of Object.entries(languages)) {
      for (const json of saturating) {
        const decision = [...partsOf(workingBlocks(json, formats[json.format], say).encoding)]
          .find((part) => typeof part === 'object' && part.key === 'decision');
        // (The sentence begins with a capital letter and ends with a full stop.)
        const words = decision.parts.join('').toLowerCase();
        const saturated = say('steps.saturated').toLowerCase();
        assert.ok(words.startsWith(saturated), `${language}: ${words}`);
      }
    }
  });

  test('the steps in the order of the paper, for each kind of typed value', () => {
    const { say } = languages.en;
    const titles = Object.fromEntries(stepTitles.map((name) => [
      say(`panel.working.${name}.title`), name]));
    const order = (json) => (workingBlocks(json, formats[json.format], say).encoding ?? [])
      .filter((block) => block.type === 'heading').map((block) => titles[block.text]);
    for (const json of cases) {
      const { steps } = json;
      let wanted = stepTitles;
      if (json.text === undefined || steps.special) wanted = [];
      else if (steps.zero) wanted = ['sign', 'fields', 'directed'];
      assert.deepEqual(order(json), wanted, nameOf(json));
    }
  });

  test('steps loaded into a folded run show under their own indices', () => {
    const json = cases.find((c) => c.steps.doubling && c.steps.doubling.count > 12);
    const { first, count } = json.steps.doubling;
    const loaded = Array.from({ length: 3 }, (_, i) =>
      ({ fraction: `0.${i}`, doubled: `${2 * i}`, bit: i % 2 }));
    const { encoding } = workingBlocks(json, formats[json.format], languages.en.say,
      { doubling: loaded });
    const run = encoding.find((block) => block.run === 'doubling');
    const indices = run.rows.map((row) => row.index);
    assert.deepEqual(indices.slice(0, first.length + 3),
      Array.from({ length: first.length + 3 }, (_, i) => i));
    const row = run.rows[first.length + 1];
    assert.deepEqual(row.cells.map((cell) => [cell.key, cell.value]), [
      [`doubling.${first.length + 1}.fraction`, '0.1'],
      [`doubling.${first.length + 1}.doubled`, '2'],
      [`doubling.${first.length + 1}.bit`, '1'],
    ]);
    assert.equal(run.hidden, count - run.rows.length);
  });
});

// A practice hint shows one step: the encoding's steps, each alone, are the encoding whole, each
// under its own heading; the decoding is a step too; a step the working lacks is none.
describe('one step of the working, for a hint', () => {
  const hintSteps = ['sign', 'integer', 'fraction', 'normalisation', 'rounding', 'biased_exponent',
    'fields', 'check', 'directed'];
  const { say } = languages.en;
  for (const json of cases) {
    test(nameOf(json), () => {
      const format = formats[json.format];
      const { encoding, decoding } = workingBlocks(json, format, say);
      const found = hintSteps.map((step) => [step, workingStep(json, format, say, step)])
        .filter(([, blocks]) => blocks !== null);
      for (const [step, blocks] of found) {
        assert.equal(blocks[0].step, step);
        assert.equal(blocks.filter((block) => block.type === 'heading').length, 1, step);
      }
      // (A typed infinity or NaN has no steps: a sentence says why.)
      if (json.text === undefined || json.steps.special) assert.equal(found.length, 0);
      else assert.deepEqual(found.flatMap(([, blocks]) => blocks), encoding);
      assert.deepEqual(workingStep(json, format, say, 'decoding'), decoding);
      if (json.steps.zero) assert.equal(workingStep(json, format, say, 'rounding'), null);
    });
  }
});
