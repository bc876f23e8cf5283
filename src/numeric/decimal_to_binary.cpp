#include <algorithm>
#include <limits>
#include <optional>
#include <string_view>

#include "numeric/assert.h"
#include "numeric/binary_result.h"
#include "numeric/conversion_paths.h"
#include "numeric/decimal_conversion.h"
#include "numeric/decimal_powers.h"
#include "numeric/exact_scaling.h"
#include "numeric/fast_scaling.h"
#include "numeric/wide_int.h"

// Decimal to binary: the nearest value of a format to a decimal number, the fast path first, the
// exact path when the fast path cannot decide.

namespace repr {

namespace {

using limb::Limb;

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
  constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
  if (b > 0 && a > max - b) return max;
  if (b < 0 && a < min - b) return min;
  return a + b;
}

// Up to 38 leading digits as an integer of at most two limbs.
ShortInt leading_integer(std::string_view digits) {
  REPR_ASSERT(digits.size() <= max_fast_input_digits);
  auto parse = [](std::string_view part) {
    Limb value = 0;
    for (char c : part) value = value * 10 + static_cast<Limb>(c - '0');
    return value;
  };
  constexpr std::size_t first_limb = limb::decimal_digits_per_limb;
  ShortInt x{{parse(digits.substr(0, first_limb)), 0}, 1, 0};
  if (digits.size() > first_limb) {
    const std::string_view rest = digits.substr(first_limb);
    Limb multiplier = 1;
    for (std::size_t i = 0; i < rest.size(); ++i) multiplier *= 10;
    Limb high;
    const Limb low = limb::multiply(x.limbs[0], multiplier, high);
    const Limb addend = parse(rest);
    x.limbs[0] = low + addend;
    x.limbs[1] = high + static_cast<Limb>(x.limbs[0] < low);
    x.size = x.limbs[1] != 0 ? 2 : 1;
  }
  x.bits = bit_length(x.limbs.data(), x.size);
  return x;
}

std::optional<BinaryConversion> nearest_fast(std::string_view digits, std::int64_t exponent,
                                             const BinaryFormat& format, bool negative) {
  const std::size_t taken = std::min<std::size_t>(digits.size(), max_fast_input_digits);
  const ShortInt x = leading_integer(digits.substr(0, taken));
  const std::int64_t scale_exponent = exponent + static_cast<std::int64_t>(digits.size() - taken);
  const ScaledValue scaled = scale(x.limbs.data(), x.size, 0, scale_exponent);
  std::optional<int> error_log2 = scaled.error_log2;
  if (taken < digits.size()) {
    // The dropped digits (not all zero) add less than 10^scale_exponent, i.e. less than W / x
    // units, below 2^(bitlen(W) - bitlen(x) + 2) even counting the error of W (step 4 in
    // fast_scaling.h).
    const int dropped_log2 = bit_length(scaled.w) - x.bits + 2;
    error_log2 = std::max(error_log2.value_or(dropped_log2), dropped_log2) + 1;
  }
  const int p = format.precision;
  // The quantum from W's leading bit; a different one of the exact value's gives the same result
  // wherever the decision is made (step 7 in fast_scaling.h).
  const int leading = bit_length(scaled.w) - 1 - scaled.fraction_bits;
  const int e = std::max(leading - p + 1, format.min_exponent - p + 1);
  const int shift = e + scaled.fraction_bits;
  const Decision decision = round_decision(scaled.w, shift, error_log2);
  if (decision == Decision::undecided) return std::nullopt;
  WideInt q = shifted_right(scaled.w, shift);
  if (decision == Decision::up) add_one(q);
  return finish_binary(Uint128{q.limbs[1], q.limbs[0]}, e, format, negative);
}

BinaryConversion nearest_exact(std::string_view digits, std::int64_t exponent,
                               const BinaryFormat& format, bool negative) {
  // Every representable value and every midpoint between neighbours is a multiple of
  // 2^(Emin - p), hence of 10^grid with grid = Emin - p. Digits below 10^grid cannot move the
  // value across such a point: they are replaced by a single 5 one place lower, which lies
  // strictly between the same two multiples of 10^grid as the true value.
  const int p = format.precision;
  const std::int64_t grid = format.min_exponent - p;
  const std::int64_t kept = exponent + static_cast<std::int64_t>(digits.size()) - grid;
  BigUint d;
  if (kept < static_cast<std::int64_t>(digits.size())) {
    d = BigUint::from_decimal(digits.substr(0, static_cast<std::size_t>(kept)));
    d.multiply_small(10);
    d.add_small(5);
    exponent = grid - 1;
  } else {
    d = BigUint::from_decimal(digits);
  }
  const BigUint a = exponent > 0 ? times_power_of_5(d, exponent) : d;
  const BigUint b =
      exponent < 0 ? BigUint::power_of_5(static_cast<std::uint32_t>(-exponent)) : BigUint(1);
  // floor(log2(a / b)) is bitlen(a) - bitlen(b) or one less.
  std::int64_t leading =
      static_cast<std::int64_t>(a.bit_length()) - static_cast<std::int64_t>(b.bit_length());
  BigUint a_scaled = a;
  BigUint b_scaled = b;
  if (leading >= 0) {
    b_scaled.shift_left(static_cast<std::size_t>(leading));
  } else {
    a_scaled.shift_left(static_cast<std::size_t>(-leading));
  }
  if (compare(a_scaled, b_scaled) < 0) --leading;
  leading += exponent;
  const std::int64_t e = std::max<std::int64_t>(leading - p + 1, format.min_exponent - p + 1);
  if (e + p - 1 > format.max_exponent) return overflow_conversion(negative);
  const BigUint q = round_quotient(a, b, exponent - e);
  return finish_binary(Uint128{q.limb(1), q.limb(0)}, static_cast<int>(e), format, negative);
}

// A number reduced to its significant digits (no leading or trailing zeros) and their exponent,
// or the result that needs no rounding: a zero, or an overflow.
struct Reduced {
  std::string_view digits;
  std::int64_t exponent = 0;
  std::optional<BinaryConversion> unrounded;
};

Reduced reduce(const DecimalNumber& number, const BinaryFormat& format) {
  std::string_view digits = number.digits;
  const std::size_t first = digits.find_first_not_of('0');
  BinaryConversion zero;
  zero.value.negative = number.negative;
  if (first == std::string_view::npos) return {{}, 0, zero};
  const std::size_t last = digits.find_last_not_of('0');
  const auto trailing_zeros = static_cast<std::int64_t>(digits.size() - 1 - last);
  digits = digits.substr(first, last + 1 - first);
  const std::int64_t exponent = saturating_add(number.exponent, trailing_zeros);
  // The magnitude lies in [10^(length-1), 10^length).
  const std::int64_t length = saturating_add(exponent, static_cast<std::int64_t>(digits.size()));
  if (length >= floor_log10_pow2(format.max_exponent + 1) + 2) {
    return {{}, 0, overflow_conversion(number.negative)};  // at least 10^(length-1) > 2^(Emax+1)
  }
  if (length <= floor_log10_pow2(format.min_exponent - format.precision)) {
    return {{}, 0, zero};  // at most 10^length <= 2^(Emin-p), half the smallest subnormal
  }
  return {digits, exponent, std::nullopt};
}

}  // namespace

FastAttempt<BinaryConversion> nearest_binary_fast(const DecimalNumber& number,
                                                  const BinaryFormat& format) {
  const Reduced reduced = reduce(number, format);
  if (reduced.unrounded) return {};
  return {true, nearest_fast(reduced.digits, reduced.exponent, format, number.negative)};
}

BinaryConversion nearest_binary_exact(const DecimalNumber& number, const BinaryFormat& format) {
  const Reduced reduced = reduce(number, format);
  if (reduced.unrounded) return *reduced.unrounded;
  return nearest_exact(reduced.digits, reduced.exponent, format, number.negative);
}

BinaryConversion to_nearest_binary(const DecimalNumber& number, const BinaryFormat& format) {
  if (std::optional<BinaryConversion> result = nearest_binary_fast(number, format).result) {
    return *result;
  }
  return nearest_binary_exact(number, format);
}

}  // namespace repr
