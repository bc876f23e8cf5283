#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "explore/catalogue.h"
#include "explore/practice.h"

namespace repr {

// The practice worded for a reader from the catalogue's section "practice": the sheet to print,
// its key, the results of a run, and the sentences of a run (the task, a field's label, a
// diagnosis, a refusal, a hint). The page lays out the same texts from the same keys.

// The task of an exercise: "Encode 0.1 in binary32: its fields and its bits."
std::string task_text(const Exercise& exercise, const Catalogue& words);
// A field's label: "Exp, the exponent field (8 bits)".
std::string field_label(const Exercise& exercise, const ExerciseField& field,
                        const Catalogue& words);
// The expected answer as a reader sees it: bits, hexadecimal and values as they are, the words of
// a class, a yes or no, a direction or a sign in the catalogue's language.
std::string answer_words(const ExerciseField& field, const Catalogue& words);

// The words a field takes, each as its key and its word, in the catalogue's order; none for a field
// of bits or a value.
std::vector<std::pair<std::string, std::string>> field_choices(const ExerciseField& field,
                                                               const Catalogue& words);
// The worked conversion the key shows for an exercise: the working of its typed number or of its
// bits, the exploration of the value whose neighbours it asks for, the format's limits.
std::string exercise_working(const Exercise& exercise, const Catalogue& words);

std::string diagnosis_text(const Diagnosis& diagnosis, const Catalogue& words);
// A refusal of an answer or of a request, with the length of a text shown cut after it.
std::string answer_refusal_text(const AnswerRefusal& refusal, const Catalogue& words);
std::string request_refusal_text(const RequestRefusal& refusal, const Catalogue& words);

// The hint: its heading and the lines of the working that give the field; every line ends with
// "\n".
std::string hint_text(const Exercise& exercise, const Hint& hint, const Catalogue& words);

// The heading of a set: its title, its request and its seed, three lines ended by "\n".
std::string practice_heading(const PracticeRequest& request, const Catalogue& words);

// The set as a sheet to print: a heading with the request and its seed, then each exercise
// numbered, with a blank for each field. Lines end with "\n".
std::string practice_sheet(const PracticeRequest& request, const std::vector<Exercise>& exercises,
                           const Catalogue& words);
// The key: the same heading, each exercise with its answers and its worked conversion.
std::string practice_key(const PracticeRequest& request, const std::vector<Exercise>& exercises,
                         const Catalogue& words);

// What a student gave for one field: the answer as typed and its check, or none when the field was
// not answered.
struct FieldOutcome {
  std::string given;
  std::optional<AnswerCheck> check;
};

// The results of a run: the heading, each exercise asked with the answers given and each field's
// verdict (and the right answer where it was not given), the score and the seed. Lines end with
// CR LF, as in the console tool's report. `outcomes` holds the exercises asked, in order, each
// with one outcome per field.
std::string practice_results(const PracticeRequest& request, const std::vector<Exercise>& exercises,
                             const std::vector<std::vector<FieldOutcome>>& outcomes,
                             const Catalogue& words);

// "score: 7 of 10 fields right".
std::string score_text(int right, int total, const Catalogue& words);

}  // namespace repr
