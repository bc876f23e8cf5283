// The exercises of a request: each drawn from a stream of its own, its expected answers worked out
// by the explorer.

#include <algorithm>

#include "explore/exploration.h"
#include "explore/practice.h"
#include "explore/practice_values.h"
#include "explore/worked_conversion.h"
#include "numeric/assert.h"

namespace repr {

namespace {

// Builds the exercises of a practice request and the answers expected for them. make_exercises
// numbers them from 1 to the request's count and gives each number to make_exercise, which opens a
// PracticeStream from the request's seed, a place text and the number, picks the kind from it when
// the request is mixed, and runs a make_* step. That step draws the asked text or bits from the
// stream, and a fill_* step explores them and appends the answer fields. exercise_of and
// limits_exercise run the same fill_* steps on a caller's input at level 0 without a stream, and
// find_field looks an answer up by its key.
constexpr ExerciseKind single_kinds[] = {ExerciseKind::encode, ExerciseKind::decode,
                                         ExerciseKind::neighbours, ExerciseKind::rounding,
                                         ExerciseKind::limits};

// The place joins kind, format and level with slashes, e.g. "encode/binary32/2"; with the seed and
// the exercise number it gives each exercise a stream of its own, so one exercise can be made
// again without the others.
PracticeStream exercise_stream(const PracticeRequest& request, int number) {
  const std::string place = std::string(key_name(request.kind)) + "/" +
                            std::string(request.format.name) + "/" + std::to_string(request.level);
  return PracticeStream(request.seed, place, static_cast<std::uint64_t>(number));
}

// ---- The numbers asked about

// A decimal text of the level, for encoding.
std::string text_of_level(const Exercise& exercise, PracticeStream& stream) {
  // Level 1 asks few_bits_text and level 2 rounded_text; any other level asks edge_text.
  switch (exercise.level) {
    case 1:
      return few_bits_text(exercise.format, stream);
    case 2:
      return rounded_text(exercise.format, stream);
    default:
      return edge_text(exercise.format, stream);
  }
}

// Bits of the level: the value of a level-1 text, the stored value of a level-2 text, or an edge.
// (The practice's formats, course_formats(), fit in 128 bits.)
Uint128 bits_of_level(const Exercise& exercise, PracticeStream& stream, bool for_neighbours) {
  const ExploreFormat& format = exercise.format;
  // Levels 1 and 2 reuse the decimal texts of encoding and keep the bits the explorer stores for
  // them; other levels draw edge bits, with a separate draw for neighbour questions.
  switch (exercise.level) {
    case 1:
      return narrow(explored(format, few_bits_text(format, stream)).bits);
    case 2:
      return narrow(explored(format, rounded_text(format, stream)).bits);
    default:
      return for_neighbours ? edge_bits_for_neighbours(format, stream)
                            : edge_bits_to_decode(format, stream);
  }
}

// ---- Expected answers

std::string_view class_answer(ValueClass value_class) {
  // Both NaN classes answer "nan", so a quiet and a signaling NaN take the same word; every other
  // class answers with its key.
  switch (value_class) {
    case ValueClass::quiet_nan:
    case ValueClass::signaling_nan:
      return "nan";
    default:
      return key_name(value_class);
  }
}

std::string value_answer(const Exploration& e) {
  // A finite value answers with its exact decimal; without one, infinity gives "inf" or "-inf" by
  // its sign and anything else "nan", the spellings value_notations accepts in the quiz.
  if (e.exact) return *e.exact;
  return e.value_class == ValueClass::infinity ? (e.negative ? "-inf" : "inf") : "nan";
}

std::string neighbour_answer(const ValueSummary& neighbour) {
  return neighbour.exact.value_or(neighbour.shortest);
}

std::string_view direction_answer(RoundingDecision decision) {
  // tie_up and overflow answer "up" like up, exact answers "none", and every decision not listed
  // answers "down".
  switch (decision) {
    case RoundingDecision::exact:
      return "none";
    case RoundingDecision::up:
    case RoundingDecision::tie_up:
    case RoundingDecision::overflow:
      return "up";
    default:
      return "down";
  }
}

std::string_view error_sign_answer(const Exploration& e) {
  // e.typed is dereferenced without a check, so the exploration must carry a typed result; an
  // error text of "0" gives zero and a leading '-' negative.
  const std::optional<std::string>& error = e.typed->error;
  if (!error) return e.negative ? "negative" : "positive";  // an overflow: the infinity's side
  if (*error == "0") return "zero";
  return error->starts_with('-') ? "negative" : "positive";
}

void add_field(Exercise& exercise, std::string key, AnswerKind kind, std::string answer,
               int width = 0) {
  // Fields stay in the order added, the order the JSON, the key and the quiz list them; width is
  // the digit count for bit, bits and hex answers and 0 for the others.
  exercise.fields.push_back({std::move(key), kind, width, std::move(answer)});
}

// ---- The kinds

void fill_encode(Exercise& exercise) {
  exercise.question.value = exercise.input;
  const Exploration e = explored(exercise.format, exercise.input);
  const BinaryFormat& f = exercise.format.format;
  // Widths follow the format: binary32, with 8 exponent bits and 23 significand-field bits, takes
  // S in 1 digit, Exp in 8, T in 23 and hex in 32 / 4 = 8.
  add_field(exercise, "S", AnswerKind::bit, e.sign_field, 1);
  add_field(exercise, "Exp", AnswerKind::bits, e.exponent_field, f.exponent_bits);
  add_field(exercise, "T", AnswerKind::bits, e.significand_field, f.significand_field_bits());
  add_field(exercise, "hex", AnswerKind::hex, e.hex, f.storage_bits() / 4);
}

// `binary`: the question shows the bits in binary, grouped S Exp T, rather than in hexadecimal.
void fill_decode(Exercise& exercise, bool binary) {
  const Exploration e = explored(exercise.format, exercise.input);
  // The input becomes the explorer's hex, so the key shows the bits in one form whether the
  // question displays binary groups or hex.
  exercise.input = e.hex;
  exercise.question.bits =
      binary ? e.sign_field + " " + e.exponent_field + " " + e.significand_field : e.hex;
  add_field(exercise, "class", AnswerKind::class_name, std::string(class_answer(e.value_class)));
  add_field(exercise, "value", AnswerKind::value, value_answer(e));
}

// `as_text`: the question shows the value's shortest text rather than its bits.
void fill_neighbours(Exercise& exercise, bool as_text) {
  const Exploration e = explored(exercise.format, exercise.input);
  exercise.input = e.hex;
  if (as_text) {
    exercise.question.value = e.shortest;
  } else {
    exercise.question.bits = e.hex;
  }
  // next_down, next_up and ulp are read without a check, so the input must be one the explorer
  // gives both neighbours and an ulp.
  add_field(exercise, "down", AnswerKind::value, neighbour_answer(*e.next_down));
  add_field(exercise, "up", AnswerKind::value, neighbour_answer(*e.next_up));
  add_field(exercise, "ulp", AnswerKind::value, *e.ulp);
}

void fill_rounding(Exercise& exercise) {
  exercise.question.value = exercise.input;
  const Exploration e = explored(exercise.format, exercise.input);
  // The decision comes from the worked conversion of the explored text, whose encoding is read
  // without a check; "exact" is "yes" just when direction answers "none".
  const RoundingDecision decision = work_conversion(exercise.format, e).encoding->decision;
  add_field(exercise, "exact", AnswerKind::yes_no,
            decision == RoundingDecision::exact ? "yes" : "no");
  add_field(exercise, "direction", AnswerKind::direction, std::string(direction_answer(decision)));
  add_field(exercise, "error_sign", AnswerKind::sign, std::string(error_sign_answer(e)));
}

void make_encode(Exercise& exercise, PracticeStream& stream) {
  exercise.input = text_of_level(exercise, stream);
  fill_encode(exercise);
}

void make_decode(Exercise& exercise, PracticeStream& stream) {
  const Uint128 bits = bits_of_level(exercise, stream, /*for_neighbours=*/false);
  exercise.input = hex_text(bits, exercise.format.format.storage_bits());
  // Binary grouping is offered only at level 1 or for 16-bit formats; since && stops early, the
  // coin is drawn only then.
  const bool binary_allowed = exercise.level == 1 || exercise.format.format.storage_bits() == 16;
  fill_decode(exercise, binary_allowed && stream.coin());
}

void make_neighbours(Exercise& exercise, PracticeStream& stream) {
  const Uint128 bits = bits_of_level(exercise, stream, /*for_neighbours=*/true);
  exercise.input = hex_text(bits, exercise.format.format.storage_bits());
  fill_neighbours(exercise, stream.coin());
}

void make_rounding(Exercise& exercise, PracticeStream& stream) {
  // Level 1 rounds a short_text; higher levels round the texts encoding asks.
  exercise.input =
      exercise.level == 1 ? short_text(exercise.format, stream) : text_of_level(exercise, stream);
  fill_rounding(exercise);
}

// ---- Limits

// The quantities a level draws from, and the odds of a negated one (1 in `negated_odds`; 0: none).
std::vector<LimitQuantity> quantities_of_level(int level) {
  // Level 1 leaves out smallest_subnormal and nan; every other level draws from all six.
  if (level == 1) {
    return {LimitQuantity::largest, LimitQuantity::smallest_normal, LimitQuantity::zero,
            LimitQuantity::infinity};
  }
  return {LimitQuantity::largest, LimitQuantity::smallest_normal, LimitQuantity::smallest_subnormal,
          LimitQuantity::zero,    LimitQuantity::infinity,        LimitQuantity::nan};
}

std::vector<AskedQuantity> asked_quantities(int level, PracticeStream& stream) {
  std::vector<LimitQuantity> pool = quantities_of_level(level);
  // At level 1 the pool has four quantities, so a count of 4 asks all of them.
  const std::size_t count = stream.coin() ? 4 : 3;
  // The first `count` of a random permutation, then in the pool's order.
  for (std::size_t i = 0; i < count; ++i) {
    // Position i is swapped with one drawn from i to the end, so below(n) must stay under n: with
    // six quantities the first draw chooses among 6, the next among 5.
    std::swap(pool[i], pool[i + static_cast<std::size_t>(stream.below(pool.size() - i))]);
  }
  pool.resize(count);
  std::sort(pool.begin(), pool.end());
  // Negation is never asked at level 1, 1 in 4 at level 2 and 1 in 2 above; nan is never negated,
  // and && takes no draw when the odds are 0 or the quantity is nan.
  const std::uint64_t negated_odds = level == 1 ? 0 : level == 2 ? 4 : 2;
  std::vector<AskedQuantity> asked;
  for (const LimitQuantity quantity : pool) {
    const bool negative =
        negated_odds != 0 && quantity != LimitQuantity::nan && stream.below(negated_odds) == 0;
    asked.push_back({quantity, negative});
  }
  return asked;
}

Uint128 limit_bits(const BinaryFormat& f, LimitQuantity quantity) {
  const int t = f.significand_field_bits();
  const Uint128 infinity =
      shift_left(Uint128{0, static_cast<std::uint64_t>(f.exponent_field_all_ones())}, t);
  switch (quantity) {
    case LimitQuantity::largest:
      return subtract(infinity, Uint128{0, 1});
    case LimitQuantity::smallest_normal:
      return power_of_two(t);
    case LimitQuantity::smallest_subnormal:
      return Uint128{0, 1};
    case LimitQuantity::zero:
      return {};
    case LimitQuantity::infinity:
      return infinity;
    case LimitQuantity::nan:
      break;
  }
  // nan leaves the switch and ends here: infinity with the top significand-field bit set,
  // 0x7FC00000 for binary32.
  return infinity | power_of_two(t - 1);  // the quiet NaN whose payload is 0
}

// These three are finite and nonzero, so they answer with exact decimals; zero, infinity and nan
// answer with their hex.
bool is_value_quantity(LimitQuantity quantity) {
  return quantity == LimitQuantity::largest || quantity == LimitQuantity::smallest_normal ||
         quantity == LimitQuantity::smallest_subnormal;
}

void fill_limits(Exercise& exercise) {
  const BinaryFormat& f = exercise.format.format;
  for (const AskedQuantity& asked : exercise.question.quantities) {
    const Exploration e =
        explore_bits(exercise.format, limit_quantity_bits(f, asked.quantity, asked.negative));
    const std::string key(key_name(asked.quantity));
    if (is_value_quantity(asked.quantity)) {
      add_field(exercise, key, AnswerKind::value, *e.exact);
    } else {
      add_field(exercise, key, AnswerKind::hex, e.hex, f.storage_bits() / 4);
    }
  }
}

void make_limits(Exercise& exercise, PracticeStream& stream) {
  exercise.question.quantities = asked_quantities(exercise.level, stream);
  fill_limits(exercise);
}

}  // namespace

// The sign is the top bit of the storage, bit 31 in binary32, so a negated largest is 0x7F7FFFFF |
// 0x80000000 = 0xFF7FFFFF.
Uint128 limit_quantity_bits(const BinaryFormat& format, LimitQuantity quantity, bool negative) {
  const Uint128 magnitude = limit_bits(format, quantity);
  return negative ? magnitude | power_of_two(format.storage_bits() - 1) : magnitude;
}

Exercise make_exercise(const PracticeRequest& request, int number) {
  PracticeStream stream = exercise_stream(request, number);
  Exercise exercise;
  exercise.number = number;
  // For a mixed request the kind is the stream's first draw, one of the five in single_kinds, and
  // the kind's own draws follow in the same stream.
  exercise.kind =
      request.kind == ExerciseKind::mixed
          ? single_kinds[static_cast<std::size_t>(stream.below(std::size(single_kinds)))]
          : request.kind;
  exercise.format = request.format;
  exercise.level = request.level;
  switch (exercise.kind) {
    case ExerciseKind::encode:
      make_encode(exercise, stream);
      break;
    case ExerciseKind::decode:
      make_decode(exercise, stream);
      break;
    case ExerciseKind::neighbours:
      make_neighbours(exercise, stream);
      break;
    case ExerciseKind::rounding:
      make_rounding(exercise, stream);
      break;
    // limits, and any kind not listed above.
    default:
      make_limits(exercise, stream);
      break;
  }
  return exercise;
}

std::vector<Exercise> make_exercises(const PracticeRequest& request) {
  std::vector<Exercise> exercises;
  // Numbers run from 1 to count, the range answer_check_json accepts; a count below 1 gives no
  // exercises.
  for (int number = 1; number <= request.count; ++number) {
    exercises.push_back(make_exercise(request, number));
  }
  return exercises;
}

Exercise exercise_of(ExerciseKind kind, const ExploreFormat& format, std::string_view input) {
  Exercise exercise;
  exercise.kind = kind;
  exercise.format = format;
  // No level or number is drawn here; decode and neighbours still replace the input with the
  // explorer's hex, and decode always shows hex.
  exercise.level = 0;
  exercise.input = std::string(input);
  switch (kind) {
    case ExerciseKind::encode:
      fill_encode(exercise);
      break;
    case ExerciseKind::decode:
      fill_decode(exercise, /*binary=*/false);
      break;
    case ExerciseKind::neighbours:
      fill_neighbours(exercise, /*as_text=*/false);
      break;
    case ExerciseKind::rounding:
      fill_rounding(exercise);
      break;
    default:
      unreachable();  // limits and mixed take no input
  }
  return exercise;
}

// The quantities keep the caller's order and signs, without the drawing and sorting of
// asked_quantities.
Exercise limits_exercise(const ExploreFormat& format, std::vector<AskedQuantity> quantities) {
  Exercise exercise;
  exercise.kind = ExerciseKind::limits;
  exercise.format = format;
  exercise.level = 0;
  exercise.question.quantities = std::move(quantities);
  fill_limits(exercise);
  return exercise;
}

const ExerciseField* find_field(const Exercise& exercise, std::string_view key) {
  // The first field whose key matches, or null; answer_check_json refuses a field this does not
  // find.
  for (const ExerciseField& field : exercise.fields) {
    if (field.key == key) return &field;
  }
  return nullptr;
}

}  // namespace repr
