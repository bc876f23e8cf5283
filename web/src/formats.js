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
