// The explorer panel: one value of a binary format laid open beside the session. Its bits (each a
// toggle, coloured by field), its fields and decoded quantities, its exact value, the shortest text
// that reads back to it, its neighbours, and for a typed value the error, the rounding and a number
// line of the two candidates, their midpoint and the typed value.
//
// The panel follows the session (each value the dialogue shows), takes entries of its own, and
// keeps the address current (#format=binary32&value=0.1 or #format=binary128&bits=0x...) so that a
// teacher can link to a value. Its explorations come from the explorer compiled into the tool's
// module (src/explore/explore_web.cpp), in a module instance of the panel's own: the session's
// instance runs the dialogue and is replaced by every new session.
//
// Everything the panel shows that comes from the user, the address or the module is put into the
// page as text or attribute values, never parsed as markup.
'use strict';

(function () {
  // The longest input handed to the explorer: far more than any value needs (the explorer itself
  // refuses more than 11,580 significant digits), and a bound on what a hostile address or paste
  // can make the page copy.
  const maxInputLength = 100000;

  // Numbers in the texts, written as the panel's language writes them (1,000 or 1.000).
  const language = () => (window.reprLanguage ? window.reprLanguage.current : 'en');
  const number = (count) => count.toLocaleString(language());

  // The panel's texts, in one place: a table for each language of the page (language.js), with the
  // same keys.
  const english = Object.freeze({
    heading: 'Explore a value',
    loading: 'Loading the explorer…',
    format: 'Format',
    entry: 'Value or bits',
    entryHint:
      'A value such as 0.1, -2.5e-3, 1d300, inf or nan, or bits: 0x and hexadecimal digits.',
    explore: 'Explore',
    fromSession: (kind, format) => `From the session: kind ${kind} (${format}), typed `,
    sessionBits:
      'That text, as the explorer reads it, does not give the bits the dialogue stored (the ' +
      'dialogue reads at most 20 characters, and some answers keep the previous x): the panel ' +
      'explores the stored bits.',
    fromEntry: 'From your entry.',
    fromStep: 'From the value before it: a bit toggled, or a step to a neighbour.',
    fromAddress: 'From the address.',
    example: 'An example: type a value above, or one in the session.',
    formatLine: (p, emin, emax, bias) => `p = ${p}, Emin = ${emin}, Emax = ${emax}, bias ${bias}`,
    bits: 'Bits',
    bitsGroup: 'The bits, sign bit first; each is a toggle',
    bit: (index, field) => `Bit ${index} (${field})`,
    // A bit's name starts with what it shows, as its label must hold its visible text.
    bitName: (value, index, field) => `${value}: bit ${index} (${field})`,
    fieldNames: { S: 'sign', Exp: 'exponent field', T: 'trailing significand field' },
    fieldCount: (count, name) => `${count} ${name} bit${count === 1 ? '' : 's'}`,
    value: 'Value',
    neighbours: 'Neighbours',
    nextDown: 'Next down',
    nextUp: 'Next up',
    typed: 'Typed value and rounding',
    candidates: 'The two candidates',
    rows: {
      S: 'S (sign)',
      Exp: 'Exp (exponent field)',
      T: 'T (trailing significand)',
      hex: 'Hexadecimal',
      class: 'Class',
      sign: 'Sign bit',
      biased_exponent: 'Biased exponent',
      exponent: 'Exponent E',
      significand: 'Integer significand M',
      q: 'q (value = M × 2^q)',
      payload: 'NaN payload',
      exact: 'Exact value',
      shortest: 'Shortest text',
      ulp: 'ulp (gap to the next value away from zero)',
      'next_down.hex': 'Next down',
      'next_down.shortest': 'Next down: shortest text',
      'next_down.exact': 'Next down: exact value',
      'next_up.hex': 'Next up',
      'next_up.shortest': 'Next up: shortest text',
      'next_up.exact': 'Next up: exact value',
      text: 'Typed text',
      typed_exact: 'Exact typed value',
      rounding: 'Rounding',
      error: 'Error (stored − typed)',
      relative_error: 'Relative error',
      error_ulps: 'Error in ulps',
      'candidates.below.hex': 'Lower neighbour',
      'candidates.below.exact': 'Lower neighbour: exact value',
      'candidates.midpoint': 'Midpoint',
      'candidates.above.hex': 'Upper neighbour',
      'candidates.above.exact': 'Upper neighbour: exact value',
      'candidates.tie': 'Tie',
      'candidates.chosen': 'Chosen',
    },
    signWords: ['positive', 'negative'],
    yesNo: { true: 'yes', false: 'no' },
    chosenWords: { below: 'the lower neighbour', above: 'the upper neighbour' },
    pastFormat: (power) => `none (${power} lies past the finite values)`,
    showAll: (digits) => `Show all ${number(digits)} digits`,
    showFewer: 'Fold the digits',
    copy: 'Copy',
    copyLabel: (row) => `Copy: ${row}`,
    copied: (digits) => `Copied ${number(digits)} digits.`,
    copyFailed: 'The browser did not allow copying: select the value and copy it by hand.',
    explain: {
      exact: (format) => `The typed value is a ${format} value: it is stored exactly, no error.`,
      special: 'An infinity is stored as it is: nothing is rounded.',
      nan: 'A NaN is stored as it is: nothing is rounded.',
      up: (format) =>
        `The typed value lies between two neighbouring ${format} values, above their midpoint: ` +
        'it rounds up to the upper neighbour.',
      down: (format) =>
        `The typed value lies between two neighbouring ${format} values, below their midpoint: ` +
        'it rounds down to the lower neighbour.',
      tie: (format, chosen) =>
        `The typed value is exactly the midpoint between two neighbouring ${format} values. ` +
        'A tie goes to the neighbour whose significand is even (last bit 0): here ' +
        `${chosen}.`,
      overflow: (format, power) =>
        `The typed value is at or past the midpoint between the finite ${format} value of ` +
        `largest magnitude and ${power}, where the next binade would start: it overflows. The ` +
        'dialogue refuses such a value; IEEE 754 default rounding gives an infinity, shown here.',
      underflow: (format) =>
        `The typed value is no farther from zero than half the smallest subnormal ${format} ` +
        'value: it underflows to zero.',
    },
    picture: 'Number line',
    pictureNotToScale: 'A schematic: points that would overlap are moved apart.',
    pictureToScale: 'To scale between the two neighbours.',
    pictureLabels: {
      below: 'lower',
      above: 'upper',
      chosen: 'chosen',
      overflow: (negative) => (negative ? '→ −infinity' : '→ infinity'),
      midpoint: 'midpoint',
      typed: 'typed',
      tiedTyped: 'typed = midpoint',
      nextDown: 'next down',
      nextUp: 'next up',
      value: 'this value',
    },
    pictureDescription: (typed, below, above, chosen) =>
      `Number line: the typed value ${typed} between the lower neighbour ${below} and the upper ` +
      `neighbour ${above}, with their midpoint; stored as ${chosen}.`,
    neighboursDescription: (value, down, up) =>
      `Number line: the value ${value} between its neighbours ${down} and ${up}.`,
    refused: {
      tooLong: (count) =>
        `That input has ${number(count)} characters; the explorer takes at most ` +
        `${number(maxInputLength)}.`,
      nul: 'That input holds a NUL character, which no value or bit pattern has.',
      format: 'The address names no format the explorer knows: binary16, bfloat16, binary32, ' +
        'binary64 or binary128.',
      both: 'The address gives both a value and bits: give one of them.',
      bits: 'The address\'s bits are not "0x" followed by hexadecimal digits.',
      failed: (error) => `The explorer failed: ${error}`,
    },
  });

  // In Romanian a count of 20 or more, unless its last two digits are 01 to 19, takes "de" before
  // its noun: "8 biți", "52 de biți", "112 biți".
  const romanianCount = (count, one, many) => {
    if (count === 1) return `1 ${one}`;
    const rest = count % 100;
    return `${number(count)} ${rest === 0 || rest >= 20 ? 'de ' : ''}${many}`;
  };

  const romanian = Object.freeze({
    heading: 'Explorează o valoare',
    loading: 'Se încarcă exploratorul…',
    format: 'Format',
    entry: 'Valoare sau biți',
    entryHint:
      'O valoare precum 0.1, -2.5e-3, 1d300, inf sau nan, ori biți: 0x urmat de cifre ' +
      'hexazecimale.',
    explore: 'Explorează',
    fromSession: (kind, format) => `Din sesiune: kind ${kind} (${format}), textul scris `,
    sessionBits:
      'Textul acesta, așa cum îl citește exploratorul, nu dă biții stocați de dialog (dialogul ' +
      'citește cel mult 20 de caractere, iar unele răspunsuri păstrează x-ul anterior): panoul ' +
      'explorează biții stocați.',
    fromEntry: 'Din valoarea introdusă de tine.',
    fromStep: 'Din valoarea dinainte: un bit comutat sau un pas spre o valoare vecină.',
    fromAddress: 'Din adresa paginii.',
    example: 'Un exemplu: scrie o valoare mai sus sau una în sesiune.',
    formatLine: (p, emin, emax, bias) =>
      `p = ${p}, Emin = ${emin}, Emax = ${emax}, deplasament (bias) ${bias}`,
    bits: 'Biți',
    bitsGroup: 'Biții, începând cu bitul de semn; fiecare se poate comuta',
    bit: (index, field) => `Bitul ${index} (${field})`,
    bitName: (value, index, field) => `${value}: bitul ${index} (${field})`,
    fieldNames: { S: 'semn', Exp: 'câmpul exponentului', T: 'câmpul final al semnificandului' },
    fieldCount: (count, name) => `${name}: ${romanianCount(count, 'bit', 'biți')}`,
    value: 'Valoarea',
    neighbours: 'Valorile vecine',
    nextDown: 'Valoarea anterioară',
    nextUp: 'Valoarea următoare',
    typed: 'Valoarea scrisă și rotunjirea',
    candidates: 'Cei doi candidați',
    rows: {
      S: 'S (semnul)',
      Exp: 'Exp (câmpul exponentului)',
      T: 'T (câmpul final al semnificandului)',
      hex: 'Hexazecimal',
      class: 'Clasa',
      sign: 'Bitul de semn',
      biased_exponent: 'Exponentul deplasat',
      exponent: 'Exponentul E',
      significand: 'Semnificandul întreg M',
      q: 'q (valoarea = M × 2^q)',
      payload: 'Conținutul (payload) NaN',
      exact: 'Valoarea exactă',
      shortest: 'Cel mai scurt text',
      ulp: 'ulp (distanța până la valoarea vecină mai depărtată de zero)',
      'next_down.hex': 'Valoarea anterioară',
      'next_down.shortest': 'Valoarea anterioară: cel mai scurt text',
      'next_down.exact': 'Valoarea anterioară: valoarea exactă',
      'next_up.hex': 'Valoarea următoare',
      'next_up.shortest': 'Valoarea următoare: cel mai scurt text',
      'next_up.exact': 'Valoarea următoare: valoarea exactă',
      text: 'Textul scris',
      typed_exact: 'Valoarea exactă a textului scris',
      rounding: 'Rotunjirea',
      error: 'Eroarea (stocat − scris)',
      relative_error: 'Eroarea relativă',
      error_ulps: 'Eroarea în ulp',
      'candidates.below.hex': 'Vecinul inferior',
      'candidates.below.exact': 'Vecinul inferior: valoarea exactă',
      'candidates.midpoint': 'Mijlocul',
      'candidates.above.hex': 'Vecinul superior',
      'candidates.above.exact': 'Vecinul superior: valoarea exactă',
      'candidates.tie': 'La egalitate',
      'candidates.chosen': 'Ales',
    },
    signWords: ['pozitiv', 'negativ'],
    yesNo: { true: 'da', false: 'nu' },
    chosenWords: { below: 'vecinul inferior', above: 'vecinul superior' },
    pastFormat: (power) => `niciunul (${power} se află dincolo de valorile finite)`,
    showAll: (digits) => `Arată toate cifrele (${number(digits)})`,
    showFewer: 'Restrânge cifrele',
    copy: 'Copiază',
    copyLabel: (row) => `Copiază: ${row}`,
    copied: (digits) => `Copiat: ${romanianCount(digits, 'cifră', 'cifre')}.`,
    copyFailed:
      'Browserul nu a permis copierea: selectează valoarea și copiaz-o de mână.',
    explain: {
      exact: (format) =>
        `Valoarea scrisă este o valoare ${format}: este stocată exact, fără nicio eroare.`,
      special: 'Un infinit este stocat ca atare: nu se rotunjește nimic.',
      nan: 'Un NaN este stocat ca atare: nu se rotunjește nimic.',
      up: (format) =>
        `Valoarea scrisă se află între două valori ${format} vecine, deasupra mijlocului ` +
        'lor: se rotunjește în sus, la vecinul superior.',
      down: (format) =>
        `Valoarea scrisă se află între două valori ${format} vecine, sub mijlocul lor: se ` +
        'rotunjește în jos, la vecinul inferior.',
      tie: (format, chosen) =>
        `Valoarea scrisă este exact mijlocul dintre două valori ${format} vecine. La egalitate ` +
        'se alege vecinul al cărui semnificand este par (cu ultimul bit 0): aici, ' +
        `${chosen}.`,
      overflow: (format, power) =>
        'Valoarea scrisă se află la mijlocul dintre valoarea finită de modul maxim din ' +
        `${format} și ${power}, unde ar începe binada următoare, sau dincolo de el: depășește ` +
        'formatul (overflow). Dialogul refuză o asemenea valoare; rotunjirea implicită din ' +
        'IEEE 754 dă un infinit, arătat aici.',
      underflow: (format) =>
        'Valoarea scrisă nu este mai departe de zero decât jumătatea celei mai mici valori ' +
        `subnormale ${format}: se rotunjește la zero (underflow).`,
    },
    picture: 'Axa numerelor',
    pictureNotToScale: 'O schemă: punctele care s-ar suprapune sunt depărtate.',
    pictureToScale: 'La scară, între cei doi vecini.',
    pictureLabels: {
      below: 'inferior',
      above: 'superior',
      chosen: 'ales',
      overflow: (negative) => (negative ? '→ −infinit' : '→ infinit'),
      midpoint: 'mijloc',
      typed: 'scris',
      tiedTyped: 'scris = mijloc',
      nextDown: 'anterioară',
      nextUp: 'următoare',
      value: 'valoarea',
    },
    pictureDescription: (typed, below, above, chosen) =>
      `Axa numerelor: valoarea scrisă ${typed} între vecinul inferior ${below} și vecinul ` +
      `superior ${above}, cu mijlocul lor; stocată ca ${chosen}.`,
    neighboursDescription: (value, down, up) =>
      `Axa numerelor: valoarea ${value} între vecinele ei ${down} și ${up}.`,
    refused: {
      tooLong: (count) =>
        `Textul are ${romanianCount(count, 'caracter', 'caractere')}; exploratorul primește ` +
        `cel mult ${romanianCount(maxInputLength, 'caracter', 'caractere')}.`,
      nul: 'Textul conține un caracter NUL, pe care nicio valoare și niciun șir de biți nu îl ' +
        'are.',
      format: 'Adresa nu numește un format cunoscut de explorator: binary16, bfloat16, ' +
        'binary32, binary64 sau binary128.',
      bits: 'Biții din adresă nu sunt „0x” urmat de cifre hexazecimale.',
      both: 'Adresa dă și o valoare, și biți: dă doar una dintre ele.',
      failed: (error) => `Exploratorul a eșuat: ${error}`,
    },
  });

  const labelTables = { en: english, ro: romanian };
  // The texts of the page's language, changed with it (see ExplorerPanel.relabel).
  let labels = labelTables[language()] || english;

  const formats = ['binary16', 'bfloat16', 'binary32', 'binary64', 'binary128'];
  const kindFormats = { 4: 'binary32', 8: 'binary64', 16: 'binary128' };
  // Numbers longer than this are shown folded, the whole number kept in data-value.
  const foldLength = 72;
  const svgNamespace = 'http://www.w3.org/2000/svg';

  // A new element: attributes set as values, children appended as nodes or as text.
  function element(tag, attributes = {}, ...children) {
    const node = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, value);
    node.append(...children);
    return node;
  }

  function svgElement(tag, attributes = {}, ...children) {
    const node = document.createElementNS(svgNamespace, tag);
    for (const [name, value] of Object.entries(attributes)) node.setAttribute(name, String(value));
    node.append(...children);
    return node;
  }

  const digitCount = (number) => number.replace(/[^0-9]/g, '').length;
  const shortened = (text, length) =>
    text.length <= length ? text : `${text.slice(0, length - 1)}…`;

  // The explorer in a module instance of its own, called with its inputs in the module's heap
  // (ccall's string arguments go on a small stack that a long input would overflow).
  class Explorer {
    static async create() {
      // The instance runs no dialogue: its console functions are never called.
      const inert = {
        read: () => Promise.resolve(new Uint8Array(0)),
        write: () => {},
        waitForKey: () => Promise.resolve(),
      };
      return new Explorer(await createRepr({ reprConsole: inert }));
    }

    constructor(module) {
      this.module = module;
    }

    explore(format, input) {
      return this.call('_repr_explore_json', format, input);
    }

    facts(format) {
      return this.call('_repr_format_json', format);
    }

    call(entry, ...texts) {
      const module = this.module;
      const pointers = texts.map((text) => {
        const size = module.lengthBytesUTF8(text) + 1;
        const pointer = module._malloc(size);
        module.stringToUTF8(text, pointer, size);
        return pointer;
      });
      try {
        return JSON.parse(module.UTF8ToString(module[entry](...pointers)));
      } finally {
        for (const pointer of pointers) module._free(pointer);
      }
    }
  }

  // An exact decimal numeral as an integer scaled by 10^scale (scale at least its fraction
  // digits), for the number line's proportions.
  function scaled(numeral, scale) {
    const negative = numeral.startsWith('-');
    const [whole, fraction = ''] = numeral.replace(/^[-+]/, '').split('.');
    const magnitude = BigInt(whole + fraction.padEnd(scale, '0'));
    return negative ? -magnitude : magnitude;
  }

  // Where `value` lies from `low` (0) to `high` (1), to a millionth.
  function proportion(low, value, high) {
    const scale = Math.max(...[low, value, high].map((n) => (n.split('.')[1] || '').length));
    const [l, v, h] = [low, value, high].map((n) => scaled(n, scale));
    return Number(((v - l) * 1000000n) / (h - l)) / 1e6;
  }

  // The number line's points along [0, 1] moved apart where they would overlap: the typed point
  // keeps at least `gap` from every other point (unless it is one of them: a tie sits on the
  // midpoint), points past the candidates are drawn just past them. Returns the positions and
  // whether any was moved.
  function spreadPoints(points, gap) {
    let moved = false;
    const typed = points.find((point) => point.typed);
    if (!typed) return { points, moved };
    if (typed.at < -0.25 || typed.at > 1.25) {
      typed.at = typed.at < 0 ? -0.25 : 1.25;
      moved = true;
    }
    for (const other of points) {
      if (other === typed || other.at === typed.at) continue;
      const distance = typed.at - other.at;
      if (Math.abs(distance) >= gap) continue;
      typed.at = other.at + Math.sign(distance) * gap;
      moved = true;
    }
    return { points, moved };
  }

  // The number line of a rounded typed value: its two candidates (0 and 1), their midpoint and
  // the typed value where it lies. `pastPower` names a candidate past the finite values.
  function roundingPoints(json, pastPower) {
    const words = labels.pictureLabels;
    const { below, above, chosen, tie } = json.candidates;
    const mark = json.rounding === 'overflow' ? words.overflow(json.sign === 1) : words.chosen;
    const candidate = (key, at, word) => {
      const past = json.candidates[key].hex === null;
      return { key, at, label: past ? pastPower : word, chosen: chosen === key, mark };
    };
    const points = [
      candidate('below', 0, words.below),
      { key: 'midpoint', at: 0.5, label: words.midpoint, tick: true },
      candidate('above', 1, words.above),
      {
        key: 'typed',
        at: proportion(below.exact, json.typed_exact, above.exact),
        typed: true,
        label: tie ? words.tiedTyped : `${words.typed} ${shortened(json.text, 14)}`,
      },
    ];
    const description = labels.pictureDescription(
      shortened(json.text, 40),
      below.hex === null ? pastPower : below.hex,
      above.hex === null ? pastPower : above.hex,
      labels.chosenWords[chosen],
    );
    return { points, description };
  }

  // The number line of a value with no rounding to show: the value between its neighbours, to
  // scale; null for an infinity, a NaN or the largest finite value (a neighbour without a value).
  function neighbourPoints(json) {
    const words = labels.pictureLabels;
    const down = json.next_down && json.next_down.exact;
    const up = json.next_up && json.next_up.exact;
    if (json.exact === null || !down || !up) return null;
    const points = [
      { key: 'next_down', at: 0, label: words.nextDown },
      { key: 'value', at: proportion(down, json.exact, up), label: words.value, chosen: true },
      { key: 'next_up', at: 1, label: words.nextUp },
    ];
    const { hex, next_down: below, next_up: above } = json;
    return { points, description: labels.neighboursDescription(hex, below.hex, above.hex) };
  }

  // The picture's geometry, in the units of its viewBox.
  const picture = { width: 400, height: 110, margin: 48, lineY: 62 };

  // A label centred on its point, or near an edge of the picture ending or starting there.
  function pictureLabel(x, y, text) {
    let anchor = 'middle';
    if (x < 100) anchor = 'start';
    else if (x > picture.width - 100) anchor = 'end';
    const at = { start: Math.max(x - 14, 4), middle: x, end: Math.min(x + 14, picture.width - 4) };
    return svgElement('text', { x: at[anchor], y, 'text-anchor': anchor }, text);
  }

  // One point's marks: the typed value a pointer above the line with its label over it, the
  // midpoint a tick, a value of the format a dot (filled when chosen) with its label below.
  function pointMarks(point, x, withTyped) {
    const y = picture.lineY;
    if (point.typed) {
      return [
        svgElement('path', { d: `M ${x - 6} ${y - 22} h 12 l -6 10 z` }),
        pictureLabel(x, 18, point.label),
      ];
    }
    const label = pictureLabel(x, y + 28, point.label);
    if (point.tick) return [svgElement('line', { x1: x, y1: y - 10, x2: x, y2: y + 10 }), label];
    const marks = [svgElement('circle', { cx: x, cy: y, r: 6 }), label];
    if (point.chosen && withTyped) marks.push(pictureLabel(x, y + 44, point.mark));
    return marks;
  }

  // The number line as an SVG element, each point a group with data-point (its key) and data-x.
  function drawNumberLine(points, description) {
    const { width, height, margin, lineY } = picture;
    const low = Math.min(0, ...points.map((point) => point.at));
    const high = Math.max(1, ...points.map((point) => point.at));
    const xOf = (at) => margin + ((at - low) / (high - low)) * (width - 2 * margin);
    const svg = svgElement('svg', {
      viewBox: `0 0 ${width} ${height}`,
      role: 'img',
      'aria-label': description,
      class: 'number-line',
    });
    svg.append(svgElement('line', { x1: 8, y1: lineY, x2: width - 8, y2: lineY, class: 'axis' }));
    const typed = points.find((point) => point.typed);
    const chosen = points.find((point) => point.chosen);
    if (typed && chosen) {
      // An arrow from the typed value to where it is stored.
      const from = xOf(typed.at);
      const to = xOf(chosen.at);
      svg.append(
        svgElement('path', {
          d: `M ${from} ${lineY - 18} Q ${(from + to) / 2} ${lineY - 40} ${to} ${lineY - 9}`,
          class: 'arrow',
        }),
        svgElement('circle', { cx: to, cy: lineY - 9, r: 2.5, class: 'arrow-head' }),
      );
    }
    for (const point of points) {
      const x = xOf(point.at);
      const group = svgElement('g', {
        class: `point point-${point.key}${point.chosen ? ' chosen' : ''}`,
        'data-point': point.key,
        'data-x': x.toFixed(1),
      });
      group.append(...pointMarks(point, x, Boolean(typed)));
      svg.append(group);
    }
    return svg;
  }

  // The panel: the entry, the message line and the shown exploration.
  class ExplorerPanel {
    constructor(root) {
      this.root = root;
      this.explorer = null;
      this.explorerPromise = null;
      this.pending = null; // the request that waits for the explorer
      this.lastRequest = null; // the request shown, or refused, last
      this.shown = null; // {format, json, facts} of what the panel shows
      this.expanded = new Set(); // the keys of the numbers shown unfolded
      this.renders = 0;
      this.timings = null; // {module, total} milliseconds of the last exploration
      this.build();
      this.startExplorer();
    }

    build() {
      this.formatSelect = element('select', { id: 'explore-format' });
      for (const name of formats) {
        this.formatSelect.append(element('option', { value: name }, name));
      }
      this.formatSelect.value = 'binary64';
      this.input = element('input', {
        id: 'explore-input',
        type: 'text',
        autocomplete: 'off',
        spellcheck: 'false',
        'aria-describedby': 'explore-hint',
      });
      const form = element(
        'form',
        { class: 'explore-entry', novalidate: '' },
        element('label', { for: 'explore-format' }, labels.format),
        this.formatSelect,
        element('label', { for: 'explore-input' }, labels.entry),
        this.input,
        element('button', { type: 'submit' }, labels.explore),
      );
      form.addEventListener('submit', (event) => {
        event.preventDefault();
        this.request({ source: 'entry', format: this.formatSelect.value, input: this.input.value });
      });
      this.formatSelect.addEventListener('change', () => {
        if (this.input.value.trim() !== '') form.requestSubmit();
      });
      this.message = element('p', { id: 'explore-message', role: 'status' });
      this.result = element('div', { id: 'explore-result' });
      this.root.replaceChildren(
        element('h2', { id: 'explorer-heading' }, labels.heading),
        form,
        element('p', { id: 'explore-hint', class: 'hint' }, labels.entryHint),
        this.message,
        this.result,
      );
      this.root.setAttribute('aria-labelledby', 'explorer-heading');
    }

    // The page's language has changed: the entry and what the panel shows, in the new texts.
    relabel() {
      const format = this.formatSelect.value;
      const input = this.input.value;
      const last = this.lastRequest;
      this.build();
      this.formatSelect.value = format;
      this.input.value = input;
      // An address's refusal is written again from the address, in the new language.
      if (last && last.refusal) this.followAddress();
      else if (last) this.request(last);
    }

    startExplorer() {
      this.explorer = null;
      this.explorerPromise = Explorer.create().then(
        (explorer) => {
          this.explorer = explorer;
          if (this.pending) this.request(this.pending);
        },
        (error) => this.say(labels.refused.failed(error)),
      );
    }

    say(text) {
      this.message.textContent = text;
    }

    // A request: {source, format, input}, the source 'entry', 'step' (a toggled bit, a
    // neighbour), 'address', 'example' or 'session' (with kind, text and hex too); or {refusal}
    // for an address the panel will not explore.
    request(request) {
      this.lastRequest = request;
      if (request.refusal) {
        this.pending = null;
        this.clear(request.refusal);
        return;
      }
      const refusal = this.refusalOf(request.input);
      if (refusal) {
        this.pending = null;
        this.clear(refusal);
        return;
      }
      if (!this.explorer) {
        this.pending = request;
        this.say(labels.loading);
        return;
      }
      this.pending = null;
      try {
        this.explore(request);
      } catch (error) {
        // The module may be left broken: the next request gets a new instance.
        this.clear(labels.refused.failed(error));
        this.startExplorer();
      }
    }

    refusalOf(input) {
      if (input.length > maxInputLength) return labels.refused.tooLong(input.length);
      if (input.includes('\0')) return labels.refused.nul;
      return null;
    }

    clear(message) {
      this.shown = null;
      this.result.replaceChildren();
      this.say(message);
      this.renders += 1;
    }

    explore(request) {
      const started = performance.now();
      let json = this.explorer.explore(request.format, request.input);
      let input = request.input;
      let fellBack = false;
      // A session's value is explored from its text, so that the error and the rounding show,
      // unless that text does not give the dialogue's bits: then from the bits themselves.
      if (request.source === 'session' && (json.refused || json.hex !== request.hex)) {
        json = this.explorer.explore(request.format, request.hex);
        input = request.hex;
        fellBack = true;
      }
      const moduleTime = performance.now() - started;
      if (json.refused) {
        this.clear(json.refused);
        return;
      }
      this.formatSelect.value = request.format;
      if (request.source !== 'entry') this.input.value = input;
      const facts = this.explorer.facts(request.format);
      this.show({ ...request, input, fellBack }, json, facts);
      // The example shown on a page opened without an address leaves the address alone.
      if (request.source !== 'example') this.keepAddress(request.format, input);
      this.timings = { module: moduleTime, total: performance.now() - started };
    }

    // The address names what is shown, as a value text or as bits.
    keepAddress(format, input) {
      const key = /^\s*0x/i.test(input) ? 'bits' : 'value';
      const address = `#${new URLSearchParams({ format, [key]: input.trim() })}`;
      if (address === window.location.hash) return;
      try {
        history.replaceState(history.state, '', address);
      } catch (error) {
        // A page opened from disk may not be allowed to: the address then stays as it was.
      }
    }

    show(request, json, facts) {
      const focused = document.activeElement && document.activeElement.dataset.focusKey;
      this.shown = { format: request.format, json, facts };
      this.say('');
      // A typed value's rounding comes before the neighbours: it is what the session's student
      // came to see.
      this.result.replaceChildren(
        this.sourceLine(request),
        this.bitsSection(json, facts),
        this.valueSection(json),
        ...(json.text === undefined ? [] : [this.typedSection(json, facts)]),
        this.neighboursSection(json),
      );
      if (focused) {
        const again = this.result.querySelector(`[data-focus-key="${focused}"]`);
        if (again) again.focus();
      }
      this.renders += 1;
    }

    sourceLine(request) {
      const line = element('p', { class: 'source' });
      if (request.source === 'session') {
        line.append(
          labels.fromSession(request.kind, request.format),
          element('q', { 'data-field': 'session.text' }, request.text.trim()),
          '.',
        );
        if (request.fellBack) line.append(' ', labels.sessionBits);
      } else if (request.source === 'address') {
        line.append(labels.fromAddress);
      } else if (request.source === 'example') {
        line.append(labels.example);
      } else if (request.source === 'step') {
        line.append(labels.fromStep);
      } else {
        line.append(labels.fromEntry);
      }
      return line;
    }

    // One quantity: a span that carries its JSON key (nested keys joined by dots) and holds the
    // whole value, in its text or, where the text says it otherwise, in data-value.
    quantity(key, value, shownAs = null) {
      const span = element('span', { class: 'quantity', 'data-field': key });
      span.textContent = shownAs === null ? String(value) : shownAs;
      if (shownAs !== null) span.dataset.value = String(value);
      return span;
    }

    // A number that may be long: folded to its first and last digits with a control that shows
    // them all; the exact value also gets a copy button.
    longNumber(key, value) {
      const span = element('span', { class: 'quantity number', 'data-field': key });
      span.dataset.value = value;
      const parts = [span];
      if (value.length > foldLength) {
        const toggle = element('button', {
          type: 'button',
          class: 'small',
          'data-focus-key': `fold-${key}`,
        });
        const showFolded = (all) => {
          span.textContent = all ? value : `${value.slice(0, 40)} … ${value.slice(-20)}`;
          toggle.textContent = all ? labels.showFewer : labels.showAll(digitCount(value));
          toggle.setAttribute('aria-expanded', String(all));
        };
        toggle.addEventListener('click', () => {
          const all = !this.expanded.has(key);
          if (all) this.expanded.add(key);
          else this.expanded.delete(key);
          showFolded(all);
        });
        showFolded(this.expanded.has(key));
        parts.push(' ', toggle);
      } else {
        span.textContent = value;
      }
      if (key === 'exact') {
        const copy = element(
          'button',
          { type: 'button', class: 'small', 'data-focus-key': `copy-${key}` },
          labels.copy,
        );
        copy.setAttribute('aria-label', labels.copyLabel(labels.rows[key]));
        copy.addEventListener('click', () => this.copy(value));
        parts.push(' ', copy);
      }
      return parts;
    }

    copy(value) {
      const done = () => this.say(labels.copied(digitCount(value)));
      const failed = () => this.say(labels.copyFailed);
      if (!navigator.clipboard) {
        failed();
        return;
      }
      navigator.clipboard.writeText(value).then(done, failed);
    }

    // A list of rows: [key, content nodes] pairs, rows without content left out.
    rows(pairs) {
      const list = element('dl');
      for (const [key, content] of pairs) {
        if (content === null) continue;
        list.append(element('dt', {}, labels.rows[key]), element('dd', {}, ...[content].flat()));
      }
      return list;
    }

    // The value of `key` in the exploration, or null where it has none.
    static leaf(json, key) {
      let value = json;
      for (const part of key.split('.')) value = value === null ? null : value[part];
      return value === undefined ? null : value;
    }

    plainRow(json, key) {
      const value = ExplorerPanel.leaf(json, key);
      return [key, value === null ? null : this.quantity(key, value)];
    }

    longRow(json, key) {
      const value = ExplorerPanel.leaf(json, key);
      return [key, value === null ? null : this.longNumber(key, value)];
    }

    bitsSection(json, facts) {
      const width = json.binary.length;
      const fieldOf = (position) => {
        if (position === 0) return 'S';
        return position <= facts.exponent_bits ? 'Exp' : 'T';
      };
      const group = element('div', {
        class: 'bits',
        role: 'group',
        'aria-label': labels.bitsGroup,
        'data-field': 'binary',
        'data-value': json.binary,
      });
      const bits = [];
      let byte = null;
      for (let position = 0; position < width; ++position) {
        if (position % 8 === 0) {
          byte = element('span', { class: 'byte' });
          group.append(byte);
        }
        const index = width - 1 - position;
        const field = fieldOf(position);
        const set = json.binary[position] === '1';
        const bit = element(
          'button',
          {
            type: 'button',
            class: `bit field-${field}`,
            'aria-pressed': String(set),
            'aria-label': labels.bitName(set ? '1' : '0', index, field),
            title: labels.bit(index, field),
            'data-focus-key': `bit-${index}`,
            'data-bit': String(index),
          },
          set ? '1' : '0',
        );
        bit.addEventListener('click', () => this.toggleBit(position));
        bits.push(bit);
        byte.append(bit);
      }
      group.addEventListener('keydown', (event) => this.moveAmongBits(event, bits));

      const legend = element('p', { class: 'legend' });
      for (const [field, count] of [
        ['S', 1],
        ['Exp', facts.exponent_bits],
        ['T', facts.significand_field_bits],
      ]) {
        legend.append(
          element('span', { class: `swatch field-${field}` }, field),
          ` ${labels.fieldCount(count, labels.fieldNames[field])} `,
        );
      }
      return element(
        'section',
        {},
        element('h3', {}, labels.bits),
        element(
          'p',
          { class: 'hint' },
          this.quantity('format', json.format),
          `: ${labels.formatLine(facts.precision, facts.emin, facts.emax, facts.bias)}`,
        ),
        group,
        legend,
        this.rows([
          ['S', this.fieldQuantity('S', json.S)],
          ['Exp', this.fieldQuantity('Exp', json.Exp)],
          ['T', this.fieldQuantity('T', json.T)],
          this.plainRow(json, 'hex'),
        ]),
      );
    }

    fieldQuantity(field, bits) {
      const span = this.quantity(field, bits);
      span.classList.add(`text-${field}`, 'bit-string');
      return span;
    }

    // Left and right (and Home, End) move among the bits; Tab still walks through them all.
    moveAmongBits(event, bits) {
      const at = bits.indexOf(document.activeElement);
      if (at < 0) return;
      const targets = { ArrowLeft: at - 1, ArrowRight: at + 1, Home: 0, End: bits.length - 1 };
      if (!(event.key in targets)) return;
      const target = bits[Math.min(Math.max(targets[event.key], 0), bits.length - 1)];
      event.preventDefault();
      target.focus();
    }

    toggleBit(position) {
      const { format, json } = this.shown;
      const binary = json.binary;
      const flipped = binary.slice(0, position) + (binary[position] === '1' ? '0' : '1') +
        binary.slice(position + 1);
      const hex = BigInt(`0b${flipped}`).toString(16).padStart(binary.length / 4, '0');
      this.request({ source: 'step', format, input: `0x${hex}` });
    }

    valueSection(json) {
      const sign = this.quantity('sign', json.sign);
      return element(
        'section',
        {},
        element('h3', {}, labels.value),
        this.rows([
          this.plainRow(json, 'class'),
          ['sign', [sign, ` (${labels.signWords[json.sign]})`]],
          this.plainRow(json, 'biased_exponent'),
          this.plainRow(json, 'exponent'),
          this.plainRow(json, 'significand'),
          this.plainRow(json, 'q'),
          this.plainRow(json, 'payload'),
          this.longRow(json, 'exact'),
          this.plainRow(json, 'shortest'),
          this.longRow(json, 'ulp'),
        ]),
      );
    }

    neighboursSection(json) {
      const step = (direction, key, label) => {
        const neighbour = json[key];
        const button = element(
          'button',
          { type: 'button', 'data-focus-key': key, class: `step step-${direction}` },
          label,
        );
        // At an end of the format the neighbour is the value itself (+inf's next up is +inf).
        if (!neighbour || neighbour.hex === json.hex) button.disabled = true;
        button.addEventListener('click', () =>
          this.request({ source: 'step', format: this.shown.format, input: neighbour.hex }));
        return button;
      };
      return element(
        'section',
        {},
        element('h3', {}, labels.neighbours),
        element(
          'p',
          { class: 'steps' },
          step('down', 'next_down', `◀ ${labels.nextDown}`),
          step('up', 'next_up', `${labels.nextUp} ▶`),
        ),
        this.rows([
          this.plainRow(json, 'next_down.hex'),
          this.plainRow(json, 'next_down.shortest'),
          this.longRow(json, 'next_down.exact'),
          this.plainRow(json, 'next_up.hex'),
          this.plainRow(json, 'next_up.shortest'),
          this.longRow(json, 'next_up.exact'),
        ]),
      );
    }

    typedSection(json, facts) {
      const candidates = json.candidates;
      const rows = [
        ['text', this.quantity('text', json.text)],
        this.longRow(json, 'typed_exact'),
        this.plainRow(json, 'rounding'),
      ];
      const afterExplanation = [
        this.longRow(json, 'error'),
        this.plainRow(json, 'relative_error'),
        this.longRow(json, 'error_ulps'),
      ];
      // The picture right under the words that it illustrates.
      const picture = this.numberLine(json, facts);
      const parts = [
        element('h3', {}, labels.typed),
        this.rows(rows),
        element('p', { class: 'explanation' }, this.explanation(json, facts)),
        ...(picture ? [picture] : []),
        this.rows(afterExplanation),
      ];
      if (candidates) {
        // Past the finite values a candidate is a power of two with no bits.
        const candidateBits = (key) => {
          const hex = candidates[key].hex;
          const content = hex === null
            ? labels.pastFormat(this.pastPower(json, facts))
            : this.quantity(`candidates.${key}.hex`, hex);
          return [`candidates.${key}.hex`, content];
        };
        parts.push(
          element('h4', {}, labels.candidates),
          this.rows([
            candidateBits('below'),
            this.longRow(json, 'candidates.below.exact'),
            this.longRow(json, 'candidates.midpoint'),
            candidateBits('above'),
            this.longRow(json, 'candidates.above.exact'),
            [
              'candidates.tie',
              this.quantity('candidates.tie', candidates.tie, labels.yesNo[candidates.tie]),
            ],
            [
              'candidates.chosen',
              this.quantity(
                'candidates.chosen',
                candidates.chosen,
                labels.chosenWords[candidates.chosen],
              ),
            ],
          ]),
        );
      }
      return element('section', { class: 'typed' }, ...parts);
    }

    // ±2^(Emax + 1), on the value's side of zero: where the binade past the finite values would
    // start.
    pastPower(json, facts) {
      return `${json.sign ? '-' : ''}2^${facts.emax + 1}`;
    }

    explanation(json, facts) {
      const explain = labels.explain;
      const format = json.format;
      switch (json.rounding) {
        case 'exact':
          return json.typed_exact === null ? explain.special : explain.exact(format);
        case 'overflow':
          return explain.overflow(format, this.pastPower(json, facts));
        case 'underflow':
          return explain.underflow(format);
        case 'up':
        case 'down':
          if (json.candidates.tie) {
            return explain.tie(format, labels.chosenWords[json.candidates.chosen]);
          }
          return explain[json.rounding](format);
        default:
          return explain.nan;
      }
    }

    // The number line: for a rounded value the two candidates, their midpoint and the typed value,
    // the chosen candidate marked; for a value stored exactly, the value between its neighbours.
    numberLine(json, facts) {
      const line = json.candidates
        ? roundingPoints(json, this.pastPower(json, facts))
        : neighbourPoints(json);
      if (!line) return null;
      const { moved } = spreadPoints(line.points, 0.14);
      const scale = moved ? labels.pictureNotToScale : labels.pictureToScale;
      const caption = `${labels.picture}. ${scale}`;
      return element(
        'figure',
        {},
        drawNumberLine(line.points, line.description),
        element('figcaption', { class: 'hint' }, caption),
      );
    }

    // The session has shown a value: `kind` 4, 8 or 16, the blank-padded value text it was read
    // from and the stored bits.
    followSession(kind, text, hex) {
      const format = kindFormats[kind];
      if (!format) return;
      this.request({ source: 'session', kind, format, input: text.trim(), text, hex });
    }

    // The address's request: #format=NAME&value=TEXT or #format=NAME&bits=0x...; null for none.
    static addressRequest(hash) {
      if (hash.length <= 1) return null;
      if (hash.length > maxInputLength + 100) {
        return { refusal: labels.refused.tooLong(hash.length) };
      }
      const parameters = new URLSearchParams(hash.slice(1));
      const format = parameters.get('format') || 'binary64';
      const value = parameters.get('value');
      const bits = parameters.get('bits');
      if (!formats.includes(format)) return { refusal: labels.refused.format };
      if (value !== null && bits !== null) return { refusal: labels.refused.both };
      if (bits !== null && !/^0x[0-9a-f]+$/i.test(bits)) return { refusal: labels.refused.bits };
      const input = bits !== null ? bits : value;
      if (input === null) return null;
      return { source: 'address', format, input };
    }

    followAddress() {
      const request = ExplorerPanel.addressRequest(window.location.hash);
      if (request) this.request(request);
      return request !== null;
    }
  }

  const root = document.getElementById('explorer');
  if (!root) return;
  const panel = new ExplorerPanel(root);
  if (!panel.followAddress()) {
    panel.request({ source: 'example', format: 'binary64', input: '0.1' });
  }
  window.addEventListener('hashchange', () => panel.followAddress());
  if (window.reprLanguage) {
    window.reprLanguage.onChange((chosen) => {
      labels = labelTables[chosen] || english;
      panel.relabel();
    });
  }
  document.addEventListener('repr-value-shown', (event) => {
    const { kind, text, hex } = event.detail;
    // Later, not inside the dialogue's call: the session never waits for the panel.
    setTimeout(() => panel.followSession(kind, text, hex), 0);
  });

  // For the browser tests: how many times the panel has been drawn, and the last timings.
  window.reprExplorer = {
    get ready() {
      return panel.explorer !== null;
    },
    get renders() {
      return panel.renders;
    },
    get timings() {
      return panel.timings;
    },
  };
})();
