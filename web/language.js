// The page's own texts in Romanian and English: headings, buttons, the status line, the help.
// The dialogue in the terminal and the report are the tool's, in Romanian, whatever the page's
// language; the explorer panel keeps its labels in explorer.js and follows the same choice.
//
// The language follows the browser's (the first of navigator.languages that the page speaks, else
// English) until the reader chooses one with the switch; that choice is remembered in the
// browser's storage. Elements of index.html with data-text="KEY" get the text of KEY, those with
// data-label="KEY" the aria-label of KEY; scripts ask for their texts with reprLanguage.text().
'use strict';

(function () {
  const storageKey = 'repr-language';
  const fallback = 'en';

  const texts = Object.freeze({
    en: {
      title: 'repr: how reals are stored in IEEE 754 binary32, binary64 and binary128',
      intro:
        'How real numbers are stored in the IEEE 754 binary formats binary32 (kind 4), binary64 ' +
        '(kind 8) and binary128 (kind 16): pick a kind, type values, and see each value\'s bits, ' +
        'its fields and the quantities decoded from them, every decimal digit correctly rounded. ' +
        'The dialogue is in Romanian; the report file keeps the whole session. The explorer ' +
        'panel lays open each value the session shows, or any value you give it in binary16, ' +
        'bfloat16, binary32, binary64 or binary128.',
      language: 'Language',
      sessionLabel: 'The session',
      terminalLabel: 'Terminal: the dialogue, in Romanian',
      terminalInput: 'Terminal input: type the answer and press Enter',
      transcriptLabel: 'The dialogue, line by line',
      answer: 'Answer',
      send: 'Send',
      keyWaitHint: 'Any key, or Send',
      controlsLabel: 'The session\'s report and controls',
      newSession: 'New session',
      download: (name) => `Download ${name}`,
      loading: 'Loading…',
      running: 'Session running.',
      ended: (status) => `Session ended, exit status ${status}.`,
      interrupted: 'Session interrupted (Ctrl-C).',
      abandoned: 'Session abandoned.',
      failed: (error) => `Session stopped by an error: ${error}.`,
      help:
        'Type answers and press Enter; Backspace edits the line, Ctrl-D ends the input, Ctrl-C ' +
        'interrupts the session, and Esc leaves the terminal for the buttons and the explorer ' +
        'panel. On a touch screen, type each answer in the field under the terminal and send it ' +
        'with Send or the keyboard\'s Enter; on a narrow screen the terminal scrolls sideways, ' +
        'so that no line of bits is broken. Everything runs in this page: nothing is sent ' +
        'anywhere, and the report is lost with the page unless you download it.',
      licence: 'MIT licence',
    },
    ro: {
      title:
        'repr: cum sunt stocate numerele reale în formatele IEEE 754 binary32, binary64 și ' +
        'binary128',
      intro:
        'Cum sunt stocate numerele reale în formatele binare IEEE 754 binary32 (kind 4), ' +
        'binary64 (kind 8) și binary128 (kind 16): alegi un kind, scrii valori și vezi, pentru ' +
        'fiecare valoare, biții, câmpurile și mărimile decodificate din ele, fiecare cifră ' +
        'zecimală rotunjită corect. Dialogul este în limba română; fișierul raport păstrează ' +
        'întreaga sesiune. Panoul de explorare arată în detaliu fiecare valoare afișată în ' +
        'sesiune, sau orice valoare pe care i-o dai, în binary16, bfloat16, binary32, binary64 ' +
        'sau binary128.',
      language: 'Limba',
      sessionLabel: 'Sesiunea',
      terminalLabel: 'Terminal: dialogul, în limba română',
      terminalInput: 'Intrarea terminalului: scrie răspunsul și apasă Enter',
      transcriptLabel: 'Dialogul, rând cu rând',
      answer: 'Răspuns',
      send: 'Trimite',
      keyWaitHint: 'Orice tastă, sau Trimite',
      controlsLabel: 'Raportul sesiunii și comenzile ei',
      newSession: 'Sesiune nouă',
      download: (name) => `Descarcă ${name}`,
      loading: 'Se încarcă…',
      running: 'Sesiune în desfășurare.',
      ended: (status) => `Sesiune încheiată, cod de ieșire ${status}.`,
      interrupted: 'Sesiune întreruptă (Ctrl-C).',
      abandoned: 'Sesiune abandonată.',
      failed: (error) => `Sesiune oprită de o eroare: ${error}.`,
      help:
        'Scrie răspunsurile și apasă Enter; Backspace corectează rândul, Ctrl-D încheie ' +
        'intrarea, Ctrl-C întrerupe sesiunea, iar Esc părăsește terminalul spre butoane și ' +
        'panoul de explorare. Pe un ecran tactil, scrie fiecare răspuns în câmpul de sub ' +
        'terminal și trimite-l cu Trimite sau cu Enter de pe tastatură; pe un ecran îngust, ' +
        'terminalul derulează în lateral, ca niciun rând de biți să nu fie rupt. Totul rulează ' +
        'în această pagină: nimic nu este trimis nicăieri, iar raportul se pierde odată cu ' +
        'pagina dacă nu îl descarci.',
      licence: 'Licență MIT',
    },
  });
  const languages = Object.keys(texts);

  // The browser's storage may be refused (a page opened from disk, a private window): the choice
  // then lasts as long as the page.
  function stored() {
    try {
      return window.localStorage.getItem(storageKey);
    } catch (error) {
      return null;
    }
  }

  function store(language) {
    try {
      window.localStorage.setItem(storageKey, language);
    } catch (error) {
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

  function text(key, ...values) {
    const entry = texts[current][key];
    return typeof entry === 'function' ? entry(...values) : entry;
  }

  function apply() {
    document.documentElement.lang = current;
    document.title = text('title');
    for (const node of document.querySelectorAll('[data-text]')) {
      node.textContent = text(node.dataset.text);
    }
    for (const node of document.querySelectorAll('[data-label]')) {
      node.setAttribute('aria-label', text(node.dataset.label));
    }
    const choice = document.getElementById('language');
    if (choice) choice.value = current;
    for (const listener of listeners) listener(current);
  }

  function choose(language) {
    if (!languages.includes(language)) return;
    store(language);
    if (language === current) return;
    current = language;
    apply();
  }

  window.reprLanguage = Object.freeze({
    get current() {
      return current;
    },
    text,
    choose,
    // `listener(language)` is called after each change of language.
    onChange(listener) {
      listeners.push(listener);
    },
  });

  const choice = document.getElementById('language');
  if (choice) choice.addEventListener('change', () => choose(choice.value));
  apply();
})();
