// User text inside the page's own sentences (an address's unknown key, its format), in the display
// form the explorer gives the texts it quotes (src/explore/display_text.h), so that the page and
// the module show a text alike: a control character (U+0000..U+001F, DEL, U+0080..U+009F), a
// bidirectional control (U+061C, U+200E, U+200F, U+202A..U+202E, U+2066..U+2069) and the line and
// paragraph separators (U+2028, U+2029) as \u{hhhh}, in lowercase; a quotation mark and a
// backslash as \" and \\; a long text cut to its start and its end with "…" between, its length
// then given. Then isolated (U+2068 ... U+2069), so that whatever direction its letters have, they
// cannot reorder the sentence around them. tests/explore/display_text_cases.json holds the cases
// that both must show alike.
//
// Pure: no DOM, no globals.

// (The control characters are the point of this pattern.)
const escaped =
  // eslint-disable-next-line no-control-regex
  /["\\\u0000-\u001f\u007f-\u009f\u061c\u200e\u200f\u2028\u2029\u202a-\u202e\u2066-\u2069]/gu;
// A surrogate without its other half: a JavaScript string may hold one, UTF-8 cannot, and the
// browser's encoder gives the module U+FFFD for it.
const loneSurrogate = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g;

function escape(character) {
  if (character === '"' || character === '\\') return `\\${character}`;
  return `\\u{${character.codePointAt(0).toString(16).padStart(4, '0')}}`;
}

const shown = (characters) => characters.join('').replace(escaped, escape);

// `text` as a message quotes it: {text}, or for a text of more than `longest` characters (code
// points), {text: its first longest − 20 and its last 19 characters with "…" between,
// text_length: its length}, as the module gives a text it has cut. The explorer's own cut is at
// 60 characters.
export function displayText(text, longest = 60) {
  const characters = [...text.replace(loneSurrogate, '\ufffd')];
  if (characters.length <= longest) return { text: shown(characters) };
  const head = shown(characters.slice(0, longest - 20));
  return { text: `${head}…${shown(characters.slice(-19))}`, text_length: characters.length };
}

const firstStrongIsolate = '\u2068';
const popDirectionalIsolate = '\u2069';

// `text` in a bidirectional isolate: laid out on its own, in the direction of its first letter.
export function isolated(text) {
  return firstStrongIsolate + text + popDirectionalIsolate;
}
