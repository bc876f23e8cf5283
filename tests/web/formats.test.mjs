// The formats as the module describes them (web/src/formats.js): the format of a dialogue kind,
// the selector's groups, and the formats of one's own: their names from the entry's inputs, the
// widths read back from a name, and their description from the module's limits.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import {
  formatGroups, formatOfKind, ownFormat, ownFormatName, ownFormatWidths,
} from '../../web/src/formats.js';

// As repr_formats_json describes them (the keys read here).
const binary16 = { name: 'binary16', kind: null };
const binary32 = { name: 'binary32', kind: 4 };

test('the format of a kind', () => {
  assert.equal(formatOfKind([binary16, binary32], 4), binary32);
  assert.equal(formatOfKind([binary16, binary32], 8), undefined);
});

// The module's list (repr_formats_json), by name and family, in its order.
const listed = [
  ['binary16', 'ieee'], ['bfloat16', 'ieee'], ['binary32', 'ieee'], ['binary64', 'ieee'],
  ['binary128', 'ieee'], ['tf32', 'machine_learning'], ['float8_e4m3fn', 'machine_learning'],
  ['float8_e5m2', 'machine_learning'], ['float6_e3m2fn', 'machine_learning'],
  ['float6_e2m3fn', 'machine_learning'], ['float4_e2m1fn', 'machine_learning'], ['x87', 'x87'],
].map(([name, family]) => ({ name, family }));

describe("the selector's groups", () => {
  test('by family, in the order of the families and, within one, of the list', () => {
    assert.deepEqual(formatGroups(listed), [
      { family: 'ieee', names: ['binary16', 'bfloat16', 'binary32', 'binary64', 'binary128'] },
      {
        family: 'machine_learning',
        names: ['tf32', 'float8_e4m3fn', 'float8_e5m2', 'float6_e3m2fn', 'float6_e2m3fn',
          'float4_e2m1fn'],
      },
      { family: 'x87', names: ['x87'] },
    ]);
  });

  test('a list out of order is grouped all the same; an empty family is left out', () => {
    const mixed = [listed[11], listed[6], listed[0], listed[7], listed[2]];
    assert.deepEqual(formatGroups(mixed), [
      { family: 'ieee', names: ['binary16', 'binary32'] },
      { family: 'machine_learning', names: ['float8_e4m3fn', 'float8_e5m2'] },
      { family: 'x87', names: ['x87'] },
    ]);
    assert.deepEqual(formatGroups(listed.slice(0, 5)).map((group) => group.family), ['ieee']);
  });
});

describe("a format of one's own", () => {
  const names = [
    [{ exponentBits: '5', fractionBits: '4' }, 'e5m4'],
    [{ exponentBits: '5', fractionBits: '4', bias: '' }, 'e5m4'],
    [{ exponentBits: '5', fractionBits: '4', bias: '3' }, 'e5m4b3'],
    [{ exponentBits: ' 8 ', fractionBits: '07', bias: ' ' }, 'e8m7'],
    [{ exponentBits: '4', fractionBits: '3', bias: '-2' }, 'e4m3b-2'],
    [{ exponentBits: '4', fractionBits: '3', bias: '−2' }, 'e4m3b-2'],
    [{ exponentBits: '4', fractionBits: '3', bias: '0' }, 'e4m3b0'],
    // Widths the module refuses still make a name: the refusal is the module's to word.
    [{ exponentBits: '1', fractionBits: '0' }, 'e1m0'],
    [{ exponentBits: '16', fractionBits: '200' }, 'e16m200'],
    // No name: a width missing, not whole, signed, or longer than the module reads.
    [{ exponentBits: '', fractionBits: '4' }, null],
    [{ exponentBits: '5', fractionBits: '' }, null],
    [{ exponentBits: '5.5', fractionBits: '4' }, null],
    [{ exponentBits: '-5', fractionBits: '4' }, null],
    [{ exponentBits: '5', fractionBits: '4e1' }, null],
    [{ exponentBits: '5', fractionBits: '4', bias: '1.5' }, null],
    [{ exponentBits: '5', fractionBits: '4', bias: '--1' }, null],
    [{ exponentBits: '1234567', fractionBits: '4' }, null],
  ];
  for (const [texts, want] of names) {
    test(`the name of ${JSON.stringify(texts)}`, () => assert.equal(ownFormatName(texts), want));
  }

  test('a name read back gives the inputs that make it again', () => {
    for (const name of ['e5m4', 'e5m4b3', 'e15m112', 'e2m1b-7', 'E3M2B1']) {
      const widths = ownFormatWidths(name);
      assert.equal(ownFormatName(widths), name.toLowerCase(), name);
    }
    for (const name of ['binary32', 'float8_e4m3fn', 'x87', 'e5', 'e5m', 'e5m4b', 'e5m4x', '']) {
      assert.equal(ownFormatWidths(name), null, name);
    }
  });

  test('described from the limits the module gives: IEEE rules, fields S, Exp and T', () => {
    // (repr_limits_json's answer for e5m4b3, the exact limits left out.)
    const limits = {
      format: 'e5m4b3', precision: 5, emin: -2, emax: 27, bias: 3, storage_bits: 10,
      exponent_bits: 5, significand_field_bits: 4,
    };
    const format = ownFormat(limits);
    assert.equal(format.name, 'e5m4b3');
    assert.equal(format.family, 'own');
    assert.equal(format.kind, null);
    assert.equal(format.special_codes, 'infinities_and_nans');
    assert.deepEqual([format.precision, format.emin, format.emax, format.bias], [5, -2, 27, 3]);
    assert.deepEqual(format.fields, [
      { field: 'S', first: 0, count: 1 },
      { field: 'Exp', first: 1, count: 5 },
      { field: 'T', first: 6, count: 4 },
    ]);
    // The fields cover the width, each bit once.
    const last = format.fields.at(-1);
    assert.equal(last.first + last.count, limits.storage_bits);
  });
});
