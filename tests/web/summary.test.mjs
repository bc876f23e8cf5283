// The line that sums up the panel's value under the terminal (web/src/summary.js): the stored
// value with the digits that set it apart from the typed one, the error in short, the rounding;
// a value without an exact value, a rounding or an error; bits; a long typed text cut.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';

import { catalogue } from '../../web/src/catalogue.js';
import { summaryText } from '../../web/src/summary.js';

const words = (language) => catalogue(JSON.parse(fs.readFileSync(
  new URL(`../../src/explore/words/${language}.json`, import.meta.url), 'utf8')));
const { say } = words('en');
const romanian = words('ro').say;
const typed = (text) => `\u2068${text}\u2069`;

// Explorations as repr-explore --json gives them (the keys the line reads).
const cases = [
  [
    'binary32 0.1: the digits up to where the stored value leaves 0.1',
    { text: '0.1', rounding: 'up', typed_exact: '0.1', exact: '0.100000001490116119384765625',
      error: '0.000000001490116119384765625', shortest: '0.1' },
    `${typed('0.1')} is stored as 0.100000001…; error 1.49…e-9; rounding: up.`,
  ],
  [
    'binary64 -2.5e-3, rounded down',
    { text: '-2.5e-3', rounding: 'down', typed_exact: '-0.0025', shortest: '-0.0025',
      exact: '-0.0025000000000000000520417042793042128323577344417572021484375',
      error: '-0.0000000000000000000520417042793042128323577344417572021484375' },
    `${typed('-2.5e-3')} is stored as -0.00250000000000000005…; error -5.20…e-20; rounding: down.`,
  ],
  [
    'binary64 0.5, stored exactly',
    { text: '0.5', rounding: 'exact', typed_exact: '0.5', exact: '0.5', error: '0',
      shortest: '0.5' },
    `${typed('0.5')} is stored as 0.5; error 0; rounding: exact.`,
  ],
  [
    'an overflow: no exact value, no error',
    { text: '1e400', rounding: 'overflow', typed_exact: `1${'0'.repeat(400)}`, exact: null,
      error: null, shortest: 'inf' },
    `${typed('1e400')} is stored as inf; rounding: overflow.`,
  ],
  [
    'a NaN typed: no rounding',
    { text: 'nan', rounding: null, typed_exact: null, exact: null, error: null,
      shortest: '-nan' },
    `${typed('nan')} is stored as -nan.`,
  ],
  [
    'bits: the value they hold',
    { format: 'binary16', hex: '0x3555', exact: '0.333251953125', shortest: '0.3333' },
    '0x3555 in binary16 is 0.333251953125.',
  ],
  [
    'a long typed text cut in the middle, the panel showing it whole',
    { text: `  0.${'3'.repeat(40)}  `, rounding: 'down', typed_exact: `0.${'3'.repeat(40)}`,
      exact: '0.333333333333333314829616256247390992939472198486328125',
      error: '-0.000000000000000018503717077085942340393827801513671875',
      shortest: '0.3333333333333333' },
    `${typed('0.33…3333333333333333333')} is stored as 0.33333333333333331…; ` +
      'error -1.85…e-17; rounding: down.',
  ],
];

test('the line for each kind of exploration', () => {
  for (const [name, json, want] of cases) assert.equal(summaryText(json, say), want, name);
});

test('the line in Romanian', () => {
  const [, json] = cases[0];
  assert.equal(summaryText(json, romanian),
    `${typed('0.1')} se stochează ca 0.100000001…; eroarea 1.49…e-9; rotunjirea: în sus.`);
});
