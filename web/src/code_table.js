// Every code of a small format, as the module answers it (repr_code_table_json, the JSON of
// repr-explore --table NAME --json): a table to read and to print (code_table_view.js), one row a
// code, from 0 up.
//
// Pure: no DOM, no globals.

// The widest format whose codes the module lists (every_format.h's table_bits_most): 256 codes.
// A wider format has no table, and the panel offers none; asked anyway, the module refuses it
// (table_too_wide).
export const tableBitsMost = 8;

// Whether the format (formats.js) has a table of its codes.
export function hasCodeTable(format) {
  return Number.isInteger(format.storage_bits) && format.storage_bits <= tableBitsMost;
}

// How many codes the format has: 2 to the power of its width.
export function codeCount(format) {
  return 2 ** format.storage_bits;
}

// The heading's facts of the format: the parameters of the catalogue's explore.fields (its
// fields' widths), explore.formats.constants and the key of its special codes.
export function tableHeading(format) {
  return {
    fields: {
      exponent_bits: format.exponent_bits,
      significand_field_bits: format.significand_field_bits,
      storage_bits: format.storage_bits,
    },
    constants: {
      precision: format.precision,
      emin: format.emin,
      emax: format.emax,
      bias: format.bias,
    },
    special: `explore.formats.special.${format.special_codes}`,
  };
}

// The rows of the module's answer `answer` (an array of codes, or {refused}) for the format
// `format` (its fields, formats.js): {refused}, or {rows: [{hex, fields: [{field, bits}], class,
// exact (null for an infinity or a NaN), shortest}]}. A code whose fields do not make up its bits
// is a fault of the module's answer, and throws.
export function codeTableRows(answer, format) {
  if (!Array.isArray(answer)) return { refused: answer.refused };
  if (answer.length !== codeCount(format)) {
    throw new Error(`${answer.length} codes of ${format.name}, which has ${codeCount(format)}`);
  }
  const rows = answer.map((code) => {
    const fields = format.fields.map(({ field }) => ({ field, bits: code[field] }));
    if (fields.map(({ bits }) => bits).join('') !== code.binary) {
      throw new Error(`the fields of ${code.hex} do not make up its bits ${code.binary}`);
    }
    return {
      hex: code.hex,
      fields,
      class: code.class,
      exact: code.exact,
      shortest: code.shortest,
    };
  });
  return { rows };
}
