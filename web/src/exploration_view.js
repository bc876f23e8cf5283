// One exploration laid out: what the module answered (an exploration object, see
// man/repr-explore.1) put into elements, worded in the page's language. Two parts:
//   the first: the bits, the exact value, and for a typed value the error, the rounding, its
//              reason and the number line;
//   the rest:  the worked conversion on request, the value in every format on request, the
//              fields (with, for a format of at most 8 bits, the table of its codes on request),
//              the decoded quantities, the typed value's details and candidates, the neighbours,
//              the format's exact limits on request.
// Every quantity carries data-field, its key in the exploration (nested keys joined by dots), and
// holds the whole value in its text or, where the text words or folds it, in data-value. The rest
// begins with the worked conversion (working_view.js), whose quantities carry data-working.

import { bitsPerRowFor, createBitGrid, denseRows, flippedBits } from './bit_grid.js';
import { element } from './dom.js';
import { say } from './language.js';
import { numberLineFigure } from './number_line_view.js';

// Numbers longer than `longest` characters are shown folded to their first `head` and last `tail`
// characters, the whole number kept in data-value; in a dense first part, to one line of its
// column (monospace digits of 0.88rem, style.css, are at most 8.5 pixels wide).
// A dense fold's control says less: "Show all", its name the whole "Show all 116 digits".
const roomyFold = { longest: 72, head: 40, tail: 20, short: false };
const digitWidth = 8.5;

function denseFold(width) {
  const longest = Math.max(24, Math.floor(width / digitWidth));
  return { longest, head: longest - 13, tail: 10, short: true };
}

const digitCount = (number) => number.replace(/[^0-9]/g, '').length;

// The value of `key` (dotted) in the exploration, or null where it has none.
function leaf(json, key) {
  let value = json;
  for (const part of key.split('.')) value = value === null ? null : value[part];
  return value === undefined ? null : value;
}

// The number line's words (number_line.js's options.words) for the exploration `json`.
function lineWords(json) {
  const line = (key, params) => say(`panel.line.${key}`, params);
  const names = ['below', 'above', 'midpoint', 'typed', 'value', 'next_down', 'next_up'];
  return {
    typed: (text) => line('typed', { text }),
    midpoint: line('midpoint'),
    stored: line('stored'),
    storedInfinity: (infinity) => line('stored_infinity', { infinity }),
    value: line('value'),
    ulp: (size) => line('ulp', { size }),
    gap: (size) => line('gap', { size }),
    names: Object.fromEntries(names.map((name) => [name, line(`names.${name}`)])),
    toScale: line('to_scale'),
    notToScale: ({ moved, beyond }) => line('not_to_scale', {
      why: [
        ...moved.map((name) => line('moved', { name })),
        ...beyond.map((name) => line('beyond', { name })),
      ].join('; '),
    }),
    roundingDescription: ({ below, midpoint, above, typed, ulp, stored, tie, overflow }) => {
      const as = overflow ? line(`infinity.${json.sign}`) : say(`panel.chosen.${stored}`);
      const sentence = line('rounding', { below, midpoint, above, typed, ulp, stored: as });
      return tie ? `${sentence} ${line('tie')}` : sentence;
    },
    neighboursDescription: ({ value, nextDown, nextUp, typed, gapDown, gapUp }) => [
      line('neighbours', { value, down: nextDown, up: nextUp }),
      ...(gapDown === undefined ? [] : [line('gap_below', { size: gapDown })]),
      ...(gapUp === undefined ? [] : [line('gap_above', { size: gapUp })]),
      ...(typed === null ? [] : [line('typed_exact')]),
    ].join(' '),
  };
}

export class ExplorationView {
  // `actions`: {explore(input), copy(value)}: a bit toggled or a neighbour chosen explores the
  // pattern `input` in the same format; a copy button copies `value`. `expanded`: the keys of the
  // numbers the reader has unfolded, kept across explorations. `limits(format)`: the format's
  // exact limits, asked for when the reader opens them. `working(json, format)`: the section of
  // the worked conversion; `everyFormat(json, format, width)`: the section of the value in every
  // format; `codeTable(format)`: the nodes of the control that opens the table of the format's
  // codes, or null for a format that has none.
  constructor({ actions, expanded, limits, working, everyFormat, codeTable }) {
    this.actions = actions;
    this.expanded = expanded;
    this.limits = limits;
    this.working = working;
    this.everyFormat = everyFormat;
    this.codeTable = codeTable;
  }

  // [the first part, the rest] of the exploration `json` of `format` (formats.js), drawn for a
  // column `layout.width` CSS pixels wide, with a coarse pointer's targets when `layout.coarse`,
  // `layout.density` 'roomy', 'compact' or 'dense' (for a short window: the grid's cells side by
  // side, without and then with its rows side by side), the rounding's reason in the first part
  // when `layout.reasonFirst` (else leading the rest); `layout.focusPosition`: the bit that takes
  // the grid's Tab stop.
  render(json, format, source, layout) {
    const typed = json.text !== undefined;
    const dense = layout.density !== 'roomy';
    // (The number line shows the reason too.)
    const reason = typed ? this.reason(json) : [];
    // An x87 pattern that is no valid encoding has no value, not even an infinity's or a NaN's:
    // its class says why.
    const invalid = json.exact === null && json.shortest === ''
      ? [element('p', { class: 'no-value', 'data-class': json.class },
        say('panel.no_value', { class: say(`class.${json.class}`) }))]
      : [];
    const first = element(
      'div',
      { id: 'explore-first', class: `explore-first${dense ? ' dense' : ''}` },
      source,
      this.bitsSection(json, format, layout),
      ...invalid,
      this.firstRows(json, typed ? ['exact', 'error', 'rounding'] : ['exact'], layout),
      ...(layout.reasonFirst ? reason : []),
      ...this.pictureOf(json, layout),
    );
    const rest = element(
      'div',
      { class: 'explore-rest' },
      ...(layout.reasonFirst ? [] : reason),
      this.working(json, format),
      this.everyFormat(json, format, layout.width),
      this.fieldsSection(json, format),
      this.valueSection(json),
      ...(json.text === undefined ? [] : [this.typedSection(json, format)]),
      this.neighboursSection(json),
      this.limitsSection(format),
    );
    return [first, rest];
  }

  // One quantity: a span with its key, its value in the text or, with `shownAs`, in data-value.
  quantity(key, value, shownAs = null) {
    const span = element('span', { class: 'quantity', 'data-field': key });
    span.textContent = shownAs === null ? String(value) : shownAs;
    if (shownAs !== null) span.dataset.value = String(value);
    return span;
  }

  // A number that may be long: folded (as `fold` says) to its first and last digits with a
  // control that shows them all; the exact value also gets a copy button. `attribute`: the data
  // attribute that names it (the format's limits are no exploration's); `foldKey`: what the
  // reader's unfolding is remembered by, where the same key stands twice. Returns the number's
  // element and the controls.
  longNumber(key, value, { attribute = 'data-field', fold = roomyFold, foldKey = key } = {}) {
    const span = element('span', { class: 'quantity number', [attribute]: key });
    span.dataset.value = value;
    const controls = [];
    if (value.length > fold.longest) {
      const toggle = element('button', {
        type: 'button',
        class: 'small',
        'data-focus-key': `fold-${foldKey}`,
      });
      const showFolded = (all) => {
        span.textContent = all
          ? value
          : `${value.slice(0, fold.head)} … ${value.slice(-fold.tail)}`;
        const whole = say('panel.show_all', { digits: digitCount(value) });
        toggle.textContent = all
          ? say('panel.show_fewer')
          : (fold.short ? say('panel.show_all_short') : whole);
        if (fold.short && !all) toggle.setAttribute('aria-label', whole);
        else toggle.removeAttribute('aria-label');
        toggle.setAttribute('aria-expanded', String(all));
      };
      toggle.addEventListener('click', () => {
        const all = !this.expanded.has(foldKey);
        if (all) this.expanded.add(foldKey);
        else this.expanded.delete(foldKey);
        showFolded(all);
      });
      showFolded(this.expanded.has(foldKey));
      controls.push(toggle);
    } else {
      span.textContent = value;
    }
    if (key === 'exact') {
      const copy = element(
        'button',
        { type: 'button', class: 'small', 'data-focus-key': `copy-${key}` },
        say('panel.copy'),
      );
      copy.setAttribute('aria-label', say('panel.copy_label', { row: say(`panel.rows.${key}`) }));
      copy.addEventListener('click', () => this.actions.copy(value));
      controls.push(copy);
    }
    return { number: span, controls };
  }

  // A long number and its controls as the content of a row.
  longContent(key, value, options) {
    const { number, controls } = this.longNumber(key, value, options);
    return [number, ...controls.flatMap((control) => [' ', control])];
  }

  // The first part's rows: the exact value, and for a typed value the error and the rounding.
  // Dense, a long number has a line of its own under its label, the controls beside the label.
  firstRows(json, keys, layout) {
    if (layout.density === 'roomy') {
      return this.rows(keys.map((key) =>
        (key === 'rounding' ? this.wordedRow(json, key, 'rounding') : this.longRow(json, key))));
    }
    const list = element('dl', { class: 'first-rows' });
    const fold = denseFold(layout.width);
    for (const key of keys) {
      const value = leaf(json, key);
      if (value === null) continue;
      const label = say(`panel.rows.${key}`);
      if (key === 'rounding') {
        const [, worded] = this.wordedRow(json, key, 'rounding');
        list.append(element('dt', {}, label), element('dd', {}, worded));
        continue;
      }
      const { number, controls } = this.longNumber(key, value, { fold });
      list.append(
        element('dt', { class: 'long' }, label, ...controls.flatMap((control) => [' ', control])),
        element('dd', { class: 'long' }, number),
      );
    }
    return list;
  }

  // A list of rows: [key, content nodes] pairs, rows without content left out.
  rows(pairs) {
    const list = element('dl');
    for (const [key, content] of pairs) {
      if (content === null) continue;
      list.append(
        element('dt', {}, say(`panel.rows.${key}`)),
        element('dd', {}, ...[content].flat()),
      );
    }
    return list;
  }

  plainRow(json, key) {
    const value = leaf(json, key);
    return [key, value === null ? null : this.quantity(key, value)];
  }

  longRow(json, key) {
    const value = leaf(json, key);
    return [key, value === null ? null : this.longContent(key, value)];
  }

  // A row whose value is a key of the catalogue's `section` (a class, a rounding), shown worded.
  wordedRow(json, key, section) {
    const value = leaf(json, key);
    return [key, value === null ? null : this.quantity(key, value, say(`${section}.${value}`))];
  }

  // The bits as a grid (bit_grid.js): as many to a row as the column holds; a compact or dense
  // grid's cells side by side, in rows of whole bytes or of three groups of four (style.css has
  // the sizes).
  bitsSection(json, format, layout) {
    const cellWords = (value, index, field, { place }) =>
      say(`panel.bit_grid.cell.${field}`, { value, index, place });
    const sizes = layout.coarse ? { cellWidth: 32, gap: 3, byteGap: 12 } : {};
    const rows = layout.density !== 'roomy'
      ? denseRows(layout.width, json.binary.length)
      : { bitsPerRow: bitsPerRowFor(layout.width, sizes), groupBits: 8 };
    const block = createBitGrid({
      binary: json.binary,
      fields: format.fields,
      words: {
        grid: say('panel.bit_grid.name'),
        hint: say('panel.bit_grid.hint'),
        cell: cellWords,
      },
      bitsPerRow: rows.bitsPerRow,
      groupBits: rows.groupBits,
      density: layout.density,
      focusPosition: layout.focusPosition,
      onFlip: (position) => this.actions.explore(flippedBits(json.binary, position)),
      id: 'explore-bits',
    });
    block.querySelector('[role="grid"]').dataset.field = 'binary';
    // The heading in the block, before the hint: dense, both on one line.
    block.prepend(element('h3', {}, say('panel.bits')));
    return block;
  }

  // Why the typed value was stored as it was: [the sentence], or [] where there is no reason.
  reason(json) {
    if (!json.reason) return [];
    const reason = say(`reason.${json.reason.key}`, json.reason);
    return [element(
      'p',
      { class: 'explanation', 'data-reason': json.reason.key },
      say('panel.explanation', { reason }),
    )];
  }

  // The fields: their sizes, the format's constants and each field's bits.
  fieldsSection(json, format) {
    const fieldName = (field) => say(`panel.field_names.${field}`);
    const legend = element('p', { class: 'legend' });
    for (const { field, count } of format.fields) {
      legend.append(
        element('span', { class: `swatch field-${field}` }, field),
        ` ${say('panel.field_count', { count, name: fieldName(field) })} `,
      );
    }
    const constants = say('panel.format_line', {
      precision: format.precision,
      emin: format.emin,
      emax: format.emax,
      bias: format.bias,
    });
    return element(
      'section',
      {},
      element('h3', {}, say('panel.fields')),
      element('p', { class: 'hint' }, this.quantity('format', json.format), `: ${constants}`),
      ...this.codesLine(format),
      legend,
      this.rows([
        ...format.fields.map(({ field }) => [field, this.fieldQuantity(field, json[field])]),
        this.plainRow(json, 'hex'),
      ]),
    );
  }

  // The control that opens the table of every code of a small format, with the words of what it
  // shows: [] for a wider format.
  codesLine(format) {
    const control = this.codeTable(format);
    if (control === null) return [];
    return [element('p', { class: 'codes-line' }, ...control)];
  }

  // The text as typed: isolated (dir), so that its letters cannot reorder the row around it.
  typedText(text) {
    const span = this.quantity('text', text);
    span.setAttribute('dir', 'auto');
    return span;
  }

  fieldQuantity(field, bits) {
    const span = this.quantity(field, bits);
    span.classList.add(`text-${field}`, 'bit-string');
    return span;
  }

  valueSection(json) {
    const sign = this.quantity('sign', json.sign);
    return element(
      'section',
      {},
      element('h3', {}, say('panel.value')),
      this.rows([
        this.wordedRow(json, 'class', 'class'),
        ['sign', [sign, ` (${say(`panel.sign_words.${json.sign}`)})`]],
        this.plainRow(json, 'biased_exponent'),
        this.plainRow(json, 'exponent'),
        this.plainRow(json, 'significand'),
        this.plainRow(json, 'q'),
        this.plainRow(json, 'payload'),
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
      button.addEventListener('click', () => this.actions.explore(neighbour.hex));
      return button;
    };
    return element(
      'section',
      {},
      element('h3', {}, say('panel.neighbours')),
      element(
        'p',
        { class: 'steps' },
        step('down', 'next_down', `◀ ${say('panel.next_down')}`),
        step('up', 'next_up', `${say('panel.next_up')} ▶`),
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

  typedSection(json, format) {
    const parts = [
      element('h3', {}, say('panel.typed')),
      this.rows([
        ['text', this.typedText(json.text)],
        this.longRow(json, 'typed_exact'),
        this.plainRow(json, 'relative_error'),
        this.longRow(json, 'error_ulps'),
      ]),
    ];
    const candidates = json.candidates;
    if (candidates) {
      // Past the finite values a candidate has no bits: a power of two where the format has
      // infinities, the step past the largest finite value where it saturates.
      const candidateBits = (key) => {
        const hex = candidates[key].hex;
        let content = this.quantity(`candidates.${key}.hex`, hex);
        if (hex === null && format.special_codes === 'infinities_and_nans') {
          content = say('panel.past_format', { power: pastPower(json, format) });
        } else if (hex === null) {
          content = say('panel.past_largest', { beyond: candidates[key].exact });
        }
        return [`candidates.${key}.hex`, content];
      };
      parts.push(
        element('h4', {}, say('panel.candidates')),
        this.rows([
          candidateBits('below'),
          this.longRow(json, 'candidates.below.exact'),
          this.longRow(json, 'candidates.midpoint'),
          candidateBits('above'),
          this.longRow(json, 'candidates.above.exact'),
          [
            'candidates.tie',
            this.quantity('candidates.tie', candidates.tie, say(`panel.yes_no.${candidates.tie}`)),
          ],
          [
            'candidates.chosen',
            this.quantity(
              'candidates.chosen',
              candidates.chosen,
              say(`panel.chosen.${candidates.chosen}`),
            ),
          ],
        ]),
      );
    }
    return element('section', { class: 'typed' }, ...parts);
  }

  // The number line (number_line_view.js): for a rounded value the two candidates, their
  // midpoint and the typed value; for a value stored exactly, the value between its neighbours.
  pictureOf(json, layout) {
    const words = lineWords(json);
    const figure = numberLineFigure(document, json, { width: layout.width, words });
    return figure === null ? [] : [figure];
  }

  // The format's exact limits, computed by the module only once the reader opens them.
  limitsSection(format) {
    const details = element(
      'details',
      { class: 'limits', 'data-format': format.name },
      element('summary', {}, say('panel.limits', { format: format.name })),
    );
    details.addEventListener('toggle', () => {
      if (!details.open || details.querySelector('dl')) return;
      const limits = this.limits(format.name);
      details.append(
        this.rows(['largest', 'smallest_normal', 'smallest_subnormal'].map((key) => [
          `limits.${key}`,
          this.longContent(`limits.${key}`, limits[key], { attribute: 'data-limit' }),
        ])),
      );
    });
    return details;
  }
}

// ±2^(Emax + 1), on the value's side of zero: where the binade past the finite values would start.
function pastPower(json, format) {
  return `${json.sign ? '-' : ''}2^${format.emax + 1}`;
}
