// The table of every code of a small format (web/src/code_table.js): which formats have one, its
// rows made of the module's answer (as repr-explore --table NAME --json gives it), and its
// heading's words in both catalogues.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { catalogue, languages } from '../../web/src/catalogue.js';
import {
  codeCount, codeTableRows, hasCodeTable, tableHeading,
} from '../../web/src/code_table.js';

const root = path.join(path.dirname(fileURLToPath(import.meta.url)), '../..');
const words = Object.fromEntries(languages.map((language) => [language, catalogue(JSON.parse(
  fs.readFileSync(path.join(root, `src/explore/words/${language}.json`), 'utf8')))]));

// float4_e2m1fn as repr_formats_json describes it.
const e2m1 = {
  name: 'float4_e2m1fn', kind: null, family: 'machine_learning', special_codes: 'none',
  storage_bits: 4, exponent_bits: 2, significand_field_bits: 1, precision: 2, emin: 0, emax: 2,
  bias: 1,
  fields: [
    { field: 'S', first: 0, count: 1 },
    { field: 'Exp', first: 1, count: 2 },
    { field: 'T', first: 3, count: 1 },
  ],
};

// Its codes as repr-explore --table float4_e2m1fn --json gives them: [hex, S, Exp, T, class,
// exact]; the binary is S Exp T, the sign S, the shortest text the exact value.
const e2m1Codes = [
  ['0x0', '0', '00', '0', 'zero', '0'],
  ['0x1', '0', '00', '1', 'subnormal', '0.5'],
  ['0x2', '0', '01', '0', 'normal', '1'],
  ['0x3', '0', '01', '1', 'normal', '1.5'],
  ['0x4', '0', '10', '0', 'normal', '2'],
  ['0x5', '0', '10', '1', 'normal', '3'],
  ['0x6', '0', '11', '0', 'normal', '4'],
  ['0x7', '0', '11', '1', 'normal', '6'],
  ['0x8', '1', '00', '0', 'zero', '-0'],
  ['0x9', '1', '00', '1', 'subnormal', '-0.5'],
  ['0xa', '1', '01', '0', 'normal', '-1'],
  ['0xb', '1', '01', '1', 'normal', '-1.5'],
  ['0xc', '1', '10', '0', 'normal', '-2'],
  ['0xd', '1', '10', '1', 'normal', '-3'],
  ['0xe', '1', '11', '0', 'normal', '-4'],
  ['0xf', '1', '11', '1', 'normal', '-6'],
].map(([hex, S, Exp, T, kind, exact]) => ({
  hex, binary: S + Exp + T, S, Exp, T, class: kind, sign: Number(S), exact, shortest: exact,
}));

describe('which formats have a table', () => {
  const cases = [
    ['float4_e2m1fn, 4 bits', e2m1, true],
    ['float8_e4m3fn, 8 bits', { storage_bits: 8 }, true],
    ['binary16, 16 bits', { storage_bits: 16 }, false],
    ['a format of one of 9 bits', { storage_bits: 9 }, false],
    ['a format described without its width', {}, false],
  ];
  for (const [name, format, want] of cases) {
    test(name, () => assert.equal(hasCodeTable(format), want));
  }
  test('as many codes as its width makes', () => {
    assert.equal(codeCount(e2m1), 16);
    assert.equal(codeCount({ storage_bits: 8 }), 256);
  });
});

describe('the rows', () => {
  test('every code in order, its fields as the format has them, its class and value', () => {
    const { rows } = codeTableRows(e2m1Codes, e2m1);
    assert.equal(rows.length, 16);
    assert.deepEqual(rows.map((row) => row.hex), e2m1Codes.map((code) => code.hex));
    assert.deepEqual(rows[7], {
      hex: '0x7',
      fields: [{ field: 'S', bits: '0' }, { field: 'Exp', bits: '11' }, { field: 'T', bits: '1' }],
      class: 'normal',
      exact: '6',
      shortest: '6',
    });
    assert.equal(rows[8].exact, '-0');
  });

  test("a refusal is passed on; an answer that does not fit the format's fields throws", () => {
    const refused = { key: 'table_too_wide', format: 'binary16', width: 16, most: 8 };
    assert.deepEqual(codeTableRows({ refused }, { storage_bits: 16 }), { refused });
    assert.throws(() => codeTableRows(e2m1Codes.slice(1), e2m1), /15 codes of float4_e2m1fn/);
    const wrong = e2m1Codes.map((code) => (code.hex === '0x5' ? { ...code, T: '0' } : code));
    assert.throws(() => codeTableRows(wrong, e2m1), /fields of 0x5/);
  });
});

describe("the heading's words", () => {
  const wanted = {
    en: ['S 1 + Exp 2 + T 1 = 4 bits', 'p = 2, Emin = 0, Emax = 2, bias = 1',
      'no infinity, no NaN'],
    ro: ['S 1 + Exp 2 + T 1 = 4 biți', 'p = 2, Emin = 0, Emax = 2, deplasarea = 1',
      'fără infinit și fără NaN'],
  };
  for (const language of languages) {
    test(language, () => {
      const { say } = words[language];
      const heading = tableHeading(e2m1);
      assert.deepEqual([
        say('explore.fields', heading.fields),
        say('explore.formats.constants', heading.constants),
        say(heading.special),
      ], wanted[language]);
      for (const count of [8, 16, 256]) {
        assert.match(say('panel.codes.hint', { count, format: 'e2m1' }), new RegExp(`${count}`));
      }
    });
  }
});
