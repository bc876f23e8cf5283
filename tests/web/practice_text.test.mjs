// The practice's texts laid out by the page (web/src/practice_text.js) against repr-practice's:
// the sheet and the results file, byte for byte, in both languages.
//
// practice_cases.json (made by make_practice_cases.mjs) holds, for requests of every kind, the
// module's set and key and repr-practice --sheet's text; and for two runs answered line by line
// (the golden session's answers, and answers of every sort to a mixed set of subnormals, ties and
// carries: right, wrong, refused, words in capitals, values too long to quote whole, fields left
// unanswered), the module's checks and repr-practice's results file for the same lines.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import { describe, test } from 'node:test';

import { catalogue } from '../../web/src/catalogue.js';
import {
  downloadName,
  resultsText,
  score,
  scoreText,
  sheetText,
} from '../../web/src/practice_text.js';

const read = (name) => fs.readFileSync(new URL(name, import.meta.url), 'utf8');
const { sets, runs } = JSON.parse(read('./practice_cases.json'));
const languages = Object.fromEntries(['en', 'ro'].map((language) => [
  language,
  catalogue(JSON.parse(read(`../../src/explore/words/${language}.json`))).say,
]));
const golden = (name) => read(`../e2e/golden/practice/${name}`);
const setOf = (query) => sets.find((set) => set.query === query);

describe('the sheet, as repr-practice --sheet writes it', () => {
  for (const { query, set, sheet } of sets) {
    for (const [language, say] of Object.entries(languages)) {
      test(`${query} (${language})`, () => assert.equal(sheetText(set, say), sheet[language]));
    }
  }

  for (const [language, say] of Object.entries(languages)) {
    test(`the golden sheet (${language})`, () => {
      const { set } = setOf('kind=encode&format=binary16&level=2&seed=7&count=10');
      assert.equal(sheetText(set, say), golden(`sheet_${language}.txt`));
    });
  }
});

describe('the results, as repr-practice writes its results file', () => {
  for (const { query, lines, outcomes, results } of runs) {
    const { set, key } = setOf(query);
    for (const [language, say] of Object.entries(languages)) {
      test(`${query}, ${lines.length} lines (${language})`, () => {
        assert.equal(resultsText(set, key, outcomes, say), results[language]);
      });
    }
  }

  // (The golden file is kept with LF line ends; repr-practice writes CR LF.)
  for (const [language, say] of Object.entries(languages)) {
    test(`the golden session's results (${language})`, () => {
      const { query, outcomes } = runs[0];
      const { set, key } = setOf(query);
      const wanted = golden(`session_${language}.results`).replace(/\n/g, '\r\n');
      assert.equal(resultsText(set, key, outcomes, say), wanted);
    });
  }
});

describe('the score', () => {
  const right = { given: '1', check: { verdict: 'right' } };
  const wrong = { given: '0', check: { verdict: 'wrong', diagnosis: { key: 'sign' } } };
  // Three exercises of two, three and one fields.
  const cases = [
    ['nothing answered', [[null, null], [null, null, null], [null]], { right: 0, total: 0 }],
    ['the first field', [[right, null], [null, null, null], [null]], { right: 1, total: 2 }],
    ['an exercise skipped counts as asked', [[wrong, null], [null, null, null], [right]],
      { right: 1, total: 6 }],
    ['the second exercise only', [[null, null], [right, wrong, right], [null]],
      { right: 2, total: 5 }],
    ['all of them', [[right, right], [right, wrong, wrong], [wrong]], { right: 3, total: 6 }],
  ];
  for (const [name, outcomes, want] of cases) {
    test(name, () => assert.deepEqual(score(outcomes), want));
  }

  test("the golden session's score, as its results say it", () => {
    assert.equal(scoreText(score(runs[0].outcomes), languages.en), 'score: 7 of 16 fields right');
  });
});

test("the downloads' names follow the results file's", () => {
  const { request } = setOf('kind=rounding&format=binary64&level=2&seed=18446744073709551615' +
    '&count=1').set;
  assert.equal(downloadName(request, 'results'),
    'repr-practice-rounding-binary64-2-18446744073709551615.txt');
  assert.equal(downloadName(request, 'sheet'),
    'repr-practice-rounding-binary64-2-18446744073709551615-sheet.txt');
});
