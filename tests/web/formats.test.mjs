// The formats as the module describes them (web/src/formats.js): the format of a dialogue kind.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { formatOfKind } from '../../web/src/formats.js';

// As repr_formats_json describes them (the keys read here).
const binary16 = { name: 'binary16', kind: null };
const binary32 = { name: 'binary32', kind: 4 };

test('the format of a kind', () => {
  assert.equal(formatOfKind([binary16, binary32], 4), binary32);
  assert.equal(formatOfKind([binary16, binary32], 8), undefined);
});
