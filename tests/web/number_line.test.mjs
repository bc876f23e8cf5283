// The number line's geometry (web/src/number_line.js): exact proportions, short labels, the
// rounding and neighbour pictures of the explorer's main cases, and over a table of explorations
// and widths, labels that never overlap and a to-scale flag that tells the truth.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';

import {
  distinguishingDigits,
  gapText,
  numberLineGeometry,
  powerOfTwoExponent,
  parseDecimal,
  shortNumeral,
} from '../../web/src/number_line.js';

// ---------------------------------------------------------------------------------------------
// Fixtures: explorations as repr-explore --json gives them (the fields the line reads).

// 2^-149, the smallest subnormal of binary32, its half and its double.
const zeros = (count) => '0'.repeat(count);
const tiny =
  `0.${zeros(44)}1401298464324817070923729583289916131280261941876515771757068283889791082685` +
  '86060148663818836212158203125';
const tinyHalf =
  `0.${zeros(45)}7006492321624085354618647916449580656401309709382578858785341419448955413429` +
  '30300743319094181060791015625';
const tinyTwice =
  `0.${zeros(44)}2802596928649634141847459166579832262560523883753031543514136567779582165371` +
  '7212029732763767242431640625';
const largest = '340282346638528859811704183484516925440';
const past = '340282366920938463463374607431768211456';

const value = (hex, exact) => ({ hex, exact });
const typedValue = (text, sign, rounding, typedExact, candidates) => ({
  text,
  sign,
  rounding,
  typed_exact: typedExact,
  candidates,
});

const explorations = {
  // binary32 0.1
  tenth: typedValue('0.1', 0, 'up', '0.1', {
    below: value('0x3dcccccc', '0.0999999940395355224609375'),
    midpoint: '0.0999999977648258209228515625',
    above: value('0x3dcccccd', '0.100000001490116119384765625'),
    tie: false,
    chosen: 'above',
  }),
  // binary16 -0.1
  negativeTenth: typedValue('-0.1', 1, 'up', '-0.1', {
    below: value('0xae67', '-0.10003662109375'),
    midpoint: '-0.100006103515625',
    above: value('0xae66', '-0.0999755859375'),
    tie: false,
    chosen: 'above',
  }),
  // binary32 0.5000000298023223876953125: the midpoint, to the even 0.5
  tie: typedValue('0.5000000298023223876953125', 0, 'down', '0.5000000298023223876953125', {
    below: value('0x3f000000', '0.5'),
    midpoint: '0.5000000298023223876953125',
    above: value('0x3f000001', '0.500000059604644775390625'),
    tie: true,
    chosen: 'below',
  }),
  // binary128 0.1: labels of about 40 characters
  tenth128: typedValue('0.1', 0, 'up', '0.1', {
    below: value(
      '0x3ffb9999999999999999999999999999',
      '0.0999999999999999999999999999999999927777627085478655510400827153065225554821188191922' +
        '9426785022951662540435791015625',
    ),
    midpoint:
      '0.0999999999999999999999999999999999987962937847579775918400137858844204259136864698653' +
      '82377975038252770900726318359375',
    above: value(
      '0x3ffb999999999999999999999999999a',
      '0.1000000000000000000000000000000000048148248609680896326399448564623182963452541205384' +
        '704880998469889163970947265625',
    ),
    tie: false,
    chosen: 'above',
  }),
  // binary32 1e39
  overflow: typedValue('1e39', 0, 'overflow', `1${'0'.repeat(39)}`, {
    below: value('0x7f7fffff', largest),
    midpoint: '340282356779733661637539395458142568448',
    above: value(null, past),
    tie: false,
    chosen: 'above',
  }),
  // binary32 -1e39
  negativeOverflow: typedValue('-1e39', 1, 'overflow', `-1${'0'.repeat(39)}`, {
    below: value(null, `-${past}`),
    midpoint: '-340282356779733661637539395458142568448',
    above: value('0xff7fffff', `-${largest}`),
    tie: false,
    chosen: 'below',
  }),
  // binary32 1e-46
  underflow: typedValue('1e-46', 0, 'underflow', `0.${'0'.repeat(45)}1`, {
    below: value('0x00000000', '0'),
    midpoint: tinyHalf,
    above: value('0x00000001', tiny),
    tie: false,
    chosen: 'below',
  }),
  // binary32 -1e-46
  negativeUnderflow: typedValue('-1e-46', 1, 'underflow', `-0.${'0'.repeat(45)}1`, {
    below: value('0x80000001', `-${tiny}`),
    midpoint: `-${tinyHalf}`,
    above: value('0x80000000', '-0'),
    tie: false,
    chosen: 'above',
  }),
  // binary32 0.10000000149: a hair below its upper candidate
  hair: typedValue('0.10000000149', 0, 'up', '0.10000000149', {
    below: value('0x3dcccccc', '0.0999999940395355224609375'),
    midpoint: '0.0999999977648258209228515625',
    above: value('0x3dcccccd', '0.100000001490116119384765625'),
    tie: false,
    chosen: 'above',
  }),
  // binary32 7e-46: a hair below the midpoint between 0 and the smallest subnormal
  hairBelowMidpoint: typedValue('7e-46', 0, 'underflow', `0.${'0'.repeat(45)}7`, {
    below: value('0x00000000', '0'),
    midpoint: tinyHalf,
    above: value('0x00000001', tiny),
    tie: false,
    chosen: 'below',
  }),
  // binary32 0x00000001, the smallest subnormal, explored from its bits
  subnormal: {
    exact: tiny,
    next_down: { hex: '0x00000000', shortest: '0', exact: '0' },
    next_up: { hex: '0x00000002', shortest: '3e-45', exact: tinyTwice },
  },
  // binary32 3, typed and stored exactly
  exactThree: {
    text: '3',
    rounding: 'exact',
    typed_exact: '3',
    candidates: null,
    exact: '3',
    next_down: { hex: '0x403fffff', shortest: '2.9999998', exact: '2.9999997615814208984375' },
    next_up: { hex: '0x40400001', shortest: '3.0000002', exact: '3.0000002384185791015625' },
  },
  // binary32 0.5 from its bits: a power of two, its gap below half its gap above
  half: {
    exact: '0.5',
    next_down: { hex: '0x3effffff', shortest: '0.49999997', exact: '0.4999999701976776123046875' },
    next_up: { hex: '0x3f000001', shortest: '0.50000006', exact: '0.500000059604644775390625' },
  },
  // binary32 0x7f7fffff: its next up is the infinity
  largest: {
    exact: largest,
    next_down: {
      hex: '0x7f7ffffe',
      shortest: '3.4028233e+38',
      exact: '340282326356119256160033759537265639424',
    },
    next_up: { hex: '0x7f800000', shortest: 'inf', exact: null },
  },
  // binary32 0xff7fffff: its next down is the infinity
  negativeLargest: {
    exact: `-${largest}`,
    next_down: { hex: '0xff800000', shortest: '-inf', exact: null },
    next_up: {
      hex: '0xff7ffffe',
      shortest: '-3.4028233e+38',
      exact: '-340282326356119256160033759537265639424',
    },
  },
};

// Texts as the catalogue gives them, in two languages of different lengths.
const list = (names) => names.join(' and ');
const english = {
  typed: (text) => `typed ${text}`,
  midpoint: 'midpoint',
  stored: 'stored',
  storedInfinity: (infinity) => `stored: ${infinity}`,
  value: 'this value',
  ulp: (size) => `1 ulp = ${size}`,
  gap: (size) => `gap ${size}`,
  names: {
    below: 'the lower candidate',
    above: 'the upper candidate',
    midpoint: 'the midpoint',
    typed: 'the typed value',
    value: 'the value',
    next_down: 'the next value down',
    next_up: 'the next value up',
  },
  toScale: 'To scale.',
  notToScale: ({ moved, beyond }) =>
    `Not to scale: moved ${list(moved)}; past a break ${list(beyond)}.`,
  roundingDescription: (d) =>
    `From ${d.below} to ${d.above} (1 ulp = ${d.ulp}), midpoint ${d.midpoint}, typed ${d.typed}, ` +
    `stored ${d.overflow ? 'infinity' : d.stored}${d.tie ? ', a tie' : ''}.`,
  neighboursDescription: (d) => `${d.value} between ${d.nextDown} and ${d.nextUp}.`,
};
const romanian = {
  ...english,
  typed: (text) => `scris ${text}`,
  midpoint: 'mijloc',
  stored: 'stocat',
  storedInfinity: (infinity) => `stocat: ${infinity}`,
  value: 'valoarea aceasta',
  gap: (size) => `distanța ${size}`,
};

const geometry = (exploration, options = {}) =>
  numberLineGeometry(exploration, { words: english, width: 340, ...options });
const point = (line, key) => line.points.find((p) => p.key === key);
const label = (line, key) => line.labels.find((l) => l.key === key);
const fraction = (numerator, denominator) => ({
  numerator: BigInt(numerator),
  denominator: BigInt(denominator),
});
const fractionNumber = ({ numerator, denominator }) => Number(numerator) / Number(denominator);

// ---------------------------------------------------------------------------------------------

describe('exact decimals', () => {
  // A rounding line between two candidates: each point's `at`, where its value lies from the
  // lower candidate (0) to the upper one (1), an exact fraction in lowest terms.
  const between = (below, midpoint, above, typed) => geometry(typedValue(typed, 0, 'up', typed, {
    below: value('0x0', below),
    midpoint,
    above: value('0x1', above),
    tie: false,
    chosen: 'above',
  }));

  it('places each point at its exact proportion of the interval, in lowest terms', () => {
    const { below, midpoint, above } = explorations.tenth.candidates;
    // [lower candidate, midpoint, upper candidate, typed value, where the typed value lies]
    const cases = [
      ['0', '2', '4', '1', fraction(1, 4)],
      ['-0.3', '-0.1', '0.1', '-0.1', fraction(1, 2)],
      ['0.5', '0.5000000298023223876953125', '0.500000059604644775390625',
        '0.5000000298023223876953125', fraction(1, 2)],
      // A typed value past the lower candidate.
      ['2', '2.5', '3', '1', fraction(-1, 1)],
      [below.exact, midpoint, above.exact, '0.1', fraction(4, 5)],
      ['-0.10003662109375', '-0.100006103515625', '-0.0999755859375', '-0.1', fraction(3, 5)],
      // 1e-46 over the smallest subnormal of binary32, 2^-149: 2^149 / 10^46
      ['0', tinyHalf, tiny, `0.${'0'.repeat(45)}1`,
        { numerator: 2n ** 149n / 2n ** 46n, denominator: 5n ** 46n }],
    ];
    for (const [low, middle, high, typed, expected] of cases) {
      const line = between(low, middle, high, typed);
      const where = `${typed} from ${low} to ${high}`;
      assert.deepEqual(point(line, 'typed').at, expected, where);
      assert.deepEqual(
        ['below', 'midpoint', 'above'].map((key) => point(line, key).at),
        [fraction(0, 1), fraction(1, 2), fraction(1, 1)],
        where,
      );
    }
  });

  it('refuses what is no decimal numeral, and an interval of no width', () => {
    assert.throws(() => parseDecimal('1e5'), RangeError);
    assert.throws(() => parseDecimal(''), RangeError);
    assert.throws(() => between('1', '1', '1', '1'), RangeError);
  });

  it('knows powers of two written in decimal', () => {
    const cases = [
      ['0.000000007450580596923828125', -27],
      [past, 128],
      [tiny, -149],
      ['1', 0],
      ['0.5', -1],
      ['0.1', null],
      ['3', null],
      ['0', null],
    ];
    for (const [numeral, expected] of cases) {
      assert.equal(powerOfTwoExponent(parseDecimal(numeral)), expected, numeral);
    }
  });
});

describe('short labels', () => {
  it('cuts significant digits, never rounds them, and marks the cut', () => {
    const cases = [
      ['0.0999999940395355224609375', 9, '0.0999999940…'],
      ['0.100000001490116119384765625', 9, '0.100000001…'],
      ['0.5', 8, '0.5'],
      ['-0.0999755859375', 6, '-0.0999755…'],
      ['2.9999997615814208984375', 8, '2.9999997…'],
      [largest, 8, '3.4028234…e+38'],
      ['16777216', 8, '16777216'],
      ['16777216', 3, '1.67…e+7'],
      ['1000', 3, '1000'],
      ['100000', 3, '1e+5'],
      ['0.0000123', 3, '0.0000123'],
      ['0.00000123', 3, '1.23e-6'],
      [tiny, 3, '1.40…e-45'],
      ['-0', 3, '-0'],
      ['0', 3, '0'],
    ];
    for (const [numeral, digits, expected] of cases) {
      assert.equal(shortNumeral(numeral, digits), expected, `${numeral} to ${digits} digits`);
    }
  });

  it('takes as many digits as it takes to tell different values apart', () => {
    const cases = [
      [['0.1', '0.100000001490116119384765625'], 9],
      [['0.10000000149', '0.100000001490116119384765625'], 13],
      [['0', tiny, tinyHalf], 3],
      [['3', '3', '3.5'], 3],
      [['-0', '0'], 3],
      [['16777216', '16777218', '16777217'], 8],
    ];
    for (const [numerals, expected] of cases) {
      const digits = distinguishingDigits(numerals, 3);
      assert.equal(digits, expected, numerals.join(' '));
      const labels = numerals.map((numeral) => shortNumeral(numeral, digits));
      const values = numerals.map((numeral) => Number(numeral));
      for (let i = 0; i < numerals.length; ++i) {
        for (let j = 0; j < numerals.length; ++j) {
          if (values[i] !== values[j]) assert.notEqual(labels[i], labels[j], `${labels[i]}`);
        }
      }
    }
  });
});

describe('gaps between neighbouring values', () => {
  it('names a power of two by its exponent, and writes anything else as it is', () => {
    const cases = [
      ['0.000000007450580596923828125', '2^-27 = 7.45…e-9'],
      [tiny, '2^-149 = 1.40…e-45'],
      ['0.5', '2^-1 = 0.5'],
      ['20282409603651670423947251286016', '2^104 = 2.02…e+31'],
      ['1', '2^0 = 1'],
      ['0.75', '0.75'],
      ['0.000000007450580596923828135', '7.45…e-9'],
      ['3', '3'],
      ['0', '0'],
    ];
    for (const [numeral, expected] of cases) assert.equal(gapText(numeral, 3), expected, numeral);
  });
});

describe('a rounded value between its candidates', () => {
  it('places 0.1 in binary32 at 4/5 of the ulp, to scale, the upper candidate stored', () => {
    const line = geometry(explorations.tenth);
    assert.equal(line.kind, 'rounding');
    assert.deepEqual(point(line, 'below').at, fraction(0, 1));
    assert.deepEqual(point(line, 'midpoint').at, fraction(1, 2));
    assert.deepEqual(point(line, 'above').at, fraction(1, 1));
    assert.deepEqual(point(line, 'typed').at, fraction(4, 5));
    const [below, above] = [point(line, 'below').x, point(line, 'above').x];
    assert.ok(Math.abs(point(line, 'typed').x - (below + 0.8 * (above - below))) < 1e-9);
    assert.equal(line.toScale, true);
    assert.deepEqual([line.moved, line.beyond], [[], []]);
    assert.equal(line.scaleNote, 'To scale.');
    assert.equal(point(line, 'above').filled, true);
    assert.equal(point(line, 'below').filled, false);
    assert.deepEqual(label(line, 'above').lines, ['0.100000001…', 'stored']);
    assert.deepEqual(label(line, 'below').lines, ['0.0999999940…']);
    assert.deepEqual(label(line, 'midpoint').lines, ['midpoint', '0.0999999977…']);
    assert.deepEqual(label(line, 'typed').lines, ['typed 0.1']);
    assert.deepEqual(
      line.dimensions.map((d) => [d.key, d.from, d.to, d.text]),
      [['ulp', 'below', 'above', '1 ulp = 2^-27 = 7.45…e-9']],
    );
    assert.equal(line.dimensions[0].x1, below);
    assert.equal(line.dimensions[0].x2, above);
    assert.equal(label(line, 'typed').band, 'above');
    assert.equal(label(line, 'ulp').band, 'top');
    assert.match(line.description, /^From 0\.0999999940… to 0\.100000001… \(1 ulp = 2\^-27/);
    assert.match(line.description, /To scale\.$/);
  });

  it('runs from the smaller value for a negative value: "below" is farther from zero', () => {
    const line = geometry(explorations.negativeTenth);
    assert.deepEqual(point(line, 'typed').at, fraction(3, 5));
    assert.ok(point(line, 'below').x < point(line, 'typed').x);
    assert.ok(point(line, 'typed').x < point(line, 'above').x);
    assert.equal(point(line, 'below').value, '-0.100036…');
    assert.equal(point(line, 'above').value, '-0.0999755…');
    assert.equal(line.dimensions[0].text, '1 ulp = 2^-14 = 0.0000610…');
    assert.equal(line.toScale, true);
  });

  it('puts a tie on the midpoint, to scale, the even candidate stored', () => {
    const line = geometry(explorations.tie);
    assert.deepEqual(point(line, 'typed').at, point(line, 'midpoint').at);
    assert.equal(point(line, 'typed').x, point(line, 'midpoint').x);
    assert.equal(line.toScale, true);
    assert.deepEqual(label(line, 'below').lines, ['0.5', 'stored']);
    assert.equal(point(line, 'midpoint').value, '0.50000002…');
    assert.match(line.description, /a tie/);
  });

  it('labels the overflow candidate by its power, a far typed value past a break', () => {
    for (const [exploration, end, power, infinity] of [
      [explorations.overflow, 'above', '2^128', 'inf'],
      [explorations.negativeOverflow, 'below', '-2^128', '-inf'],
    ]) {
      const line = geometry(exploration);
      assert.deepEqual(label(line, end).lines, [power, `stored: ${infinity}`]);
      assert.equal(line.dimensions[0].text, '1 ulp = 2^104 = 2.02…e+31');
      assert.equal(line.toScale, false);
      assert.deepEqual([line.moved, line.beyond], [[], ['typed']]);
      assert.equal(line.breaks.length, 1);
      const [typed, candidate, breakX] = [
        point(line, 'typed').x,
        point(line, end).x,
        line.breaks[0].x,
      ];
      // The break lies between the candidate past the finite values and the typed value.
      assert.ok((candidate - breakX) * (breakX - typed) > 0, `${candidate} ${breakX} ${typed}`);
      assert.match(line.description, /stored infinity/);
      assert.match(line.scaleNote, /past a break the typed value/);
    }
  });

  // A format without infinities saturates: the rounding chooses the step past its largest finite
  // value (no bits), and the largest is stored, drawn as any stored value (float8_e4m3fn, as
  // repr-explore --json gives it).
  it('stores the largest finite value where the format saturates, on both sides of zero', () => {
    const saturating = (text, sign, hex, candidates) => ({
      ...typedValue(text, sign, 'overflow', text, candidates),
      hex,
    });
    for (const [exploration, stored, beyond] of [
      [saturating('465', 0, '0x7e', {
        below: value('0x7e', '448'), midpoint: '464', above: value(null, '480'),
        tie: false, chosen: 'above',
      }), 'below', 'above'],
      [saturating('-500', 1, '0xfe', {
        below: value(null, '-480'), midpoint: '-464', above: value('0xfe', '-448'),
        tie: false, chosen: 'below',
      }), 'above', 'below'],
    ]) {
      const line = geometry(exploration);
      assert.equal(point(line, stored).filled, true, exploration.text);
      assert.equal(point(line, beyond).filled, false, exploration.text);
      assert.deepEqual(label(line, stored).lines, [exploration.candidates[stored].exact, 'stored']);
      assert.deepEqual(label(line, beyond).lines, [exploration.candidates[beyond].exact]);
      assert.doesNotMatch(line.description, /infinity/);
      assert.match(line.description, new RegExp(`stored ${stored}\\.`));
    }
  });

  it('keeps an overflowing value near the candidates to scale', () => {
    // 3.4028236e38, a little past the midpoint between the largest value and 2^128
    const exploration = {
      ...explorations.overflow,
      text: '3.4028236e38',
      typed_exact: '340282360000000000000000000000000000000',
    };
    const line = geometry(exploration);
    assert.equal(line.toScale, true);
    assert.ok(point(line, 'typed').x > point(line, 'midpoint').x);
    assert.ok(point(line, 'typed').x < point(line, 'above').x);
  });

  it('shows an underflow between zero and the smallest subnormal', () => {
    const line = geometry(explorations.underflow);
    assert.deepEqual(label(line, 'below').lines, ['0', 'stored']);
    assert.equal(point(line, 'above').value, '1.40…e-45');
    assert.equal(line.dimensions[0].text, '1 ulp = 2^-149 = 1.40…e-45');
    assert.ok(
      Math.abs(fractionNumber(point(line, 'typed').at) - 1e-46 / 1.401298464324817e-45) < 1e-12,
    );
    assert.equal(line.toScale, true);

    const negative = geometry(explorations.negativeUnderflow);
    assert.deepEqual(label(negative, 'above').lines, ['-0', 'stored']);
    assert.equal(point(negative, 'below').value, '-1.40…e-45');
    assert.ok(point(negative, 'below').x < point(negative, 'typed').x);
  });

  it('moves a typed value a hair from another point apart, on its own side, and says so', () => {
    for (const [exploration, neighbour, side] of [
      [explorations.hair, 'above', -1],
      [explorations.hairBelowMidpoint, 'midpoint', -1],
    ]) {
      const line = geometry(exploration, { minimumGap: 14 });
      const [typed, other] = [point(line, 'typed'), point(line, neighbour)];
      assert.equal(line.toScale, false);
      assert.deepEqual(line.moved, ['typed']);
      assert.equal(typed.moved, true);
      assert.ok(Math.abs(typed.x - (other.x + side * 14)) < 1e-9, `${typed.x} ${other.x}`);
      assert.match(line.scaleNote, /moved the typed value/);
    }
  });

  it('moves a point only when the marks would overlap on the screen', () => {
    // A thousandth of the ulp from the upper candidate: within a mark at 340 units, not at 100000.
    const near = typedAt(999, 1000);
    assert.deepEqual(geometry(near, { width: 340 }).moved, ['typed']);
    assert.deepEqual(geometry(near, { width: 100000 }).moved, []);
    assert.equal(geometry(near, { width: 100000 }).toScale, true);
  });

  it('labels a long typed text by its exact value', () => {
    const text = `0.${'1'.repeat(40)}`;
    const line = geometry({ ...explorations.tenth, text, typed_exact: text, rounding: 'up' });
    assert.equal(label(line, 'typed').lines.join(''), `typed ${shortNumeral(text, line.digits)}`);
    assert.ok(label(line, 'typed').lines.join('').endsWith('…'));
  });
});

describe('a value between its neighbours', () => {
  it('shows a subnormal between its neighbours, each gap a power of two', () => {
    const line = geometry(explorations.subnormal);
    assert.equal(line.kind, 'neighbours');
    assert.deepEqual(point(line, 'value').at, fraction(1, 2));
    assert.deepEqual(
      line.points.map((p) => p.value),
      ['0', '1.40…e-45', '2.80…e-45'],
    );
    assert.deepEqual(label(line, 'value').lines, ['1.40…e-45', 'this value']);
    assert.deepEqual(
      line.dimensions.map((d) => [d.key, d.text]),
      [
        ['gap_down', 'gap 2^-149 = 1.40…e-45'],
        ['gap_up', 'gap 2^-149 = 1.40…e-45'],
      ],
    );
    assert.equal(line.toScale, true);
  });

  it('shows at a power of two the gap below half the gap above', () => {
    const line = geometry(explorations.half);
    assert.deepEqual(point(line, 'value').at, fraction(1, 3));
    assert.deepEqual(
      line.dimensions.map((d) => d.text),
      ['gap 2^-25 = 2.98…e-8', 'gap 2^-24 = 5.96…e-8'],
    );
  });

  it('puts a value typed and stored exactly on its value, stored', () => {
    const line = geometry(explorations.exactThree);
    assert.equal(point(line, 'typed').x, point(line, 'value').x);
    assert.deepEqual(label(line, 'value').lines, ['3', 'stored']);
    assert.deepEqual(label(line, 'typed').lines, ['typed 3']);
    assert.equal(line.toScale, true);
  });

  it('draws an infinite neighbour past a break at the end of the axis', () => {
    for (const [exploration, infinite, side] of [
      [explorations.largest, 'next_up', 1],
      [explorations.negativeLargest, 'next_down', -1],
    ]) {
      const line = geometry(exploration);
      const [end, stored] = [point(line, infinite), point(line, 'value')];
      assert.equal(end.at, null);
      assert.equal(end.mark, 'infinity');
      assert.ok(side * (end.x - stored.x) > 0);
      assert.deepEqual(line.beyond, [infinite]);
      assert.equal(line.toScale, false);
      assert.equal(line.dimensions.length, 1);
    }
  });

  it('cuts a label too long for its row into lines of about one length', () => {
    const line = geometry(explorations.tenth128, { width: 260 });
    const below = label(line, 'below');
    const characters = Math.floor((260 - 2 * 4) / 7.44);
    assert.equal(below.lines.join(''), point(line, 'below').value);
    assert.ok(below.lines.length > 1, `${below.lines}`);
    const lengths = below.lines.map((text) => text.length);
    assert.ok(Math.max(...lengths) <= characters, `${lengths}`);
    assert.ok(Math.max(...lengths) - Math.min(...lengths) <= 1, `${lengths}`);
  });

  it('draws no line for an infinity or a NaN', () => {
    const infinity = { exact: null, next_down: { exact: largest }, next_up: { exact: null } };
    const nan = { exact: null, next_down: null, next_up: null, rounding: null, candidates: null };
    assert.equal(geometry(infinity), null);
    assert.equal(geometry(nan), null);
  });
});

// ---------------------------------------------------------------------------------------------
// Over a table of explorations and widths.

// A rounded value at `numerator`/`denominator` of the way between binary32 0.1's candidates.
function typedAt(numerator, denominator) {
  const { below, above } = explorations.tenth.candidates;
  const scale = 27n; // both candidates' fraction digits
  const atScale = (numeral) => BigInt(numeral.replace('.', '').padEnd(28, '0'));
  const [low, high] = [atScale(below.exact), atScale(above.exact)];
  const digits = String(denominator).length + 2;
  const shift = 10n ** BigInt(digits);
  const scaled = low * shift + ((high - low) * shift * BigInt(numerator)) / BigInt(denominator);
  const text = scaled.toString().padStart(Number(scale) + digits + 1, '0');
  const decimalPoint = text.length - Number(scale) - digits;
  const typed = `${text.slice(0, decimalPoint)}.${text.slice(decimalPoint)}`;
  const up = 2 * numerator > denominator;
  return {
    ...explorations.tenth,
    text: typed,
    typed_exact: typed,
    rounding: up ? 'up' : 'down',
    candidates: { ...explorations.tenth.candidates, chosen: up ? 'above' : 'below' },
  };
}

const table = [
  ...Object.values(explorations),
  ...[
    [1, 1000],
    [1, 100],
    [49, 100],
    [499, 1000],
    [51, 100],
    [99, 100],
    [999, 1000],
  ].map(([numerator, denominator]) => typedAt(numerator, denominator)),
];
const widths = [260, 340, 500, 700, 1000];

function* everyLine() {
  for (const exploration of table) {
    for (const width of widths) {
      for (const words of [english, romanian]) {
        const line = geometry(exploration, { width, words });
        if (line !== null) {
          yield { line, name: `${exploration.text || exploration.exact} at ${width}` };
        }
      }
    }
  }
}

describe('every line of a table of explorations and widths', () => {
  it('has labels that never overlap and stay within the picture', () => {
    for (const { line, name } of everyLine()) {
      for (const a of line.labels) {
        assert.ok(
          a.left >= 0 && a.right <= line.width,
          `${name}: ${a.key} at ${a.left}..${a.right}`,
        );
        const rows = (l) => [l.row, l.row + l.lines.length - 1];
        for (const b of line.labels) {
          if (a === b || a.band !== b.band) continue;
          const [[a0, a1], [b0, b1]] = [rows(a), rows(b)];
          const shareRows = a0 <= b1 && b0 <= a1;
          const shareColumns = a.left < b.right && b.left < a.right;
          assert.ok(!(shareRows && shareColumns), `${name}: ${a.key} over ${b.key}`);
        }
      }
    }
  });

  it('is flagged to scale exactly when every point is where its value puts it', () => {
    const gap = 14;
    for (const { line, name } of everyLine()) {
      const ends = line.kind === 'rounding' ? ['below', 'above'] : ['next_down', 'next_up'];
      let [start, end] = ends.map((key) => point(line, key));
      // With an infinite neighbour the interval is the finite one, ending at the value.
      if (start.at === null) start = point(line, 'value');
      if (end.at === null) end = point(line, 'value');
      const placed = (p) => start.x + fractionNumber(p.at) * (end.x - start.x);
      const finite = line.points.filter((p) => p.at !== null && !p.beyond);
      const misplaced = finite.filter((p) => Math.abs(p.x - placed(p)) > 1e-6).map((p) => p.key);
      assert.deepEqual(misplaced, line.moved, name);
      assert.equal(line.toScale, line.moved.length === 0 && line.beyond.length === 0, name);
      // Points of different values are kept apart; the order of values is the order on the line.
      for (const a of finite) {
        for (const b of finite) {
          const order = Math.sign(fractionNumber(a.at) - fractionNumber(b.at));
          if (order === 0) continue;
          assert.ok(Math.abs(a.x - b.x) >= gap - 1e-9, `${name}: ${a.key} near ${b.key}`);
          assert.equal(Math.sign(a.x - b.x), order, `${name}: ${a.key} and ${b.key} in order`);
        }
      }
    }
  });
});
