// The checking of a student's answer to one field of an exercise: right, wrong with a diagnosis,
// or refused when it cannot be read as the field at all; and the hint, the step of the worked
// conversion that gives the field.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "explore/answer_reading.h"
#include "explore/exploration.h"
#include "explore/plain_decimal.h"
#include "explore/practice.h"
#include "explore/practice_values.h"
#include "explore/worked_conversion.h"
#include "numeric/assert.h"

namespace repr {

namespace {

// The exploration of an exercise's input and, for a typed number, its working.
struct ExploredInput {
  ExploreFormat format;
  std::string input;
  Exploration exploration;
  // Filled only when the exploration was made for an exercise with working (encode or rounding).
  std::optional<EncodingWork> encoding;

  // A cached entry matches on format and input. One built without working can't serve an exercise
  // that wants working, but one built with working serves any exercise on that input.
  bool serves(const Exercise& exercise, bool wanted_working) const {
    return format == exercise.format && input == exercise.input &&
           (encoding.has_value() || !wanted_working);
  }
};

bool has_working(const Exercise& exercise) {
  return exercise.kind == ExerciseKind::encode || exercise.kind == ExerciseKind::rounding;
}

// The fields of an exercise are checked one after another, each against the same exploration (an
// input far from 1 in binary256 writes out tens of thousands of digits): the last one is kept, per
// thread.
std::shared_ptr<const ExploredInput> explored_input(const Exercise& exercise) {
  // Only the latest entry is kept, so alternating between two exercises rebuilds the exploration
  // on each switch.
  thread_local std::shared_ptr<const ExploredInput> last;
  const bool wanted_working = has_working(exercise);
  if (last != nullptr && last->serves(exercise, wanted_working)) return last;
  auto made = std::make_shared<ExploredInput>(ExploredInput{
      exercise.format, exercise.input, explored(exercise.format, exercise.input), {}});
  if (wanted_working) made->encoding = work_conversion(exercise.format, made->exploration).encoding;
  // Replacing the cache doesn't free an entry that a Subject still holds through its own
  // shared_ptr, so that Subject's raw pointers stay valid.
  last = std::move(made);
  return last;
}

// What the checks of one field know: the exercise, the field, the exploration of the exercise's
// input and, for a typed number, its working (none for the limits of a format).
struct Subject {
  const Exercise& exercise;
  const ExerciseField& field;
  // Keeps the cached entry alive while exploration and encoding point into it.
  std::shared_ptr<const ExploredInput> explored;
  const Exploration* exploration = nullptr;
  const EncodingWork* encoding = nullptr;
  const GivenAnswers& given;

  const BinaryFormat& format() const { return exercise.format.format; }
};

Subject subject_of(const Exercise& exercise, const ExerciseField& field,
                   const GivenAnswers& given) {
  // A limits exercise has no typed input, so exploration and encoding stay null; its hints and
  // value bits come from the asked quantities instead.
  if (exercise.kind == ExerciseKind::limits)
    return {exercise, field, nullptr, nullptr, nullptr, given};
  std::shared_ptr<const ExploredInput> input = explored_input(exercise);
  const Exploration* exploration = &input->exploration;
  const EncodingWork* encoding = input->encoding ? &*input->encoding : nullptr;
  return {exercise, field, std::move(input), exploration, encoding, given};
}

// ---- Hints

const AskedQuantity& asked_quantity(const Subject& s) {
  for (const AskedQuantity& asked : s.exercise.question.quantities) {
    // The first asked quantity whose key name equals the field's key wins.
    if (key_name(asked.quantity) == s.field.key) return asked;
  }
  unreachable();  // every field of a limits exercise is one of its quantities
}

std::string quantity_hex(const Subject& s) {
  const AskedQuantity& asked = asked_quantity(s);
  // A limits hint shows the quantity's storage bits as hexadecimal at the format's full storage
  // width.
  return hex_text(limit_quantity_bits(s.format(), asked.quantity, asked.negative),
                  s.format().storage_bits());
}

HintStep encode_step(const Subject& s) {
  const std::string_view key = s.field.key;
  if (key == "S") return HintStep::sign;
  if (key == "Exp") return HintStep::biased_exponent;
  if (key == "hex") return HintStep::fields;
  // Any key other than S, Exp and hex (the T field) reads the working. An exact value points to
  // normalisation, and a value that needed rounding points to the rounding step.
  return s.encoding->decision == RoundingDecision::exact ? HintStep::normalisation
                                                         : HintStep::rounding;
}

Hint default_hint(const Subject& s) {
  const Exercise& e = s.exercise;
  switch (e.kind) {
    case ExerciseKind::encode:
      return {encode_step(s), e.input};
    case ExerciseKind::rounding:
      // In a rounding exercise, only error_sign points to the check step; every other field points
      // to rounding.
      return {s.field.key == "error_sign" ? HintStep::check : HintStep::rounding, e.input};
    case ExerciseKind::neighbours:
      return {HintStep::neighbours, e.input};
    case ExerciseKind::limits:
      return {HintStep::decoding, quantity_hex(s)};
    default:
      return {HintStep::decoding, e.input};
  }
}

// The step a diagnosis points to, where it is more telling than the field's own.
std::optional<HintStep> diagnosis_step(DiagnosisKey key) {
  switch (key) {
    case DiagnosisKey::bias_missing:
      return HintStep::biased_exponent;
    case DiagnosisKey::cut_not_rounded:
    case DiagnosisKey::carry_missed:
    case DiagnosisKey::direction_of_value:
      return HintStep::rounding;
    case DiagnosisKey::implicit_bit_stored:
      return HintStep::normalisation;
    case DiagnosisKey::hex_from_fields:
    case DiagnosisKey::hex_from_wrong_fields:
      return HintStep::fields;
    case DiagnosisKey::error_reversed:
      return HintStep::check;
    default:
      // Diagnoses not listed keep the hint of the field itself.
      return std::nullopt;
  }
}

// ---- Verdicts

AnswerCheck right(const Subject& s) {
  return {Verdict::right, std::nullopt, std::nullopt, default_hint(s)};
}

AnswerCheck wrong(const Subject& s, DiagnosisKey key, MessageParameters parameters = {}) {
  Hint hint = default_hint(s);
  // The diagnosis's step replaces the field's step, while the hint keeps its input.
  if (const std::optional<HintStep> step = diagnosis_step(key)) hint.step = *step;
  return {Verdict::wrong, Diagnosis{key, std::move(parameters)}, std::nullopt, std::move(hint)};
}

AnswerCheck refused(const Subject& s, AnswerRefusal refusal) {
  return {Verdict::refused, std::nullopt, std::move(refusal), default_hint(s)};
}

AnswerCheck wrong_width(const Subject& s, std::size_t given, std::size_t expected) {
  return wrong(s, DiagnosisKey::width,
               {{"given", static_cast<std::int64_t>(given)},
                {"expected", static_cast<std::int64_t>(expected)}});
}

// ---- Bits

std::string binary_of_hex(std::string_view hex, int storage_bits) {
  // Expects "0x" followed by lowercase hexadecimal digits, four bits per digit with the most
  // significant first: "0x3f" gives "00111111". The assertion requires exactly storage_bits / 4
  // digits.
  std::string binary;
  for (const char c : hex.substr(2)) {
    // Only '0'-'9' and 'a'-'f' map to 0-15 here.
    const int digit = c <= '9' ? c - '0' : c - 'a' + 10;
    for (int bit = 3; bit >= 0; --bit) binary += ((digit >> bit) & 1) != 0 ? '1' : '0';
  }
  REPR_ASSERT(static_cast<int>(binary.size()) == storage_bits);
  return binary;
}

Uint128 binary_bits(std::string_view bits) {
  Uint128 value;
  // Each character is shifted in from the right, so the first one ends most significant: "101"
  // gives 5.
  for (const char bit : bits) value = shift_left(value, 1) | Uint128{0, bit == '1' ? 1u : 0u};
  return value;
}

std::uint64_t unsigned_value(std::string_view bits) {
  std::uint64_t value = 0;
  // The same reading in 64 bits, used for exponent fields: "0111" gives 7.
  for (const char bit : bits) value = value * 2 + (bit == '1' ? 1 : 0);
  return value;
}

bool rounds_up(const EncodingWork& work) {
  // A tie rounded up counts as rounding up, so a truncated answer to it is also a cut that wasn't
  // rounded.
  return work.decision == RoundingDecision::up || work.decision == RoundingDecision::tie_up;
}

// Exp holds E itself, as an unsigned number or in two's complement in the field's width.
bool holds_unbiased_exponent(const Subject& s, std::string_view bits) {
  // Only a normal value has an exponent E that the student could have stored without the bias.
  if (s.exploration->value_class != ValueClass::normal) return false;
  const std::int64_t exponent = *s.exploration->exponent;
  const std::int64_t width = s.format().exponent_bits;
  const auto written = static_cast<std::int64_t>(unsigned_value(bits));
  // For an 8-bit field with E = -3, the two's complement is 2^8 - 3 = 253, "11111101". For E = 5,
  // the match is "00000101".
  return exponent >= 0 ? written == exponent : written == (std::int64_t{1} << width) + exponent;
}

AnswerCheck diagnose_exponent(const Subject& s, const std::string& bits) {
  const ExerciseField& field = s.field;
  // The width is checked first, because the value comparisons below would read bits of any length.
  if (bits.size() != field.answer.size()) return wrong_width(s, bits.size(), field.answer.size());
  // A carry out of the significand raises the exponent by one, so a field one below the expected
  // one is the exponent from before the carry.
  if (s.encoding->carry && unsigned_value(bits) + 1 == unsigned_value(field.answer)) {
    return wrong(s, DiagnosisKey::carry_missed);
  }
  if (holds_unbiased_exponent(s, bits)) {
    return wrong(s, DiagnosisKey::bias_missing,
                 {{"exponent", std::int64_t{*s.exploration->exponent}},
                  {"bias", std::int64_t{s.format().bias()}}});
  }
  return wrong(s, DiagnosisKey::wrong);
}

std::string toward_zero_binary(const Subject& s) {
  return binary_of_hex(s.encoding->directed.toward_zero, s.format().storage_bits());
}

AnswerCheck diagnose_significand(const Subject& s, const std::string& bits) {
  const EncodingWork& work = *s.encoding;
  const std::size_t width = s.field.answer.size();
  // work.rounded starts with the leading bit, which T doesn't store.
  const bool leading_one = work.rounded.front() == '1';
  // An answer that is the full significand with its leading bit is tested before the width check,
  // so it gets this diagnosis rather than a bare width one.
  if (leading_one && bits == work.rounded) return wrong(s, DiagnosisKey::implicit_bit_stored);
  if (bits.size() != width) return wrong_width(s, bits.size(), width);
  // All ones under a carry is the significand as it stood before the rounding carried out of it.
  if (work.carry && bits.find('0') == std::string::npos) {
    return wrong(s, DiagnosisKey::carry_missed);
  }
  // The last width bits of the truncated encoding form its T field: what a student who cut instead
  // of rounding would write.
  const std::string cut =
      toward_zero_binary(s).substr(static_cast<std::size_t>(s.format().storage_bits()) - width);
  if (rounds_up(work) && bits == cut) return wrong(s, DiagnosisKey::cut_not_rounded);
  // The first width bits of the full significand: the leading bit kept and the last bit dropped.
  if (leading_one && bits == work.rounded.substr(0, width)) {
    return wrong(s, DiagnosisKey::implicit_bit_stored);
  }
  return wrong(s, DiagnosisKey::wrong);
}

AnswerCheck check_field_bits(const Subject& s, std::string_view answer) {
  auto read = read_bits_answer(answer);
  if (auto* refusal = std::get_if<AnswerRefusal>(&read)) return refused(s, std::move(*refusal));
  const std::string& bits = std::get<BitsAnswer>(read).bits;
  if (bits == s.field.answer) return right(s);
  // S is a single bit, so a one-bit answer that isn't right can only be the other sign.
  if (s.field.key == "S") {
    return bits.size() == 1 ? wrong(s, DiagnosisKey::sign) : wrong_width(s, bits.size(), 1);
  }
  if (s.field.key == "Exp") return diagnose_exponent(s, bits);
  return diagnose_significand(s, bits);
}

// ---- Storage bits: the hexadecimal of an encoding, and the patterns of the limits

// The storage bits that the student's own S, Exp and T give, when all three are there and read.
std::optional<std::string> own_fields(const Subject& s) {
  // Joins S, Exp and T in storage order from the student's given answers. A field that is missing,
  // unreadable or of the wrong width gives none.
  std::string own;
  const BinaryFormat& f = s.format();
  const std::pair<std::string_view, int> fields[] = {
      {"S", 1}, {"Exp", f.exponent_bits}, {"T", f.significand_field_bits()}};
  for (const auto& [key, width] : fields) {
    const auto given =
        std::find_if(s.given.begin(), s.given.end(),
                     [key = key](const auto& answer) { return answer.first == key; });
    if (given == s.given.end()) return std::nullopt;
    auto read = read_bits_answer(given->second);
    const auto* bits = std::get_if<BitsAnswer>(&read);
    if (bits == nullptr || static_cast<int>(bits->bits.size()) != width) return std::nullopt;
    own += bits->bits;
  }
  return own;
}

bool differ_in_sign_only(const std::string& a, const std::string& b) {
  // Sizes are compared first and index 0 is read without a check, so neither string may be empty.
  return a.size() == b.size() && a[0] != b[0] && a.substr(1) == b.substr(1);
}

AnswerCheck diagnose_encoded_pattern(const Subject& s, const std::string& bits,
                                     const std::string& expected) {
  const EncodingWork& work = *s.encoding;
  // An answer equal to the truncated encoding means the rounding was skipped: with a carry that is
  // the missed carry, and with an upward decision a cut. After a correct downward decision it
  // falls through.
  if (bits == toward_zero_binary(s)) {
    if (work.carry) return wrong(s, DiagnosisKey::carry_missed);
    if (rounds_up(work)) return wrong(s, DiagnosisKey::cut_not_rounded);
  }
  if (differ_in_sign_only(bits, expected)) return wrong(s, DiagnosisKey::sign);
  // With all three of the student's own fields readable, a hex matching them is right for wrong
  // fields. Otherwise the message shows the hex those fields would give.
  if (const std::optional<std::string> own = own_fields(s)) {
    if (bits == *own) return wrong(s, DiagnosisKey::hex_from_wrong_fields);
    return wrong(s, DiagnosisKey::hex_from_fields,
                 {{"hex", hex_text(binary_bits(*own), s.format().storage_bits())}});
  }
  return wrong(s, DiagnosisKey::wrong);
}

bool is_nan_pattern(const std::string& bits, const BinaryFormat& f) {
  const auto exponent = static_cast<std::size_t>(f.exponent_bits);
  // A NaN pattern has an exponent field of all ones and a nonzero significand field. Any such
  // pattern is accepted, whatever its sign and payload.
  return bits.substr(1, exponent).find('0') == std::string::npos &&
         bits.substr(1 + exponent).find('1') != std::string::npos;
}

AnswerCheck check_field_pattern(const Subject& s, std::string_view answer) {
  const int storage = s.format().storage_bits();
  auto read = read_pattern_answer(answer, storage);
  if (auto* refusal = std::get_if<AnswerRefusal>(&read)) return refused(s, std::move(*refusal));
  const PatternAnswer& pattern = std::get<PatternAnswer>(read);
  // Hexadecimal answers are counted in digits and binary ones in bits: for a 32-bit format that is
  // 8 or 32.
  const std::size_t width = static_cast<std::size_t>(pattern.hexadecimal ? storage / 4 : storage);
  if (pattern.written != width) return wrong_width(s, pattern.written, width);
  const std::string expected = binary_of_hex(s.field.answer, storage);
  if (s.field.key == "nan") {
    return is_nan_pattern(pattern.bits, s.format()) ? right(s) : wrong(s, DiagnosisKey::wrong);
  }
  if (pattern.bits == expected) return right(s);
  if (s.exercise.kind == ExerciseKind::encode) {
    return diagnose_encoded_pattern(s, pattern.bits, expected);
  }
  if (differ_in_sign_only(pattern.bits, expected)) return wrong(s, DiagnosisKey::sign);
  return wrong(s, DiagnosisKey::wrong);
}

// ---- Values

std::string negated(std::string_view plain) {
  // Flips the sign of a plain decimal text: "-0.5" gives "0.5", and "2" gives "-2".
  if (plain.starts_with('-')) return std::string(plain.substr(1));
  return std::string("-").append(plain);
}

// The bits whose exact value the field asks for, none for an ulp.
std::optional<Uint256> value_bits(const Subject& s) {
  const std::string_view key = s.field.key;
  if (s.exercise.kind == ExerciseKind::limits) {
    const AskedQuantity& asked = asked_quantity(s);
    return limit_quantity_bits(s.format(), asked.quantity, asked.negative);
  }
  // For these keys, the exploration's neighbour or value is read unchecked, so it must be present.
  if (key == "down") return s.exploration->next_down->bits;
  if (key == "up") return s.exploration->next_up->bits;
  if (key == "value") return s.exploration->bits;
  return std::nullopt;
}

// The gap from the value to its neighbour toward zero.
std::optional<std::string> gap_toward_zero(const Subject& s) {
  const Exploration& e = *s.exploration;
  // Toward zero means the lower neighbour of a positive value and the upper neighbour of a
  // negative one.
  const std::optional<ValueSummary>& toward_zero = e.negative ? e.next_up : e.next_down;
  // There is no gap when the value or its neighbour has no exact decimal, or when the value is
  // zero.
  if (!e.exact || !toward_zero || !toward_zero->exact || e.value_class == ValueClass::zero) {
    return std::nullopt;
  }
  const std::string gap = plain_difference(*e.exact, *toward_zero->exact);
  return gap.starts_with('-') ? gap.substr(1) : gap;
}

bool is_number(std::string_view answer) {
  // Every other text counts as a number; only "nan" and texts ending in "inf" don't.
  return answer != "nan" && !answer.ends_with("inf");
}

// The bits a number is stored as, none when the explorer does not take it (more significant digits
// than it keeps).
std::optional<Uint256> stored_bits(const ExploreFormat& format, const std::string& plain) {
  const auto result = explore(format, plain);
  if (const auto* e = std::get_if<Exploration>(&result)) return e->bits;
  return std::nullopt;
}

// A finite number that is not the expected one: what it most likely is.
AnswerCheck diagnose_number(const Subject& s, const std::string& plain) {
  const std::string& expected = s.field.answer;
  const std::string_view key = s.field.key;
  if (key == "down" || key == "up") {
    // The other neighbour's field is dereferenced unchecked, so an exercise with down must also
    // have up, and the reverse.
    const ExerciseField* other = find_field(s.exercise, key == "down" ? "up" : "down");
    if (is_number(other->answer) && plain_compare(plain, other->answer) == 0) {
      return wrong(s, DiagnosisKey::swapped);
    }
  }
  if (plain_compare(negated(plain), expected) == 0) return wrong(s, DiagnosisKey::sign);
  if (key == "ulp") {
    const std::optional<std::string> gap = gap_toward_zero(s);
    // For an ulp, the gap on the other side of the value is a distinct mistake.
    if (gap && plain_compare(plain, *gap) == 0) return wrong(s, DiagnosisKey::gap_toward_zero);
  }
  const std::optional<Uint256> bits = value_bits(s);
  // A number that the format stores as the asked bits is the right stored value written inexactly.
  // A number the explorer refuses gives none and never matches.
  if (bits && stored_bits(s.exercise.format, plain) == bits) {
    return wrong(s, DiagnosisKey::not_exact);
  }
  return wrong(s, DiagnosisKey::wrong);
}

AnswerCheck check_special_value(const Subject& s, const ValueAnswer& value) {
  const std::string& expected = s.field.answer;
  if (expected == "nan") {
    return value.form == ValueAnswer::Form::nan ? right(s) : wrong(s, DiagnosisKey::wrong);
  }
  if (value.form != ValueAnswer::Form::infinity) return wrong(s, DiagnosisKey::wrong);
  // With infinity expected, only the sign is left to get wrong.
  return value.negative == expected.starts_with('-') ? right(s) : wrong(s, DiagnosisKey::sign);
}

AnswerCheck check_field_value(const Subject& s, std::string_view answer) {
  auto read = read_value_answer(answer);
  if (auto* refusal = std::get_if<AnswerRefusal>(&read)) return refused(s, std::move(*refusal));
  const ValueAnswer& value = std::get<ValueAnswer>(read);
  const std::string& expected = s.field.answer;
  if (!is_number(expected)) return check_special_value(s, value);
  // Any non-number form, or a number with no digits, is simply wrong.
  if (value.form != ValueAnswer::Form::number || value.plain.empty()) {
    return wrong(s, DiagnosisKey::wrong);
  }
  if (plain_compare(value.plain, expected) == 0) {
    // Equal numbers; of the zeros, only the one of the right sign.
    const bool zero = plain_compare(expected, "0") == 0;
    return !zero || value.negative == expected.starts_with('-') ? right(s)
                                                                : wrong(s, DiagnosisKey::sign);
  }
  return diagnose_number(s, value.plain);
}

// ---- Words

bool opposite(std::string_view a, std::string_view b, std::string_view one,
              std::string_view other) {
  return (a == one && b == other) || (a == other && b == one);
}

AnswerCheck check_field_word(const Subject& s, std::string_view answer) {
  auto read = read_word_answer(answer, s.field.kind);
  if (auto* refusal = std::get_if<AnswerRefusal>(&read)) return refused(s, std::move(*refusal));
  const std::string& word = std::get<std::string>(read);
  const std::string& expected = s.field.answer;
  if (word == expected) return right(s);
  // Swapping up and down is diagnosed as the direction of the value only when the value is
  // negative; for a positive value it is just wrong.
  if (s.field.kind == AnswerKind::direction && s.exploration->negative &&
      opposite(word, expected, "up", "down")) {
    return wrong(s, DiagnosisKey::direction_of_value);
  }
  // Positive for negative in a sign field means the error was taken the wrong way round.
  if (s.field.kind == AnswerKind::sign && opposite(word, expected, "positive", "negative")) {
    return wrong(s, DiagnosisKey::error_reversed);
  }
  return wrong(s, DiagnosisKey::wrong);
}

}  // namespace

// Dispatches on the field's answer kind: bit and bits to the bit check, hex to the pattern check,
// value to the value check, and every other kind to the word check.
AnswerCheck check_answer(const Exercise& exercise, std::string_view field, std::string_view answer,
                         const GivenAnswers& given) {
  const ExerciseField* found = find_field(exercise, field);
  REPR_ASSERT(found != nullptr);
  // The exploration of the input is built, or taken from the cache, before any check runs.
  const Subject s = subject_of(exercise, *found, given);
  switch (found->kind) {
    case AnswerKind::bit:
    case AnswerKind::bits:
      return check_field_bits(s, answer);
    case AnswerKind::hex:
      return check_field_pattern(s, answer);
    case AnswerKind::value:
      return check_field_value(s, answer);
    default:
      return check_field_word(s, answer);
  }
}

Hint field_hint(const Exercise& exercise, std::string_view field) {
  const ExerciseField* found = find_field(exercise, field);
  REPR_ASSERT(found != nullptr);
  // An empty set of given answers is enough here: the hint never reads the student's fields.
  return default_hint(subject_of(exercise, *found, {}));
}

}  // namespace repr
