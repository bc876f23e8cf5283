// The grid of bits' pure parts (web/src/bit_grid.js): cells and positions, fields, the keys that
// move the focus and flip a bit, the pattern a flip makes, and how many bits a row holds.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';

import {
  bitIndex,
  bitsPerRowFor,
  cellOf,
  denseRows,
  fieldOf,
  flippedBits,
  flipsBit,
  nextFocus,
  positionOf,
} from '../../web/src/bit_grid.js';

// The fields of binary16, binary32 and binary128, as the formats list gives them.
const binary16 = [
  { field: 'S', first: 0, count: 1 },
  { field: 'Exp', first: 1, count: 5 },
  { field: 'T', first: 6, count: 10 },
];
const binary32 = [
  { field: 'S', first: 0, count: 1 },
  { field: 'Exp', first: 1, count: 8 },
  { field: 'T', first: 9, count: 23 },
];
const binary128 = [
  { field: 'S', first: 0, count: 1 },
  { field: 'Exp', first: 1, count: 15 },
  { field: 'T', first: 16, count: 112 },
];

describe('cells and positions', () => {
  it('go from one to the other for every bit of every row length', () => {
    for (const bitsPerRow of [8, 16, 32]) {
      for (let position = 0; position < 128; ++position) {
        const { row, column } = cellOf(position, bitsPerRow);
        assert.ok(column >= 0 && column < bitsPerRow);
        assert.equal(positionOf(row, column, bitsPerRow), position);
      }
    }
    assert.deepEqual(cellOf(17, 16), { row: 1, column: 1 });
  });

  it('number a bit from the least significant one', () => {
    assert.equal(bitIndex(0, 32), 31);
    assert.equal(bitIndex(31, 32), 0);
    assert.equal(bitIndex(0, 128), 127);
  });

  it('tell each bit its field and its place in the field, at the fields\' edges', () => {
    const cases = [
      [binary16, 0, 'S', 0],
      [binary16, 1, 'Exp', 4],
      [binary16, 5, 'Exp', 0],
      [binary16, 6, 'T', 9],
      [binary16, 15, 'T', 0],
      [binary32, 0, 'S', 0],
      [binary32, 1, 'Exp', 7],
      [binary32, 8, 'Exp', 0],
      [binary32, 9, 'T', 22],
      [binary32, 31, 'T', 0],
      [binary128, 15, 'Exp', 0],
      [binary128, 16, 'T', 111],
    ];
    for (const [fields, position, field, place] of cases) {
      const found = fieldOf(position, fields);
      assert.deepEqual([found.field, found.place], [field, place], `position ${position}`);
    }
    for (const [fields, past] of [[binary16, 16], [binary32, 32]]) {
      assert.equal(fieldOf(past, fields), null, `past ${past} bits`);
    }
  });
});

describe('keys', () => {
  const bits32 = { count: 32, bitsPerRow: 8 };
  const key = (name, ctrlKey = false) => ({ key: name, ctrlKey });

  it('move the focus as the grid pattern has it', () => {
    const cases = [
      // Left and right, and on across rows
      [5, key('ArrowRight'), bits32, 6],
      [7, key('ArrowRight'), bits32, 8],
      [8, key('ArrowLeft'), bits32, 7],
      [0, key('ArrowLeft'), bits32, 0],
      [31, key('ArrowRight'), bits32, 31],
      // Up and down keep the column, and stay at the first and last rows
      [10, key('ArrowDown'), bits32, 18],
      [10, key('ArrowUp'), bits32, 2],
      [3, key('ArrowUp'), bits32, 3],
      [27, key('ArrowDown'), bits32, 27],
      [20, key('ArrowDown'), { count: 32, bitsPerRow: 16 }, 20],
      // Home and End within the row, with Ctrl to the first and last bits
      [13, key('Home'), bits32, 8],
      [13, key('End'), bits32, 15],
      [13, key('Home', true), bits32, 0],
      [13, key('End', true), bits32, 31],
      [40, key('End'), { count: 128, bitsPerRow: 32 }, 63],
      // A row shorter than the others (16 bits in rows of 32)
      [3, key('End'), { count: 16, bitsPerRow: 32 }, 15],
      [3, key('ArrowDown'), { count: 16, bitsPerRow: 32 }, 3],
    ];
    for (const [position, event, grid, expected] of cases) {
      assert.equal(nextFocus(position, event, grid), expected, `${event.key} from ${position}`);
    }
  });

  it('leave other keys to the page', () => {
    for (const name of ['Tab', 'a', 'PageDown', ' ', 'Enter']) {
      assert.equal(nextFocus(4, key(name), bits32), null, name);
    }
  });

  it('flip the focused bit with Space or Enter', () => {
    assert.deepEqual([' ', 'Enter', 'Spacebar', 'x', 'Tab'].map(flipsBit), [
      true,
      true,
      false,
      false,
      false,
    ]);
  });
});

describe('bits to a row', () => {
  it('takes the most whole bytes of cells at least 24 pixels wide that fit', () => {
    const cases = [
      [200, {}, 8],
      [340, {}, 8],
      [430, {}, 16],
      [700, {}, 16],
      [900, {}, 32],
      [430, { cellWidth: 32, gap: 3, byteGap: 12 }, 8],
      [600, { cellWidth: 32, gap: 3, byteGap: 12 }, 16],
    ];
    for (const [width, sizes, expected] of cases) {
      assert.equal(bitsPerRowFor(width, sizes), expected, `${width} px`);
    }
  });

  it('takes a row of 16 or 32 bits from the width it fills, not a pixel before', () => {
    // Rows of 16 and 32 cells 24 pixels wide, 2 apart and 10 between bytes, are 422 and 854
    // pixels wide; of cells 32 wide, 3 apart and 12 between bytes, 566 and 1144.
    const coarse = { cellWidth: 32, gap: 3, byteGap: 12 };
    const cases = [
      [421, {}, 8],
      [422, {}, 16],
      [853, {}, 16],
      [854, {}, 32],
      [565, coarse, 8],
      [566, coarse, 16],
      [1143, coarse, 16],
      [1144, coarse, 32],
    ];
    for (const [width, sizes, expected] of cases) {
      assert.equal(bitsPerRowFor(width, sizes), expected, `${width} px, ${JSON.stringify(sizes)}`);
    }
  });

  it('takes, in a short column, whole bytes of cells side by side, or three nibbles', () => {
    // (Cells 24 pixels wide with no gap, 2 pixels between groups: 16 bits take 386 pixels, 12
    // bits in groups of four 292.)
    const cases = [
      [292, 64, { bitsPerRow: 8, groupBits: 8 }],
      [292, 128, { bitsPerRow: 12, groupBits: 4 }],
      [291, 128, { bitsPerRow: 8, groupBits: 8 }],
      [385, 128, { bitsPerRow: 12, groupBits: 4 }],
      [386, 128, { bitsPerRow: 16, groupBits: 8 }],
      [386, 16, { bitsPerRow: 16, groupBits: 8 }],
      [774, 128, { bitsPerRow: 32, groupBits: 8 }],
      [150, 128, { bitsPerRow: 8, groupBits: 8 }],
    ];
    for (const [width, count, expected] of cases) {
      assert.deepEqual(denseRows(width, count), expected, `${count} bits in ${width} px`);
    }
  });
});

// A flipped pattern is written with ceil(width / 4) hexadecimal digits, as the module writes and
// reads a pattern of that width: leading zeros kept, a width not a multiple of 4 included.
describe('the pattern a flipped bit makes', () => {
  const cases = [
    // binary16's sign bit, and its last bit with the leading zeros kept.
    { binary: '0011110000000000', position: 0, want: '0xbc00' },
    { binary: '0000000000000000', position: 15, want: '0x0001' },
    // float4_e2m1fn (4 bits), float6_e3m2fn (6 bits: two digits, the first at most 3).
    { binary: '0111', position: 0, want: '0xf' },
    { binary: '011111', position: 0, want: '0x3f' },
    { binary: '000000', position: 5, want: '0x01' },
    // tf32 (19 bits: five digits) and x87's J, the 17th of its 80 bits.
    { binary: `0${'0'.repeat(18)}`, position: 0, want: '0x40000' },
    { binary: '0'.repeat(80), position: 16, want: `0x0000${'8'}${'0'.repeat(15)}` },
  ];
  for (const { binary, position, want } of cases) {
    it(`${binary.length} bits, position ${position}`, () => {
      assert.equal(flippedBits(binary, position), want);
    });
  }
});
