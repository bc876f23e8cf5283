// The formats the explorer knows, as the module describes them (repr_formats_json): each one's
// name, the dialogue kind that uses it (4, 8, 16 or null), its constants and its fields
//   [{field: 'S', first: 0, count: 1}, {field: 'Exp', first: 1, count: E}, {field: 'T', ...}]
// with "first" counted from the sign bit, position 0.
//
// x87 has a fourth field, J, its explicit integer bit, between Exp and T.
//
// Pure: no DOM, no globals.

// The format of the dialogue's `kind`, or undefined.
export function formatOfKind(formats, kind) {
  return formats.find((format) => format.kind === kind);
}

// The format named `name` among those listed, or undefined.
export function formatNamed(formats, name) {
  return formats.find((format) => format.name === name);
}

// The families of formats, in the order the format selector groups them: the IEEE 754
// interchange formats, the small formats of machine learning, the x87's 80-bit format, and a
// format of one's own (eXmY or eXmYbZ), which the module makes from its widths on request and does
// not list.
export const formatFamilies = Object.freeze(['ieee', 'machine_learning', 'x87', 'own']);

// The listed formats grouped by family, in the families' order and each group in the module's
// order: [{family, names}], families with no format left out.
export function formatGroups(formats) {
  return formatFamilies
    .map((family) => ({
      family,
      names: formats.filter((format) => format.family === family).map((format) => format.name),
    }))
    .filter((group) => group.names.length > 0);
}

// The name of a format of one's own from the texts of its widths and its bias, as the module reads
// it: "eXmY", or "eXmYbZ" when a bias is given (a blank bias: the IEEE one, 2^(X−1) − 1). Null
// when a width is not a whole number or the bias not a whole number with its sign; whether the
// widths make a format is the module's to say (its refusals format_widths, format_exponents).
export function ownFormatName({ exponentBits, fractionBits, bias = '' }) {
  const whole = (text) => /^\d{1,6}$/.test(text.trim());
  if (!whole(exponentBits) || !whole(fractionBits)) return null;
  const biasText = bias.trim();
  if (biasText !== '' && !/^[-−]?\d{1,6}$/.test(biasText)) return null;
  const number = (text) => String(Number(text.trim().replace('−', '-')));
  const name = `e${number(exponentBits)}m${number(fractionBits)}`;
  return biasText === '' ? name : `${name}b${number(biasText)}`;
}

// The widths and the bias a name of one's own gives ("e5m4b3": {exponentBits: '5', fractionBits:
// '4', bias: '3'}, the bias '' when not given), in the texts ownFormatName takes; null for any
// other name.
export function ownFormatWidths(name) {
  const match = /^e(\d+)m(\d+)(?:b(-?\d+))?$/i.exec(name);
  if (!match) return null;
  return { exponentBits: match[1], fractionBits: match[2], bias: match[3] ?? '' };
}

// A format of one's own described as the listed ones are, from the module's answer for its limits
// (repr_limits_json: its name, constants and widths): IEEE rules, so infinities and NaNs, and the
// fields S, Exp and T.
export function ownFormat(limits) {
  const { exponent_bits: exponentBits, significand_field_bits: fractionBits } = limits;
  return Object.freeze({
    name: limits.format,
    kind: null,
    family: 'own',
    special_codes: 'infinities_and_nans',
    storage_bits: limits.storage_bits,
    exponent_bits: exponentBits,
    significand_field_bits: fractionBits,
    precision: limits.precision,
    emin: limits.emin,
    emax: limits.emax,
    bias: limits.bias,
    fields: [
      { field: 'S', first: 0, count: 1 },
      { field: 'Exp', first: 1, count: exponentBits },
      { field: 'T', first: 1 + exponentBits, count: fractionBits },
    ],
  });
}
