// The practice view: the exercises of a practice link (practice_link.js), answered field by field.
// The practice's module (practice_module.js) makes the set (repr_practice_json), checks each
// answer (repr_check_answer_json) and gives the expected answers (repr_practice_key_json); the view
// lays them out and words them from the catalogue, as repr-practice does at a terminal:
//   - each exercise's task, and an input for each of its fields, labelled with the field's name;
//   - Enter in an input checks that field, Check every field of the exercise typed in; the first
//     answer read counts (the input is then read-only), a refused one is said why and typed again;
//   - a wrong field says what went wrong and the right answer, and offers a hint: the step of the
//     worked conversion that gives the field, laid out as the explorer panel's Working section
//     lays it out (working.js, working_view.js); "?" typed in a field shows it before answering;
//   - the score as the student goes, each verdict announced in a polite live region;
//   - the results and the sheet as text files, laid out as repr-practice writes them
//     (practice_text.js).
// The answers of each set opened are kept while the page lives: a link followed again, or the
// session visited in between, finds them as they were. The page imports this module, and with it
// the practice's module, when the view is first shown (web/bundle.mjs makes them a script of
// their own, practice.js).
//
// For the browser tests, the view's element carries data-state (loading, ready, refused or
// failed) and data-checks (how many answers the module has checked); each input data-answer (its
// field's key) and, once checked, data-verdict (right or wrong); each hint data-hint-state.

import createPractice from 'repr-practice-glue';
import embeddedWasm from 'repr-practice-wasm';
import practiceWords from 'repr-practice-words';

import { displayText, isolated } from './display_text.js';
import { element } from './dom.js';
import { ExplorationView } from './exploration_view.js';
import { formatNamed } from './formats.js';
import { addSection, onLanguageChange, say } from './language.js';
import { readPracticeLink, requestParts, writePracticeLink } from './practice_link.js';
import { PracticeModule } from './practice_module.js';
import {
  answerWords,
  diagnosisText,
  downloadName,
  fieldLabel,
  fieldWords,
  isWordField,
  resultsText,
  score,
  scoreText,
  sheetText,
  taskText,
} from './practice_text.js';
import { wasmModule } from './wasm_module.js';
import { workingStep } from './working.js';
import { WorkingBlocksView } from './working_view.js';

// The practice's WebAssembly and the catalogues' section "practice" come with this module
// (web/bundle.mjs).
const practiceWasm = wasmModule({
  file: 'practice.wasm',
  embedded: embeddedWasm,
  factory: createPractice,
});
addSection('practice', practiceWords);

const kinds = ['encode', 'decode', 'neighbours', 'rounding', 'limits', 'mixed'];
const levels = ['1', '2', '3'];
// The request the form shows for a link the module refused, or before any.
const defaultRequest = { kind: 'mixed', format: 'binary32', level: 1, seed: '1', count: 10 };

// A sentence's first letter a capital: the catalogue's lines are written to follow a label.
const capitalised = (text) => text.charAt(0).toUpperCase() + text.slice(1);

// The module's refusal of a request, or of an answer, in words: its quoted user texts isolated
// (the module has escaped their controls), and a text shown cut said to be so.
function refusalWords(section, refused) {
  const params = { ...refused };
  for (const name of ['text', 'character', 'name', 'kind', 'format', 'level', 'seed', 'count',
    'field']) {
    if (typeof params[name] === 'string') params[name] = isolated(params[name]);
  }
  const words = say(`${section}.${refused.key}`, params);
  if (typeof refused.text_length !== 'number') return words;
  return `${words} ${say('refusal.text_cut', refused)}`;
}

// A random seed, 0 to 2^64 - 1, in decimal.
function randomSeed() {
  const [seed] = crypto.getRandomValues(new BigUint64Array(1));
  return seed.toString();
}

// What a student has done with one set: for each exercise, per field, the outcome of the answer
// that counts ({given, check: {verdict, diagnosis}}, or null), the last refusal, the text being
// typed, the hint the module named for the field and whether it is shown.
class PracticeRun {
  constructor(set) {
    this.set = set;
    this.key = null;
    const each = (value) => set.exercises.map((exercise) => exercise.fields.map(() => value));
    this.outcomes = each(null);
    this.refusals = each(null);
    this.drafts = each('');
    this.hints = each(null);
    this.hintShown = each(false);
  }

  // The texts given to the exercise's other fields, for the check of the hexadecimal against the
  // student's own S, Exp and T.
  givenBesides(n, index) {
    const given = {};
    this.set.exercises[n].fields.forEach((field, other) => {
      const outcome = this.outcomes[n][other];
      if (other !== index && outcome) given[field.key] = outcome.given;
    });
    return given;
  }
}

export class PracticeView {
  // `root`: the view's element.
  constructor(root) {
    this.root = root;
    this.module = null; // a promise of the view's module instance
    this.runs = new Map(); // the normalised request's query -> PracticeRun
    this.run = null; // the run shown
    this.hash = null; // the link shown, or being opened
    this.checks = 0;
    this.pending = new Set(); // the fields whose answer the module is checking
    this.formOpen = null; // the form opened or folded by the reader, or null
    this.expanded = new Set();
    this.whole = new Set();
    this.numbers = new ExplorationView({
      actions: { explore: () => {}, copy: (value) => this.copy(value) },
      expanded: this.expanded,
    });
    this.message = element('p', { id: 'practice-message', role: 'status' });
    this.live = element('div', {
      id: 'practice-live',
      class: 'visually-hidden',
      'aria-live': 'polite',
    });
    this.body = element('div', { id: 'practice-body' });
    this.build();
    onLanguageChange(() => this.relabel());
  }

  // ---- The module

  // The view's module instance, made when first needed; null when it cannot be made (the view
  // then says so, and the next call tries again).
  async explorer() {
    this.module ??= PracticeModule.create(practiceWasm.create);
    try {
      return await this.module;
    } catch (error) {
      this.module = null;
      this.fail(error);
      return null;
    }
  }

  // A call into the module; null when it traps: the view says so, and a new instance serves the
  // next request.
  async call(action) {
    const explorer = await this.explorer();
    if (explorer === null) return null;
    try {
      return action(explorer);
    } catch (error) {
      this.module = null;
      this.fail(error);
      return null;
    }
  }

  fail(error) {
    this.root.dataset.state = 'failed';
    this.message.textContent = say('page.practice.failed', { error: String(error) });
  }

  // ---- Opening a set

  // Shows the exercises of the practice link `hash`.
  async open(hash) {
    this.hash = hash;
    const link = readPracticeLink(hash);
    if (link === null) return;
    if (link.refusal) {
      this.showRefused(say('page.practice.link_encoding'), defaultRequest);
      return;
    }
    this.root.dataset.state = 'loading';
    this.message.textContent = say('page.practice.loading');
    const set = await this.call((explorer) => explorer.practiceSet(link.query));
    // (A link followed meanwhile is the one shown.)
    if (set === null || this.hash !== hash) return;
    if (set.refused) {
      this.showRefused(refusalWords('practice.request', set.refused), this.requestOf(link.query));
      return;
    }
    const query = set.request.query;
    if (!this.runs.has(query)) this.runs.set(query, new PracticeRun(set));
    this.run = this.runs.get(query);
    this.keepLink(writePracticeLink(set.request));
    this.message.textContent = '';
    this.drawRun();
    this.root.dataset.state = 'ready';
  }

  showRefused(words, request) {
    this.run = null;
    this.form.open = true;
    this.fillForm(request);
    this.message.textContent = words;
    this.body.replaceChildren();
    this.root.dataset.state = 'refused';
  }

  // The parts of a request's query that the form can show.
  requestOf(query) {
    const request = { ...defaultRequest };
    for (const part of query.split('&')) {
      const [name, value] = part.split('=');
      if (requestParts.includes(name) && value !== undefined) request[name] = value;
    }
    return request;
  }

  // The address names the set shown, every part written out ("#practice" alone opens the default
  // set, and its link is then the whole request).
  keepLink(link) {
    this.hash = link;
    if (link === window.location.hash) return;
    try {
      history.replaceState(history.state, '', link);
    } catch {
      // A page opened from disk may not be allowed to: the address then stays as it was.
    }
  }

  // ---- The view's elements

  build() {
    this.heading = element('h2', { id: 'practice-heading', tabindex: '-1' },
      say('page.practice.heading'));
    this.intro = element('p', { class: 'hint' }, say('page.practice.intro'));
    this.form = this.requestForm();
    this.root.setAttribute('aria-labelledby', 'practice-heading');
    this.root.replaceChildren(this.heading, this.intro, this.form, this.message, this.body,
      this.live);
  }

  // The page's language has changed: every text again, the answers, what the form holds and the
  // focus kept, and a refusal said again in the new words.
  relabel() {
    const focused = document.activeElement && this.root.contains(document.activeElement)
      ? document.activeElement.id
      : null;
    const request = this.formRequest();
    this.build();
    if (this.run) {
      this.drawRun();
    } else if (this.root.dataset.state === 'loading') {
      this.message.textContent = say('page.practice.loading');
    } else if (this.hash !== null && this.root.dataset.state === 'refused') {
      this.open(this.hash);
    }
    this.fillForm(request);
    if (focused) document.getElementById(focused)?.focus();
  }

  // The form that chooses a set: it writes the link, which the view then opens.
  requestForm() {
    const select = (name, options) => element('select', { id: `practice-${name}`, name },
      ...options.map(([value, words]) => element('option', { value }, words)));
    const text = (name) => element('input', {
      id: `practice-${name}`,
      name,
      type: 'text',
      inputmode: 'numeric',
      autocomplete: 'off',
      spellcheck: 'false',
    });
    const labelled = (name, control) => element('p', { class: 'practice-choice' },
      element('label', { for: `practice-${name}` }, say(`page.practice.${name}`)), control);
    const another = element('button', { type: 'button', id: 'practice-another-seed' },
      say('page.practice.another_seed'));
    const controls = {
      kind: select('kind', kinds.map((kind) => [kind, say(`practice.kind.${kind}`)])),
      format: select('format', ['binary16', 'bfloat16', 'binary32', 'binary64', 'binary128']
        .map((name) => [name, name])),
      level: select('level', levels.map((level) => [level, say(`page.practice.levels.${level}`)])),
      seed: text('seed'),
      count: text('count'),
    };
    another.addEventListener('click', () => {
      controls.seed.value = randomSeed();
    });
    const form = element(
      'form',
      { id: 'practice-request', novalidate: '' },
      element('fieldset', {},
        element('legend', { class: 'visually-hidden' }, say('page.practice.choose')),
        labelled('kind', controls.kind),
        labelled('format', controls.format),
        labelled('level', controls.level),
        element('p', { class: 'practice-choice' },
          element('label', { for: 'practice-seed' }, say('page.practice.seed')),
          controls.seed, ' ', another),
        labelled('count', controls.count),
        element('p', { class: 'practice-choice' },
          element('button', { type: 'submit' }, say('page.practice.open')))),
    );
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      const link = writePracticeLink(this.formRequest());
      if (link === null) return;
      // (The same link again: opened again, its answers kept.)
      if (link === window.location.hash) this.open(link);
      else window.location.hash = link;
    });
    this.controls = controls;
    // Folded while a set is shown, so that a phone shows the exercises first; open where there is
    // none, and as the reader leaves it.
    const summary = element('summary', {}, say('page.practice.choose'));
    const choice = element('details', { id: 'practice-choose' }, summary, form);
    choice.open = this.formOpen ?? this.run === null;
    // (The reader's choice, which the view's own opening and folding must not count as: those
    // tell of themselves too, later, by a toggle event.)
    summary.addEventListener('click', () => {
      this.formOpen = !choice.open;
    });
    return choice;
  }

  fillForm(request) {
    for (const name of requestParts) this.controls[name].value = String(request[name]);
  }

  formRequest() {
    return Object.fromEntries(requestParts.map((name) => [name, this.controls[name].value]));
  }

  // The set shown: its heading, its link, the score, the exercises and the downloads.
  drawRun() {
    const { set } = this.run;
    const { request } = set;
    this.form.open = this.formOpen ?? false;
    this.fillForm(request);
    this.score = element('p', { id: 'practice-score', class: 'practice-score' });
    const title = say('practice.title', {
      kind: say(`practice.kind.${request.kind}`),
      format: request.format,
      level: request.level,
    });
    const list = element('ol', { class: 'exercises', 'aria-label': say('page.practice.exercises') },
      ...set.exercises.map((exercise, n) => this.exercise(exercise, n)));
    this.body.replaceChildren(
      element('h3', { class: 'practice-title' }, title),
      element('p', {}, capitalised(say('practice.set', {
        seed: request.seed,
        count: request.count,
      }))),
      this.linkLine(),
      list,
      this.score,
      this.downloads(),
    );
    this.showScore();
  }

  linkLine() {
    const url = new URL(window.location.href);
    url.hash = this.hash;
    const link = element('a', { id: 'practice-link', href: this.hash }, url.href);
    const copy = element('button', { type: 'button', class: 'small' },
      say('page.practice.copy_link'));
    copy.addEventListener('click', () => {
      const done = () => { this.message.textContent = say('page.practice.link_copied'); };
      const failed = () => { this.message.textContent = say('page.practice.link_not_copied'); };
      if (!navigator.clipboard) failed();
      else navigator.clipboard.writeText(url.href).then(done, failed);
    });
    return element('p', { class: 'practice-link' }, say('page.practice.link'), ' ', link, ' ',
      copy);
  }

  exercise(exercise, n) {
    const headingId = `exercise-${exercise.number}`;
    const form = element('form', { class: 'answers', novalidate: '', 'aria-labelledby': headingId },
      ...exercise.fields.map((field, index) => this.fieldRow(exercise, n, field, index)),
      element('p', { class: 'check' }, element('button', {
        type: 'submit',
        'aria-label': say('page.practice.check_exercise', { number: exercise.number }),
      }, say('page.practice.check'))));
    form.addEventListener('submit', (event) => {
      event.preventDefault();
      this.checkExercise(n);
    });
    return element('li', { class: 'exercise', 'data-exercise': exercise.number },
      element('h3', { id: headingId, class: 'task' },
        `${exercise.number}. ${taskText(exercise, say)}`),
      form);
  }

  fieldRow(exercise, n, field, index) {
    const id = `answer-${exercise.number}-${field.key}`;
    const verdict = element('div', { id: `${id}-verdict`, class: 'verdict' });
    const described = [`${id}-verdict`];
    const row = element('div', { class: `answer answer-${field.answer_kind}` },
      element('label', { for: id }, capitalised(fieldLabel(exercise, field, say))));
    const input = element('input', {
      id,
      type: 'text',
      'data-answer': field.key,
      autocomplete: 'off',
      autocapitalize: 'off',
      autocorrect: 'off',
      spellcheck: 'false',
      enterkeyhint: 'done',
      inputmode: ['bit', 'bits'].includes(field.answer_kind) ? 'numeric' : 'text',
    });
    if (field.width) input.style.setProperty('--answer-width', String(field.width));
    row.append(input);
    if (isWordField(field)) {
      const words = fieldWords(field, say).map(([, text]) => text);
      const listId = `${id}-words`;
      row.append(
        element('datalist', { id: listId },
          ...words.map((text) => element('option', { value: text }))),
        element('p', { id: `${id}-choices`, class: 'choices' },
          say('page.practice.words', { choices: words.join(' / ') })),
      );
      input.setAttribute('list', listId);
      described.unshift(`${id}-choices`);
    }
    input.setAttribute('aria-describedby', described.join(' '));
    const hint = element('div', { class: 'hint-slot' });
    row.append(verdict, hint);
    input.value = this.run.drafts[n][index];
    input.addEventListener('input', () => {
      this.run.drafts[n][index] = input.value;
    });
    input.addEventListener('keydown', (event) => {
      if (event.key !== 'Enter' || event.isComposing) return;
      event.preventDefault();
      this.checkField(n, index, { moveOn: true });
    });
    this.showField(n, index, { row, input, verdict, hint });
    return row;
  }

  // The field as the run has it: its verdict or refusal, the answer where it was wrong, its hint.
  showField(n, index, parts = this.fieldParts(n, index)) {
    const { input, verdict, hint } = parts;
    const exercise = this.run.set.exercises[n];
    const field = exercise.fields[index];
    const outcome = this.run.outcomes[n][index];
    const refusal = this.run.refusals[n][index];
    verdict.replaceChildren();
    verdict.className = 'verdict';
    if (outcome) {
      input.value = outcome.given;
      input.readOnly = true;
      input.dataset.verdict = outcome.check.verdict;
      verdict.classList.add(outcome.check.verdict);
      verdict.append(element('p', {}, capitalised(this.verdictWords(outcome.check))));
      if (outcome.check.verdict !== 'right') {
        const answer = this.run.key.exercises[n].answers[field.key];
        verdict.append(element('p', { class: 'right-answer' }, capitalised(say('practice.answer', {
          answer: answerWords(field, answer, say),
        }))));
      }
    } else if (refusal) {
      verdict.classList.add('refused');
      verdict.append(element('p', {}, capitalised(refusalWords('practice.refusal', refusal))));
    }
    const offered = this.run.hints[n][index] !== null &&
      (this.run.hintShown[n][index] || outcome?.check.verdict === 'wrong');
    hint.replaceChildren(...(offered ? this.hint(n, index) : []));
  }

  fieldParts(n, index) {
    const field = this.run.set.exercises[n].fields[index];
    const number = this.run.set.exercises[n].number;
    const input = document.getElementById(`answer-${number}-${field.key}`);
    const row = input.closest('.answer');
    return {
      row,
      input,
      verdict: row.querySelector('.verdict'),
      hint: row.querySelector('.hint-slot'),
    };
  }

  verdictWords(check) {
    const verdict = say(`practice.verdict.${check.verdict}`);
    if (!check.diagnosis) return verdict;
    const diagnosis = diagnosisText(check.diagnosis, say);
    return say('practice.wrong_because', { verdict, diagnosis });
  }

  // ---- Checking

  // Checks the field's answer (the first one read counts); with `moveOn`, the focus then goes to
  // the next field to answer.
  async checkField(n, index, { moveOn = false } = {}) {
    const run = this.run;
    if (run.outcomes[n][index]) {
      if (moveOn) this.focusNext(n, index);
      return;
    }
    // (Enter pressed again before the module has answered: the answer is read once.)
    const pending = `${n} ${index}`;
    if (this.pending.has(pending)) return;
    this.pending.add(pending);
    try {
      await this.checkTyped(run, n, index, moveOn);
    } finally {
      this.pending.delete(pending);
    }
  }

  async checkTyped(run, n, index, moveOn) {
    const exercise = run.set.exercises[n];
    const field = exercise.fields[index];
    const typed = run.drafts[n][index];
    const hintAsked = typed.trim() === '?';
    // (An empty answer is refused with the field's hint: a hint is asked for so.)
    const answer = await this.call((explorer) => explorer.checkAnswer(run.set.request.query,
      exercise.number, field.key, hintAsked ? '' : typed, run.givenBesides(n, index)));
    if (answer === null || this.run !== run) return;
    if (answer.verdict === undefined) {
      const refused = JSON.stringify(answer.refused);
      throw new Error(`the module refused exercise ${exercise.number}'s ${field.key}: ${refused}`);
    }
    run.hints[n][index] = answer.hint;
    const label = capitalised(fieldLabel(exercise, field, say));
    if (hintAsked) {
      run.drafts[n][index] = '';
      run.refusals[n][index] = null;
      run.hintShown[n][index] = true;
      this.fieldParts(n, index).input.value = '';
      this.announce(say('page.practice.announce', {
        field: label,
        verdict: say('page.practice.hint_show', { step: say(`practice.step.${answer.hint.step}`) }),
      }));
    } else if (answer.verdict === 'refused') {
      run.refusals[n][index] = answer.refused;
      this.announce(say('page.practice.announce', {
        field: label,
        verdict: refusalWords('practice.refusal', answer.refused),
      }));
    } else {
      if (run.key === null) {
        const key = await this.call((explorer) => explorer.practiceKey(run.set.request.query));
        if (key === null) return;
        run.key = key;
      }
      run.refusals[n][index] = null;
      const check = { verdict: answer.verdict };
      if (answer.diagnosis) check.diagnosis = answer.diagnosis;
      run.outcomes[n][index] = { given: typed, check };
      this.showScore();
      this.announce(`${say('page.practice.announce', {
        field: label,
        verdict: this.verdictWords(run.outcomes[n][index].check),
      })}. ${capitalised(scoreText(score(run.outcomes), say))}.`);
    }
    this.checks += 1;
    this.root.dataset.checks = String(this.checks);
    this.showField(n, index);
    if (moveOn && run.outcomes[n][index]) this.focusNext(n, index);
  }

  // Checks every field of the exercise typed in, or, with none typed in, the first one not
  // answered (which says what is missing).
  async checkExercise(n) {
    const run = this.run;
    const open = run.set.exercises[n].fields.map((_, index) => index)
      .filter((index) => run.outcomes[n][index] === null);
    const typed = open.filter((index) => run.drafts[n][index].trim() !== '');
    for (const index of typed.length > 0 ? typed : open.slice(0, 1)) {
      await this.checkField(n, index);
    }
  }

  // The focus to the next field not answered, in this exercise or the next ones.
  focusNext(n, index) {
    const { exercises } = this.run.set;
    for (let e = n; e < exercises.length; ++e) {
      const from = e === n ? index + 1 : 0;
      const next = exercises[e].fields.findIndex((_, i) => i >= from &&
        this.run.outcomes[e][i] === null);
      if (next >= 0) {
        this.fieldParts(e, next).input.focus();
        return;
      }
    }
  }

  announce(text) {
    // (The same words twice are announced twice: the region is emptied first.)
    this.live.textContent = '';
    requestAnimationFrame(() => {
      this.live.textContent = text;
    });
  }

  showScore() {
    const outcomes = this.run.outcomes.flat();
    const answered = outcomes.filter((outcome) => outcome !== null).length;
    const progress = say('page.practice.progress', { answered, total: outcomes.length });
    // (The score counts the fields of the exercises reached, as at a terminal: none yet, none.)
    const reached = score(this.run.outcomes);
    this.score.textContent = reached.total === 0
      ? capitalised(progress)
      : `${capitalised(scoreText(reached, say))} · ${progress}`;
  }

  // ---- Hints

  // The hint's button, and its step of the working when shown.
  hint(n, index) {
    const run = this.run;
    const field = run.set.exercises[n].fields[index];
    const shown = run.hintShown[n][index];
    const id = `hint-${run.set.exercises[n].number}-${field.key}`;
    const { step } = run.hints[n][index];
    const toggle = element('button', {
      type: 'button',
      class: 'small hint-toggle',
      'aria-expanded': String(shown),
      'aria-controls': id,
    }, shown ? say('page.practice.hint_hide')
      : say('page.practice.hint_show', { step: say(`practice.step.${step}`) }));
    toggle.addEventListener('click', () => {
      run.hintShown[n][index] = !shown;
      this.showField(n, index);
      this.fieldParts(n, index).hint.querySelector('.hint-toggle').focus();
    });
    const box = element('div', { id, class: 'practice-hint working', hidden: '' });
    if (shown) {
      box.hidden = false;
      box.dataset.hintState = 'loading';
      this.fillHint(box, run, n, index);
    }
    return [toggle, box];
  }

  async fillHint(box, run, n, index) {
    const exercise = run.set.exercises[n];
    const { step, input } = run.hints[n][index];
    const json = await this.call((explorer) => explorer.working(exercise.format, input));
    if (json === null || json.refused) return;
    const explorer = await this.explorer();
    const format = formatNamed(explorer.formats, exercise.format);
    const view = new WorkingBlocksView({
      json,
      format,
      loaded: { division: [], doubling: [] },
      whole: this.whole,
      longNumber: (...args) => this.numbers.longNumber(...args),
      loadSteps: (name, start, count) => {
        try {
          return explorer.stepsRange(format.name, input, name, start, count);
        } catch (error) {
          this.module = null;
          this.fail(error);
          return null;
        }
      },
    });
    const stepName = say(`practice.step.${step}`);
    const source = element('p', { class: 'hint-source' }, say('page.practice.hint_of', {
      input: isolated(displayText(input).text),
      format: format.name,
    }));
    const content = step === 'neighbours'
      ? this.neighbourFacts(json)
      : this.stepElements(view, json, format, step);
    box.replaceChildren(
      element('h4', {}, capitalised(say('page.practice.hint_show', { step: stepName }))),
      source,
      ...content,
    );
    view.mount(box);
    box.dataset.hintState = 'shown';
  }

  // The step's blocks: its heading's words are the hint's own; the decoding, or the whole
  // working where the value's working has no such step.
  stepElements(view, json, format, step) {
    const blocks = workingStep(json, format, say, step) ?? workingStep(json, format, say,
      'decoding');
    return blocks.filter((block) => block.type !== 'heading').map((block) => view.block(block));
  }

  // What the exploration says of a value's neighbours: the value, the next ones down and up, the
  // ulp.
  neighbourFacts(json) {
    const list = element('dl', { class: 'neighbour-facts' });
    const row = (label, key, value) => {
      if (value === null || value === undefined) return;
      const { number, controls } = this.numbers.longNumber(key, String(value));
      list.append(element('dt', {}, label),
        element('dd', {}, number, ...controls.flatMap((control) => [' ', control])));
    };
    row(say('panel.rows.hex'), 'hex', json.hex);
    row(say('panel.rows.exact'), 'exact', json.exact ?? json.shortest);
    row(say('panel.rows.next_down.hex'), 'next_down.hex', json.next_down?.hex);
    row(say('panel.rows.next_down.exact'), 'next_down.exact',
      json.next_down?.exact ?? json.next_down?.shortest);
    row(say('panel.rows.next_up.hex'), 'next_up.hex', json.next_up?.hex);
    row(say('panel.rows.next_up.exact'), 'next_up.exact',
      json.next_up?.exact ?? json.next_up?.shortest);
    row(say('panel.rows.ulp'), 'ulp', json.ulp);
    return [list];
  }

  // ---- Downloads

  downloads() {
    const link = (what, text) => {
      const anchor = element('a', { class: 'button', id: `practice-${what}`, href: '#' },
        say(`page.practice.download_${what}`));
      anchor.addEventListener('click', (event) => {
        if (!this.offer(anchor, what, text())) event.preventDefault();
      });
      return anchor;
    };
    return element('div', { class: 'practice-downloads' },
      element('p', {}, say('page.practice.downloads')),
      element('p', { class: 'download-links' },
        link('results', () => this.resultsText()), ' ',
        link('sheet', () => sheetText(this.run.set, say))));
  }

  resultsText() {
    // (Nothing answered yet: no answer is shown, and the key is not needed.)
    const key = this.run.key ?? { exercises: [] };
    return resultsText(this.run.set, key, this.run.outcomes, say);
  }

  // Points `anchor` at the text as it is now; false when there is nothing to offer.
  offer(anchor, what, text) {
    if (text === null) return false;
    if (anchor.dataset.url) URL.revokeObjectURL(anchor.dataset.url);
    const url = URL.createObjectURL(new Blob([text], { type: 'application/octet-stream' }));
    anchor.dataset.url = url;
    anchor.href = url;
    anchor.download = downloadName(this.run.set.request, what);
    return true;
  }

  copy(value) {
    if (navigator.clipboard) navigator.clipboard.writeText(value).catch(() => {});
  }

  // The heading takes the focus when the reader comes to the view from the page's link to it.
  focusHeading() {
    this.heading.focus({ preventScroll: true });
  }
}
