// User text inside the page's own sentences (an address's unknown key, its format), written as the
// explorer writes the texts it quotes: control characters, DEL, C1 controls and the bidirectional
// controls as \u{XXXX}, quotes and backslashes escaped, a long text cut to its start and its end
// with "…" between. Then isolated (U+2068 ... U+2069), so that whatever direction its letters have,
// they cannot reorder the sentence around them.
//
// Pure: no DOM, no globals.

// (The control characters are the point of this pattern.)
// eslint-disable-next-line no-control-regex
const escaped = /["\\\u0000-\u001f\u007f-\u009f\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069]/gu;

function escape(character) {
  if (character === '"' || character === '\\') return `\\${character}`;
  return `\\u{${character.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')}}`;
}

// `text` as a message quotes it; at most `longest` characters of it kept (code points).
export function displayText(text, longest = 60) {
  const characters = [...text];
  const kept = characters.length <= longest
    ? text
    : `${characters.slice(0, longest - 20).join('')}…${characters.slice(-19).join('')}`;
  return kept.replace(escaped, escape);
}

const firstStrongIsolate = '\u2068';
const popDirectionalIsolate = '\u2069';

// `text` in a bidirectional isolate: laid out on its own, in the direction of its first letter.
export function isolated(text) {
  return firstStrongIsolate + text + popDirectionalIsolate;
}
