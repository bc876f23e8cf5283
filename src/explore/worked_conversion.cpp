#include "explore/worked_conversion.h"

#include <algorithm>
#include <bit>
#include <tuple>
#include <utility>

#include "explore/format_codes.h"
#include "numeric/assert.h"
#include "numeric/big_uint.h"
#include "numeric/decimal_digits.h"

namespace repr {

namespace {

// ---- Digits

// The low `width` bits of x, most significant first.
std::string binary_digits(const BigUint& x, std::size_t width) {
  std::string bits(width, '0');
  for (std::size_t i = 0; i < width; ++i) {
    if (x.bit(width - 1 - i)) bits[i] = '1';
  }
  return bits;
}

std::string binary_digits(const Uint256& x, int width) {
  std::string bits(static_cast<std::size_t>(width), '0');
  for (int i = 0; i < width; ++i) {
    if (bit_is_set(x, width - 1 - i)) bits[static_cast<std::size_t>(i)] = '1';
  }
  return bits;
}

Uint256 binary_value(std::string_view bits) {
  Uint256 value;
  for (const char bit : bits) value = shift_left(value, 1) | from_word(bit == '1' ? 1u : 0u);
  return value;
}

std::string_view without_leading_zeros(std::string_view digits) {
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? "0" : digits.substr(first);
}

// floor(x / 2) of a number in decimal digits, in one pass.
std::string halved(std::string_view digits) {
  std::string half(digits.size(), '0');
  int carry = 0;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const int value = carry * 10 + (digits[i] - '0');
    half[i] = static_cast<char>('0' + value / 2);
    carry = value % 2;
  }
  return std::string(without_leading_zeros(half));
}

// The fraction digits / 10^width of a run of doublings, `width` digits: "0.xxx" without its
// trailing zeros, "0" for zero; with an integer digit in front of the point, the doubled value.
std::string fraction_text(char integer_digit, std::string_view digits) {
  const std::size_t last = digits.find_last_not_of('0');
  std::string text(1, integer_digit);
  if (last != std::string_view::npos) text.append(".").append(digits.substr(0, last + 1));
  return text;
}

// Doubles digits / 10^width in place, keeping the fraction; returns the integer digit, 0 or 1.
int double_fraction(std::string& digits) {
  int carry = 0;
  for (std::size_t i = digits.size(); i-- > 0;) {
    const int value = 2 * (digits[i] - '0') + carry;
    digits[i] = static_cast<char>('0' + value % 10);
    carry = value / 10;
  }
  return carry;
}

// The exponent of x's highest power of five, or `most` if it is at least that: by 5^27, the
// largest power of five in a limb, while it divides, then by 5.
std::int64_t fives_in(BigUint x, std::int64_t most) {
  constexpr BigUint::Limb five_to_27 = 7'450'580'596'923'828'125u;
  std::int64_t count = 0;
  const auto divide_while = [&](BigUint::Limb divisor, std::int64_t step) {
    while (count + step <= most) {
      BigUint quotient = x;
      if (quotient.divide_small(divisor) != 0) return;
      x = std::move(quotient);
      count += step;
    }
  };
  divide_while(five_to_27, 27);
  divide_while(5, 1);
  return count;
}

std::int64_t twos_in(const BigUint& x) {
  const std::vector<BigUint::Limb>& limbs = x.limbs();
  for (std::size_t i = 0; i < limbs.size(); ++i) {
    if (limbs[i] != 0) return static_cast<std::int64_t>(64 * i) + std::countr_zero(limbs[i]);
  }
  return 0;
}

// ---- The typed number

// The digits of a typed number's exact value (a plain text, exact_decimal.h) on either side of
// the point.
struct DecimalParts {
  bool negative = false;
  std::string_view integer;   // without leading zeros, "0" for none
  std::string_view fraction;  // without trailing zeros, empty for none
};

DecimalParts decimal_parts(std::string_view text) {
  DecimalParts parts;
  if (text.starts_with('-')) {
    parts.negative = true;
    text.remove_prefix(1);
  }
  const std::size_t point = text.find('.');
  parts.integer = without_leading_zeros(text.substr(0, point));
  if (point != std::string_view::npos) {
    parts.fraction = text.substr(point + 1);
    parts.fraction = parts.fraction.substr(0, parts.fraction.find_last_not_of('0') + 1);
  }
  return parts;
}

// A positive number N + n / 10^d of a format, worked on: its integers, the exponent of its leading
// one, and how many doublings its fraction gets. The fraction's bits are those of
// floor(n * 2^k / 10^d), all at once, and the fraction after k doublings is
// (n * 2^k mod 10^d) / 10^d: any step of either run is computed directly, without the steps before
// it.
class NumberWork {
 public:
  NumberWork(const BinaryFormat& format, const DecimalParts& parts)
      : format_(format),
        parts_(parts),
        integer_(BigUint::from_decimal(parts.integer)),
        numerator_(BigUint::from_decimal(parts.fraction)),
        denominator_(BigUint::power_of_10(static_cast<std::uint32_t>(parts.fraction.size()))) {
    exponent_ =
        integer_.is_zero() ? fraction_exponent() : static_cast<int>(integer_.bit_length()) - 1;
    find_expansion();
    doublings_ = doublings_needed();
  }

  int exponent() const { return exponent_; }
  // The exponent of the first kept bit: E, or Emin below the normal range.
  int top() const { return std::max(exponent_, format_.min_exponent); }
  int guard_position() const { return top() - format_.precision; }
  std::int64_t doublings() const { return doublings_; }
  std::int64_t preperiod_length() const { return preperiod_length_; }
  std::int64_t period_fives() const { return period_fives_; }
  std::int64_t divisions() const { return static_cast<std::int64_t>(integer_.bit_length()); }

  // Bits of the fraction from the first on: floor(n * 2^count / 10^d) in `count` bits, and
  // whether a fraction is left after them.
  std::pair<std::string, bool> fraction_bits(std::int64_t count) const {
    BigUint scaled = numerator_;
    scaled.shift_left(static_cast<std::size_t>(count));
    const BigUint::Division division = BigUint::divide(scaled, denominator_);
    return {binary_digits(division.quotient, static_cast<std::size_t>(count)),
            !division.remainder.is_zero()};
  }

  // The bit of weight 2^position of the number, given the fraction's bits.
  int bit_at(int position, std::string_view fraction_bits) const {
    if (position >= 0) return integer_.bit(static_cast<std::size_t>(position)) ? 1 : 0;
    const auto index = static_cast<std::size_t>(-static_cast<std::int64_t>(position)) - 1;
    return index < fraction_bits.size() && fraction_bits[index] == '1' ? 1 : 0;
  }

  // Whether a one bit of the integer part lies below 2^position (position >= 0).
  bool integer_bits_below(int position) const {
    return !integer_.low_bits_zero(static_cast<std::size_t>(position));
  }
  bool has_fraction() const { return !numerator_.is_zero(); }
  std::string integer_bits() const {
    return integer_.is_zero() ? "0" : binary_digits(integer_, integer_.bit_length());
  }

  std::vector<DivisionStep> division_steps(std::int64_t start, std::int64_t count) const {
    std::string dividend = dividend_at(start);
    std::vector<DivisionStep> steps;
    for (std::int64_t i = 0; i < count; ++i) {
      std::string quotient = halved(dividend);
      const int remainder = (dividend.back() - '0') % 2;
      steps.push_back({std::move(dividend), quotient, remainder});
      dividend = std::move(quotient);
    }
    return steps;
  }

  std::vector<DoublingStep> doubling_steps(std::int64_t start, std::int64_t count) const {
    std::string digits = fraction_digits_at(start);
    std::vector<DoublingStep> steps;
    for (std::int64_t i = 0; i < count; ++i) {
      std::string fraction = fraction_text('0', digits);
      const int bit = double_fraction(digits);
      steps.push_back(
          {std::move(fraction), fraction_text(static_cast<char>('0' + bit), digits), bit});
    }
    return steps;
  }

 private:
  // -j for the least j >= 1 with n * 2^j >= 10^d: the bit lengths leave two candidates.
  int fraction_exponent() const {
    const auto lengths = static_cast<std::int64_t>(denominator_.bit_length()) -
                         static_cast<std::int64_t>(numerator_.bit_length());
    if (lengths >= 1) {
      BigUint shifted = numerator_;
      shifted.shift_left(static_cast<std::size_t>(lengths));
      if (compare(shifted, denominator_) >= 0) return -static_cast<int>(lengths);
    }
    return -static_cast<int>(lengths + 1);
  }

  // n / 10^d reduced is n' / (2^a * 5^b): a and b.
  void find_expansion() {
    if (numerator_.is_zero()) return;
    const auto d = static_cast<std::int64_t>(parts_.fraction.size());
    preperiod_length_ = std::max<std::int64_t>(0, d - twos_in(numerator_));
    period_fives_ = d - fives_in(numerator_, d);
  }

  // Down to the guard bit, or to the end of a fraction that ends before it.
  std::int64_t doublings_needed() const {
    if (numerator_.is_zero() || guard_position() >= 0) return 0;
    const std::int64_t to_guard = -static_cast<std::int64_t>(guard_position());
    return period_fives_ == 0 ? std::min(to_guard, preperiod_length_) : to_guard;
  }

  std::string dividend_at(std::int64_t step) const {
    if (step == 0) return std::string(parts_.integer);
    BigUint shifted = integer_;
    shifted.shift_right(static_cast<std::size_t>(step));
    return shifted.to_decimal();
  }

  // The d digits of the fraction after `step` doublings: the last d digits of n * 2^step.
  std::string fraction_digits_at(std::int64_t step) const {
    const std::size_t width = parts_.fraction.size();
    if (step == 0) return std::string(parts_.fraction);
    const std::string product =
        decimal_product(parts_.fraction, decimal_power(2, static_cast<std::uint32_t>(step)));
    if (product.size() >= width) return product.substr(product.size() - width);
    return std::string(width - product.size(), '0') + product;
  }

  const BinaryFormat& format_;
  DecimalParts parts_;
  BigUint integer_;      // N
  BigUint numerator_;    // n
  BigUint denominator_;  // 10^d
  int exponent_ = 0;
  std::int64_t preperiod_length_ = 0;
  std::int64_t period_fives_ = 0;  // b
  std::int64_t doublings_ = 0;
};

// A run folded when long: its first and last steps, from `steps(start, count)`.
template <class Step, class Steps>
StepRun<Step> folded_run(std::int64_t count, const Steps& steps) {
  StepRun<Step> run;
  run.count = count;
  if (count <= folded_run_length) {
    run.first = steps(0, count);
  } else {
    run.first = steps(0, folded_end_steps);
    run.last = steps(count - folded_end_steps, folded_end_steps);
  }
  return run;
}

// ---- The fraction's expansion

void describe_expansion(EncodingWork& work, const NumberWork& number) {
  const std::int64_t a = number.preperiod_length();
  const std::int64_t b = number.period_fives();
  work.preperiod_length = std::to_string(a);
  // 2 is a primitive root modulo 5^b: the period is ord(2 mod 5^b) = 4 * 5^(b-1).
  work.period_length =
      b == 0 ? "0" : decimal_product("4", decimal_power(5, static_cast<std::uint32_t>(b - 1)));
  const std::int64_t period = b == 0 ? 0 : b <= 4 ? std::stoll(work.period_length) : -1;
  const bool preperiod_shown = a <= max_expansion_bits;
  const bool period_shown = period >= 0 && period <= max_expansion_bits;
  if (!preperiod_shown && !period_shown) return;
  const std::int64_t length = period_shown ? a + period : a;
  const std::string bits = number.fraction_bits(length).first;
  if (preperiod_shown) work.preperiod = bits.substr(0, static_cast<std::size_t>(a));
  if (period_shown) work.period = bits.substr(static_cast<std::size_t>(a));
}

// ---- Rounding

// The arithmetic's bits of the magnitude significand * 2^lsb, the significand p + 1 bits long at
// most (after a carry) and lsb that of the format's grid at the number, or none beyond the
// largest finite magnitude.
std::optional<Uint256> magnitude_of(Uint256 significand, int lsb, const ExploreFormat& format) {
  const BinaryFormat& f = format.format;
  const int p = f.precision;
  if (bit_width(significand) == p + 1) {
    significand = shift_right(significand, 1);
    ++lsb;
  }
  if (is_zero(significand)) return significand;
  if (lsb + bit_width(significand) - 1 > f.max_exponent) return std::nullopt;
  // The exponent field is E + bias = lsb - subnormal_exponent + 1 for a normal value and 0 for a
  // subnormal, whose lsb is subnormal_exponent: (lsb - subnormal_exponent) * 2^(p-1) plus the
  // significand gives both, a normal significand's implicit bit adding the 1.
  const auto steps = static_cast<std::uint64_t>(lsb - f.subnormal_exponent());
  const Uint256 magnitude = add(shift_left(from_word(steps), p - 1), significand);
  // (A format with one NaN code keeps the top code of the top binade for it.)
  if (is_less(largest_finite_bits(format), magnitude)) return std::nullopt;
  return magnitude;
}

// The code of that magnitude with its sign. Beyond the finite values: the infinity, or with
// `to_infinity` false or in a format with no infinity the largest finite magnitude.
Uint256 storage_of(bool negative, const Uint256& significand, int lsb, const ExploreFormat& format,
                   bool to_infinity) {
  const std::optional<Uint256> magnitude = magnitude_of(significand, lsb, format);
  if (!magnitude) {
    if (to_infinity) return code_of(format, overflow_bits(format, negative));
    return code_of(format, with_sign_bit(format.format, largest_finite_bits(format), negative));
  }
  return code_of(format, with_sign_bit(format.format, *magnitude, negative));
}

RoundingDecision decision_of(const EncodingWork& work, const Uint256& rounded, int lsb,
                             const ExploreFormat& format) {
  if (is_zero(rounded)) return RoundingDecision::underflow;
  if (!magnitude_of(rounded, lsb, format)) return RoundingDecision::overflow;
  if (work.guard == 0) return work.sticky == 0 ? RoundingDecision::exact : RoundingDecision::down;
  if (work.sticky == 1) return RoundingDecision::up;
  return work.kept.back() == '1' ? RoundingDecision::tie_up : RoundingDecision::tie_down;
}

// Rounds to nearest, ties to even: fills the kept bits, guard, sticky, carry, the rounded bits and
// the decision, and gives the rounded significand (p + 1 bits after a carry) on the grid of the
// kept bits.
Uint256 round_to_nearest(EncodingWork& work, const NumberWork& number,
                         const ExploreFormat& format) {
  const int p = format.format.precision;
  const int top = number.top();
  for (int position = top; position > top - p; --position) {
    work.kept += static_cast<char>('0' + number.bit_at(position, work.fraction_bits));
  }
  const int guard_position = number.guard_position();
  work.guard = number.bit_at(guard_position, work.fraction_bits);
  const bool integer_below = guard_position > 0 && number.integer_bits_below(guard_position);
  work.sticky = integer_below || work.fraction_left ? 1 : 0;

  const Uint256 kept = binary_value(work.kept);
  const bool up = work.guard == 1 && (work.sticky == 1 || work.kept.back() == '1');
  const Uint256 rounded = add(kept, from_word(up ? 1u : 0u));
  // 1.11...1 became 10.00...0, or a subnormal's 0.11...1 became 1.00...0.
  const bool past_normal = bit_width(rounded) == p + 1;
  const bool into_normal = bit_width(kept) < p && bit_width(rounded) == p;
  work.carry = up && (past_normal || into_normal);
  work.rounded = binary_digits(past_normal ? shift_right(rounded, 1) : rounded, p);
  work.decision = decision_of(work, rounded, top - p + 1, format);
  return rounded;
}

DirectedResults directed_results(const EncodingWork& work, int lsb, const ExploreFormat& format) {
  const Uint256 kept = binary_value(work.kept);
  const int storage = format.storage_bits();
  const auto rounded = [&](unsigned increment, bool to_infinity) {
    return hex_text(
        storage_of(work.negative, add(kept, from_word(increment)), lsb, format, to_infinity),
        storage);
  };
  const std::string toward_zero = rounded(0, false);
  const std::string away = rounded(work.guard == 1 || work.sticky == 1 ? 1 : 0, true);
  return {toward_zero, work.negative ? toward_zero : away, work.negative ? away : toward_zero,
          rounded(static_cast<unsigned>(work.guard), true)};
}

// The fields of the stored bits, as the exploration gives them.
void describe_fields(EncodingWork& work, const Uint256& code, const ExploreFormat& format) {
  const std::string binary = binary_text(code, format.storage_bits());
  const auto exponent_bits = static_cast<std::size_t>(format.format.exponent_bits);
  const std::size_t integer_bits = format.explicit_integer_bit ? 1 : 0;
  work.sign_field = binary.substr(0, 1);
  work.exponent_field = binary.substr(1, exponent_bits);
  work.integer_field = binary.substr(1 + exponent_bits, integer_bits);
  work.significand_field = binary.substr(1 + exponent_bits + integer_bits);
  work.biased_exponent = static_cast<std::uint32_t>(std::stoul(work.exponent_field, nullptr, 2));
  work.biased_exponent_bits = work.exponent_field;
  work.hex = hex_text(code, format.storage_bits());
}

void check_against(const EncodingWork& work, const Exploration& e) {
  REPR_ASSERT(work.hex == e.hex);
  REPR_ASSERT(work.sign_field == e.sign_field && work.exponent_field == e.exponent_field &&
              work.integer_field == e.integer_field &&
              work.significand_field == e.significand_field);
  REPR_ASSERT(work.biased_exponent == e.biased_exponent);
}

// ---- The encoding

EncodingWork number_work(const ExploreFormat& format, const DecimalParts& parts,
                         const Exploration& e) {
  const BinaryFormat& f = format.format;
  const NumberWork number(f, parts);
  EncodingWork work;
  work.negative = parts.negative;
  work.integer = std::string(parts.integer);
  work.integer_bits = number.integer_bits();
  work.division = folded_run<DivisionStep>(
      number.divisions(),
      [&](std::int64_t start, std::int64_t count) { return number.division_steps(start, count); });
  work.fraction = parts.fraction.empty() ? "0" : "0." + std::string(parts.fraction);
  std::tie(work.fraction_bits, work.fraction_left) = number.fraction_bits(number.doublings());
  work.doubling = folded_run<DoublingStep>(
      number.doublings(),
      [&](std::int64_t start, std::int64_t count) { return number.doubling_steps(start, count); });
  describe_expansion(work, number);
  work.exponent = number.exponent();
  work.subnormal = work.exponent < f.min_exponent;
  work.subnormal_shift = work.subnormal ? f.min_exponent - work.exponent : 0;
  const Uint256 rounded = round_to_nearest(work, number, format);
  const int lsb = number.top() - f.precision + 1;
  const Uint256 stored = storage_of(work.negative, rounded, lsb, format, true);
  describe_fields(work, stored, format);
  work.directed = directed_results(work, lsb, format);
  check_against(work, e);
  return work;
}

EncodingWork zero_work(const DecimalParts& parts, const Exploration& e) {
  EncodingWork work;
  work.negative = parts.negative;
  work.zero = true;
  work.sign_field = e.sign_field;
  work.exponent_field = e.exponent_field;
  work.integer_field = e.integer_field;
  work.significand_field = e.significand_field;
  work.biased_exponent_bits = e.exponent_field;
  work.hex = e.hex;
  work.directed = {e.hex, e.hex, e.hex, e.hex};
  return work;
}

EncodingWork encoding_work(const ExploreFormat& format, const Exploration& e) {
  const TypedValue& typed = *e.typed;
  if (!typed.typed_exact) {
    EncodingWork work;
    work.negative = e.negative;
    // (Swapped in: g++ 12 takes an assignment to the empty optional for a read of its string.)
    std::optional<std::string> special(std::in_place,
                                       e.value_class == ValueClass::infinity ? "infinity" : "nan");
    work.special.swap(special);
    return work;
  }
  const DecimalParts parts = decimal_parts(*typed.typed_exact);
  if (parts.integer == "0" && parts.fraction.empty()) return zero_work(parts, e);
  return number_work(format, parts, e);
}

// ---- The decoding

DecodingWork decoding_work(const Exploration& e) {
  DecodingWork work;
  work.sign = e.negative ? 1 : 0;
  work.exponent_field = e.exponent_field;
  work.biased_exponent = e.biased_exponent;
  work.value_class = e.value_class;
  work.exponent = e.exponent;
  work.integer_field = e.integer_field;
  work.significand_field = e.significand_field;
  switch (e.value_class) {
    case ValueClass::normal:
      work.leading.assign(1, '1');
      work.powers.push_back(*e.exponent);
      break;
    case ValueClass::zero:
    case ValueClass::subnormal:
      work.leading.assign(1, '0');
      break;
    case ValueClass::quiet_nan:
    case ValueClass::signaling_nan:
      work.quiet = e.value_class == ValueClass::quiet_nan;
      return work;
    case ValueClass::infinity:
    case ValueClass::nan:
    case ValueClass::pseudo_denormal:
    case ValueClass::unnormal:
    case ValueClass::pseudo_infinity:
    case ValueClass::pseudo_nan:
      return work;
  }
  for (std::size_t i = 0; i < e.significand_field.size(); ++i) {
    if (e.significand_field[i] == '1') work.powers.push_back(*e.exponent - 1 - static_cast<int>(i));
  }
  return work;
}

constexpr std::string_view decision_keys[] = {"exact",  "down",     "up",       "tie-down",
                                              "tie-up", "overflow", "underflow"};
static_assert(std::size(decision_keys) ==
              static_cast<std::size_t>(RoundingDecision::underflow) + 1);

}  // namespace

std::string_view key_name(RoundingDecision decision) {
  const auto index = static_cast<std::size_t>(decision);
  REPR_ASSERT(index < std::size(decision_keys));
  return decision_keys[index];
}

Working work_conversion(const ExploreFormat& format, const Exploration& exploration) {
  Working working;
  if (exploration.typed) working.encoding = encoding_work(format, exploration);
  working.decoding = decoding_work(exploration);
  return working;
}

StepsRange work_steps_range(const ExploreFormat& format, const Exploration& exploration,
                            std::string_view run, std::int64_t start, std::int64_t count) {
  REPR_ASSERT(run == "division" || run == "doubling");
  REPR_ASSERT(start >= 0 && count >= 0 && count <= max_steps_range);
  const bool division = run == "division";
  const auto none = [&]() -> StepsRange {
    if (division) return std::vector<DivisionStep>{};
    return std::vector<DoublingStep>{};
  };
  if (!exploration.typed || !exploration.typed->typed_exact) return none();
  const DecimalParts parts = decimal_parts(*exploration.typed->typed_exact);
  if (parts.integer == "0" && parts.fraction.empty()) return none();
  const NumberWork number(format.format, parts);
  const std::int64_t steps = division ? number.divisions() : number.doublings();
  const std::int64_t from = std::min(start, steps);
  const std::int64_t taken = std::min(count, steps - from);
  if (division) return number.division_steps(from, taken);
  return number.doubling_steps(from, taken);
}

}  // namespace repr
