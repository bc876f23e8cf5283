// The panel's "Working" section: the worked conversion of the value shown (working.js puts it into
// blocks), folded until the reader asks for it. The working comes from the module on request only
// (repr_working_json): once the reader has opened the section it stays open, and the working of
// each next value is asked for once the panel has drawn the value (when the page is idle), so
// that a value's first part never waits for it. A folded run shows its first and last steps; a
// button loads the steps between, a page at a time (repr_steps_range_json).
//
// Every quantity carries data-working, its key in the steps object (working.js), and holds the
// whole value in its text or, where the text words or folds it, in data-value. The section
// carries data-working-state: closed, loading, shown or failed (the browser tests wait on it).
//
// WorkingBlocksView makes the elements of the blocks of one value's working, the section's or a
// practice hint's (one step of it, practice_view.js).

import { element, idleLoader } from './dom.js';
import { currentLanguage, say } from './language.js';
import { workingBlocks } from './working.js';

// Long numbers of the sentences: a string of bits folded past 160 characters (a binary128
// significand's 113 bits stay whole), a decimal number past 64. Numbers in a run's cells: past 28
// characters, until the reader asks for them whole.
const bitsFold = { longest: 160, head: 100, tail: 40, short: false };
const decimalFold = { longest: 64, head: 40, tail: 16, short: false };
const cellLongest = 28;
const cellHead = 16;
const cellTail = 8;
const bitRoles = new Set(['bits', 'period', 'field-S', 'field-Exp', 'field-J', 'field-T']);

// The quantity's classes for what it is on paper (style.css).
const roleClasses = {
  bits: ['bit-string'],
  guard: ['bit-string', 'guard-bit'],
  period: ['bit-string', 'period'],
  power: [],
  typed: [],
  'field-S': ['bit-string', 'text-S'],
  'field-Exp': ['bit-string', 'text-Exp'],
  'field-J': ['bit-string', 'text-J'],
  'field-T': ['bit-string', 'text-T'],
};

// The elements of the blocks of one value's working (working.js): sentences, tables and runs,
// their long numbers folded, a folded run's next steps loaded in place.
export class WorkingBlocksView {
  // `json`: the exploration with its steps, of `format`; `loaded`: the steps of each run loaded
  // after its first ones ({division: [...], doubling: [...]}), filled in here as pages come;
  // `whole`: the runs whose long numbers are shown whole (kept by the owner from value to value);
  // `longNumber`: the panel's folded numbers (ExplorationView.longNumber); `loadSteps(run, start,
  // count)`: {run, start, steps} with those steps of a run of this value, or null when the module
  // failed.
  constructor({ json, format, loaded, whole, longNumber, loadSteps }) {
    this.json = json;
    this.format = format;
    this.loaded = loaded;
    this.whole = whole;
    this.longNumber = longNumber;
    this.loadSteps = loadSteps;
    this.occurrences = new Map();
    this.root = null; // the element the runs are in, once mounted
  }

  // The element that holds the blocks made: a run is made again in it when its steps change.
  mount(root) {
    this.root = root;
  }

  // The encoding's steps as a numbered list, each step under its heading.
  stepList(blocks) {
    const list = element('ol', { class: 'working-steps' });
    let item = null;
    for (const block of blocks) {
      if (block.type === 'heading' || item === null) {
        item = element('li');
        list.append(item);
      }
      item.append(block.type === 'heading' ? element('h5', {}, block.text) : this.block(block));
    }
    return list;
  }

  block(block) {
    switch (block.type) {
      case 'paragraph':
        return element('p', {}, ...this.parts(block.parts));
      case 'table':
        return this.table(block);
      case 'run':
        return this.run(block);
      default:
        throw new Error(`a block of the unknown type ${block.type}`);
    }
  }

  parts(parts, inCell = null) {
    return parts.map((part) => (typeof part === 'string' ? part : this.quantity(part, inCell)));
  }

  // One quantity: worded, a sentence of its own, a long number folded, or its value; `inCell`:
  // the run whose cell it is.
  quantity(part, inCell) {
    const attributes = part.key === null ? {} : { 'data-working': part.key };
    if (part.long && inCell === null) {
      // Each occurrence folds on its own: the same key may stand in two sentences.
      const seen = (this.occurrences.get(part.key) ?? 0) + 1;
      this.occurrences.set(part.key, seen);
      const { number, controls } = this.longNumber(part.key, part.value, {
        attribute: 'data-working',
        fold: bitRoles.has(part.role) ? bitsFold : decimalFold,
        foldKey: `working-${part.key}-${seen}`,
      });
      number.classList.add(...(roleClasses[part.role] ?? []));
      return element('span', {}, number, ...controls.flatMap((control) => [' ', control]));
    }
    const span = element('span', { class: 'quantity', ...attributes });
    span.classList.add(...(roleClasses[part.role] ?? []));
    if (part.role === 'typed') span.setAttribute('dir', 'auto');
    if (part.parts) {
      span.classList.add('worded');
      span.append(...this.parts(part.parts));
      span.dataset.value = part.value;
    } else if (part.text !== undefined) {
      span.classList.add('worded');
      span.textContent = part.text;
      span.dataset.value = part.value;
    } else if (inCell && !this.whole.has(inCell) && part.value.length > cellLongest) {
      span.textContent = `${part.value.slice(0, cellHead)}…${part.value.slice(-cellTail)}`;
      span.dataset.value = part.value;
    } else {
      span.textContent = part.value;
    }
    return span;
  }

  // A table: its caption, its columns' headers, and rows whose first cell may head them.
  table(block) {
    const head = element('tr', {}, ...block.columns.map((column) =>
      element('th', { scope: 'col' }, column)));
    const rows = block.rows.map((row) => element(
      'tr',
      {},
      ...(row.head === null ? [] : [element('th', { scope: 'row' }, row.head)]),
      ...row.cells.map((cell) => element('td', {}, ...this.parts(cell))),
    ));
    return element('div', { class: 'table-box' }, element(
      'table',
      { 'data-table': block.name },
      element('caption', {}, block.caption),
      element('thead', {}, head),
      element('tbody', {}, ...rows),
    ));
  }

  // A run of divisions or doublings: a row a step, numbered from 1, with the steps not shown
  // said between the first and the last ones, and the button that shows the next of them; long
  // numbers folded in their cells, with the button that shows them whole.
  run(block) {
    const columns = [say('panel.working.column_step'), ...block.columns];
    const row = ({ index, cells }) => element(
      'tr',
      { 'data-step': String(index) },
      element('th', { scope: 'row' }, String(index + 1)),
      ...cells.map((cell) => element('td', {}, this.quantity(cell, block.run))),
    );
    const rows = block.rows.map(row);
    if (block.hidden > 0) rows.splice(block.gapAfter, 0, this.gapRow(block, columns.length));
    const table = element(
      'table',
      { class: 'run', 'data-run': block.run },
      element('caption', {}, ...this.parts(block.caption)),
      element('thead', {}, element('tr', {}, ...columns.map((column) =>
        element('th', { scope: 'col' }, column)))),
      element('tbody', {}, ...rows),
    );
    const box = element('div', { class: 'table-box', tabindex: '-1' }, table);
    const folded = block.rows.some(({ cells }) =>
      cells.some((cell) => cell.value.length > cellLongest));
    if (folded) box.append(this.wholeToggle(block.run));
    return box;
  }

  gapRow(block, width) {
    const more = element(
      'button',
      { type: 'button', class: 'small', 'data-focus-key': `working-more-${block.run}` },
      say('panel.working.more', { count: block.next.count }),
    );
    more.addEventListener('click', () => this.showMore(block.run, block.next));
    return element('tr', { class: 'gap' }, element(
      'td',
      { colspan: String(width) },
      element('span', {}, block.gap),
      ' ',
      more,
    ));
  }

  wholeToggle(run) {
    const whole = this.whole.has(run);
    const toggle = element(
      'button',
      {
        type: 'button',
        class: 'small',
        'aria-pressed': String(whole),
        'data-focus-key': `working-whole-${run}`,
      },
      say('panel.working.whole'),
    );
    toggle.addEventListener('click', () => {
      if (this.whole.has(run)) this.whole.delete(run);
      else this.whole.add(run);
      this.rebuildRun(run, `working-whole-${run}`);
    });
    return element('p', { class: 'run-controls' }, toggle);
  }

  // The next page of a run's steps from the module, shown in place; the focus on the button
  // that shows the next page, or on the run once every step is shown.
  showMore(run, { start, count }) {
    const answer = this.loadSteps(run, start, count);
    if (answer === null) return;
    if (answer.refused || answer.start !== start || answer.steps.length !== count) {
      throw new Error(`steps ${start} to ${start + count - 1} of the ${run} asked for, and ` +
        `the module answered ${JSON.stringify(answer).slice(0, 200)}`);
    }
    const loaded = this.loaded[run];
    // (Pages come in order: a page is loaded once.)
    if (loaded.length === start - this.json.steps[run].first.length) {
      loaded.push(...answer.steps);
    }
    this.rebuildRun(run, `working-more-${run}`);
  }

  rebuildRun(run, focusKey) {
    const { encoding } = workingBlocks(this.json, this.format, say, this.loaded);
    const block = encoding.find((candidate) => candidate.run === run);
    const old = this.root.querySelector(`table[data-run="${run}"]`).parentElement;
    const box = this.run(block);
    old.replaceWith(box);
    const again = box.querySelector(`[data-focus-key="${focusKey}"]`);
    (again ?? box).focus();
  }
}

export class WorkingSection {
  // `load(format, input)`: the exploration with its steps, or null when the module failed (the
  // panel then says so); `loadSteps(format, input, run, start, count)`: {run, start, steps} with
  // those steps of a run, or null; `longNumber`: the panel's folded numbers
  // (ExplorationView.longNumber).
  constructor({ load, loadSteps, longNumber }) {
    this.load = load;
    this.loadSteps = loadSteps;
    this.longNumber = longNumber;
    this.open = false;
    this.cache = null; // {id, json, loaded: {division: [...], doubling: [...]}}
    this.whole = new Set(); // the runs whose long numbers are shown whole
    this.current = null; // {id, json, format, input} of the section drawn last
    this.built = null; // {key, body}: the working laid out last, and for what
    this.section = null;
    this.body = null;
    this.toggle = null;
    this.loadWhenIdle = idleLoader();
  }

  // The section for the exploration `json` of `format`, explored from `input`.
  render(json, format, input) {
    const id = `${format.name}\n${input}`;
    this.current = { id, json, format, input };
    this.toggle = element('button', {
      type: 'button',
      'aria-controls': 'working-body',
      'data-focus-key': 'working-toggle',
    });
    this.toggle.addEventListener('click', () => this.setOpen(!this.open));
    this.body = element('div', { id: 'working-body', class: 'working-body' });
    this.section = element(
      'section',
      { class: 'working', 'aria-labelledby': 'working-heading' },
      element('h3', { id: 'working-heading' }, say('panel.working.heading')),
      element('p', { class: 'hint' }, say('panel.working.hint')),
      this.toggle,
      this.body,
    );
    this.fill(false);
    return this.section;
  }

  setOpen(open) {
    this.open = open;
    this.fill(true);
  }

  // The toggle's words and the body as they stand: closed; open with the working, asked for now
  // (`now`: the reader asked) or once the page is idle.
  fill(now) {
    this.toggle.textContent = say(this.open ? 'panel.working.hide' : 'panel.working.show');
    this.toggle.setAttribute('aria-expanded', String(this.open));
    this.body.hidden = !this.open;
    if (!this.open) {
      this.body.replaceChildren();
      this.built = null;
      this.section.dataset.workingState = 'closed';
      return;
    }
    if (this.cache && this.cache.id === this.current.id) {
      // The panel drawn again (another density, a resize, a language): the working laid out for
      // the same value and words is moved into the new section rather than made again.
      if (this.built && this.built.key === this.builtKey()) {
        this.body.replaceWith(this.built.body);
        this.body = this.built.body;
        this.section.dataset.workingState = 'shown';
        return;
      }
      this.build();
      return;
    }
    this.body.replaceChildren(element('p', { class: 'hint' }, say('panel.working.loading')));
    this.section.dataset.workingState = 'loading';
    if (now) {
      this.loadCurrent();
    } else {
      this.loadWhenIdle(this.current.id, () => this.open, () => this.loadCurrent());
    }
  }

  loadCurrent() {
    const { id, format, input } = this.current;
    if (this.cache && this.cache.id === id) return;
    const json = this.load(format.name, input);
    if (json === null) return;
    this.cache = { id, json, loaded: { division: [], doubling: [] } };
    this.build();
  }

  build() {
    const { json } = this.cache;
    if (json.refused) {
      this.section.dataset.workingState = 'failed';
      this.body.replaceChildren(element('p', {}, say(`refusal.${json.refused.key}`,
        json.refused)));
      return;
    }
    const { format, input } = this.current;
    const { loaded } = this.cache;
    const view = new WorkingBlocksView({
      json,
      format,
      loaded,
      whole: this.whole,
      longNumber: this.longNumber,
      loadSteps: (run, start, count) => this.loadSteps(format.name, input, run, start, count),
    });
    const { encoding, decoding } = workingBlocks(json, format, say, loaded);
    const toBits = encoding === null
      ? [element('p', {}, say('panel.working.from_bits'))]
      : [view.stepList(encoding)];
    this.body.replaceChildren(
      element('h4', {}, say('panel.working.to_bits')),
      ...toBits,
      element('h4', {}, say('panel.working.to_value')),
      element('div', { class: 'working-reading' }, ...decoding.map((block) => view.block(block))),
    );
    view.mount(this.body);
    this.section.dataset.workingState = 'shown';
    this.built = { key: this.builtKey(), body: this.body };
  }

  builtKey() {
    return `${currentLanguage()}\n${this.current.id}`;
  }
}
