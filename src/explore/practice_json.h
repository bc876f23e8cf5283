#pragma once

#include <string>
#include <string_view>

namespace repr {

struct Exercise;

// The practice as JSON for the page, which words it from the catalogue's section "practice": keys
// and numbers, never sentences. A request is a link's query ("kind=encode&format=binary32&level=2
// &seed=2026&count=10"); a request that cannot be taken gives {"refused": {"key": ..., ...}}, its
// key one of RequestRefusalKey's. The seed is a string: it may exceed what a JSON reader holds
// exactly.

// The set without its answers:
// {"request": {"kind", "format", "level", "seed", "count", "query"},
//  "exercises": [{"number", "kind", "format", "level",
//                 "question": {"value": "0.1"} | {"bits": "0x3dcccccd"} |
//                             {"bits": "0 01111011 1001..."} |
//                             {"quantities": [{"key": "largest", "negative": true}, ...]},
//                 "fields": [{"key": "S", "answer_kind": "bit", "width": 1}, ...,
//                            {"key": "class", "answer_kind": "class",
//                             "words": ["zero", "subnormal", ...]}]}]}
// ("width" only for the answer kinds bit, bits and hex; "words", the keys of the words the field
// takes in the order a sheet lists them, only for the kinds of words).
std::string practice_set_json(std::string_view query);

// The check of `answer` to the field `field` of exercise `number` of the set, `given` the
// student's answers to the exercise's other fields as a JSON object {"S": "0", ...} (empty or
// not an object: none):
// {"verdict": "right"|"wrong"|"refused", "diagnosis": {"key", ...} (wrong),
//  "refused": {"key", ...} (refused), "hint": {"step", "input"}}.
// An empty answer is refused ("empty") with the field's hint: the page asks for a hint so. An
// exercise or field the set does not have gives {"refused": {"key": "no_exercise" | "no_field",
// ...}}.
std::string answer_check_json(std::string_view query, int number, std::string_view field,
                              std::string_view answer, std::string_view given);

// The same check of an exercise already made, for a caller that keeps it: the query form makes the
// exercise again from its request for every answer, which costs far more than the check.
std::string answer_check_json(const Exercise& exercise, std::string_view field,
                              std::string_view answer, std::string_view given);

// The expected answers, for the key and the results:
// {"request": {...}, "exercises": [{"number", "kind", "input", "answers": {"S": "0", ...}}]},
// "input" the text or bits whose worked conversion the key shows (null for limits), each answer
// in its canonical form: the field's width for bits and hexadecimal, the exact decimal for
// values, the key of a word.
std::string practice_key_json(std::string_view query);

}  // namespace repr
