// User text quoted in the page's sentences (web/src/display_text.js): in the display form the
// explorer gives the texts it quotes, the cases of tests/explore/display_text_cases.json, which
// the C++ display form (tests/explore/display_text_test.cpp) must show alike; and isolated.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { test } from 'node:test';

import { displayText, isolated } from '../../web/src/display_text.js';

const cases = JSON.parse(fs.readFileSync(
  new URL('../explore/display_text_cases.json', import.meta.url), 'utf8'));

test('the display form of each case, as the explorer gives it', () => {
  for (const { about, text, shown, text_length: length } of cases) {
    const want = length === undefined ? { text: shown } : { text: shown, text_length: length };
    assert.deepEqual(displayText(text), want, about);
  }
});

test('a lone surrogate, which UTF-8 cannot hold, shown as the module receives it', () => {
  assert.deepEqual(displayText('a\ud800b\udc00'), { text: 'a\ufffdb\ufffd' });
  assert.deepEqual(displayText('\ud83d\ude00'), { text: '😀' });
});

test('isolated text is wrapped in a first-strong isolate', () => {
  assert.equal(isolated('abc'), '\u2068abc\u2069');
});
