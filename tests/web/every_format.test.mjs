// One value in every format (web/src/every_format.js): the text the panel stores in every format,
// the rows made of the module's answer (as repr-explore --format all --json gives it), the words
// of each row's rounding in both catalogues, and the folding of long numbers.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { catalogue, languages } from '../../web/src/catalogue.js';
import {
  everyFormatInput, everyFormatRows, foldedNumber, rowFold, rowQuantities,
} from '../../web/src/every_format.js';

const root = path.join(path.dirname(fileURLToPath(import.meta.url)), '../..');
const words = languages.map((language) => catalogue(JSON.parse(
  fs.readFileSync(path.join(root, `src/explore/words/${language}.json`), 'utf8'))));

// Rows of repr-explore --format all --json (their candidates left out): 0.1, 1e5 and nan.
const rows = {
  'binary16 0.1': {
    format: 'binary16', hex: '0x2e66', class: 'normal', exact: '0.0999755859375',
    shortest: '0.1', ulp: '0.00006103515625', typed_exact: '0.1', error: '-0.0000244140625',
    relative_error: '-2.44140625e-4', error_ulps: '-0.4', rounding: 'down',
    reason: { key: 'nearer_below', format: 'binary16' },
  },
  'float4_e2m1fn 0.1': {
    format: 'float4_e2m1fn', hex: '0x0', class: 'zero', exact: '0', shortest: '0', ulp: '0.5',
    typed_exact: '0.1', error: '-0.1', relative_error: '-1e+0', error_ulps: '-0.2',
    rounding: 'underflow', reason: { key: 'underflow', format: 'float4_e2m1fn' },
  },
  'binary16 1e5': {
    format: 'binary16', hex: '0x7c00', class: 'infinity', exact: null, shortest: 'inf',
    ulp: null, typed_exact: '100000', error: null, relative_error: null, error_ulps: null,
    rounding: 'overflow', reason: { key: 'overflow', format: 'binary16', power: '2^16' },
  },
  'float8_e4m3fn 1e5': {
    format: 'float8_e4m3fn', hex: '0x7e', class: 'normal', exact: '448', shortest: '450',
    ulp: '32', typed_exact: '100000', error: '-99552', relative_error: '-9.9552e-1',
    error_ulps: '-3111', rounding: 'overflow',
    reason: {
      key: 'overflow_saturated', format: 'float8_e4m3fn', largest: '448', beyond: '480',
      nan: '0x7f',
    },
  },
  'binary16 nan': {
    format: 'binary16', hex: '0xfe00', class: 'quiet_nan', exact: null, shortest: '-nan',
    ulp: null, typed_exact: null, error: null, relative_error: null, error_ulps: null,
    rounding: null, reason: { key: 'nan' },
  },
  'float4_e2m1fn nan': {
    format: 'float4_e2m1fn',
    refused: { key: 'no_nan', text: 'nan', format: 'float4_e2m1fn' },
  },
};

describe('the text stored in every format', () => {
  const cases = [
    ['a typed text, as typed', { text: ' 1e5', exact: '100000', shortest: '100000' }, ' 1e5'],
    ['bits: their exact value', { exact: '0.0999755859375', shortest: '0.1' }, '0.0999755859375'],
    ['bits of an infinity: its name', { exact: null, shortest: '-inf' }, '-inf'],
    ['an x87 pattern with no value: none', { exact: null, shortest: '' }, null],
    ['nothing shown', null, null],
  ];
  for (const [name, json, want] of cases) {
    test(name, () => assert.equal(everyFormatInput(json), want));
  }
});

describe('the rows', () => {
  test("each format's quantities in order, its rounding, and whether it left the range", () => {
    const answer = { text: '0.1', formats: [rows['binary16 0.1'], rows['float4_e2m1fn 0.1']] };
    const model = everyFormatRows(answer);
    assert.equal(model.text, '0.1');
    assert.deepEqual(model.rows.map((row) => row.format), ['binary16', 'float4_e2m1fn']);
    const [binary16, float4] = model.rows;
    assert.deepEqual(binary16.quantities, [
      ['shortest', '0.1'], ['exact', '0.0999755859375'], ['error', '-0.0000244140625'],
      ['relative_error', '-2.44140625e-4'], ['error_ulps', '-0.4'], ['ulp', '0.00006103515625'],
    ]);
    assert.deepEqual([binary16.hex, binary16.rounding, binary16.roundingWords,
      binary16.outOfRange], ['0x2e66', 'down', 'rounding.down', false]);
    assert.deepEqual([float4.rounding, float4.roundingWords, float4.outOfRange],
      ['underflow', 'rounding.underflow', true]);
  });

  test('an overflow to infinity and a saturated one are worded apart', () => {
    const model = everyFormatRows({
      text: '1e5', formats: [rows['binary16 1e5'], rows['float8_e4m3fn 1e5']],
    });
    const [infinity, saturated] = model.rows;
    assert.equal(infinity.roundingWords, 'explore.all.overflow_infinity');
    assert.equal(saturated.roundingWords, 'explore.all.overflow_saturated');
    assert.ok(infinity.outOfRange && saturated.outOfRange);
    // An infinity has no finite quantities but its shortest text.
    assert.deepEqual(infinity.quantities.filter(([, value]) => value !== null),
      [['shortest', 'inf']]);
  });

  test("a NaN has no rounding, and a format's refusal stands for its row", () => {
    const model = everyFormatRows({
      text: 'nan', formats: [rows['binary16 nan'], rows['float4_e2m1fn nan']],
    });
    assert.equal(model.rows[0].rounding, null);
    assert.equal(model.rows[0].roundingWords, 'explore.none');
    assert.deepEqual(model.rows[1], {
      format: 'float4_e2m1fn',
      refused: { key: 'no_nan', text: 'nan', format: 'float4_e2m1fn' },
    });
  });

  test('a text refused whole (bits belong to one format) is passed on', () => {
    const refused = { key: 'bits_in_all', text: '0x3c00' };
    assert.deepEqual(everyFormatRows({ refused }), { refused });
  });

  test('every rounding, label and refusal of the rows has words in both catalogues', () => {
    const model = everyFormatRows({ text: 'x', formats: Object.values(rows) });
    const labels = ['shortest', 'exact', 'error', 'relative', 'in_ulps', 'ulp', 'rounding'];
    for (const { say, language } of words) {
      for (const row of model.rows) {
        if (row.refused) {
          assert.match(say(`refusal.${row.refused.key}`, row.refused), /float4_e2m1fn/);
        } else {
          assert.notEqual(say(row.roundingWords), '', `${language} ${row.format}`);
        }
      }
      for (const label of labels) say(`explore.label.${label}`);
      assert.match(say('refusal.bits_in_all', { text: '0x3c00' }), /0x3c00/);
      assert.equal(rowQuantities.length, labels.length - 1);
    }
  });
});

describe('long numbers', () => {
  test('folded to their first and last digits, as long as allowed', () => {
    const fold = { longest: 12, head: 6, tail: 5 };
    assert.deepEqual(foldedNumber('0.0999755859375', fold),
      { shown: '0.0999…59375', folded: true });
    assert.equal(foldedNumber('0.0999755859375', fold).shown.length, 12);
    assert.deepEqual(foldedNumber('0.0999755859', fold), { shown: '0.0999755859', folded: false });
  });

  test("one line of a row: the card's width less its labels, never under 16 digits", () => {
    const wide = rowFold(400, 125);
    assert.equal(wide.longest, Math.floor(275 / 8.2));
    assert.equal(wide.head + 1 + wide.tail, wide.longest);
    assert.equal(rowFold(100, 125).longest, 16);
  });
});
