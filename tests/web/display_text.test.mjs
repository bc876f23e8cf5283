// User text quoted in the page's sentences (web/src/display_text.js): escaped as the explorer
// escapes the texts it quotes, cut when long, and isolated.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { displayText, isolated } from '../../web/src/display_text.js';

test('controls, bidirectional controls, quotes and backslashes escaped; letters not', () => {
  const cases = [
    ['0.1', '0.1'],
    ['ș数😀', 'ș数😀'],
    ['a"b\\c', 'a\\"b\\\\c'],
    ['\u0000\t\u001f\u007f\u0085', '\\u{0000}\\u{0009}\\u{001F}\\u{007F}\\u{0085}'],
    ['\u202e1\u2066\u2069\u061c\u200e\u200f\u202a', '\\u{202E}1\\u{2066}\\u{2069}\\u{061C}' +
      '\\u{200E}\\u{200F}\\u{202A}'],
    // The isolates this module adds around a text cannot come from the text itself.
    ['\u2068', '\\u{2068}'],
  ];
  for (const [text, want] of cases) assert.equal(displayText(text), want, JSON.stringify(text));
});

test('a long text keeps its start and its end, counted in characters', () => {
  const text = `${'a'.repeat(50)}${'😀'.repeat(30)}${'z'.repeat(20)}`;
  const shown = displayText(text, 60);
  assert.equal(shown, `${'a'.repeat(40)}…${'z'.repeat(19)}`);
  assert.equal([...displayText('😀'.repeat(61), 60)].length, 60);
  assert.equal(displayText('b'.repeat(60), 60), 'b'.repeat(60));
});

test('isolated text is wrapped in a first-strong isolate', () => {
  assert.equal(isolated('abc'), '\u2068abc\u2069');
});
