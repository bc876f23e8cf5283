// The panel's section "In every format": the value shown stored in each named format, the widest
// first (every_format.js), folded until the reader opens it. The rows come from the module on
// request only (repr_every_format_json): once the reader has opened the section it stays open,
// and the rows of each next value are asked for once the panel has drawn the value (when the page
// is idle), as the working's are. Each row is a card: the format's name, which opens the format in
// the panel (a link to its address), its bits in hexadecimal, then its quantities under the short
// labels of repr-explore's table, a long number folded to one line of the card until the reader
// asks for them all in full.
//
// Every quantity carries data-every, its key in the module's row, and holds the whole value in
// data-value; each card carries data-format. The section carries data-every-state: closed,
// loading, shown or failed (the browser tests wait on it).

import { writeAddress } from './address.js';
import { aroundElement } from './catalogue.js';
import { element, idleLoader } from './dom.js';
import { everyFormatInput, everyFormatRows, foldedNumber, rowFold } from './every_format.js';
import { say } from './language.js';

// The short label of each quantity: repr-explore's table's (explore.label.*).
const labels = {
  shortest: 'shortest',
  exact: 'exact',
  error: 'error',
  relative_error: 'relative',
  error_ulps: 'in_ulps',
  ulp: 'ulp',
};

// Cards side by side where the column holds two of this width; the width a card's labels take.
const cardWidthLeast = 330;
const cardGap = 8;
const cardPadding = 18;
const labelWidth = 125;

export class EveryFormatSection {
  // `load(input)`: the module's answer for `input`, or null when the module failed; `open(format,
  // input)`: the format `format` opened in the panel with `input`; `refusal(refused)`: the
  // sentence of a refusal of the module.
  constructor({ load, open, refusal }) {
    this.load = load;
    this.openFormat = open;
    this.refusal = refusal;
    this.open = false;
    this.whole = false; // the long numbers shown in full
    this.cache = null; // {input, answer}
    this.loadWhenIdle = idleLoader();
    this.current = null; // {json, format, width, input} of the section drawn last
    this.section = null;
    this.body = null;
  }

  // The section for the exploration `json` of `format` (formats.js), in a column `width` CSS
  // pixels wide.
  render(json, format, width) {
    this.current = { json, format, width, input: everyFormatInput(json) };
    this.body = element('div', { class: 'every-format-body' });
    this.section = element(
      'details',
      { class: 'every-format', 'data-every-state': 'closed' },
      element('summary', { 'data-focus-key': 'every-summary' }, say('panel.every.heading')),
      this.body,
    );
    this.section.addEventListener('toggle', () => {
      if (this.section.open === this.open) return;
      this.open = this.section.open;
      this.fill(true);
    });
    if (this.open) {
      this.section.open = true;
      this.fill(false);
    }
    return this.section;
  }

  // The body as it stands: empty while closed; open, the rows, asked for now (`now`: the reader
  // opened the section) or once the page is idle.
  fill(now) {
    const { json, input } = this.current;
    if (!this.open) {
      this.body.replaceChildren();
      this.section.dataset.everyState = 'closed';
      return;
    }
    if (input === null) {
      this.body.replaceChildren(element('p', {}, say('panel.no_value', {
        class: say(`class.${json.class}`),
      })));
      this.section.dataset.everyState = 'shown';
      return;
    }
    if (this.cache && this.cache.input === input) {
      this.build();
      return;
    }
    this.body.replaceChildren(element('p', { class: 'hint' }, say('panel.every.loading')));
    this.section.dataset.everyState = 'loading';
    if (now) {
      this.loadCurrent();
    } else {
      this.loadWhenIdle(input, () => this.open, () => this.loadCurrent());
    }
  }

  loadCurrent() {
    const { input } = this.current;
    if (this.cache && this.cache.input === input) return;
    const answer = this.load(input);
    if (answer === null) return;
    this.cache = { input, answer };
    this.build();
  }

  build() {
    const model = everyFormatRows(this.cache.answer);
    if (model.refused) {
      this.body.replaceChildren(element('p', {}, this.refusal(model.refused)));
      this.section.dataset.everyState = 'failed';
      return;
    }
    const { width } = this.current;
    const columns = width >= 2 * cardWidthLeast + cardGap ? 2 : 1;
    const cardWidth = (width - (columns - 1) * cardGap) / columns - cardPadding;
    const fold = rowFold(cardWidth, labelWidth);
    let anyFolded = false;
    const cards = model.rows.map((row) => {
      const card = this.card(row, fold);
      anyFolded ||= card.folded;
      return card.item;
    });
    const list = element('ol', { class: `every-format-rows columns-${columns}` }, ...cards);
    const parts = [
      this.caption(model.text),
      element('p', { class: 'hint' }, say('panel.every.hint')),
    ];
    if (anyFolded || this.whole) parts.push(this.wholeToggle());
    this.body.replaceChildren(...parts, list);
    this.section.dataset.everyState = 'shown';
  }

  // What is stored: the text typed, or the value of the bits shown.
  caption(text) {
    const { json, format } = this.current;
    if (json.text === undefined) {
      return element('p', { class: 'every-format-caption' },
        say('panel.every.of_bits', { hex: json.hex, format: format.name }));
    }
    const typed = element('bdi', { 'data-every': 'text' }, text);
    return element('p', { class: 'every-format-caption' },
      ...aroundElement((stand) => say('explore.all.title', { text: stand }), typed));
  }

  wholeToggle() {
    const toggle = element('button', {
      type: 'button',
      class: 'small',
      'data-focus-key': 'every-whole',
    }, say(this.whole ? 'panel.show_fewer' : 'panel.working.whole'));
    toggle.addEventListener('click', () => {
      this.whole = !this.whole;
      this.build();
      const again = this.body.querySelector('[data-focus-key="every-whole"]');
      if (again) again.focus();
    });
    return toggle;
  }

  // One format's card: {item, folded}, `folded` when a number of it is shown folded.
  card(row, fold) {
    const current = row.format === this.current.format.name;
    const heading = element('h4', {}, this.formatLink(row));
    if (row.hex) {
      heading.append(' ', element('span', { class: 'quantity', 'data-every': 'hex' }, row.hex));
    }
    if (current) {
      heading.append(' ', element('span', { class: 'every-current' }, say('panel.every.current')));
    }
    const item = element('li', { 'data-format': row.format }, heading);
    if (current) {
      item.classList.add('current');
      item.setAttribute('aria-current', 'true');
    }
    if (row.refused) {
      item.append(element('p', { class: 'every-refused' }, this.refusal(row.refused)));
      return { item, folded: false };
    }
    let folded = false;
    const list = element('dl', {});
    for (const [key, value] of row.quantities) {
      const quantity = element('span', { class: 'quantity number', 'data-every': key });
      if (value === null) {
        quantity.classList.add('none');
        quantity.textContent = say('explore.none');
      } else {
        const shown = this.whole ? { shown: value, folded: false } : foldedNumber(value, fold);
        quantity.textContent = shown.shown;
        quantity.dataset.value = value;
        folded ||= shown.folded;
      }
      list.append(
        element('dt', {}, say(`explore.label.${labels[key]}`)),
        element('dd', {}, quantity),
      );
    }
    const rounding = element('span', {
      class: `quantity worded${row.outOfRange ? ' out-of-range' : ''}`,
      'data-every': 'rounding',
    }, say(row.roundingWords));
    if (row.rounding !== null) rounding.dataset.value = row.rounding;
    list.append(element('dt', {}, say('explore.label.rounding')), element('dd', {}, rounding));
    item.append(list);
    return { item, folded };
  }

  // The format's name: a link to the panel's address of the value in that format, which a click
  // follows in this page without a new entry in the history (a new tab or window opens the
  // address itself).
  formatLink(row) {
    const { input } = this.current;
    const href = row.refused ? null : writeAddress({ format: row.format, value: input });
    if (href === null) return element('span', { class: 'every-format-name' }, row.format);
    const link = element('a', {
      href,
      class: 'every-format-name',
      'data-focus-key': `every-${row.format}`,
      'aria-label': say('panel.every.open', { format: row.format }),
    }, row.format);
    link.addEventListener('click', (event) => {
      const elsewhere = event.ctrlKey || event.metaKey || event.shiftKey || event.altKey;
      if (event.button !== 0 || elsewhere) return;
      event.preventDefault();
      this.openFormat(row.format, input);
    });
    return link;
  }
}
