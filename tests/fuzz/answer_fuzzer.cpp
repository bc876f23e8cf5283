// Fuzz target: the practice's checker of answers, any bytes as the answer to a field of a generated
// exercise.
//
// The first four bytes choose the exercise: the format, the kind and the level, the field, and the
// seed; the rest is the answer. Checks, for every input:
// - the answer gets a verdict or a refusal, never more: a right one has neither a diagnosis nor a
//   refusal, a wrong one a diagnosis, a refused one a refusal, every text a refusal names in its
//   display form; both catalogues word them;
// - the same check through the page's JSON gives the same verdict and reads back as JSON, and
//   once per field the same JSON when the exercise is made again from the link's query;
// - the hexadecimal checked against the answer taken for the student's own S, Exp and T too;
// - the field's expected answer is right, and so is it written another way: bits with blanks and
//   underscores, the hexadecimal without "0x" in capitals, a value as p/2^k or its words in
//   Romanian.
// Any failed check prints what was seen to standard error and aborts.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "explore/catalogue.h"
#include "explore/practice.h"
#include "explore/practice_json.h"
#include "explore/practice_quiz.h"
#include "explore/practice_text.h"

namespace {

using repr::AnswerCheck;
using repr::Exercise;
using repr::ExerciseField;
using repr::Verdict;

[[noreturn]] void fail(const char* what, std::string_view answer, const std::string& seen) {
  std::fprintf(stderr, "answer_fuzzer: %s\n  answer (%zu bytes): %.*s\n  seen: %s\n", what,
               answer.size(), static_cast<int>(answer.size() < 200 ? answer.size() : 200),
               answer.data(), seen.c_str());
  std::abort();
}

const repr::Catalogue& words(std::size_t language) {
  static const repr::Catalogue english = *repr::Catalogue::of("en");
  static const repr::Catalogue romanian = *repr::Catalogue::of("ro");
  return language == 0 ? english : romanian;
}

// A text shown to the student holds no control character (its display form escapes them).
bool is_shown_safely(const std::string& text) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return false;
  }
  try {
    (void)nlohmann::json(text).dump();  // throws for text that is not valid UTF-8
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
  return true;
}

void check_consistent(const AnswerCheck& check, std::string_view answer) {
  const bool consistent = (check.verdict == Verdict::right && !check.diagnosis && !check.refusal) ||
                          (check.verdict == Verdict::wrong && check.diagnosis && !check.refusal) ||
                          (check.verdict == Verdict::refused && !check.diagnosis && check.refusal);
  if (!consistent) fail("a verdict with the wrong reasons", answer, "");
  if (check.refusal) {
    for (const repr::MessageParameter& parameter : check.refusal->parameters) {
      if (!parameter.is_number && !is_shown_safely(parameter.text)) {
        fail("a refusal shows a text unsafely", answer, parameter.text);
      }
    }
  }
  for (std::size_t language = 0; language < 2; ++language) {
    try {
      if (check.diagnosis) (void)repr::diagnosis_text(*check.diagnosis, words(language));
      if (check.refusal) (void)repr::answer_refusal_text(*check.refusal, words(language));
    } catch (const std::exception& error) {
      fail("a message that cannot be worded", answer, error.what());
    }
  }
}

// The page's check as JSON gives the same verdict and reads back. The page makes the exercise
// again from its link's query for every answer; that costs far more than the check, so it is
// compared with the exercise already made once per field.
void check_json(const repr::PracticeRequest& request, const Exercise& exercise,
                const ExerciseField& field, std::string_view answer, const AnswerCheck& check,
                bool first_of_field) {
  const std::string json = repr::answer_check_json(exercise, field.key, answer, "");
  const auto parsed = nlohmann::json::parse(json, nullptr, false);
  if (parsed.is_discarded() || parsed["verdict"] != repr::key_name(check.verdict)) {
    fail("the JSON of the check", answer, json);
  }
  if (first_of_field && repr::answer_check_json(repr::request_query(request), exercise.number,
                                                field.key, answer, "") != json) {
    fail("the check of the link's exercise differs from the one made", answer, json);
  }
}

// The expected answer written other ways, each of which must be right too.
std::vector<std::string> written_otherwise(const ExerciseField& field) {
  const std::string& answer = field.answer;
  switch (field.kind) {
    case repr::AnswerKind::bits: {
      std::string spaced;
      for (std::size_t i = 0; i < answer.size(); ++i) {
        if (i != 0) spaced += i % 4 == 0 ? " " : (i % 2 == 0 ? "_" : "");
        spaced += answer[i];
      }
      return {" " + spaced + " "};
    }
    case repr::AnswerKind::hex: {
      std::string upper = answer.substr(2);
      std::string binary = "0b";
      for (char& c : upper) {
        const int digit = c <= '9' ? c - '0' : c - 'a' + 10;
        for (int bit = 3; bit >= 0; --bit) binary += ((digit >> bit) & 1) != 0 ? '1' : '0';
        c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 32 : c);
      }
      return {upper, binary};
    }
    case repr::AnswerKind::class_name:
    case repr::AnswerKind::yes_no:
    case repr::AnswerKind::direction:
    case repr::AnswerKind::sign:
      return {repr::answer_words(field, words(0)), repr::answer_words(field, words(1))};
    case repr::AnswerKind::value:
      return repr::value_notations(answer);
    default:
      return {answer};
  }
}

void check_right_answers(const Exercise& exercise, const ExerciseField& field) {
  std::vector<std::string> rights = written_otherwise(field);
  rights.push_back(field.answer);
  for (const std::string& right : rights) {
    const AnswerCheck check = repr::check_answer(exercise, field.key, right);
    if (check.verdict != Verdict::right) {
      fail("a right answer is not right", right, exercise.input + " " + field.key);
    }
  }
}

// The exercise the first bytes choose, made once: there are 5 * 15 * 256 of them.
const Exercise& exercise_of(const repr::PracticeRequest& request) {
  static std::map<std::tuple<std::size_t, int, int, std::uint64_t>, Exercise> made;
  const auto key =
      std::make_tuple(static_cast<std::size_t>(request.format.format.storage_bits()) * 16 +
                          static_cast<std::size_t>(request.format.format.precision),
                      static_cast<int>(request.kind), request.level, request.seed);
  auto found = made.find(key);
  if (found == made.end()) found = made.emplace(key, repr::make_exercise(request, 1)).first;
  return found->second;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  repr::PracticeRequest request;
  request.format = repr::course_formats()[data[0] % repr::course_formats().size()];
  request.kind = static_cast<repr::ExerciseKind>(data[1] % 5);
  request.level = 1 + (data[1] / 5) % 3;
  request.seed = data[3];
  request.count = 1;
  const Exercise& exercise = exercise_of(request);
  const ExerciseField& field = exercise.fields[data[2] % exercise.fields.size()];
  const std::string_view answer(reinterpret_cast<const char*>(data + 4), size - 4);

  static std::set<std::pair<const Exercise*, std::string>> checked;
  const bool first_of_field = checked.emplace(&exercise, field.key).second;

  const AnswerCheck check = repr::check_answer(exercise, field.key, answer);
  check_consistent(check, answer);
  check_json(request, exercise, field, answer, check, first_of_field);
  if (field.key == "hex") {
    const std::string own(answer);
    check_consistent(
        repr::check_answer(exercise, field.key, answer, {{"S", own}, {"Exp", own}, {"T", own}}),
        answer);
  }
  if (first_of_field) check_right_answers(exercise, field);
  return 0;
}
