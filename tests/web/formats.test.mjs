// The formats as the module describes them (web/src/formats.js): which field a bit belongs to, the
// format of a dialogue kind, and the text that carries a value into another format.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { fieldAt, formatOfKind, valueText } from '../../web/src/formats.js';

// As repr_formats_json describes them.
const binary16 = {
  name: 'binary16',
  kind: null,
  fields: [
    { field: 'S', first: 0, count: 1 },
    { field: 'Exp', first: 1, count: 5 },
    { field: 'T', first: 6, count: 10 },
  ],
};
const binary32 = {
  name: 'binary32',
  kind: 4,
  fields: [
    { field: 'S', first: 0, count: 1 },
    { field: 'Exp', first: 1, count: 8 },
    { field: 'T', first: 9, count: 23 },
  ],
};

test("each bit's field, at the fields' edges", () => {
  const cases = [[binary16, 0, 'S'], [binary16, 1, 'Exp'], [binary16, 5, 'Exp'],
    [binary16, 6, 'T'], [binary16, 15, 'T'], [binary32, 8, 'Exp'], [binary32, 9, 'T'],
    [binary32, 31, 'T']];
  for (const [format, position, field] of cases) {
    assert.equal(fieldAt(format, position), field, `${format.name} bit ${position}`);
  }
  assert.throws(() => fieldAt(binary16, 16), /no bit at position 16/);
});

test('the format of a kind', () => {
  assert.equal(formatOfKind([binary16, binary32], 4), binary32);
  assert.equal(formatOfKind([binary16, binary32], 8), undefined);
});

test("a value's text for another format: its exact value, or its special's name and sign", () => {
  const cases = [
    [{ exact: '-0.0999755859375', sign: 1, class: 'normal' }, '-0.0999755859375'],
    [{ exact: '-0', sign: 1, class: 'zero' }, '-0'],
    [{ exact: null, sign: 0, class: 'infinity' }, 'inf'],
    [{ exact: null, sign: 1, class: 'infinity' }, '-inf'],
    [{ exact: null, sign: 1, class: 'quiet_nan' }, '-nan'],
    [{ exact: null, sign: 0, class: 'signaling_nan' }, 'nan'],
  ];
  for (const [json, text] of cases) assert.equal(valueText(json), text);
});
