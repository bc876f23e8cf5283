// The number line's geometry, without a document: where each point of an exploration lies, what
// its label says and where the label goes, and whether the picture is to scale.
//
// A typed value that was rounded is shown between its two candidates (the format's values below
// and above it), with their midpoint, the boundary between rounding down and rounding up. A value
// stored exactly, or explored from its bits, is shown between its next value down and its next
// value up. The points are placed by exact arithmetic on the exploration's decimal numerals: a
// point is moved only where its mark would overlap another's, and the picture then says so.
//
// The line runs from the smaller value on the left to the larger on the right. The explorer's
// "below" and "above" candidates, like its next down and next up, are ordered by value, not by
// magnitude: for a negative value "below" is the candidate farther from zero.
//
// Labels are short forms of the exact values: the first significant digits of each, as many as it
// takes for the points of the picture to read differently (at least `minimumDigits`), followed by
// "…" where digits were left off. The digits are cut, not rounded, so that a label is always the
// start of the exact value shown elsewhere in the panel and never shows a digit the value does not
// have (0.100000001490116… is never written as 0.1).

// ---------------------------------------------------------------------------------------------
// Exact decimals: a numeral as a sign, an integer of its digits and a count of fraction digits.

const numeralPattern = /^([-+]?)(\d+)(?:\.(\d*))?$/;

// A decimal numeral such as "-0.1", "0" or "340282346638528859811704183484516925440". The last
// numerals read are kept: a picture reads each of its few numerals several times, and making a
// BigInt of thousands of digits takes a phone milliseconds.
const parsedNumerals = new Map();
const parsedNumeralsKept = 16;

export function parseDecimal(numeral) {
  const known = parsedNumerals.get(numeral);
  if (known) return known;
  const match = numeralPattern.exec(numeral);
  if (!match) throw new RangeError(`not a decimal numeral: ${numeral}`);
  const fraction = match[3] || '';
  const decimal = Object.freeze({
    negative: match[1] === '-',
    digits: BigInt(match[2] + fraction),
    scale: fraction.length,
  });
  if (parsedNumerals.size >= parsedNumeralsKept) parsedNumerals.clear();
  parsedNumerals.set(numeral, decimal);
  return decimal;
}

function signedAtScale(decimal, scale) {
  const magnitude = decimal.digits * 10n ** BigInt(scale - decimal.scale);
  return decimal.negative ? -magnitude : magnitude;
}

// The decimals as signed integers of one scale, and that scale.
function atCommonScale(decimals) {
  const scale = Math.max(...decimals.map((decimal) => decimal.scale));
  return { scale, integers: decimals.map((decimal) => signedAtScale(decimal, scale)) };
}

function greatestCommonDivisor(a, b) {
  let [x, y] = [a < 0n ? -a : a, b < 0n ? -b : b];
  while (y !== 0n) [x, y] = [y, x % y];
  return x;
}

// Where `value` lies from `low` (0) to `high` (1), as an exact fraction with a positive
// denominator, not necessarily in lowest terms; numerals as the explorer writes them.
function exactProportion(low, value, high) {
  const { integers } = atCommonScale([low, value, high].map(parseDecimal));
  const [l, v, h] = integers;
  if (h === l) throw new RangeError('a proportion needs two different ends');
  const [numerator, denominator] = [v - l, h - l];
  return denominator < 0n
    ? { numerator: -numerator, denominator: -denominator }
    : { numerator, denominator };
}

// The fraction in lowest terms. Euclid's algorithm on integers of thousands of digits can take a
// phone long; the picture only compares and divides its fractions, which needs no reducing.
function lowestTerms({ numerator, denominator }) {
  const divisor = greatestCommonDivisor(numerator, denominator) || 1n;
  return { numerator: numerator / divisor, denominator: denominator / divisor };
}

// Fractions this small are given in lowest terms, for a reader of the geometry.
const reducedBits = 512;
const reducedWhenSmall = (at) =>
  at.denominator.toString(16).length * 4 <= reducedBits ? lowestTerms(at) : at;

const fractionBits = 52n;

// A fraction as a Number, to drawing precision; a fraction far out of range becomes ±Infinity.
function fractionValue({ numerator, denominator }) {
  return Number((numerator << fractionBits) / denominator) / 2 ** Number(fractionBits);
}

// a / b compared with c / d, for positive denominators: negative, zero or positive.
function compareFractions(a, b) {
  const difference = a.numerator * b.denominator - b.numerator * a.denominator;
  return difference === 0n ? 0 : difference < 0n ? -1 : 1;
}

// |high − low| as a numeral, worked out on the digits: its BigInt would take a phone milliseconds
// to write back in decimal.
function distance(low, high) {
  const [a, b] = [splitNumeral(low), splitNumeral(high)];
  const scale = Math.max(a.fraction.length, b.fraction.length);
  const width = Math.max(a.whole.length, b.whole.length) + 1;
  const aligned = (n) => n.whole.padStart(width, '0') + n.fraction.padEnd(scale, '0');
  const [x, y] = [aligned(a), aligned(b)];
  const digits = a.negative === b.negative ? differenceOfDigits(x, y) : sumOfDigits(x, y);
  const point = digits.length - scale;
  const whole = digits.slice(0, point).replace(/^0+(?=\d)/, '');
  const fraction = digits.slice(point).replace(/0+$/, '');
  return fraction === '' ? whole : `${whole}.${fraction}`;
}

function splitNumeral(numeral) {
  const match = numeralPattern.exec(numeral);
  if (!match) throw new RangeError(`not a decimal numeral: ${numeral}`);
  return { negative: match[1] === '-', whole: match[2], fraction: match[3] || '' };
}

// Digit strings of one length: their sum, one digit longer.
function sumOfDigits(x, y) {
  const out = new Array(x.length + 1);
  let carry = 0;
  for (let i = x.length - 1; i >= 0; --i) {
    const sum = x.charCodeAt(i) + y.charCodeAt(i) - 96 + carry;
    carry = sum >= 10 ? 1 : 0;
    out[i + 1] = sum - 10 * carry;
  }
  out[0] = carry;
  return out.join('');
}

// Digit strings of one length: the larger less the smaller.
function differenceOfDigits(x, y) {
  const [large, small] = x >= y ? [x, y] : [y, x];
  const out = new Array(large.length);
  let borrow = 0;
  for (let i = large.length - 1; i >= 0; --i) {
    const difference = large.charCodeAt(i) - small.charCodeAt(i) - borrow;
    borrow = difference < 0 ? 1 : 0;
    out[i] = difference + 10 * borrow;
  }
  return out.join('');
}

// k where the decimal's magnitude is 2^k, or null when it is no power of two.
export function powerOfTwoExponent(decimal) {
  if (decimal.digits === 0n) return null;
  const fives = 5n ** BigInt(decimal.scale);
  if (decimal.digits % fives !== 0n) return null;
  const rest = decimal.digits / fives;
  if ((rest & (rest - 1n)) !== 0n) return null;
  return rest.toString(2).length - 1 - decimal.scale;
}

// ---------------------------------------------------------------------------------------------
// Short labels: significant digits cut at a common count.

// A numeral's significant digits (no leading or trailing zeros; "" for zero) and the power of ten
// of its first digit, read from its characters.
function significantParts(numeral) {
  const { negative, whole, fraction } = splitNumeral(numeral);
  const all = whole + fraction;
  const first = all.search(/[1-9]/);
  if (first < 0) return { negative, digits: '', exponent: 0 };
  let last = all.length - 1;
  while (all[last] === '0') --last;
  return { negative, digits: all.slice(first, last + 1), exponent: whole.length - 1 - first };
}

// How many significant digits tell two values apart when each is cut to that many: one more than
// their common digits, or 0 for equal values (the zeros of both signs among them) and for values
// apart already in sign or in the power of ten of their first digit.
function digitsToTellApart(a, b) {
  if (a.digits === '' || b.digits === '') return 0;
  if (a.negative !== b.negative || a.exponent !== b.exponent) return 0;
  const length = Math.max(a.digits.length, b.digits.length);
  for (let i = 0; i < length; ++i) {
    if ((a.digits[i] || '0') !== (b.digits[i] || '0')) return i + 1;
  }
  return 0;
}

// The fewest significant digits, at least `minimum`, that keep apart the labels of values that
// differ.
export function distinguishingDigits(numerals, minimum = 3) {
  const parts = numerals.map(significantParts);
  let digits = minimum;
  for (let i = 0; i < parts.length; ++i) {
    for (let j = i + 1; j < parts.length; ++j) {
      digits = Math.max(digits, digitsToTellApart(parts[i], parts[j]));
    }
  }
  return digits;
}

// Positional notation while it stays short and every written digit is significant (a cut integer
// part would read as a smaller number), else the tool's exponent notation: 3.40282346…e+38.
function usesPositional(exponent, kept, cut) {
  if (exponent < -5) return false;
  return cut ? exponent < kept.length : exponent < kept.length + 3;
}

// A numeral's first `count` significant digits, with "…" where digits were left off; the whole
// value where it has no more.
export function shortNumeral(numeral, count) {
  const parts = significantParts(numeral);
  const sign = parts.negative ? '-' : '';
  if (parts.digits === '') return `${sign}0`;
  const cut = parts.digits.length > count;
  const kept = cut ? parts.digits.slice(0, count) : parts.digits;
  const more = cut ? '…' : '';
  const { exponent } = parts;
  if (!usesPositional(exponent, kept, cut)) {
    const mantissa = kept.length > 1 ? `${kept[0]}.${kept.slice(1)}` : kept;
    return `${sign}${mantissa}${more}e${exponent < 0 ? '-' : '+'}${Math.abs(exponent)}`;
  }
  if (exponent < 0) return `${sign}0.${'0'.repeat(-exponent - 1)}${kept}${more}`;
  const whole = kept.slice(0, exponent + 1).padEnd(exponent + 1, '0');
  const fraction = kept.slice(exponent + 1);
  return `${sign}${whole}${fraction === '' ? '' : `.${fraction}`}${more}`;
}

// The gap between two neighbouring values of a binary format, a power of two 2^k, as "2^k =
// 7.45…e-9". A power of two below 1 has exactly -k digits after the point; one above 1 is an
// integer of k + 1 bits.
export function gapText(numeral, digits) {
  const short = shortNumeral(numeral, digits);
  const power = gapExponent(numeral);
  return power === null ? short : `2^${power} = ${short}`;
}

function gapExponent(numeral) {
  const { negative, whole, fraction } = splitNumeral(numeral);
  if (negative) return null;
  if (fraction !== '' && /^0*$/.test(whole)) {
    // 2^-k = 5^k / 10^k: the k digits after the point are those of 5^k, checked modulo primes.
    return fivePowerModuli.every((prime) => digitsModulo(fraction, prime) ===
      powerModulo(5, fraction.length, prime)) ? -fraction.length : null;
  }
  if (fraction !== '' || /^0*$/.test(whole)) return null;
  const integer = BigInt(whole);
  return (integer & (integer - 1n)) === 0n ? integer.toString(2).length - 1 : null;
}

// Primes whose products of two residues stay exact in a Number.
const fivePowerModuli = [67108859, 67108837];

function digitsModulo(digits, prime) {
  let residue = 0;
  for (let i = 0; i < digits.length; ++i) {
    residue = (residue * 10 + digits.charCodeAt(i) - 48) % prime;
  }
  return residue;
}

function powerModulo(base, exponent, prime) {
  let result = 1;
  let square = base % prime;
  for (let rest = exponent; rest > 0; rest = Math.floor(rest / 2)) {
    if (rest % 2 === 1) result = (result * square) % prime;
    square = (square * square) % prime;
  }
  return result;
}

// A value past the finite ones, such as the overflow candidate: ±2^k when it is a power of two.
function powerText(numeral, digits) {
  const decimal = parseDecimal(numeral);
  const power = powerOfTwoExponent(decimal);
  if (power === null) return shortNumeral(numeral, digits);
  return `${decimal.negative ? '-' : ''}2^${power}`;
}

// ---------------------------------------------------------------------------------------------
// Placing points and labels.

// A typed text longer than this is not shown whole in a label of the line, nor in the summary line
// under the terminal (summary.js).
export const longestTypedText = 24;

const defaultOptions = Object.freeze({
  width: 340, // of the picture, in its own units (CSS px when drawn at that width)
  margin: 4, // kept free at each side
  inset: 26, // from the margin to the outermost points, so that their labels can centre on them
  minimumGap: 14, // the least distance between two marks that stay apart
  fontSize: 12,
  characterWidth: 7.44, // an upper bound of a monospace character's advance at fontSize (0.62 em)
  labelGap: 8, // the least space between two labels of a row
  minimumDigits: 3,
  typedTextLength: longestTypedText, // a longer one is labelled by its exact value's digits
  beyond: 0.3, // how far past the end, in widths of the interval, a point past a break is drawn
});

// Lines no longer than a row can hold: a longer one is cut into pieces of about one length, so
// that no piece is a stray character or two (the "…" of a cut label alone on its line).
function fittedLines(lines, characters) {
  return lines.flatMap((line) => {
    const count = Math.ceil(line.length / characters);
    if (count <= 1) return [line];
    const size = Math.ceil(line.length / count);
    const pieces = [];
    for (let at = 0; at < line.length; at += size) pieces.push(line.slice(at, at + size));
    return pieces;
  });
}

// A label centred on `x`, or against the margin on the side where it would stick out.
function placedLabel(label, options) {
  const { width, margin, characterWidth } = options;
  const characters = Math.max(1, Math.floor((width - 2 * margin) / characterWidth));
  const lines = fittedLines(label.lines, characters);
  const extent = Math.max(...lines.map((line) => [...line].length)) * characterWidth;
  let anchor = 'middle';
  let left = label.x - extent / 2;
  if (left < margin) {
    anchor = 'start';
    left = margin;
  } else if (left + extent > width - margin) {
    anchor = 'end';
    left = width - margin - extent;
  }
  const textX = { start: left, middle: label.x, end: left + extent }[anchor];
  return { ...label, lines, anchor, textX, left, right: left + extent };
}

// Each label on the first row of its band (counted from the axis) where it overlaps no label
// placed before it; a label of several lines takes that many rows.
function assignRows(labels, labelGap) {
  const taken = new Map(); // `${band}:${row}` → [{left, right}]
  const free = (band, row, box) =>
    (taken.get(`${band}:${row}`) || []).every(
      (other) => box.right + labelGap <= other.left || other.right + labelGap <= box.left,
    );
  return labels.map((label) => {
    let row = 0;
    const fits = (start) => label.lines.every((_, line) => free(label.band, start + line, label));
    while (!fits(row)) row += 1;
    label.lines.forEach((_, line) => {
      const key = `${label.band}:${row + line}`;
      taken.set(key, [...(taken.get(key) || []), label]);
    });
    return { ...label, row };
  });
}

// The x of each point of the interval [0, 1] (and a little beyond), from the extent of the
// proportions drawn.
function scaleOf(low, high, options) {
  const left = options.margin + options.inset;
  const right = options.width - options.margin - options.inset;
  return (at) => left + ((at - low) / (high - low)) * (right - left);
}

// Moves a movable point away from the fixed points its mark would overlap, keeping it on its side
// of each; a point of the same value as a fixed one stays on it. Returns whether it moved.
function keepApart(point, fixedPoints, gap) {
  let moved = false;
  for (const fixed of fixedPoints) {
    if (compareFractions(point.at, fixed.at) === 0) continue;
    const side = compareFractions(point.at, fixed.at);
    if (Math.abs(point.x - fixed.x) >= gap) continue;
    point.x = fixed.x + side * gap;
    moved = true;
  }
  return moved;
}

const fraction = (numerator, denominator = 1n) => ({ numerator, denominator });

// The points' positions along the interval and whether a point lies past a break (typed values
// far past an overflow's candidates, an infinite neighbour).
function layPoints(points, options) {
  const beyondLimit = fraction(3n, 2n); // to scale up to half an interval past either end
  const farLeft = (at) => compareFractions(at, fraction(-1n, 2n)) < 0;
  const farRight = (at) => compareFractions(at, beyondLimit) > 0;
  let [low, high] = [0, 1];
  const breaks = [];
  for (const point of points) {
    if (point.at === null) continue;
    if (farLeft(point.at) || farRight(point.at)) continue;
    low = Math.min(low, fractionValue(point.at));
    high = Math.max(high, fractionValue(point.at));
  }
  const past = points.filter((point) => point.infinite || farLeft(point.at) || farRight(point.at));
  for (const point of past) {
    const right = point.infinite ? point.side === 'right' : farRight(point.at);
    point.drawnAt = right ? high + options.beyond : low - options.beyond;
    breaks.push(right ? high + options.beyond / 2 : low - options.beyond / 2);
  }
  for (const point of past) {
    low = Math.min(low, point.drawnAt);
    high = Math.max(high, point.drawnAt);
  }
  const xOf = scaleOf(low, high, options);
  for (const point of points) {
    point.x = xOf(point.drawnAt === undefined ? fractionValue(point.at) : point.drawnAt);
  }
  return { past, breaks: breaks.map((at) => ({ x: xOf(at) })) };
}

// ---------------------------------------------------------------------------------------------
// The two kinds of line.

// The short labels of an exploration's numerals, cut at one count of digits.
function labeller(numerals, options) {
  const digits = distinguishingDigits(numerals, options.minimumDigits);
  return { digits, text: (numeral) => shortNumeral(numeral, digits) };
}

function typedText(exploration, short, options) {
  const text = (exploration.text || '').trim();
  return text !== '' && text.length <= options.typedTextLength
    ? text
    : short.text(exploration.typed_exact);
}

function roundingPoints(exploration, options) {
  const { words } = options;
  const { below, above, midpoint, chosen, tie } = exploration.candidates;
  const typed = exploration.typed_exact;
  const short = labeller([below.exact, midpoint, above.exact, typed], options);
  // The candidate stored is the one chosen, but where a format without infinities saturates: the
  // rounding chose the step past its largest finite value, which has no bits, and the largest,
  // the candidate with the exploration's bits, is stored. Where the one stored has no bits, an
  // overflow stored an infinity.
  const stored = ['below', 'above'].find((key) =>
    exploration.candidates[key].hex !== null && exploration.candidates[key].hex === exploration.hex)
    ?? chosen;
  const overflow = exploration.rounding === 'overflow' &&
    exploration.candidates[stored].hex === null;
  const at = (numeral) => reducedWhenSmall(exactProportion(below.exact, numeral, above.exact));
  const storedWord = overflow
    ? words.storedInfinity(exploration.sign ? '-inf' : 'inf')
    : words.stored;
  const candidate = (key, { hex, exact }) => {
    const past = hex === null; // 2^(Emax + 1), where the next binade would start
    const value = past ? powerText(exact, short.digits) : short.text(exact);
    const lines = stored === key ? [value, storedWord] : [value];
    return { key, at: at(exact), mark: 'dot', filled: stored === key, value, lines };
  };
  const middle = short.text(midpoint);
  const typedLabel = typedText(exploration, short, options);
  const points = [
    candidate('below', below),
    {
      key: 'midpoint',
      at: at(midpoint),
      mark: 'tick',
      value: middle,
      lines: [words.midpoint, middle],
    },
    candidate('above', above),
    {
      key: 'typed',
      at: at(typed),
      mark: 'marker',
      value: typedLabel,
      lines: [words.typed(typedLabel)],
      movable: true,
    },
  ];
  const ulp = gapText(distance(below.exact, above.exact), options.minimumDigits);
  const dimensions = [{ key: 'ulp', from: 'below', to: 'above', text: words.ulp(ulp) }];
  const values = Object.fromEntries(points.map((point) => [point.key, point.value]));
  const description = words.roundingDescription({
    ...values,
    ulp,
    stored,
    tie,
    overflow,
  });
  return { kind: 'rounding', points, dimensions, digits: short.digits, description };
}

// The value between its neighbours: null where there is no line to draw (an infinity, a NaN).
function neighbourPoints(exploration, options) {
  const { words } = options;
  const { exact, next_down: down, next_up: up } = exploration;
  if (exact === null || exact === undefined || !down || !up) return null;
  const finite = [down.exact, exact, up.exact].filter((numeral) => numeral !== null);
  const short = labeller(finite, options);
  // An infinite neighbour has no place on the line: the interval is the finite one, the value at
  // its end.
  const low = down.exact === null ? exact : down.exact;
  const high = up.exact === null ? exact : up.exact;
  const at = (numeral) => reducedWhenSmall(exactProportion(low, numeral, high));
  const typed =
    exploration.rounding === 'exact' &&
    exploration.typed_exact !== null &&
    exploration.typed_exact !== undefined;
  const neighbour = (key, { exact: numeral, shortest }, side) => {
    if (numeral === null) {
      return {
        key,
        at: null,
        infinite: true,
        side,
        mark: 'infinity',
        value: shortest,
        lines: [shortest],
      };
    }
    const value = short.text(numeral);
    return { key, at: at(numeral), mark: 'dot', filled: false, value, lines: [value] };
  };
  const value = short.text(exact);
  const points = [
    neighbour('next_down', down, 'left'),
    {
      key: 'value',
      at: at(exact),
      mark: 'dot',
      filled: true,
      value,
      lines: [value, typed ? words.stored : words.value],
      movable: true,
    },
    neighbour('next_up', up, 'right'),
  ];
  if (typed) {
    const text = typedText(exploration, short, options);
    points.push({
      key: 'typed',
      at: at(exact),
      mark: 'marker',
      value: text,
      lines: [words.typed(text)],
    });
  }
  const dimensions = [];
  const gaps = {};
  if (down.exact !== null) {
    gaps.gapDown = gapText(distance(down.exact, exact), options.minimumDigits);
    dimensions.push({
      key: 'gap_down',
      from: 'next_down',
      to: 'value',
      text: words.gap(gaps.gapDown),
    });
  }
  if (up.exact !== null) {
    gaps.gapUp = gapText(distance(exact, up.exact), options.minimumDigits);
    dimensions.push({ key: 'gap_up', from: 'value', to: 'next_up', text: words.gap(gaps.gapUp) });
  }
  const description = words.neighboursDescription({
    value,
    nextDown: points[0].value,
    nextUp: points[2].value,
    typed: typed ? points[3].value : null,
    ...gaps,
  });
  return { kind: 'neighbours', points, dimensions, digits: short.digits, description };
}

// The bands of labels: "above" the axis (the typed value, an infinity at the end of the axis),
// "below" it (the format's values and the midpoint), and "top" (the dimension lines' sizes, over
// everything).
const bandOf = { marker: 'above', infinity: 'above', dot: 'below', tick: 'below' };

// The number line of an exploration (the explorer's JSON object): null for one with no line (an
// infinity, a NaN). `options.words` gives the texts:
//   typed(text), midpoint, stored, storedInfinity(infinity), value, ulp(size), gap(size),
//   names: {below, above, midpoint, typed, value, next_down, next_up},
//   toScale, notToScale({moved: [names], beyond: [names]}), roundingDescription({below,
//   midpoint, above, typed, ulp, stored, tie, overflow: an infinity stored}),
//   neighboursDescription({value, nextDown, nextUp, typed, gapDown, gapUp}).
// Returns {kind: "rounding" | "neighbours", width, points: [{key, x, at, mark, filled, value,
// moved, beyond}], labels: [{key, band, lines, x, textX, anchor, left, right, row}], dimensions:
// [{key, from, to, x1, x2, text}], breaks: [{x}], toScale, moved: [keys], beyond: [keys], digits,
// description, scaleNote}: x in the picture's units, `at` the exact proportion {numerator,
// denominator} between the interval's ends (null for an infinity). `moved` names the points moved
// off their place so that their marks do not overlap, `beyond` those drawn past a break in the
// axis (a typed value far past the candidates, an infinite neighbour): the picture is to scale
// when both are empty.
export function numberLineGeometry(exploration, givenOptions) {
  const options = { ...defaultOptions, ...givenOptions };
  const line = exploration.candidates
    ? roundingPoints(exploration, options)
    : neighbourPoints(exploration, options);
  if (line === null) return null;
  const { past, breaks } = layPoints(line.points, options);
  const beyond = past.map((point) => point.key);
  const moved = [];
  const fixedPoints = line.points.filter(
    (point) => !point.movable && !point.infinite && point.key !== 'typed',
  );
  for (const point of line.points) {
    if (!point.movable || past.includes(point)) continue;
    if (keepApart(point, fixedPoints, options.minimumGap)) moved.push(point.key);
  }
  // A typed value stored exactly sits on its value, wherever that was moved.
  const typed = line.points.find((point) => point.key === 'typed');
  const value = line.points.find((point) => point.key === 'value');
  if (typed && value) typed.x = value.x;

  const xOf = Object.fromEntries(line.points.map((point) => [point.key, point.x]));
  const dimensions = line.dimensions.map((dimension) => ({
    ...dimension,
    x1: xOf[dimension.from],
    x2: xOf[dimension.to],
  }));
  // The format's values take the rows nearest the axis; the midpoint's words go where they fit.
  const order = { dot: 0, infinity: 0, marker: 1, tick: 2 };
  const byImportance = [...line.points].sort((a, b) => order[a.mark] - order[b.mark]);
  const pointLabels = byImportance.map((point) => ({
    key: point.key,
    band: bandOf[point.mark],
    x: point.x,
    lines: point.lines,
  }));
  const dimensionLabels = dimensions.map((dimension) => ({
    key: dimension.key,
    band: 'top',
    x: (dimension.x1 + dimension.x2) / 2,
    lines: [dimension.text],
  }));
  const labels = assignRows(
    [...pointLabels, ...dimensionLabels].map((label) => placedLabel(label, options)),
    options.labelGap,
  );
  const toScale = moved.length === 0 && beyond.length === 0;
  const { words } = options;
  const names = (keys) => keys.map((key) => words.names[key]);
  const scaleNote = toScale
    ? words.toScale
    : words.notToScale({ moved: names(moved), beyond: names(beyond) });
  return {
    kind: line.kind,
    width: options.width,
    points: line.points.map((point) => ({
      key: point.key,
      x: point.x,
      at: point.at,
      mark: point.mark,
      filled: Boolean(point.filled),
      value: point.value,
      moved: moved.includes(point.key),
      beyond: beyond.includes(point.key),
    })),
    labels,
    dimensions,
    breaks,
    toScale,
    moved,
    beyond,
    digits: line.digits,
    description: `${line.description} ${scaleNote}`,
    scaleNote,
  };
}
