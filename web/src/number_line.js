// The number line's geometry: where each point of an exploration lies along the line, as a
// proportion (0 for the lower candidate or neighbour, 1 for the upper one), computed from the
// exact decimal values with integers.
//
// Pure: no DOM, no globals. `words` are the points' labels, in the page's language.

// An exact decimal numeral as an integer scaled by 10^scale (scale at least its fraction digits).
function scaled(numeral, scale) {
  const negative = numeral.startsWith('-');
  const [whole, fraction = ''] = numeral.replace(/^[-+]/, '').split('.');
  const magnitude = BigInt(whole + fraction.padEnd(scale, '0'));
  return negative ? -magnitude : magnitude;
}

// Where `value` lies from `low` (0) to `high` (1), to a millionth.
export function proportion(low, value, high) {
  const scale = Math.max(...[low, value, high].map((n) => (n.split('.')[1] || '').length));
  const [l, v, h] = [low, value, high].map((n) => scaled(n, scale));
  return Number(((v - l) * 1000000n) / (h - l)) / 1e6;
}

// The points along [0, 1] moved apart where they would overlap: the typed point keeps at least
// `gap` from every other point (unless it is one of them: a tie sits on the midpoint), points past
// the candidates are drawn just past them. Returns the points and whether any was moved.
export function spreadPoints(points, gap) {
  let moved = false;
  const typed = points.find((point) => point.typed);
  if (!typed) return { points, moved };
  if (typed.at < -0.25 || typed.at > 1.25) {
    typed.at = typed.at < 0 ? -0.25 : 1.25;
    moved = true;
  }
  for (const other of points) {
    if (other === typed || other.at === typed.at) continue;
    const distance = typed.at - other.at;
    if (Math.abs(distance) >= gap) continue;
    typed.at = other.at + Math.sign(distance) * gap;
    moved = true;
  }
  return { points, moved };
}

const shortened = (text, length) =>
  text.length <= length ? text : `${text.slice(0, length - 1)}…`;

// The points of a rounded typed value: its two candidates (0 and 1), their midpoint and the typed
// value where it lies. `pastPower` names a candidate past the finite values (±2^(Emax+1)).
export function roundingPoints(json, pastPower, words) {
  const { below, above, chosen, tie } = json.candidates;
  const mark = json.rounding === 'overflow'
    ? words.overflow[json.sign === 1 ? 'negative' : 'positive']
    : words.chosen;
  const candidate = (key, at, word) => {
    const past = json.candidates[key].hex === null;
    return { key, at, label: past ? pastPower : word, chosen: chosen === key, mark };
  };
  const points = [
    candidate('below', 0, words.below),
    { key: 'midpoint', at: 0.5, label: words.midpoint, tick: true },
    candidate('above', 1, words.above),
    {
      key: 'typed',
      at: proportion(below.exact, json.typed_exact, above.exact),
      typed: true,
      label: tie ? words.tied_typed : `${words.typed} ${shortened(json.text, 14)}`,
    },
  ];
  return {
    points,
    below: below.hex === null ? pastPower : below.hex,
    above: above.hex === null ? pastPower : above.hex,
    typed: shortened(json.text, 40),
  };
}

// The points of a value with no rounding to show: the value between its neighbours, to scale;
// null for an infinity, a NaN or the largest finite value (a neighbour without a value).
export function neighbourPoints(json, words) {
  const down = json.next_down && json.next_down.exact;
  const up = json.next_up && json.next_up.exact;
  if (json.exact === null || !down || !up) return null;
  return {
    points: [
      { key: 'next_down', at: 0, label: words.next_down },
      { key: 'value', at: proportion(down, json.exact, up), label: words.value, chosen: true },
      { key: 'next_up', at: 1, label: words.next_up },
    ],
  };
}
