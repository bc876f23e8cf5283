// The page's language: Romanian or English, from the catalogues of src/explore/words/. It follows
// the browser's (the first of navigator.languages that the page speaks, else English) until the
// reader chooses one with the switch; that choice is remembered in the browser's storage. The
// dialogue in the terminal and the report are the tool's, in Romanian, whatever the page's
// language.
//
// Elements of index.html with data-text="KEY" get the text of the message page.KEY, those with
// data-label="KEY" the aria-label of page.KEY; the modules ask for theirs with say().
//
// The page's bundle imports the catalogues without their section "practice" (web/bundle.mjs): the
// practice view adds it with addSection when it is first shown.

import english from '../../src/explore/words/en.json';
import romanian from '../../src/explore/words/ro.json';

import { catalogue, languages } from './catalogue.js';

const storageKey = 'repr-language';
const fallback = 'en';
const words = { en: english, ro: romanian };
const catalogues = { en: catalogue(english), ro: catalogue(romanian) };

// Adds the section `name` to the catalogues: `sections` holds its words in each language.
export function addSection(name, sections) {
  for (const language of Object.keys(words)) {
    words[language] = { ...words[language], [name]: sections[language] };
    catalogues[language] = catalogue(words[language]);
  }
}

// The browser's storage may be refused (a page opened from disk, a private window): the choice
// then lasts as long as the page.
function stored() {
  try {
    return window.localStorage.getItem(storageKey);
  } catch {
    return null;
  }
}

function store(language) {
  try {
    window.localStorage.setItem(storageKey, language);
  } catch {
    // Not remembered; still applied.
  }
}

function browserLanguage() {
  const wanted = navigator.languages && navigator.languages.length > 0
    ? navigator.languages
    : [navigator.language || ''];
  for (const tag of wanted) {
    const primary = tag.toLowerCase().split('-')[0];
    if (languages.includes(primary)) return primary;
  }
  return fallback;
}

const listeners = [];
let current = languages.includes(stored()) ? stored() : browserLanguage();

export function currentLanguage() {
  return current;
}

// The message `key` of the catalogue (see catalogue.js) in the page's language.
export function say(key, params = {}) {
  return catalogues[current].say(key, params);
}

// `listener(language)` is called after each change of language.
export function onLanguageChange(listener) {
  listeners.push(listener);
}

function apply() {
  document.documentElement.lang = current;
  document.title = say('page.title');
  for (const node of document.querySelectorAll('[data-text]')) {
    node.textContent = say(`page.${node.dataset.text}`);
  }
  for (const node of document.querySelectorAll('[data-label]')) {
    node.setAttribute('aria-label', say(`page.${node.dataset.label}`));
  }
  document.getElementById('language').value = current;
  for (const listener of listeners) listener(current);
}

function choose(language) {
  if (!languages.includes(language)) return;
  store(language);
  if (language === current) return;
  current = language;
  apply();
}

// Puts the page's texts in its language and follows the switch.
export function startLanguage() {
  const choice = document.getElementById('language');
  choice.addEventListener('change', () => choose(choice.value));
  apply();
}
