// The words of one language, from its catalogue (src/explore/words/LANGUAGE.json): a message is
// addressed by its dotted path ("reason.tie_even"); it is a string with {name} placeholders ("{{"
// and "}}" stand for braces), or, where it depends on a count, an object
//   {"plural": "NAME", "one": "...", "few": "...", "other": "..."}
// whose form the parameter NAME chooses by the language's plural rule. Numbers are written as
// plain digits, without grouping: 16495 in both languages, as the tool writes its counts.
//
// Pure: no DOM, no globals; language.js holds the catalogue of the page's language.

// The plural forms of whole numbers, as the languages' grammars have them.
//   English: 1 takes "one" (1 bit), every other number "other" (0 bits, 2 bits).
//   Romanian: 1 takes "one" (1 bit); 0 and the numbers whose last two digits are 01 to 19 take
//   "few" (0 biți, 19 biți, 101 biți); the rest take "other", with "de" before the noun (20 de
//   biți, 100 de biți, 120 de biți).
const pluralRules = {
  en: (n) => (n === 1n ? 'one' : 'other'),
  ro: (n) => {
    if (n === 1n) return 'one';
    const lastTwo = n % 100n;
    return n === 0n || (lastTwo >= 1n && lastTwo <= 19n) ? 'few' : 'other';
  },
};

export const languages = Object.freeze(Object.keys(pluralRules));

// The plural form that `language` gives the whole number `count` (a number or a BigInt, >= 0).
export function pluralCategory(language, count) {
  const rule = pluralRules[language];
  if (!rule) throw new Error(`no plural rule for the language "${language}"`);
  const n = BigInt(count);
  if (n < 0n) throw new Error(`a count of ${count}: counts are never negative`);
  return rule(n);
}

// A number written as the catalogues write them: its plain digits, no grouping.
function written(value) {
  if (typeof value === 'number' && !Number.isFinite(value)) {
    throw new Error(`the number ${value} cannot be written in a message`);
  }
  return String(value);
}

// `template` with each {name} replaced by params[name], "{{" and "}}" by braces.
export function fill(template, params = {}) {
  return template.replace(/\{\{|\}\}|\{([A-Za-z_][A-Za-z0-9_]*)\}|[{}]/g, (match, name) => {
    if (match === '{{') return '{';
    if (match === '}}') return '}';
    if (name === undefined) throw new Error(`a lone "${match}" in the message "${template}"`);
    if (!Object.hasOwn(params, name) || params[name] === null || params[name] === undefined) {
      throw new Error(`the message "${template}" needs the parameter "${name}"`);
    }
    return written(params[name]);
  });
}

// A sentence with an element in it: `write(stand)` writes the sentence with the text `stand` where
// the element goes; the result is [the text before, `node`, the text after], to append. (A
// character that no message holds stands in for the element.)
export function aroundElement(write, node) {
  const stand = '\uE000';
  const [before, after] = write(stand).split(stand);
  return [before, node, after];
}

// The message at `key` in the nested `words`, or undefined.
function lookup(words, key) {
  let entry = words;
  for (const part of key.split('.')) {
    if (entry === null || typeof entry !== 'object' || !Object.hasOwn(entry, part)) {
      return undefined;
    }
    entry = entry[part];
  }
  return entry;
}

// The catalogue `words` (a parsed LANGUAGE.json): its language, and say(key, params), which writes
// the message at `key`. A key that the catalogue lacks, a missing parameter, a count that is not a
// whole number or a plural message without the form it needs throws, as the explorer's catalogue
// does (src/explore/catalogue.h): each is a fault of the page, which its tests catch.
export function catalogue(words) {
  const language = words.language;
  if (!pluralRules[language]) throw new Error(`a catalogue of the unknown language "${language}"`);
  const say = (key, params = {}) => {
    const entry = lookup(words, key);
    if (typeof entry === 'string') return fill(entry, params);
    if (entry === null || typeof entry !== 'object' || typeof entry.plural !== 'string') {
      throw new Error(`the ${language} catalogue has no message "${key}"`);
    }
    const count = params[entry.plural];
    if (typeof count !== 'bigint' && !Number.isInteger(count)) {
      throw new Error(`the message "${key}" counts "${entry.plural}", given ${count}`);
    }
    const category = pluralCategory(language, count);
    const form = entry[category];
    if (typeof form !== 'string') throw new Error(`the message "${key}" has no "${category}" form`);
    return fill(form, params);
  };
  return Object.freeze({ language, say });
}
