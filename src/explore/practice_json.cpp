/*
 * Answers the practice page's queries with JSON texts. Each public function parses the query
 * through with_request, so a refused request becomes {"refused": ...} before any exercise is made.
 * practice_set_json and practice_key_json make the whole set and write, for each exercise, either
 * its question and field shapes or its input and answers; answer_check_json makes again only the
 * exercise asked about, or takes one already made, and writes the verdict of check_answer. Every
 * text leaves through dump, and ordered_json keeps members in the order they are written.
 */
#include "explore/practice_json.h"

#include <nlohmann/json.hpp>
#include <variant>

#include "explore/display_text.h"
#include "explore/practice.h"

namespace repr {

namespace {

using Json = nlohmann::ordered_json;

// A user's text may not be valid UTF-8: its faulty bytes become U+FFFD rather than an exception.
std::string dump(const Json& json) {
  // Indent -1 writes one compact line, and ensure_ascii false keeps non-ASCII text as UTF-8 rather
  // than escapes.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// {"key": key, and each parameter by its name}.
template <typename Key>
Json keyed(const KeyedMessage<Key>& message) {
  Json json;
  json["key"] = key_name(message.key);
  for (const MessageParameter& parameter : message.parameters) {
    // A parameter named twice keeps its last value, since json[name] is assigned again.
    Json& value = json[std::string(parameter.name)];
    if (parameter.is_number) {
      value = parameter.number;
    } else {
      value = parameter.text;
    }
  }
  return json;
}

std::string refused_json(const RequestRefusal& refusal) {
  return dump(Json{{"refused", keyed(refusal)}});
}

Json request_json(const PracticeRequest& request) {
  return Json{{"kind", key_name(request.kind)}, {"format", request.format.name},
              {"level", request.level},         {"seed", std::to_string(request.seed)},
              {"count", request.count},         {"query", request_query(request)}};
}

Json question_json(const Question& question) {
  // Only one form is written: a value first, then bits, else the quantities, which are [] when
  // none were asked.
  if (!question.value.empty()) return Json{{"value", question.value}};
  if (!question.bits.empty()) return Json{{"bits", question.bits}};
  Json quantities = Json::array();
  for (const AskedQuantity& asked : question.quantities) {
    quantities.push_back(Json{{"key", key_name(asked.quantity)}, {"negative", asked.negative}});
  }
  return Json{{"quantities", std::move(quantities)}};
}

bool has_width(AnswerKind kind) {
  return kind == AnswerKind::bit || kind == AnswerKind::bits || kind == AnswerKind::hex;
}

Json exercise_json(const Exercise& exercise) {
  Json fields = Json::array();
  for (const ExerciseField& field : exercise.fields) {
    Json json{{"key", field.key}, {"answer_kind", key_name(field.kind)}};
    if (has_width(field.kind)) json["width"] = field.width;
    // push_back on the absent "words" member makes it an array, so a field whose kind has no word
    // keys gets no "words" member at all.
    for (const std::string_view word : word_keys(field.kind)) json["words"].push_back(word);
    fields.push_back(std::move(json));
  }
  return Json{{"number", exercise.number},
              {"kind", key_name(exercise.kind)},
              {"format", exercise.format.name},
              {"level", exercise.level},
              {"question", question_json(exercise.question)},
              {"fields", std::move(fields)}};
}

Json key_json(const Exercise& exercise) {
  Json answers = Json::object();
  // Answers are keyed by field key, so a repeated key would keep the last field's answer.
  for (const ExerciseField& field : exercise.fields) answers[field.key] = field.answer;
  return Json{{"number", exercise.number},
              {"kind", key_name(exercise.kind)},
              {"input", exercise.kind == ExerciseKind::limits ? Json() : Json(exercise.input)},
              {"answers", std::move(answers)}};
}

Json check_json(const AnswerCheck& check) {
  Json json{{"verdict", key_name(check.verdict)}};
  if (check.diagnosis) json["diagnosis"] = keyed(*check.diagnosis);
  if (check.refusal) json["refused"] = keyed(*check.refusal);
  json["hint"] = Json{{"step", key_name(check.hint.step)}, {"input", check.hint.input}};
  return json;
}

// The answers of a JSON object whose members are texts; anything else gives none.
GivenAnswers given_answers(std::string_view given) {
  GivenAnswers answers;
  // With exceptions off, a text that does not parse yields a discarded value, which is no object
  // and gives no answers; members that are not strings are skipped.
  const Json json = Json::parse(given.begin(), given.end(), nullptr, false);
  if (!json.is_object()) return answers;
  for (const auto& [key, value] : json.items()) {
    if (value.is_string()) answers.emplace_back(key, value.get<std::string>());
  }
  return answers;
}

// The request of a query, given to `answer_of`, or the JSON of its refusal.
template <class Answer>
std::string with_request(std::string_view query, const Answer& answer_of) {
  const auto parsed = parse_practice_request(query);
  // A refusal answers before answer_of runs, so no exercise is made for a query that cannot be
  // taken.
  if (const auto* refusal = std::get_if<RequestRefusal>(&parsed)) return refused_json(*refusal);
  return answer_of(std::get<PracticeRequest>(parsed));
}

}  // namespace

std::string practice_set_json(std::string_view query) {
  return with_request(query, [](const PracticeRequest& request) {
    Json exercises = Json::array();
    for (const Exercise& exercise : make_exercises(request)) {
      exercises.push_back(exercise_json(exercise));
    }
    return dump(Json{{"request", request_json(request)}, {"exercises", std::move(exercises)}});
  });
}

std::string answer_check_json(std::string_view query, int number, std::string_view field,
                              std::string_view answer, std::string_view given) {
  return with_request(query, [&](const PracticeRequest& request) {
    // Only the exercise asked for is made again from its request and number; a number outside 1 to
    // count is refused with both numbers.
    if (number < 1 || number > request.count) {
      return refused_json(
          {RequestRefusalKey::no_exercise, {{"number", number}, {"count", request.count}}});
    }
    return answer_check_json(make_exercise(request, number), field, answer, given);
  });
}

std::string answer_check_json(const Exercise& exercise, std::string_view field,
                              std::string_view answer, std::string_view given) {
  if (find_field(exercise, field) == nullptr) {
    // The field is checked against the exercise's own fields first, and its name goes back through
    // display_text.
    return refused_json({RequestRefusalKey::no_field, {{"field", display_text(field).text}}});
  }
  return dump(check_json(check_answer(exercise, field, answer, given_answers(given))));
}

std::string practice_key_json(std::string_view query) {
  return with_request(query, [](const PracticeRequest& request) {
    Json exercises = Json::array();
    for (const Exercise& exercise : make_exercises(request)) {
      exercises.push_back(key_json(exercise));
    }
    return dump(Json{{"request", request_json(request)}, {"exercises", std::move(exercises)}});
  });
}

}  // namespace repr
