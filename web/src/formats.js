// The formats the explorer knows, as the module describes them (repr_formats_json): each one's
// name, the dialogue kind that uses it (4, 8, 16 or null), its constants and its fields
//   [{field: 'S', first: 0, count: 1}, {field: 'Exp', first: 1, count: E}, {field: 'T', ...}]
// with "first" counted from the sign bit, position 0.
//
// Pure: no DOM, no globals.

// The format of the dialogue's `kind`, or undefined.
export function formatOfKind(formats, kind) {
  return formats.find((format) => format.kind === kind);
}

export function formatNamed(formats, name) {
  return formats.find((format) => format.name === name);
}

// The field ('S', 'Exp' or 'T') of the bit at `position` (0 for the sign bit) of `format`.
export function fieldAt(format, position) {
  const field = format.fields.find(({ first, count }) =>
    position >= first && position < first + count);
  if (!field) throw new Error(`${format.name} has no bit at position ${position}`);
  return field.field;
}

// The text that gives the value of an exploration (`json`) in another format: its exact value,
// or for an infinity or a NaN its name with its sign.
export function valueText(json) {
  if (json.exact !== null) return json.exact;
  const sign = json.sign === 1 ? '-' : '';
  return json.class === 'infinity' ? `${sign}inf` : `${sign}nan`;
}
