// The practice worded from the catalogue's section "practice", which repr-practice words its
// texts from too: an exercise's task and its fields' labels, the expected answers as a reader
// sees them, the sheet to print and the results of a run. The sheet and the results are laid out
// exactly as repr-practice lays out its --sheet and its results file (src/explore/practice_text.h),
// so that a student's download from the page and a run at a terminal read the same.
//
// The set, its key and the checks are the module's JSON (src/explore/practice_json.h):
//   set      {request: {kind, format, level, seed, count, query}, exercises: [{number, kind,
//            format, level, question, fields: [{key, answer_kind, width?}]}]}
//   key      {exercises: [{number, answers: {FIELD: canonical answer}}]}
//   outcome  one per field of an exercise: null (not answered) or {given: the text typed,
//            check: {verdict: 'right' | 'wrong', diagnosis?: {key, ...}}}
//
// Pure: no DOM, no globals; the words come from `say` (language.js's, or a catalogue's).

import { displayText } from './display_text.js';

// The blank of a field whose answer has no fixed width, and the column of a line's text under an
// exercise's number.
const freeBlank = 24;
const indent = '   ';

// A word field's set JSON lists the keys of the words it takes, in the order a sheet lists them;
// the catalogue words them in the section of the field's answer kind.
export const isWordField = (field) => Array.isArray(field.words);

// The words of a word field, as [key, words] pairs.
export function fieldWords(field, say) {
  return field.words.map((key) => [key, say(`practice.word.${field.answer_kind}.${key}`)]);
}

// Characters as the catalogue's texts are counted: code points.
const characterCount = (text) => [...text].length;
const padded = (text, width) => text + ' '.repeat(Math.max(0, width - characterCount(text)));

// The task of an exercise: "Encode 0.1 in binary32: its fields and its bits."
export function taskText(exercise, say) {
  const { format, question } = exercise;
  switch (exercise.kind) {
    case 'encode':
      return say('practice.task.encode', { value: question.value, format });
    case 'decode':
      return say('practice.task.decode', { bits: question.bits, format });
    case 'neighbours':
      return question.value !== undefined
        ? say('practice.task.neighbours_value', { value: question.value, format })
        : say('practice.task.neighbours_bits', { bits: question.bits, format });
    case 'rounding':
      return say('practice.task.rounding', { value: question.value, format });
    default:
      return say('practice.task.limits', { format });
  }
}

// A field's label: "Exp, the exponent field (8 bits)"; a limit asked for by its quantity,
// negated or not ("the most negative finite value").
export function fieldLabel(exercise, field, say) {
  const width = { width: field.width ?? 0 };
  const asked = (exercise.question.quantities ?? []).find(({ key }) => key === field.key);
  if (asked) {
    return say(`practice.quantity.${field.key}${asked.negative ? '_negative' : ''}`, width);
  }
  return say(`practice.field.${field.key}`, width);
}

// An expected answer as a reader sees it: bits, hexadecimal and values as they are, a word in the
// catalogue's language.
export function answerWords(field, answer, say) {
  if (!isWordField(field)) return answer;
  return say(`practice.word.${field.answer_kind}.${answer}`);
}

export function diagnosisText(diagnosis, say) {
  return say(`practice.diagnosis.${diagnosis.key}`, diagnosis);
}

function heading(request, title, say) {
  const kind = say(`practice.kind.${request.kind}`);
  return `${say(`practice.${title}`, { kind, format: request.format, level: request.level })}\n` +
    `${say('practice.request_line', { query: request.query })}\n` +
    `${say('practice.set', { seed: request.seed, count: request.count })}\n`;
}

// The labels of an exercise's fields, each followed by ":" and padded to the widest, two blanks
// after it.
function labelColumn(exercise, say) {
  const labels = exercise.fields.map((field) => `${fieldLabel(exercise, field, say)}:`);
  const widest = Math.max(...labels.map(characterCount));
  return labels.map((label) => padded(label, widest + 2));
}

function blankOf(field, say) {
  switch (field.answer_kind) {
    case 'bit':
    case 'bits':
      return '_'.repeat(field.width);
    case 'hex':
      return `0x${'_'.repeat(field.width)}`;
    case 'value':
      return '_'.repeat(freeBlank);
    default: {
      const choices = fieldWords(field, say).map(([, words]) => words).join(' / ');
      return `${'_'.repeat(freeBlank / 2)} ${say('practice.choices', { choices })}`;
    }
  }
}

const numberedTask = (exercise, say) => `${exercise.number}. ${taskText(exercise, say)}\n`;

// The set as a sheet to print, as repr-practice --sheet writes it: the heading with the request
// and its seed, then each exercise numbered with a blank for each field. Lines end with "\n".
export function sheetText(set, say) {
  let sheet = heading(set.request, 'title', say);
  for (const exercise of set.exercises) {
    sheet += `\n${numberedTask(exercise, say)}`;
    const labels = labelColumn(exercise, say);
    exercise.fields.forEach((field, index) => {
      sheet += `${indent}${labels[index]}${blankOf(field, say)}\n`;
    });
  }
  return sheet;
}

// How many exercises a run has reached: up to the last one with a field answered (the exercises
// before it count as asked, answered or not, as at a terminal, which asks them in order).
export function reachedExercises(outcomes) {
  let reached = 0;
  outcomes.forEach((fields, index) => {
    if (fields.some((outcome) => outcome !== null)) reached = index + 1;
  });
  return reached;
}

// The score of a run: {right, total} over the fields of the exercises reached. `outcomes` holds
// one list per exercise of the set, one outcome per field.
export function score(outcomes) {
  const reached = outcomes.slice(0, reachedExercises(outcomes));
  const fields = reached.flat();
  return {
    right: fields.filter((outcome) => outcome?.check.verdict === 'right').length,
    total: fields.length,
  };
}

export function scoreText({ right, total }, say) {
  return say('practice.score', { right, total });
}

function outcomeLines(field, outcome, label, expected, say) {
  const under = ' '.repeat(characterCount(label));
  const answer = say('practice.answer', { answer: answerWords(field, expected, say) });
  if (outcome === null) {
    return `${indent}${label}${say('practice.unanswered')}\n${indent}${under}${answer}\n`;
  }
  const { check } = outcome;
  const verdict = say(`practice.verdict.${check.verdict}`);
  const given = say('practice.given', { answer: displayText(outcome.given).text, verdict });
  let lines = `${indent}${label}${given}\n`;
  if (check.diagnosis) lines += `${indent}${under}${diagnosisText(check.diagnosis, say)}\n`;
  if (check.verdict !== 'right') lines += `${indent}${under}${answer}\n`;
  return lines;
}

// The results of a run, as repr-practice writes its results file: the heading, each exercise
// reached with the answers given and each field's verdict (and the right answer where it was not
// given), the score and the seed. Lines end with CR LF, as in the console tool's report.
export function resultsText(set, key, outcomes, say) {
  let results = heading(set.request, 'results_title', say);
  const reached = reachedExercises(outcomes);
  for (let n = 0; n < reached; ++n) {
    const exercise = set.exercises[n];
    const answers = key.exercises[n].answers;
    results += `\n${numberedTask(exercise, say)}`;
    const labels = labelColumn(exercise, say);
    exercise.fields.forEach((field, index) => {
      results += outcomeLines(field, outcomes[n][index], labels[index], answers[field.key], say);
    });
  }
  results += `\n${scoreText(score(outcomes), say)}\n`;
  results += `${say('practice.seed', { seed: set.request.seed })}\n`;
  return results.replace(/\n/g, '\r\n');
}

// The names of the downloads, after repr-practice's results file
// (repr-practice-KIND-FORMAT-LEVEL-SEED.txt).
export function downloadName(request, what) {
  const base = `repr-practice-${request.kind}-${request.format}-${request.level}-${request.seed}`;
  return what === 'results' ? `${base}.txt` : `${base}-${what}.txt`;
}
