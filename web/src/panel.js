// The explorer panel: one value of a binary format laid open beside the session (see
// exploration_view.js for what it shows): its first part, then the entry, then the rest. The panel
// follows the session (each value the dialogue shows or refuses), takes entries of its own, and
// keeps the address current (address.js) so that a teacher can link to a value. It decides
// nothing about a value itself: the formats, the fields, the rounding's reason and the refusals
// all come from the module (explorer_module.js) as keys and numbers, worded from the catalogue.
//
// Where the panel is beside the terminal (style.css), its first part must be in view with the
// terminal, at the top of the window: when it does not fit, it is drawn again more densely. Where
// the panel is below the terminal, a line under the terminal sums up its value and leads to it
// (summary.js).
//
// The panel element carries, for the browser tests: data-ready (the module is loaded), data-renders
// (how many times the panel has been drawn or has shown a message) and data-density (how densely
// its first part is laid out); for the page's benchmark (bench/page_speed.mjs), data-module-ms
// (the module's time for the last exploration, in milliseconds) and data-working-ms (its time for
// the last working).

import { defaultFormat, longestInput, readAddress, writeAddress } from './address.js';
import { focusBit, focusedBitPosition } from './bit_grid.js';
import { aroundElement } from './catalogue.js';
import { codeCount, hasCodeTable } from './code_table.js';
import { CodeTableDialog } from './code_table_view.js';
import { displayText, isolated } from './display_text.js';
import { byId, element } from './dom.js';
import { EveryFormatSection } from './every_format_view.js';
import { ExplorationView } from './exploration_view.js';
import { ExplorerModule } from './explorer_module.js';
import {
  formatGroups, formatNamed, formatOfKind, ownFormat, ownFormatName, ownFormatWidths,
} from './formats.js';
import { onLanguageChange, say } from './language.js';
import { isPracticeLink } from './practice_link.js';
import { ExplorationSummary } from './summary.js';
import { coarsePointer } from './terminal_layout.js';
import { WorkingSection } from './working_view.js';

// The page's layout with the panel beside the terminal (style.css).
const besideTerminal = window.matchMedia('(min-width: 1260px)');

// The value a page opened without one shows: the course's first example, which no format stores
// exactly.
const exampleValue = '0.1';

// The selector's choice of a format of one's own, whose widths the entry's own inputs give (no
// format is named so: the module's names are binary16... and eXmY).
const ownChoice = 'own';
// The own inputs: the key of each one's texts (ownFormatName's) and of its label.
const ownParts = [['exponentBits', 'exponent'], ['fractionBits', 'fraction'], ['bias', 'bias']];

// The message `key` with the parameter `name` given as the element `node`: text and the node.
function sentence(key, params, name, node) {
  return aroundElement((text) => say(key, { ...params, [name]: text }), node);
}

// The sentence of a refusal from the module: its quoted user texts isolated (the module has
// escaped their controls), and a text shown cut said to be so.
function refusalSentence(refused) {
  const params = { ...refused };
  for (const name of ['text', 'character', 'format']) {
    if (typeof params[name] === 'string') params[name] = isolated(params[name]);
  }
  const words = say(`refusal.${refused.key}`, params);
  if (typeof refused.text_length !== 'number') return words;
  return `${words} ${say('refusal.text_cut', refused)}`;
}

export class ExplorerPanel {
  // `root`: the panel's element. `createModule`: the tool's module factory.
  constructor(root, createModule) {
    this.root = root;
    this.createModule = createModule;
    this.explorer = null;
    this.creating = false; // a module instance is being made
    this.pending = null; // the action that waits for the module
    this.notice = null; // what the panel says of its module: 'loading', or {failed: error}
    this.lastRequest = null; // the request shown, or refused, last
    this.shown = null; // {format, json, request} of what the panel shows
    this.limitsByName = new Map(); // the module's answers for the formats' limits, by name
    this.renders = 0;
    this.summary = new ExplorationSummary({
      line: byId('explore-summary'),
      text: byId('explore-summary-text'),
      button: byId('explore-summary-open'),
    }, () => this.reveal());
    // The worked conversion, asked for when the reader opens it (its steps through the module's
    // calls, which may trap as an exploration may).
    this.working = new WorkingSection({
      load: (format, input) => this.moduleCall(() => {
        const started = performance.now();
        const json = this.explorer.working(format, input);
        this.root.dataset.workingMs = (performance.now() - started).toFixed(2);
        return json;
      }),
      loadSteps: (format, input, run, start, count) => this.moduleCall(() =>
        this.explorer.stepsRange(format, input, run, start, count)),
      longNumber: (...args) => this.view.longNumber(...args),
    });
    // The value shown in every format, asked for when the reader opens it; a row's format opened in
    // the panel. The table of a small format's codes, when the reader asks for it.
    this.everyFormat = new EveryFormatSection({
      load: (input) => this.moduleCall(() => this.explorer.everyFormat(input)),
      open: (format, input) => this.openFromEveryFormat(format, input),
      refusal: refusalSentence,
    });
    this.codeTable = new CodeTableDialog({
      load: (name) => this.moduleCall(() => this.explorer.codeTable(name)),
      refusal: refusalSentence,
    });
    this.view = new ExplorationView({
      actions: {
        explore: (input) => this.request({ source: 'step', format: this.shown.format.name, input }),
        copy: (value) => this.copy(value),
      },
      expanded: new Set(),
      limits: (format) => this.limitsOf(format),
      working: (json, format) => this.working.render(json, format, this.shown.request.input),
      everyFormat: (json, format, width) => this.everyFormat.render(json, format, width),
      codeTable: (format) => this.codeTableControl(format),
    });
    this.build();
    this.startExplorer();
    window.addEventListener('hashchange', () => this.whenReady(() => this.followAddress()));
    onLanguageChange(() => this.relabel());
    this.followLayout();
  }

  // The bits to a row and the number line are drawn for the result's width, densely or not for
  // the window's height: the panel draws them again when either changes (a window resized, a
  // phone turned).
  followLayout() {
    let drawnFor = null;
    const check = () => {
      // (Hidden behind the practice view: drawn when shown again, at its width then.)
      if (this.root.getClientRects().length === 0) return;
      const now = `${this.columnWidth()} ${window.innerHeight}`;
      if (now === drawnFor) return;
      const first = drawnFor === null;
      drawnFor = now;
      if (!first && this.shown) this.draw();
    };
    new ResizeObserver(check).observe(this.root);
    window.addEventListener('resize', check);
  }

  // The width the result's parts are drawn for, in CSS pixels.
  columnWidth() {
    return Math.floor(this.result.clientWidth) || 340;
  }

  // The panel's elements, in the page's language. The entry keeps the format chosen, the widths
  // of one's own and the text typed, and the message its words, from the elements it replaces
  // (the formats are listed once the module has given them: until then the default one is kept).
  // The formats are grouped by family; the last group's one choice is a format of one's own,
  // which shows the inputs of its widths and its bias.
  build() {
    const kept = this.formatSelect
      ? [this.formatSelect.value || defaultFormat, this.input.value, this.message.textContent]
      : [defaultFormat, '', ''];
    const keptOwn = this.ownInputs
      ? this.ownTexts()
      : { exponentBits: '', fractionBits: '', bias: '' };
    this.formatSelect = element('select', { id: 'explore-format' });
    if (this.explorer) {
      for (const { family, names } of formatGroups(this.explorer.formats)) {
        this.formatSelect.append(element(
          'optgroup',
          { label: say(`panel.families.${family}`) },
          ...names.map((name) => element('option', { value: name }, name)),
        ));
      }
      this.formatSelect.append(element(
        'optgroup',
        { label: say('panel.families.own') },
        element('option', { value: ownChoice }, say('panel.own.choice')),
      ));
    }
    this.ownInputs = {};
    const ownLabels = [];
    for (const [key, label] of ownParts) {
      const input = element('input', {
        id: `explore-own-${label}`,
        type: 'number',
        step: '1',
        inputmode: 'numeric',
        autocomplete: 'off',
      });
      input.value = keptOwn[key];
      this.ownInputs[key] = input;
      ownLabels.push(element(
        'span',
        { class: 'own-width' },
        element('label', { for: input.id }, say(`panel.own.${label}`)),
        ' ',
        input,
      ));
    }
    this.ownPart = element(
      'fieldset',
      { class: 'explore-own', 'aria-describedby': 'explore-own-hint' },
      element('legend', {}, say('panel.own.legend')),
      ...ownLabels,
      element('p', { id: 'explore-own-hint', class: 'hint' }, say('panel.own.hint')),
    );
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
      element('label', { for: 'explore-format' }, say('panel.format')),
      this.formatSelect,
      this.ownPart,
      element('label', { for: 'explore-input' }, say('panel.entry')),
      this.input,
      element('button', { type: 'submit' }, say('panel.explore')),
    );
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      // (Submitted while the module loads: the entry as it is once the module is ready.)
      this.whenReady(() => {
        const format = this.chosenFormat();
        if (format === null) this.clear(say('panel.own.incomplete'));
        else this.request({ source: 'entry', format, input: this.input.value });
      });
    });
    this.formatSelect.addEventListener('change', () => this.formatChosen(form));
    for (const input of Object.values(this.ownInputs)) {
      input.addEventListener('change', () => this.formatChosen(form));
    }
    this.message = element('p', { id: 'explore-message', role: 'status' });
    // The value shown first, where it meets the eye beside the terminal; the entry after it.
    this.firstSlot = element('div', { class: 'explore-first-slot' });
    this.restSlot = element('div', { class: 'explore-rest-slot' });
    this.result = element(
      'div',
      { id: 'explore-result' },
      this.firstSlot,
      form,
      element('p', { id: 'explore-hint', class: 'hint' }, say('panel.entry_hint')),
      this.restSlot,
    );
    // (The heading takes the focus when the summary's button leads the reader here.)
    this.heading = element('h2', { id: 'explorer-heading', tabindex: '-1' }, say('panel.heading'));
    this.root.replaceChildren(this.heading, this.message, this.result);
    this.root.setAttribute('aria-labelledby', 'explorer-heading');
    [this.formatSelect.value, this.input.value, this.message.textContent] = kept;
    this.ownPart.hidden = this.formatSelect.value !== ownChoice;
  }

  // The texts of the own inputs, as ownFormatName takes them.
  ownTexts() {
    return Object.fromEntries(ownParts.map(([key]) => [key, this.ownInputs[key].value]));
  }

  // The name of the format chosen: a listed one, or the one of one's own that the inputs make
  // (null while they make none).
  chosenFormat() {
    const choice = this.formatSelect.value;
    return choice === ownChoice ? ownFormatName(this.ownTexts()) : choice;
  }

  // The selector and the own inputs set to the format `format` (formats.js) shown.
  showFormat(format) {
    const own = format.family === 'own';
    this.formatSelect.value = own ? ownChoice : format.name;
    this.ownPart.hidden = !own;
    if (!own) return;
    const widths = ownFormatWidths(format.name);
    for (const [key] of ownParts) this.ownInputs[key].value = widths[key];
  }

  // The module's answer for the limits of the format `name` (its constants, exact limits, or a
  // refusal), asked for once: a refusal is not kept.
  limitsOf(name) {
    const known = this.limitsByName.get(name);
    if (known) return known;
    const limits = this.explorer.limits(name);
    if (!limits.refused) this.limitsByName.set(name, limits);
    return limits;
  }

  // The format the module names `name` in an exploration: a listed one, else one of one's own.
  formatDescribed(name) {
    return formatNamed(this.explorer.formats, name) ?? ownFormat(this.limitsOf(name));
  }

  // Whether the module takes a format name that it does not list: an alias, a format of one's own,
  // or a name that looks like one, whose refusal (its widths, its exponents) the module words.
  acceptsFormat(name) {
    const limits = this.limitsOf(name);
    return !limits.refused || limits.refused.key !== 'unknown_format';
  }

  // Another format chosen: the value shown is stored in it (its exact value rounded to the new
  // format, or an infinity's or a NaN's name with its sign, which is its shortest text), not its
  // bits read again; with nothing shown, the entry is explored in it.
  // A format of one's own is chosen once its inputs make a name, and again when they change.
  formatChosen(form) {
    this.ownPart.hidden = this.formatSelect.value !== ownChoice;
    const format = this.chosenFormat();
    if (format === null) return;
    if (!this.shown) {
      if (this.input.value.trim() !== '') form.requestSubmit();
      return;
    }
    const { format: from, json } = this.shown;
    if (from.name === format) return;
    this.request({
      source: 'format',
      format,
      input: json.exact ?? json.shortest,
      from: { from: from.name, shortest: json.shortest, hex: json.hex },
    });
  }

  // The page's language has changed: the entry and what the panel shows, in the new words.
  relabel() {
    const last = this.lastRequest;
    this.build();
    if (this.notice === 'loading') this.say(say('panel.loading'));
    else if (this.notice) this.fail(this.notice.failed);
    else if (last) this.whenReady(() => this.request(last));
  }

  // Makes the panel's module instance, one at a time. A first one explores, once made, what was
  // asked for meanwhile, or else the address or the example. One made again after a failure
  // (`restart`) leaves the failure's message in view and explores only what was asked for since.
  startExplorer(restart = false) {
    if (this.creating) return;
    this.creating = true;
    this.explorer = null;
    this.root.dataset.ready = 'false';
    if (!restart) {
      this.notice = 'loading';
      this.say(say('panel.loading'));
    }
    ExplorerModule.create(this.createModule).then(
      (explorer) => {
        this.creating = false;
        this.explorer = explorer;
        if (this.formatSelect.options.length === 0) this.build();
        this.root.dataset.ready = 'true';
        const pending = this.pending;
        this.pending = null;
        if (!restart) {
          this.notice = null;
          this.say('');
        }
        if (pending) pending();
        else if (!restart && !this.followAddress()) this.showExample(defaultFormat);
      },
      (error) => {
        this.creating = false;
        this.fail(error);
      },
    );
  }

  // The module failed, or could not be made: its message stays until the reader asks for
  // something else, which a new instance explores.
  fail(error) {
    this.notice = { failed: String(error) };
    this.clear(say('panel.refused.failed', { error: this.notice.failed }));
  }

  // Runs `action` now, or once a module instance is ready (the last action asked for meanwhile);
  // an instance that could not be made is tried again.
  whenReady(action) {
    if (this.explorer) {
      action();
      return;
    }
    this.pending = action;
    this.startExplorer(true);
  }

  say(text) {
    this.message.textContent = text;
  }

  // The address's request, if it names one; false when it names nothing.
  followAddress() {
    const read = readAddress(window.location.hash, this.explorer.formats.map((f) => f.name),
      (name) => this.acceptsFormat(name));
    if (read === null) return false;
    if (read.refusal) {
      this.request({ refusal: read.refusal });
      return true;
    }
    const input = read.bits ?? read.value;
    if (input === undefined) this.showExample(read.format);
    else this.request({ source: 'address', format: read.format, input });
    return true;
  }

  // The example a page opened without a value shows, in `format`; the address stays as it is.
  showExample(format) {
    this.request({ source: 'example', format, input: exampleValue });
  }

  // The session has shown a value: `kind` 4, 8 or 16, the blank-padded value text it was read
  // from and the stored bits.
  followShown(kind, text, hex) {
    this.whenReady(() => {
      const format = formatOfKind(this.explorer.formats, kind);
      if (!format) return;
      this.request({ source: 'session', kind, format: format.name, input: text.trim(), text, hex });
    });
  }

  // The session has refused a value text ("Valoare invalida!"): the panel explores it in the
  // kind's format, so that the reader sees why.
  followRefused(kind, text) {
    this.whenReady(() => {
      const format = formatOfKind(this.explorer.formats, kind);
      if (!format) return;
      this.request({ source: 'refused', kind, format: format.name, input: text.trim(), text });
    });
  }

  // A request: {source, format, input}, the source 'entry', 'step' (a toggled bit, a neighbour),
  // 'address', 'example', 'format' (the value shown stored in another format, with `from`),
  // 'session' (with kind, text and hex) or 'refused' (with kind and text); or {refusal} for an
  // address the panel will not explore.
  request(request) {
    if (!this.explorer) {
      this.whenReady(() => this.request(request));
      return;
    }
    this.lastRequest = request;
    this.notice = null;
    if (request.refusal) {
      const { key, ...params } = request.refusal;
      // The user's text in the display form, and, as after a refusal of the module, a note where
      // it was cut.
      const notes = [];
      for (const name of ['name', 'format']) {
        if (params[name] === undefined) continue;
        const shown = displayText(params[name]);
        params[name] = isolated(shown.text);
        if (shown.text_length !== undefined) notes.push(say('refusal.text_cut', shown));
      }
      this.clear([say(`panel.address.${key}`, params), ...notes].join(' '));
      return;
    }
    const refusal = this.refusalOf(request.input);
    if (refusal) {
      this.clear(refusal);
      return;
    }
    try {
      this.explore(request);
    } catch (error) {
      // The module may be left broken: the next request gets a new instance.
      this.fail(error);
      this.startExplorer(true);
    }
  }

  // The answer of a call into the module made for the reader (the working, its steps), or null
  // when the module failed: the panel then says so, and a new instance serves the next request.
  moduleCall(call) {
    try {
      return call();
    } catch (error) {
      this.fail(error);
      this.startExplorer(true);
      return null;
    }
  }

  refusalOf(input) {
    const length = [...input].length;
    if (length > longestInput) {
      return say('panel.refused.too_long', { count: length, limit: longestInput });
    }
    if (input.includes('\0')) return say('panel.refused.nul');
    return null;
  }

  clear(message) {
    this.shown = null;
    this.firstSlot.replaceChildren();
    this.restSlot.replaceChildren();
    this.say(message);
    this.summary.showMessage(message);
    this.rendered();
  }

  rendered() {
    this.renders += 1;
    this.root.dataset.renders = String(this.renders);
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
    this.root.dataset.moduleMs = (performance.now() - started).toFixed(2);
    if (json.refused) {
      const why = refusalSentence(json.refused);
      if (request.source === 'refused') {
        // (The module's display form of the text, where its refusal quotes it: cut, the
        // refusal's words say so.)
        const text = isolated(json.refused.text ?? displayText(request.text.trim()).text);
        const params = { ...this.sessionParams(request), text, why };
        this.clear(say('panel.source.refused_refused', params));
      } else {
        this.clear(why);
      }
      return;
    }
    // (An alias is shown, and written into the address, by the name the module gives it.)
    const format = this.formatDescribed(json.format);
    this.showFormat(format);
    if (request.source !== 'entry') this.input.value = input;
    this.show({ ...request, input, fellBack }, json, format);
    // The example shown on a page opened without an address leaves the address alone. The
    // address is written at once, though the browser takes a phone milliseconds to record it:
    // written later, it could cancel a link the reader has followed meanwhile (WebKit does).
    if (request.source !== 'example') this.keepAddress(format.name, input, json);
  }

  // The address names what is shown: the value text typed, or the bits; not while it names the
  // practice view's exercises (the panel, hidden, may show a value again in another language).
  keepAddress(format, input, json) {
    if (isPracticeLink(window.location.hash)) return;
    const key = json.text === undefined ? 'bits' : 'value';
    const address = writeAddress({ format, [key]: input.trim() });
    if (address === null || address === window.location.hash) return;
    try {
      history.replaceState(history.state, '', address);
    } catch {
      // A page opened from disk may not be allowed to: the address then stays as it was.
    }
  }

  show(request, json, format) {
    this.shown = { format, json, request };
    this.say('');
    this.draw();
    this.summary.show(json, say);
    // A value of the session: its first part back in view, should the page have been scrolled.
    const fromSession = request.source === 'session' || request.source === 'refused';
    if (fromSession && besideTerminal.matches && window.scrollY > 0) window.scrollTo(0, 0);
    this.rendered();
  }

  // Lays out what is shown, the focus kept on the control or the bit that had it. Beside the
  // terminal, the first part must fit the window's height: failing that, it is laid out more
  // densely, step by step, and at last the rounding's reason goes to the rest.
  draw() {
    const { format, json, request } = this.shown;
    const focused = document.activeElement && document.activeElement.dataset.focusKey;
    const bit = focusedBitPosition(this.result);
    const base = { width: this.columnWidth(), coarse: coarsePointer.matches, focusPosition: bit };
    const steps = [
      { density: 'roomy', reasonFirst: true },
      { density: 'compact', reasonFirst: true },
      { density: 'dense', reasonFirst: true },
      { density: 'dense', reasonFirst: false },
    ];
    for (const step of steps) {
      const layout = { ...base, ...step };
      const [first, rest] = this.view.render(json, format, this.sourceLine(request, json), layout);
      this.firstSlot.replaceChildren(first);
      this.restSlot.replaceChildren(rest);
      this.root.dataset.density = layout.density;
      if (!besideTerminal.matches || this.firstPartFits()) break;
    }
    if (bit !== null) focusBit(this.result, bit);
    else if (focused) {
      const again = this.result.querySelector(`[data-focus-key="${focused}"]`);
      if (again) again.focus();
    }
  }

  // Whether the first part ends within the window's height, the page scrolled to its top.
  firstPartFits() {
    const first = this.firstSlot.firstElementChild;
    return first.getBoundingClientRect().bottom + window.scrollY <= window.innerHeight;
  }

  // A format opened from the section "In every format": the value in it, the panel's top in view
  // with its heading focused, as a link would leave the reader at the top of what it opens.
  openFromEveryFormat(format, input) {
    this.request({ source: 'every', format, input });
    this.reveal();
  }

  // The button that opens the table of every code of `format`, and the words that say what it
  // shows; null for a format wider than a table takes.
  codeTableControl(format) {
    if (!hasCodeTable(format)) return null;
    const button = element('button', { type: 'button', 'data-focus-key': 'code-table' },
      say('panel.codes.open'));
    button.addEventListener('click', () => this.codeTable.show(format, button));
    const count = codeCount(format);
    return [button, ' ', element('span', { class: 'hint' },
      say('panel.codes.hint', { count, format: format.name }))];
  }

  // The summary's button: the panel in view, its heading focused.
  reveal() {
    this.heading.focus({ preventScroll: true });
    this.root.scrollIntoView({ block: 'start' });
  }

  sessionParams(request) {
    return { kind: request.kind, format: request.format };
  }

  sourceLine(request, json) {
    const line = element('p', { class: 'source' });
    const typed = () => element('bdi', { 'data-field': 'session.text' }, request.text.trim());
    switch (request.source) {
      case 'session':
        line.append(...sentence('panel.source.session', this.sessionParams(request), 'text',
          typed()));
        if (request.fellBack) line.append(' ', say('panel.source.session_bits'));
        break;
      case 'refused': {
        const why = json.reason
          ? say(`reason.${json.reason.key}`, json.reason)
          : say('panel.source.refused_bits');
        line.append(...sentence('panel.source.refused', { ...this.sessionParams(request), why },
          'text', typed()));
        break;
      }
      case 'format':
        line.append(say('panel.source.format', { ...request.from, format: request.format }));
        break;
      default:
        line.append(say(`panel.source.${request.source}`));
    }
    return line;
  }

  copy(value) {
    const digits = value.replace(/[^0-9]/g, '').length;
    const done = () => this.say(say('panel.copied', { digits }));
    const failed = () => this.say(say('panel.copy_failed'));
    if (!navigator.clipboard) {
      failed();
      return;
    }
    navigator.clipboard.writeText(value).then(done, failed);
  }
}
