// One value in every named format, as the module answers it (repr_every_format_json, the JSON of
// repr-explore --format all --json), put into rows for the panel's section "In every format"
// (every_format_view.js): one row a format, the widest first, in the module's order.
//
// Pure: no DOM, no globals.

// The quantities of a row, in the order a row shows them: each one's key in the module's row.
export const rowQuantities = Object.freeze([
  'shortest', 'exact', 'error', 'relative_error', 'error_ulps', 'ulp',
]);

// The text the panel stores in every format for its exploration `json`: the text typed, or, for
// a value given by its bits, the value those bits stand for (its exact value, or its infinity's
// or NaN's name with its sign, which is its shortest text), as another format chosen takes it.
// Null for a pattern with no value at all (an invalid x87 encoding), and for none.
export function everyFormatInput(json) {
  if (!json) return null;
  if (json.text !== undefined) return json.text;
  if (json.exact !== null && json.exact !== undefined) return json.exact;
  return json.shortest ? json.shortest : null;
}

// The catalogue key that words how a row's value was stored: an overflow to infinity, a saturated
// overflow, else its rounding (an underflow among them); "explore.none" where it has none.
export function roundingKey(row) {
  const reason = row.reason ? row.reason.key : null;
  if (reason === 'overflow') return 'explore.all.overflow_infinity';
  if (reason === 'overflow_saturated' || reason === 'overflow_saturated_no_nan') {
    return 'explore.all.overflow_saturated';
  }
  return row.rounding ? `rounding.${row.rounding}` : 'explore.none';
}

// Whether the row's value left the format's range: an overflow (to infinity, or saturated at the
// largest finite value) or an underflow to zero.
export function outOfRange(row) {
  return row.rounding === 'overflow' || row.rounding === 'underflow';
}

// The rows of the module's answer `answer` ({text, formats: [...]}, or {refused}):
//   {refused}                          the text itself refused (a bit pattern, no value)
//   {text, rows: [row]}                a row being {format, refused} where the format refuses the
//                                      value (an infinity where it has none), else {format, hex,
//                                      class, quantities: [[key, value or null]], rounding (the
//                                      module's), roundingWords (the catalogue key that words it),
//                                      outOfRange}
export function everyFormatRows(answer) {
  if (answer.refused) return { refused: answer.refused };
  const rows = answer.formats.map((row) => {
    if (row.refused) return { format: row.format, refused: row.refused };
    return {
      format: row.format,
      hex: row.hex,
      class: row.class,
      quantities: rowQuantities.map((key) => [key, row[key] ?? null]),
      rounding: row.rounding,
      roundingWords: roundingKey(row),
      outOfRange: outOfRange(row),
    };
  });
  return { text: answer.text, rows };
}

// A long number folded to its first `head` and last `tail` characters when it has more than
// `longest`: {shown, folded}.
export function foldedNumber(value, { longest, head, tail }) {
  if (value.length <= longest) return { shown: value, folded: false };
  return { shown: `${value.slice(0, head)}…${value.slice(-tail)}`, folded: true };
}

// How long a number of the rows may be, in characters, before it is folded to one line of a row
// `width` CSS pixels wide, whose label takes `labelWidth` (monospace digits of 0.85rem are at most
// 8.2 pixels wide): never under 16 characters.
export function rowFold(width, labelWidth) {
  const longest = Math.max(16, Math.floor((width - labelWidth) / 8.2));
  return { longest, head: longest - 9, tail: 8 };
}
