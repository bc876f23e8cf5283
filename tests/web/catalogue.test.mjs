// The catalogue's lookup, placeholders and plural rules (web/src/catalogue.js), and the page's
// sections of the two catalogues (src/explore/words/*.json).
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

import { catalogue, fill, languages, pluralCategory } from '../../web/src/catalogue.js';

const root = path.join(path.dirname(fileURLToPath(import.meta.url)), '../..');
const words = Object.fromEntries(languages.map((language) => [
  language,
  JSON.parse(fs.readFileSync(path.join(root, `src/explore/words/${language}.json`), 'utf8')),
]));
// The sections that the page writes; the others are the explorer's (C++).
const pageSections = ['panel', 'page'];

describe('plural rules', () => {
  for (const language of languages) {
    test(`${language}: the browser's own rules agree for 0 to 2000`, () => {
      const reference = new Intl.PluralRules(language);
      for (let n = 0; n <= 2000; ++n) {
        assert.equal(pluralCategory(language, n), reference.select(n), `${language} ${n}`);
      }
    });
  }

  test('counts beyond a double and refused counts', () => {
    assert.equal(pluralCategory('ro', 10n ** 30n + 7n), 'few');
    assert.equal(pluralCategory('ro', 10n ** 30n + 20n), 'other');
    assert.throws(() => pluralCategory('ro', -1), /never negative/);
    assert.throws(() => pluralCategory('fr', 1), /no plural rule/);
  });
});

describe('placeholders', () => {
  const cases = [
    { template: 'plain', params: {}, want: 'plain' },
    { template: '{a} and {b}', params: { a: 'x', b: 2 }, want: 'x and 2' },
    { template: '{{a}} is {a}', params: { a: 1 }, want: '{a} is 1' },
    { template: '{n} bits', params: { n: 16495 }, want: '16495 bits' },
    { template: '{n}', params: { n: 10n ** 25n }, want: '10000000000000000000000000' },
    { template: '{n}', params: { n: -0.5 }, want: '-0.5' },
    // A parameter's own braces are text, not placeholders.
    { template: '<{t}>', params: { t: '{a}' }, want: '<{a}>' },
  ];
  for (const { template, params, want } of cases) {
    test(`${template} with ${JSON.stringify(params, (k, v) => String(v))}`, () => {
      assert.equal(fill(template, params), want);
    });
  }

  test('a missing parameter, a lone brace and a number that cannot be written throw', () => {
    assert.throws(() => fill('{a}', {}), /needs the parameter "a"/);
    assert.throws(() => fill('{toString}', {}), /needs the parameter/);
    assert.throws(() => fill('{a}', { a: null }), /needs the parameter/);
    assert.throws(() => fill('a { b', {}), /lone "\{"/);
    assert.throws(() => fill('a } b', {}), /lone "\}"/);
    assert.throws(() => fill('{n}', { n: Number.NaN }), /cannot be written/);
  });
});

describe('lookup and plural messages', () => {
  const fixture = {
    language: 'ro',
    a: { b: 'nested {x}' },
    bits: { plural: 'count', one: '1 bit', few: '{count} biți', other: '{count} de biți' },
    only: { plural: 'count', other: '{count} other' },
  };
  const { say } = catalogue(fixture);

  test('dotted keys and each plural form', () => {
    assert.equal(say('a.b', { x: 1 }), 'nested 1');
    assert.deepEqual([0, 1, 2, 19, 20, 101, 119, 120].map((count) => say('bits', { count })), [
      '0 biți', '1 bit', '2 biți', '19 biți', '20 de biți', '101 biți', '119 biți', '120 de biți',
    ]);
    assert.equal(say('only', { count: 20 }), '20 other');
  });

  test('a missing key or form, a section for a message and a count that is not whole throw', () => {
    assert.throws(() => say('a.c'), /no message "a.c"/);
    assert.throws(() => say('a.b.c'), /no message "a.b.c"/);
    assert.throws(() => say('a'), /no message "a"/);
    assert.throws(() => say('only', { count: 3 }), /"only" has no "few" form/);
    assert.throws(() => say('bits', { count: 1.5 }), /counts "count", given 1.5/);
    assert.throws(() => say('bits', {}), /counts "count"/);
    assert.throws(() => catalogue({ language: 'xx' }), /unknown language/);
  });
});

// The paths of the messages under `node`, each with its kind ("text" or the plural's forms).
function messages(node, prefix = '', into = new Map()) {
  for (const [key, value] of Object.entries(node)) {
    const dotted = prefix + key;
    if (typeof value === 'string') into.set(dotted, value);
    else if (typeof value.plural === 'string') into.set(dotted, value);
    else messages(value, `${dotted}.`, into);
  }
  return into;
}

const placeholders = (text) => [...text.matchAll(/\{([A-Za-z_]\w*)\}/g)].map((m) => m[1]).sort();
const formsOf = (message) => (typeof message === 'string' ? [message] : Object.entries(message)
  .filter(([form]) => form !== 'plural').map(([, text]) => text));

describe("the page's sections of the catalogues", () => {
  const english = messages(Object.fromEntries(pageSections.map((s) => [s, words.en[s]])));
  const romanian = messages(Object.fromEntries(pageSections.map((s) => [s, words.ro[s]])));

  // (The explorer's tests check every section so: tests/explore/catalogue_test.cpp.)
  test('the same messages in both languages, with the same placeholders', () => {
    assert.deepEqual([...romanian.keys()].sort(), [...english.keys()].sort());
    const names = (message) => [...new Set(formsOf(message).flatMap(placeholders))].sort();
    for (const [key, message] of english) {
      assert.deepEqual(names(romanian.get(key)), names(message), `the placeholders of ${key}`);
    }
  });

  test("each plural message has its language's forms and counts a parameter it names", () => {
    const forms = { en: ['one', 'other'], ro: ['few', 'one', 'other'] };
    for (const [language, all] of [['en', english], ['ro', romanian]]) {
      for (const [key, message] of all) {
        if (typeof message === 'string') continue;
        const { plural, ...rest } = message;
        assert.deepEqual(Object.keys(rest).sort(), forms[language], `${language} ${key}`);
        assert.ok(Object.values(rest).some((text) => text.includes(`{${plural}}`)),
          `${language} ${key} never writes its count {${plural}}`);
      }
    }
  });

  test('Romanian with the comma-below letters, never the cedilla ones', () => {
    for (const [key, message] of romanian) {
      for (const form of formsOf(message)) {
        assert.doesNotMatch(form, /[\u015e\u015f\u0162\u0163]/, `ro ${key}: ${form}`);
      }
    }
  });
});

// The message keys written out in the page's modules: each one is in both catalogues.
test('every key the modules name literally is in both catalogues', () => {
  const sources = path.join(root, 'web/src');
  const named = new Set();
  for (const file of fs.readdirSync(sources).filter((name) => name.endsWith('.js'))) {
    const code = fs.readFileSync(path.join(sources, file), 'utf8');
    for (const match of code.matchAll(/say\(\s*'((?:panel|page|practice)\.[a-z_.]+)'/g)) {
      named.add(match[1]);
    }
  }
  assert.ok(named.size > 30, `only ${named.size} keys found in the modules`);
  for (const language of languages) {
    const all = messages(words[language]);
    for (const key of named) assert.ok(all.has(key), `${language} lacks ${key}`);
  }
});
