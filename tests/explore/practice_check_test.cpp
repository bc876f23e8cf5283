// The checker of the practice's answers: answers right, wrong and written differently, with the
// verdict, the diagnosis and the hint step each must give.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "explore/practice.h"

namespace repr {
namespace {

// Searches explore_formats by exact name and throws on a name it does not find, so a wrong name
// fails the test instead of yielding a reference to nothing.
const ExploreFormat& format_named(std::string_view name) {
  for (const ExploreFormat& format : explore_formats) {
    if (format.name == name) return format;
  }
  throw std::invalid_argument(std::string(name));
}

// An answer to one field of an exercise and what the checker must say of it: the verdict's key, and
// the diagnosis's or the refusal's key ("" when right), and for some the hint's step.
struct AnswerCase {
  std::string field;
  std::string answer;
  // The key the verdict must have: "right", "wrong" or "refused".
  std::string verdict;
  // Left "", the check must carry neither a diagnosis nor a refusal.
  std::string reason = "";
  // Left "", the hint is not checked at all.
  std::string hint = "";
};

// A diagnosis wins over a refusal; with neither, the answer counts as having no reason.
std::string reason_of(const AnswerCheck& check) {
  if (check.diagnosis) return std::string(key_name(check.diagnosis->key));
  if (check.refusal) return std::string(key_name(check.refusal->key));
  return "";
}

// given holds the student's other answers by field name, which the checker uses to judge the
// hexadecimal against the student's own fields; the default is no other answers.
void expect_checks(const Exercise& exercise, const std::vector<AnswerCase>& cases,
                   const GivenAnswers& given = {}) {
  for (const AnswerCase& c : cases) {
    // Stops this exercise at the first unknown field name, since a check of a field the exercise
    // lacks would say nothing.
    ASSERT_NE(find_field(exercise, c.field), nullptr) << c.field;
    const AnswerCheck check = check_answer(exercise, c.field, c.answer, given);
    const std::string where = exercise.input + " " + c.field + " \"" + c.answer + "\"";
    EXPECT_EQ(key_name(check.verdict), c.verdict) << where;
    EXPECT_EQ(reason_of(check), c.reason) << where;
    // Only cases that name a hint step check it.
    if (!c.hint.empty()) {
      EXPECT_EQ(key_name(check.hint.step), c.hint) << where;
    }
  }
}

// 0.1 is 1.6 * 2^-4, so its biased exponent is -4 + 127 = 123 = 01111011. The 24 bits of its
// significand round up to ...1101, giving 0x3dcccccd. The answers also show that spaces,
// underscores, a 0b or 0x prefix and either case of hex digits are accepted.
TEST(PracticeCheck, EncodingZeroPointOneInBinary32) {
  const Exercise exercise = exercise_of(ExerciseKind::encode, format_named("binary32"), "0.1");
  expect_checks(
      exercise,
      {
          {"S", "0", "right", "", "sign"},
          {"S", " 0 ", "right"},
          {"S", "1", "wrong", "sign", "sign"},
          {"S", "00", "wrong", "width"},
          {"S", "+", "refused", "bits_character"},
          {"S", "   ", "refused", "empty"},
          {"Exp", "01111011", "right", "", "biased_exponent"},
          {"Exp", "0111 1011", "right"},
          {"Exp", "0b0111_1011", "right"},
          // E = -4 itself, in two's complement, without the bias.
          {"Exp", "11111100", "wrong", "bias_missing", "biased_exponent"},
          {"Exp", "01111100", "wrong", "wrong"},
          {"Exp", "1111011", "wrong", "width"},
          {"T", "10011001100110011001101", "right", "", "rounding"},
          {"T", "1001 1001 1001 1001 1001 101", "right"},
          {"T", "100_1100_1100_1100_1100_1101", "right"},
          // The bits cut off: toward zero, where the nearest is above.
          {"T", "10011001100110011001100", "wrong", "cut_not_rounded", "rounding"},
          // The leading one kept: p bits, or the field's width with the last bit pushed out.
          {"T", "110011001100110011001101", "wrong", "implicit_bit_stored", "normalisation"},
          {"T", "11001100110011001100110", "wrong", "implicit_bit_stored", "normalisation"},
          {"T", "1001100110011001100110", "wrong", "width"},
          {"T", "10011001100110011001102", "refused", "bits_character"},
          {"hex", "0x3dcccccd", "right", "", "fields"},
          {"hex", "3DCCCCCD", "right"},
          {"hex", "0X3dcc cccd", "right"},
          {"hex", "0011 1101 1100 1100 1100 1100 1100 1101", "right"},
          {"hex", "0b00111101110011001100110011001101", "right"},
          {"hex", "0x3dcccccc", "wrong", "cut_not_rounded", "rounding"},
          {"hex", "0xbdcccccd", "wrong", "sign"},
          {"hex", "0x3dcccccd0", "wrong", "width"},
          {"hex", "0x3dccccc", "wrong", "width"},
          {"hex", "0x3dcccccg", "refused", "hex_character"},
          {"hex", "0x", "refused", "empty"},
          {"hex", "0x3f800000", "wrong", "wrong", "fields"},
      });
}

TEST(PracticeCheck, TheHexadecimalIsCheckedAgainstTheStudentsOwnFields) {
  const Exercise exercise = exercise_of(ExerciseKind::encode, format_named("binary32"), "0.1");
  // Fields with the bias left out: their bits are 0x7e4ccccd.
  const GivenAnswers wrong_fields = {
      {"S", "0"}, {"Exp", "11111100"}, {"T", "10011001100110011001101"}};
  // S 0, Exp 11111100 and T 10011001100110011001101 put together are 0 11111100
  // 10011001100110011001101, which is 0x7e4ccccd.
  expect_checks(exercise,
                {{"hex", "0x7e4ccccd", "wrong", "hex_from_wrong_fields", "fields"},
                 {"hex", "0x3dcccccd", "right"},
                 {"hex", "0x12345678", "wrong", "hex_from_fields", "fields"}},
                wrong_fields);
  const AnswerCheck check = check_answer(exercise, "hex", "0x12345678", wrong_fields);
  ASSERT_TRUE(check.diagnosis);
  // The diagnosis names the hexadecimal that the student's own fields make, so the answer can be
  // compared with it.
  EXPECT_EQ(check.diagnosis->parameters.at(0).text, "0x7e4ccccd");
  // Fields right, the hexadecimal written from something else.
  expect_checks(exercise, {{"hex", "0x12345678", "wrong", "hex_from_fields"}},
                {{"S", "0"}, {"Exp", "01111011"}, {"T", "10011001100110011001101"}});
  // Fields missing or unreadable: nothing to compare the hexadecimal with.
  expect_checks(exercise, {{"hex", "0x12345678", "wrong", "wrong"}},
                {{"S", "0"}, {"Exp", "0111101x"}, {"T", "10011001100110011001101"}});
}

// 1023.99999 lies less than half an ulp (2^-14 here) below 1024, so it rounds up to 2^10. The
// carry empties T and raises the biased exponent to 10 + 127 = 137 = 10001001, giving 0x44800000.
// Keeping exponent 136 with an all-ones T is the forgotten carry.
TEST(PracticeCheck, ACarryIntoTheExponentForgotten) {
  const Exercise exercise =
      exercise_of(ExerciseKind::encode, format_named("binary32"), "1023.99999");
  expect_checks(exercise, {
                              {"Exp", "10001001", "right"},
                              {"Exp", "10001000", "wrong", "carry_missed", "rounding"},
                              {"T", "00000000000000000000000", "right"},
                              {"T", "11111111111111111111111", "wrong", "carry_missed", "rounding"},
                              {"hex", "0x44800000", "right"},
                              {"hex", "0x447fffff", "wrong", "carry_missed", "rounding"},
                          });
  // An exact value: its T comes from the normalisation, and nothing was rounded.
  expect_checks(exercise_of(ExerciseKind::encode, format_named("binary16"), "-12.375"),
                {{"T", "1000110000", "right", "", "normalisation"},
                 {"T", "1100011000", "wrong", "implicit_bit_stored"},
                 {"Exp", "00011", "wrong", "bias_missing"},
                 {"S", "0", "wrong", "sign"}});
}

// 0x3dcccccd stores 13421773 * 2^-27 = 0.100000001490116119384765625. Any notation of exactly that
// value is right: a decimal, an exponent form, a fraction over a power of two, or a significand
// times a power. Class words are read without regard to case or diacritics, and out-of-range
// values such as 1e99999 and 2^-100000 are judged wrong, not refused.
TEST(PracticeCheck, DecodingReadsValuesExactlyInManyNotations) {
  const Exercise exercise =
      exercise_of(ExerciseKind::decode, format_named("binary32"), "0x3dcccccd");
  expect_checks(exercise, {
                              {"class", "normal", "right", "", "decoding"},
                              {"class", "Normal", "right"},
                              {"class", "NORMALĂ", "right"},
                              {"class", "normala", "right"},
                              {"class", "subnormal", "wrong", "wrong"},
                              {"class", "normalish", "refused", "unknown_word"},
                              {"value", "0.100000001490116119384765625", "right", "", "decoding"},
                              {"value", "1.00000001490116119384765625e-1", "right"},
                              {"value", "13421773/2^27", "right"},
                              {"value", "13421773 * 2^-27", "right"},
                              {"value", "13421773*2^(-27)", "right"},
                              {"value", "1.60000002384185791015625 * 2^-4", "right"},
                              // Reads back to the same bits, but is not the value stored.
                              {"value", "0.1", "wrong", "not_exact", "decoding"},
                              {"value", "-0.100000001490116119384765625", "wrong", "sign"},
                              {"value", "0.10000000149011611938476562", "wrong", "not_exact"},
                              {"value", "0.2", "wrong", "wrong"},
                              {"value", "1e99999", "wrong", "wrong"},
                              {"value", "2^-100000", "wrong", "wrong"},
                              {"value", "inf", "wrong", "wrong"},
                              {"value", "0.1x", "refused", "value_character"},
                              {"value", "13421773/2^", "refused", "value_incomplete"},
                              {"value", "13421773%2^27", "refused", "value_character"},
                              {"value", "", "refused", "empty"},
                          });
}

TEST(PracticeCheck, DecodingZerosInfinitiesAndNaNs) {
  const ExploreFormat& binary16 = format_named("binary16");
  // 0x8000 is negative zero, so its sign counts: "0" is wrong by sign, while "-0.000" is the same
  // value as "-0".
  expect_checks(exercise_of(ExerciseKind::decode, binary16, "0x8000"),
                {{"class", "zero", "right"},
                 {"value", "-0", "right"},
                 {"value", "-0.000", "right"},
                 {"value", "0", "wrong", "sign"}});
  // -65536 is the step past binary16's largest value, not its infinity, so it is plainly wrong.
  expect_checks(exercise_of(ExerciseKind::decode, binary16, "0xfc00"),
                {{"class", "infinity", "right"},
                 {"class", "infinit", "right"},
                 {"value", "-inf", "right"},
                 {"value", "-Infinity", "right"},
                 {"value", "inf", "wrong", "sign"},
                 {"value", "-65536", "wrong", "wrong"}});
  // 0x7d01 has an all-ones exponent and a nonzero fraction whose top bit is 0, and both "nan" and
  // "signaling_nan" are accepted for its class. "-nan" is accepted as its value even though its
  // sign bit is 0.
  expect_checks(exercise_of(ExerciseKind::decode, binary16, "0x7d01"),
                {{"class", "nan", "right"},
                 {"class", "signaling_nan", "right"},
                 {"value", "nan", "right"},
                 {"value", "-nan", "right"},
                 {"value", "inf", "wrong", "wrong"}});
  // 0x0001 is the smallest subnormal, 2^-24; 6e-8 is near it but not exact.
  expect_checks(exercise_of(ExerciseKind::decode, binary16, "0x0001"),
                {{"class", "subnormal", "right"},
                 {"class", "subnormală", "right"},
                 {"value", "2^-24", "right"},
                 {"value", "0.000000059604644775390625", "right"},
                 {"value", "6e-8", "wrong", "not_exact"}});
}

// Next to 1 in binary32, the value above is 1 + 2^-23 and the value below is 1 - 2^-24. The ulp
// asked for is the gap above, 2^-23.
TEST(PracticeCheck, NeighboursAndTheirGap) {
  const ExploreFormat& binary32 = format_named("binary32");
  expect_checks(exercise_of(ExerciseKind::neighbours, binary32, "1"),
                {
                    {"down", "0.999999940395355224609375", "right", "", "neighbours"},
                    {"up", "1.00000011920928955078125", "right"},
                    {"up", "8388609/2^23", "right"},
                    {"up", "1.0000001", "wrong", "not_exact"},
                    {"down", "1.00000011920928955078125", "wrong", "swapped"},
                    {"ulp", "2^-23", "right"},
                    {"ulp", "0.00000011920928955078125", "right"},
                    // Below a power of two the gap is half the ulp.
                    {"ulp", "2^-24", "wrong", "gap_toward_zero"},
                    {"up", "1", "wrong", "wrong"},
                });
  // 0x7bff is 65504 = 2047 * 2^5, so its ulp is 32 and its value below is 65472; the value above
  // it is infinity, not 65536.
  expect_checks(exercise_of(ExerciseKind::neighbours, format_named("binary16"), "0x7bff"),
                {{"up", "inf", "right"},
                 {"up", "+Infinity", "right"},
                 {"up", "65536", "wrong", "wrong"},
                 {"down", "65472", "right"},
                 {"ulp", "32", "right"}});
  // The neighbours of -0 are the smallest subnormals of either sign, ±2^-24.
  expect_checks(exercise_of(ExerciseKind::neighbours, format_named("binary16"), "-0"),
                {{"down", "-2^-24", "right"},
                 {"up", "2^-24", "right"},
                 {"down", "2^-24", "wrong", "swapped"}});
}

// One input in two formats, one after the other and again: each exercise is checked against the
// working of its own format. 0.7 is rounded down in binary32 and up in binary16, where the bits
// cut off are the mistake of not rounding.
TEST(PracticeCheck, TheSameInputInAnotherFormat) {
  const Exercise in32 = exercise_of(ExerciseKind::encode, format_named("binary32"), "0.7");
  const Exercise in16 = exercise_of(ExerciseKind::encode, format_named("binary16"), "0.7");
  // The second round checks both exercises again after each has been checked once, so a check of
  // one must leave nothing that changes the other.
  for (int round = 0; round < 2; ++round) {
    expect_checks(in32, {{"T", "01100110011001100110011", "right", "", "rounding"},
                         {"T", "0110011010", "wrong", "width"},
                         {"hex", "0x3f333333", "right"}});
    // 0.7 = 1.4 * 2^-1; in binary16 its 11 bits round up to 0110011010, giving 0 01110 0110011010
    // = 0x399a, and 0x3999 is those bits cut off.
    expect_checks(in16, {{"T", "0110011010", "right", "", "rounding"},
                         {"T", "0110011001", "wrong", "cut_not_rounded", "rounding"},
                         {"T", "01100110011001100110011", "wrong", "width"},
                         {"hex", "0x399a", "right"},
                         {"hex", "0x3999", "wrong", "cut_not_rounded"},
                         {"hex", "0x3f333333", "wrong", "width"}});
  }
}

TEST(PracticeCheck, RoundingWordsInEitherLanguage) {
  // The expected answers treat the error as the stored value minus the exact one: -0.100000001...
  // minus -0.1 is negative.
  const Exercise exercise = exercise_of(ExerciseKind::rounding, format_named("binary32"), "-0.1");
  expect_checks(exercise, {
                              {"exact", "no", "right", "", "rounding"},
                              {"exact", "NU", "right"},
                              {"exact", "yes", "wrong", "wrong"},
                              {"exact", "maybe", "refused", "unknown_word"},
                              // The magnitude goes up: -0.100000001... is below -0.1.
                              {"direction", "up", "right", "", "rounding"},
                              {"direction", "în sus", "right"},
                              {"direction", "In  Sus", "right"},
                              {"direction", "down", "wrong", "direction_of_value", "rounding"},
                              {"direction", "none", "wrong", "wrong"},
                              {"error_sign", "negative", "right", "", "check"},
                              {"error_sign", "-", "right"},
                              {"error_sign", "negativă", "right"},
                              {"error_sign", "+", "wrong", "error_reversed", "check"},
                              {"error_sign", "zero", "wrong", "wrong"},
                          });
  // 65520 is the midpoint between 65504, whose significand 2047 is odd, and 65536, so the tie goes
  // up and the error is positive.
  expect_checks(exercise_of(ExerciseKind::rounding, format_named("binary16"), "65520"),
                {{"exact", "no", "right"},
                 {"direction", "up", "right"},
                 {"error_sign", "positive", "right"}});
  // 1e-8 is less than half of 2^-24, so -1e-8 rounds to zero: its magnitude goes down and the
  // error, 0 - (-1e-8), is positive.
  expect_checks(exercise_of(ExerciseKind::rounding, format_named("binary16"), "-1e-8"),
                {{"direction", "down", "right"}, {"error_sign", "positive", "right"}});
  // 0.5 is exact, so the direction is none and the error is 0; "da" and "niciuna" are the Romanian
  // words the checker accepts.
  expect_checks(exercise_of(ExerciseKind::rounding, format_named("binary16"), "0.5"),
                {{"exact", "da", "right"},
                 {"direction", "none", "right"},
                 {"direction", "niciuna", "right"},
                 {"error_sign", "0", "right"}});
}

TEST(PracticeCheck, LimitsValuesAndPatterns) {
  // The flag next to each quantity chooses its sign, as the expected answers show: negative for
  // largest and zero, positive for the others.
  const Exercise exercise =
      limits_exercise(format_named("binary16"), {{LimitQuantity::largest, true},
                                                 {LimitQuantity::smallest_subnormal, false},
                                                 {LimitQuantity::zero, true},
                                                 {LimitQuantity::infinity, false},
                                                 {LimitQuantity::nan, false}});
  // The largest is -65504 = -2047 * 2^5. -65520, the midpoint above it, is wrong, and negative
  // zero must be answered with its sign bit and all 16 bits.
  expect_checks(exercise, {
                              {"largest", "-65504", "right", "", "decoding"},
                              {"largest", "-2047*2^5", "right"},
                              {"largest", "65504", "wrong", "sign"},
                              {"largest", "-65520", "wrong", "wrong"},
                              {"smallest_subnormal", "2^-24", "right"},
                              {"zero", "0x8000", "right"},
                              {"zero", "1000000000000000", "right"},
                              {"zero", "0x0000", "wrong", "sign"},
                              {"zero", "0x800", "wrong", "width"},
                              {"infinity", "0111 1100 0000 0000", "right"},
                              {"infinity", "0x7C00", "right"},
                              {"infinity", "0x7e00", "wrong", "wrong"},
                              // Every NaN pattern, either sign, quiet or signalling.
                              {"nan", "0x7e00", "right"},
                              {"nan", "0xfc01", "right"},
                              {"nan", "0x7c00", "wrong", "wrong"},
                          });
  // The hint for largest points to 0xfbff, the bits of -65504, to be explored.
  const AnswerCheck check = check_answer(exercise, "largest", "1");
  EXPECT_EQ(check.hint.input, "0xfbff");
}

TEST(PracticeCheck, HintsNameTheStepAndTheInputThatShowsIt) {
  const Exercise encode = exercise_of(ExerciseKind::encode, format_named("binary32"), "0.1");
  const Hint t = field_hint(encode, "T");
  EXPECT_EQ(key_name(t.step), "rounding");
  EXPECT_EQ(t.input, "0.1");
  // A decode exercise made from the value 1.5 hints with the bits of that value in binary16: 0
  // 01111 1000000000 = 0x3e00.
  const Exercise decode = exercise_of(ExerciseKind::decode, format_named("binary16"), "1.5");
  const Hint value = field_hint(decode, "value");
  EXPECT_EQ(key_name(value.step), "decoding");
  EXPECT_EQ(value.input, "0x3e00");
}

}  // namespace
}  // namespace repr
