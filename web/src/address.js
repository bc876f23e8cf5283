// The panel's address: the part after "#" names what the panel shows, so that a teacher can link
// to a value:
//   #format=binary32&value=0.1        a value text, explored in the format
//   #format=binary128&bits=0x3ffb...  a bit pattern
//   #format=e5m4b3&value=1            a format of one's own
//   #format=x87                       a format alone: the panel's example value in it
// The format may be left out (binary64). Names and values are percent-encoded; a "+" is a plus
// sign, as a value's exponent or sign writes it (1e+300, +0.5), never a blank. An address with a
// part named "practice" is the practice view's (practice_link.js), not the panel's.
//
// Pure: no DOM, no globals.

import { isPracticeLink } from './practice_link.js';

export const addressKeys = Object.freeze(['format', 'value', 'bits']);
export const defaultFormat = 'binary64';
// The longest value or bits the panel takes from an address, in characters: far more than any
// value needs (the explorer itself refuses more than 11580 significant digits), and a bound on
// what a hostile address can make the page copy.
export const longestInput = 100000;

// Percent-decoding that keeps "+" (decodeURIComponent does; URLSearchParams would make a blank).
// Null where a "%" is not followed by two hexadecimal digits or the bytes are not UTF-8.
function decoded(text) {
  try {
    return decodeURIComponent(text);
  } catch {
    return null;
  }
}

// The address's request, from location.hash: null when it names nothing to explore, else
// {format, value} or {format, bits}, {format} for a format named alone, or {refusal: {key, ...}}
// with the key of the panel's message ("panel.address.KEY" in the catalogue) and its parameters.
// `formats`: the names the explorer lists; `accepts(name)`: whether it takes a name it does not
// list (an alias, a format of one's own), none by default.
export function readAddress(hash, formats, accepts = () => false) {
  const text = hash.startsWith('#') ? hash.slice(1) : hash;
  if (text === '' || isPracticeLink(text)) return null;
  const given = new Map();
  for (const part of text.split('&')) {
    if (part === '') continue;
    const equals = part.indexOf('=');
    const name = decoded(equals < 0 ? part : part.slice(0, equals));
    const value = decoded(equals < 0 ? '' : part.slice(equals + 1));
    if (name === null || value === null) return { refusal: { key: 'encoding' } };
    if (!addressKeys.includes(name)) {
      return { refusal: { key: 'unknown_key', name, known: addressKeys.join(', ') } };
    }
    if (given.has(name)) return { refusal: { key: 'repeated', name } };
    given.set(name, value);
  }
  const format = given.get('format') ?? defaultFormat;
  if (!formats.includes(format) && !accepts(format)) {
    return { refusal: { key: 'unknown_format', format, known: formats.join(', ') } };
  }
  if (given.has('value') && given.has('bits')) return { refusal: { key: 'both' } };
  const key = given.has('bits') ? 'bits' : 'value';
  if (!given.has(key)) return given.has('format') ? { format } : null;
  const input = given.get(key);
  const length = [...input].length;
  if (length > longestInput) {
    return { refusal: { key: 'too_long', name: key, length, limit: longestInput } };
  }
  if (key === 'bits' && !/^0x[0-9a-f]+$/i.test(input)) return { refusal: { key: 'bits' } };
  return { format, [key]: input };
}

// Percent-encoding that reads back with readAddress to the same text: "+" stays as it is, easier
// to read in an exponent. Null for a text with a lone surrogate, which no address can hold.
function encoded(text) {
  try {
    return encodeURIComponent(text).replace(/%2B/g, '+');
  } catch {
    return null;
  }
}

// The address of {format, value} or {format, bits}, or null where the text cannot be written.
export function writeAddress(request) {
  const key = request.bits !== undefined ? 'bits' : 'value';
  const format = encoded(request.format);
  const input = encoded(request[key]);
  if (format === null || input === null) return null;
  return `#format=${format}&${key}=${input}`;
}
