// The practice's texts: the results of a run laid out line by line, and a hint as the step of the
// working it names.

#include "explore/practice_text.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "explore/exploration.h"
#include "explore/worked_conversion.h"
#include "explore/working_text.h"

namespace repr {
namespace {

// A run of two encodings of which the second was left after one field: right, wrong with its
// diagnosis and the answer, and not answered; the score counts the fields of the exercises asked.
TEST(PracticeText, TheResultsListTheAnswersTheirVerdictsTheScoreAndTheSeed) {
  PracticeRequest request;
  request.kind = ExerciseKind::encode;
  request.format = *find_explore_format("binary16");
  request.seed = 42;
  request.count = 2;
  std::vector<Exercise> exercises = {exercise_of(ExerciseKind::encode, request.format, "0.1"),
                                     exercise_of(ExerciseKind::encode, request.format, "-2")};
  exercises[1].number = 2;
  const auto outcome = [&](const Exercise& exercise, const std::string& field,
                           const std::string& given) {
    return FieldOutcome{given, check_answer(exercise, field, given)};
  };
  const std::vector<std::vector<FieldOutcome>> outcomes = {
      {outcome(exercises[0], "S", "0"), outcome(exercises[0], "Exp", "11100"),
       outcome(exercises[0], "T", "1001100110"), outcome(exercises[0], "hex", "2e66")},
      {outcome(exercises[1], "S", "1"), {}, {}, {}}};
  const std::string expected =
      "Results: encode, binary16, level 1\r\n"
      "request: kind=encode&format=binary16&level=1&seed=42&count=2\r\n"
      "seed 42, 2 exercises\r\n"
      "\r\n"
      "1. Encode 0.1 in binary16: its fields and its bits.\r\n"
      "   S, the sign bit:                     0: right\r\n"
      "   Exp, the exponent field (5 bits):    11100: wrong\r\n"
      "                                        this is E = -4 itself: the exponent is stored with "
      "its bias, Exp = E + 15\r\n"
      "                                        the answer: 01011\r\n"
      "   T, the significand field (10 bits):  1001100110: right\r\n"
      "   the bits in hexadecimal (4 digits):  2e66: right\r\n"
      "\r\n"
      "2. Encode -2 in binary16: its fields and its bits.\r\n"
      "   S, the sign bit:                     1: right\r\n"
      "   Exp, the exponent field (5 bits):    not answered\r\n"
      "                                        the answer: 10000\r\n"
      "   T, the significand field (10 bits):  not answered\r\n"
      "                                        the answer: 0000000000\r\n"
      "   the bits in hexadecimal (4 digits):  not answered\r\n"
      "                                        the answer: 0xc000\r\n"
      "\r\n"
      "score: 4 of 8 fields right\r\n"
      "seed: 42\r\n";
  EXPECT_EQ(practice_results(request, exercises, outcomes, *Catalogue::of("en")), expected);
}

// A hint shows the lines of one step, as the whole working numbers and words them.
TEST(PracticeText, AHintIsItsStepOfTheWorking) {
  const ExploreFormat binary32 = *find_explore_format("binary32");
  const Catalogue words = *Catalogue::of("ro");
  const Exercise exercise = exercise_of(ExerciseKind::encode, binary32, "0.1");
  const Exploration e = std::get<Exploration>(explore(binary32, "0.1"));
  const std::string whole =
      working_text(binary32, e, work_conversion(binary32, e), words, WorkingDetail::folded);
  const std::string hint = hint_text(exercise, field_hint(exercise, "T"), words);
  const std::string heading = "indiciu, rotunjirea:\n";
  ASSERT_TRUE(hint.starts_with(heading)) << hint;
  const std::string step = hint.substr(heading.size());
  EXPECT_TRUE(step.starts_with("  5. ")) << step;
  EXPECT_NE(whole.find(step), std::string::npos) << step;
  EXPECT_EQ(whole.find("  6. "), whole.find(step) + step.size());
  // A decoding: its lines without the title.
  const Exercise decode = exercise_of(ExerciseKind::decode, binary32, "0x80000001");
  const std::string decoding = hint_text(decode, field_hint(decode, "value"), words);
  EXPECT_NE(decoding.find("S = 1"), std::string::npos) << decoding;
  EXPECT_EQ(decoding.find("0x80000001 în binary32"), std::string::npos) << decoding;
}

}  // namespace
}  // namespace repr
