/*
 * Builds every reader-facing practice text from the catalogue, looking up each sentence under
 * "practice." plus a key made from the enumerations' key names and filling in its parameters. The
 * sheet, the key and the results share one heading and walk the exercises in order. Each exercise
 * gets a numbered task and its field labels padded to one column. After the labels, the sheet adds
 * blanks, the key adds the expected answers and a worked conversion rebuilt by exploring the
 * exercise's input, and the results add each field's verdict, diagnosis and the score. Only the
 * results have their line ends turned into CR LF, in one pass at the end.
 */
#include "explore/practice_text.h"

#include <algorithm>
#include <span>
#include <variant>

#include "explore/display_text.h"
#include "explore/exploration.h"
#include "explore/explore_text.h"
#include "explore/worked_conversion.h"
#include "explore/working_text.h"
#include "numeric/assert.h"

namespace repr {

namespace {

// The blank of a field whose answer has no fixed width.
constexpr std::size_t free_blank = 24;
// The column of a line's text under an exercise's number.
const std::string indent = "   ";

// Keys passed in are relative to the "practice." section; answer_refusal_text does not go through
// here and writes its full key itself.
std::string say(const Catalogue& words, std::string_view key, const MessageParameters& p = {}) {
  return words.say("practice." + std::string(key), p);
}

// Blanks after `text` up to `width` characters.
std::string padded(const std::string& text, std::int64_t width) {
  // Width is counted in characters, not bytes, so labels with multibyte characters still line up;
  // a text already as wide as `width` or wider comes back unchanged.
  const std::int64_t count = character_count(text);
  return count >= width ? text : text + std::string(static_cast<std::size_t>(width - count), ' ');
}

std::string shown(std::string_view text) {
  return display_text(text).text;
}

// ---- Words of a field

// The catalogue's key of a word of a field: "word.<the answer kind's key>.<the word's key>".
std::string word_key(AnswerKind kind, std::string_view word) {
  return "word." + std::string(key_name(kind)) + "." + std::string(word);
}

bool is_word(AnswerKind kind) {
  return !word_keys(kind).empty();
}

// The words a field takes, in the catalogue's order: "(zero / subnormal / normal / ...)".
std::string choices(const ExerciseField& field, const Catalogue& words) {
  std::string list;
  // Joins the words in word_keys' order with " / " and wraps the list in the catalogue's "choices"
  // sentence.
  for (const auto& [key, word] : field_choices(field, words)) {
    if (!list.empty()) list += " / ";
    list += word;
  }
  return say(words, "choices", {{"choices", list}});
}

// A field of a limits exercise matches an asked quantity when the quantity's key name equals the
// field's key; any other field gets null, and field_label then falls back to "field.<key>".
const AskedQuantity* asked_quantity(const Exercise& exercise, const ExerciseField& field) {
  for (const AskedQuantity& asked : exercise.question.quantities) {
    if (key_name(asked.quantity) == field.key) return &asked;
  }
  return nullptr;
}

// ---- The heading and the exercises

std::string heading(const PracticeRequest& request, std::string_view title,
                    const Catalogue& words) {
  // The title key varies ("title", "key_title", "results_title"), but each heading has the same
  // three lines: the title with the kind's word, the request query, and the seed with the count.
  const std::string kind = say(words, "kind." + std::string(key_name(request.kind)));
  return say(words, title,
             {{"kind", kind},
              {"format", std::string(request.format.name)},
              {"level", std::int64_t{request.level}}}) +
         "\n" + say(words, "request_line", {{"query", request_query(request)}}) + "\n" +
         say(words, "set",
             {{"seed", std::to_string(request.seed)}, {"count", std::int64_t{request.count}}}) +
         "\n";
}

// The labels of an exercise's fields, each padded to the widest and followed by ": ".
std::vector<std::string> label_column(const Exercise& exercise, const Catalogue& words) {
  std::vector<std::string> labels;
  std::int64_t widest = 0;
  for (const ExerciseField& field : exercise.fields) {
    labels.push_back(field_label(exercise, field, words) + ":");
    widest = std::max(widest, character_count(labels.back()));
  }
  // Padding to widest + 2 leaves two blanks after the longest label's colon; e.g. "Sign:" (5) and
  // "Exp:" (4) both become 7 characters wide, so every blank or answer starts in one column.
  for (std::string& label : labels) label = padded(label, widest + 2);
  return labels;
}

// Bit and bits fields get one underscore per unit of width, and hex fields get "0x" and width
// underscores. A value gets a free blank of 24, and a word field gets half of that followed by its
// list of choices.
std::string blank_of(const ExerciseField& field, const Catalogue& words) {
  switch (field.kind) {
    case AnswerKind::bit:
    case AnswerKind::bits:
      return std::string(static_cast<std::size_t>(field.width), '_');
    case AnswerKind::hex:
      return "0x" + std::string(static_cast<std::size_t>(field.width), '_');
    case AnswerKind::value:
      return std::string(free_blank, '_');
    default:
      return std::string(free_blank / 2, '_') + " " + choices(field, words);
  }
}

std::string numbered_task(const Exercise& exercise, const Catalogue& words) {
  return std::to_string(exercise.number) + ". " + task_text(exercise, words) + "\n";
}

// ---- Results

std::string outcome_lines(const ExerciseField& field, const FieldOutcome& outcome,
                          const std::string& label, const Catalogue& words) {
  // `under` is blanks as wide as the padded label, so the diagnosis and the right answer line up
  // under the given answer.
  const std::string under(static_cast<std::size_t>(character_count(label)), ' ');
  const std::string answer = say(words, "answer", {{"answer", answer_words(field, words)}});
  // An unanswered field has no check: it shows "unanswered" and then the expected answer.
  if (!outcome.check) {
    return indent + label + say(words, "unanswered") + "\n" + indent + under + answer + "\n";
  }
  const std::string verdict =
      say(words, "verdict." + std::string(key_name(outcome.check->verdict)));
  std::string lines =
      indent + label +
      say(words, "given", {{"answer", shown(outcome.given)}, {"verdict", verdict}}) + "\n";
  if (outcome.check->diagnosis) {
    lines += indent + under + diagnosis_text(*outcome.check->diagnosis, words) + "\n";
  }
  // The right answer is repeated for a wrong or a refused answer, never for a right one.
  if (outcome.check->verdict != Verdict::right) lines += indent + under + answer + "\n";
  return lines;
}

std::string with_crlf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

// A neighbours exercise is worded from its value when the question has one, else from its bits;
// the default branch words every other kind as a limits task.
std::string task_text(const Exercise& exercise, const Catalogue& words) {
  const std::string format(exercise.format.name);
  const Question& q = exercise.question;
  switch (exercise.kind) {
    case ExerciseKind::encode:
      return say(words, "task.encode", {{"value", q.value}, {"format", format}});
    case ExerciseKind::decode:
      return say(words, "task.decode", {{"bits", q.bits}, {"format", format}});
    case ExerciseKind::neighbours:
      if (!q.value.empty()) {
        return say(words, "task.neighbours_value", {{"value", q.value}, {"format", format}});
      }
      return say(words, "task.neighbours_bits", {{"bits", q.bits}, {"format", format}});
    case ExerciseKind::rounding:
      return say(words, "task.rounding", {{"value", q.value}, {"format", format}});
    default:
      return say(words, "task.limits", {{"format", format}});
  }
}

std::string field_label(const Exercise& exercise, const ExerciseField& field,
                        const Catalogue& words) {
  const MessageParameters width{{"width", std::int64_t{field.width}}};
  if (const AskedQuantity* asked = asked_quantity(exercise, field)) {
    // A negative quantity, such as the most negative value, takes its label from the key with
    // "_negative"; every label gets the field's width as a parameter.
    return say(words, "quantity." + field.key + (asked->negative ? "_negative" : ""), width);
  }
  return say(words, "field." + field.key, width);
}

std::string answer_words(const ExerciseField& field, const Catalogue& words) {
  // Bits, hex and values are shown as stored; only word fields go through the catalogue as
  // "word.<kind>.<answer>".
  if (!is_word(field.kind)) return field.answer;
  return say(words, word_key(field.kind, field.answer));
}

std::vector<std::pair<std::string, std::string>> field_choices(const ExerciseField& field,
                                                               const Catalogue& words) {
  std::vector<std::pair<std::string, std::string>> list;
  for (const std::string_view key : word_keys(field.kind)) {
    list.emplace_back(key, say(words, word_key(field.kind, key)));
  }
  return list;
}

std::string exercise_working(const Exercise& exercise, const Catalogue& words) {
  if (exercise.kind == ExerciseKind::limits) {
    // Limits need no exploration: the key shows the format's facts.
    return format_text(format_facts(exercise.format), words);
  }
  const auto result = explore(exercise.format, exercise.input);
  // std::get throws if explore does not yield an Exploration, so an exercise's input must be one
  // that explores.
  const Exploration& e = std::get<Exploration>(result);
  if (exercise.kind == ExerciseKind::neighbours) return exploration_text(e, words);
  return working_text(exercise.format, e, work_conversion(exercise.format, e), words,
                      WorkingDetail::folded);
}

std::string diagnosis_text(const Diagnosis& diagnosis, const Catalogue& words) {
  return say(words, "diagnosis." + std::string(key_name(diagnosis.key)), diagnosis.parameters);
}

std::string answer_refusal_text(const AnswerRefusal& refusal, const Catalogue& words) {
  return refused_text_sentence(words, "practice.refusal." + std::string(key_name(refusal.key)),
                               refusal.parameters);
}

std::string request_refusal_text(const RequestRefusal& refusal, const Catalogue& words) {
  return say(words, "request." + std::string(key_name(refusal.key)), refusal.parameters);
}

// The working is rebuilt from the hint's own input, not the exercise's. A neighbours hint shows
// the whole exploration, and any other step shows only the working's lines for that step's key.
std::string hint_text(const Exercise& exercise, const Hint& hint, const Catalogue& words) {
  const std::string step(key_name(hint.step));
  std::string text = say(words, "hint", {{"step", say(words, "step." + step)}}) + "\n";
  const auto result = explore(exercise.format, hint.input);
  const Exploration& e = std::get<Exploration>(result);
  if (hint.step == HintStep::neighbours) return text + exploration_text(e, words);
  return text + working_step_text(exercise.format, e, work_conversion(exercise.format, e), words,
                                  WorkingDetail::folded, step);
}

std::string practice_heading(const PracticeRequest& request, const Catalogue& words) {
  return heading(request, "title", words);
}

std::string practice_sheet(const PracticeRequest& request, const std::vector<Exercise>& exercises,
                           const Catalogue& words) {
  std::string sheet = heading(request, "title", words);
  for (const Exercise& exercise : exercises) {
    // A blank line comes before each numbered exercise, and each field gets one line made of its
    // label and its blank.
    sheet.append("\n").append(numbered_task(exercise, words));
    const std::vector<std::string> labels = label_column(exercise, words);
    for (std::size_t i = 0; i < exercise.fields.size(); ++i) {
      sheet += indent + labels[i] + blank_of(exercise.fields[i], words) + "\n";
    }
  }
  return sheet;
}

std::string practice_key(const PracticeRequest& request, const std::vector<Exercise>& exercises,
                         const Catalogue& words) {
  std::string key = heading(request, "key_title", words);
  for (const Exercise& exercise : exercises) {
    key.append("\n").append(numbered_task(exercise, words));
    const std::vector<std::string> labels = label_column(exercise, words);
    for (std::size_t i = 0; i < exercise.fields.size(); ++i) {
      key += indent + labels[i] + answer_words(exercise.fields[i], words) + "\n";
    }
    // After the answers, a blank line and then the worked conversion.
    key.append("\n").append(exercise_working(exercise, words));
  }
  return key;
}

std::string practice_results(const PracticeRequest& request, const std::vector<Exercise>& exercises,
                             const std::vector<std::vector<FieldOutcome>>& outcomes,
                             const Catalogue& words) {
  // Outcomes may cover fewer exercises than the set, as when a run stops early; only the first
  // outcomes.size() exercises are listed, and each outcomes[n] is indexed by field without a size
  // check.
  REPR_ASSERT(outcomes.size() <= exercises.size());
  std::string results = heading(request, "results_title", words);
  int right = 0;
  int total = 0;
  for (std::size_t n = 0; n < outcomes.size(); ++n) {
    const Exercise& exercise = exercises[n];
    results.append("\n").append(numbered_task(exercise, words));
    const std::vector<std::string> labels = label_column(exercise, words);
    for (std::size_t i = 0; i < exercise.fields.size(); ++i) {
      const FieldOutcome& outcome = outcomes[n][i];
      results += outcome_lines(exercise.fields[i], outcome, labels[i], words);
      // Every field of a listed exercise counts toward the total, unanswered ones included; e.g.
      // two exercises of three fields with four right answers score "4 of 6".
      ++total;
      if (outcome.check && outcome.check->verdict == Verdict::right) ++right;
    }
  }
  results.append("\n").append(score_text(right, total, words)).append("\n");
  results.append(say(words, "seed", {{"seed", std::to_string(request.seed)}})).append("\n");
  // CR LF is applied once to the whole text, so the catalogue's sentences get it too.
  return with_crlf(results);
}

std::string score_text(int right, int total, const Catalogue& words) {
  return say(words, "score", {{"right", std::int64_t{right}}, {"total", std::int64_t{total}}});
}

}  // namespace repr
