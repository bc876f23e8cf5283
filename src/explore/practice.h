#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "explore/explore_format.h"
#include "explore/message.h"
#include "numeric/uint128.h"

namespace repr {

// Practice: exercises on the formats, generated from a seed and checked field by field against the
// explorer. A set of exercises is asked for by a request (a kind, a format, a level, a seed and a
// count); exercise i of it depends on the seed, the kind, the format, the level and i alone, and is
// the same wherever it is made (the command line on any system, the page's WebAssembly): it is
// drawn with 64-bit unsigned integer arithmetic only, from a generator of our own.
//
// Every exercise names the fields a student fills in; each field has its expected answer, worked
// out by the explorer (exact, never with floating point), and a checker that reads a student's
// answer leniently as to notation and strictly as to value. A wrong answer gets a diagnosis (what
// the mistake most likely was) and a hint: the step of the worked conversion that gives the field.
//
// Each enumeration has one key per member, its name in the code, the JSON and the catalogue;
// key_name gives it.

// What an exercise asks:
//   encode      a decimal text into the fields S, Exp, T and the hexadecimal bits
//   decode      bits (hexadecimal, or binary grouped S Exp T) into the class and the exact value
//   neighbours  the next value down and up and the ulp of a value of the format
//   rounding    whether a decimal text is stored exactly, which way its magnitude is rounded and
//               the sign of the error (stored minus typed)
//   limits      some of the format's limits: values and special bit patterns
//   mixed       each exercise's kind drawn from the five above
enum class ExerciseKind { encode, decode, neighbours, rounding, limits, mixed };
std::string_view key_name(ExerciseKind kind);

// The notation of a field's answer:
//   bit        0 or 1 (S)
//   bits       a bit string of the field's width (Exp, T)
//   hex        the storage bits in hexadecimal, the format's width in digits
//   value      an exact number ("0.1", "5e-1", "13/2^3", "3*2^-2", "2^-3", "inf", "nan")
//   class      zero | subnormal | normal | infinity | nan
//   yes_no     yes | no
//   direction  up | down | none
//   sign       positive | negative | zero
enum class AnswerKind { bit, bits, hex, value, class_name, yes_no, direction, sign };
std::string_view key_name(AnswerKind kind);  // "class" for class_name
// The words a field of a word kind (class, yes_no, direction, sign) takes, by their keys in the
// order a sheet lists them; the catalogue words each as "word.<the kind's key>.<key>". None for
// the other kinds.
std::span<const std::string_view> word_keys(AnswerKind kind);

// A limit of a format a limits exercise asks for.
enum class LimitQuantity { largest, smallest_normal, smallest_subnormal, zero, infinity, nan };
std::string_view key_name(LimitQuantity quantity);

inline constexpr int practice_levels = 3;
inline constexpr int most_exercises = 100;

struct PracticeRequest {
  ExerciseKind kind = ExerciseKind::mixed;
  ExploreFormat format = explore_formats[2];  // binary32
  int level = 1;
  std::uint64_t seed = 1;
  int count = 10;
};

// Why a request (or a call about one exercise of it) cannot be taken, with what its message names:
//   malformed {text}                a part of the query that is not NAME=VALUE
//   unknown_name {name}             no such part of a request
//   repeated {name}                 a part given twice
//   unknown_kind {kind}             not one of the kinds
//   unknown_format {format}         a format the explorer does not know
//   level {level, most}             not a whole number from 1 to most
//   seed {seed}                     not a whole number from 0 to 2^64 - 1
//   count {count, most}             not a whole number from 1 to most
//   no_exercise {number, count}     the set has no exercise of that number
//   no_field {field}                the exercise has no field of that name
// The texts are in their display form (display_text.h).
enum class RequestRefusalKey {
  malformed,
  unknown_name,
  repeated,
  unknown_kind,
  unknown_format,
  level,
  seed,
  count,
  no_exercise,
  no_field
};
std::string_view key_name(RequestRefusalKey key);
using RequestRefusal = KeyedMessage<RequestRefusalKey>;

// A request from a link's query: "kind=encode&format=binary32&level=2&seed=2026&count=10", every
// part optional (the defaults above), in any order.
std::variant<PracticeRequest, RequestRefusal> parse_practice_request(std::string_view query);
// Sets one part of a request ("kind", "format", "level", "seed", "count") from its text, or says
// why it cannot: the command line's options go through here too.
std::optional<RequestRefusal> set_request_part(PracticeRequest& request, std::string_view name,
                                               std::string_view value);
// The request's query with every part, in the order above: the normalised form of a request.
std::string request_query(const PracticeRequest& request);

// A limit asked for, possibly negated ("the most negative finite value", -0, -infinity).
struct AskedQuantity {
  LimitQuantity quantity = LimitQuantity::largest;
  bool negative = false;
};

// What an exercise shows: a decimal text, bits, or (limits) the quantities asked for.
struct Question {
  std::string value;  // a decimal text, exact as written
  std::string bits;   // "0x3dcccccd", or binary grouped "0 01111011 1001..."
  std::vector<AskedQuantity> quantities;
};

struct ExerciseField {
  std::string key;  // S, Exp, T, hex; class, value; down, up, ulp; exact, direction, error_sign;
                    // a limit's key
  AnswerKind kind = AnswerKind::value;
  int width = 0;       // bits: the field's bits; hex: the digits; else 0
  std::string answer;  // the expected answer in its canonical form
};

struct Exercise {
  int number = 1;  // from 1
  ExerciseKind kind = ExerciseKind::encode;
  ExploreFormat format = explore_formats[2];
  int level = 1;
  Question question;
  // What the explorer explores for this exercise: the decimal text of an encode or rounding
  // exercise, else the bits in hexadecimal ("0x..."); none for limits (each quantity has its own).
  std::string input;
  std::vector<ExerciseField> fields;
};

// Exercise `number` (from 1) of the set that `request` asks for, and the whole set.
Exercise make_exercise(const PracticeRequest& request, int number);
std::vector<Exercise> make_exercises(const PracticeRequest& request);

// The exercise of one kind on a given input, as the generator makes it from an input it drew: a
// decimal text for encode and rounding, a decimal text or "0x" bits for decode and neighbours
// (shown as hexadecimal bits); its number is 1 and its level 0. For the checks of a chosen case.
Exercise exercise_of(ExerciseKind kind, const ExploreFormat& format, std::string_view input);
// The limits exercise on the quantities given.
Exercise limits_exercise(const ExploreFormat& format, std::vector<AskedQuantity> quantities);

// The bits of a limit of `format`, negated or not; for the NaN the quiet one whose payload is 0.
Uint128 limit_quantity_bits(const BinaryFormat& format, LimitQuantity quantity, bool negative);

// The field of that key, or none.
const ExerciseField* find_field(const Exercise& exercise, std::string_view key);

// ---- Checking

enum class Verdict { right, wrong, refused };
std::string_view key_name(Verdict verdict);

// What a wrong answer most likely got wrong, with what its message names:
//   wrong {}                       nothing more precise can be said
//   width {given, expected}        bits or hexadecimal digits of the wrong count
//   sign {}                        the sign is wrong (S, or a value or bits negated)
//   bias_missing {exponent, bias}  Exp holds E itself (in binary or two's complement), not E + bias
//   cut_not_rounded {}             the bits cut off, where rounding to nearest goes up
//   implicit_bit_stored {}         T holds the leading 1 of the significand
//   carry_missed {}                the carry of the rounding into the exponent forgotten
//   hex_from_fields {hex}          the hexadecimal is not the bits of the student's own fields,
//                                  which give `hex`
//   hex_from_wrong_fields {}       the hexadecimal is that of the student's fields, which are wrong
//   not_exact {}                   a value that gives the right bits but is not the exact value
//   swapped {}                     the neighbour on the other side
//   gap_toward_zero {}             the ulp answered with the gap toward zero, which is half of it
//                                  at a power of two
//   direction_of_value {}          the direction of the signed value, not of the magnitude
//   error_reversed {}              typed minus stored, not stored minus typed
enum class DiagnosisKey {
  wrong,
  width,
  sign,
  bias_missing,
  cut_not_rounded,
  implicit_bit_stored,
  carry_missed,
  hex_from_fields,
  hex_from_wrong_fields,
  not_exact,
  swapped,
  gap_toward_zero,
  direction_of_value,
  error_reversed
};
std::string_view key_name(DiagnosisKey key);
using Diagnosis = KeyedMessage<DiagnosisKey>;

// Why an answer cannot be read as its field at all (it is not counted; the student types it
// again), with what its message names, texts in display form:
//   empty {}                                        nothing but blanks
//   bits_character {text, character, position}      not 0 or 1 (blanks and "_" may separate)
//   hex_character {text, character, position}       not a hexadecimal digit
//   value_character {text, character, position}     a character no value can hold there
//   value_incomplete {text}                         ends before the number is complete
//   too_many_digits {text, limit}                   more digits than a value is read with
//   unknown_word {text}                             not one of the field's words
enum class AnswerRefusalKey {
  empty,
  bits_character,
  hex_character,
  value_character,
  value_incomplete,
  too_many_digits,
  unknown_word
};
std::string_view key_name(AnswerRefusalKey key);
using AnswerRefusal = KeyedMessage<AnswerRefusalKey>;

// The step of the worked conversion that gives a field (working_text.h names the encoding's steps
// so), the decoding of bits, or the exploration's facts about the neighbours.
enum class HintStep {
  sign,
  integer,
  fraction,
  normalisation,
  rounding,
  biased_exponent,
  fields,
  check,
  directed,
  decoding,
  neighbours
};
std::string_view key_name(HintStep step);

// A hint: the step, and the input (a decimal text or "0x" bits) whose working shows it.
struct Hint {
  HintStep step = HintStep::decoding;
  std::string input;
};

struct AnswerCheck {
  Verdict verdict = Verdict::right;
  std::optional<Diagnosis> diagnosis;    // wrong
  std::optional<AnswerRefusal> refusal;  // refused
  Hint hint;
};

// The answers a student has given to the other fields of the exercise, by field key: the
// hexadecimal is checked against the student's own S, Exp and T.
using GivenAnswers = std::vector<std::pair<std::string, std::string>>;

// Checks `answer` to the field `field` (one of the exercise's: find_field) of `exercise`.
AnswerCheck check_answer(const Exercise& exercise, std::string_view field, std::string_view answer,
                         const GivenAnswers& given = {});

// The hint of a field before any answer.
Hint field_hint(const Exercise& exercise, std::string_view field);

}  // namespace repr
