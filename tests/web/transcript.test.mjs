// How the transcript reads a line of the dialogue (web/src/transcript.js): a line of bits in the
// groups of eight that the bx: line shows under it, counted from the terminal's left edge.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { spoken } from '../../web/src/transcript.js';

test('lines of bits in the columns of the bx: line; other lines trimmed', () => {
  const cases = [
    ['  Introdu x: 0.1  ', 'Introdu x: 0.1'],
    // The sign and exponent bits start two columns in, under "bx".
    ['  111111 1111101', '111111 1111101'],
    [`${'0'.repeat(16)}`, '00000000 00000000'],
    [`     ${'1'.repeat(11)}`, '111 11111111'],
    // Eight bits or fewer, and lines with anything beside bits, are read as they are.
    ['  10011001', '10011001'],
    ['bx:00111111 11111011', 'bx:00111111 11111011'],
    ['1010101010 x', '1010101010 x'],
  ];
  for (const [line, want] of cases) assert.equal(spoken(line), want, JSON.stringify(line));
});
