#include <optional>
#include <string>

#include "numeric/assert.h"
#include "numeric/conversion_paths.h"
#include "numeric/decimal_conversion.h"
#include "numeric/decimal_powers.h"
#include "numeric/digit_estimate.h"
#include "numeric/exact_scaling.h"
#include "numeric/fast_scaling.h"
#include "numeric/wide_int.h"

// Binary to decimal: the digits of a value, the fast path first, the exact path when the fast
// path cannot decide or the value is beyond its limits.

namespace repr {

namespace {

using limb::Limb;

ShortInt significand_of(const RealParts& value) {
  ShortInt s{
      {value.significand.low, value.significand.high}, value.significand.high != 0 ? 2 : 1, 0};
  s.bits = bit_length(s.limbs.data(), s.size);
  return s;
}

DecimalDigits power_of_ten_digits(int count, std::int64_t exponent) {
  DecimalDigits out;
  out.digits.assign(static_cast<std::size_t>(count), '0');
  out.digits[0] = '1';
  out.exponent = static_cast<std::int32_t>(exponent);
  return out;
}

std::optional<DecimalDigits> significant_fast(const RealParts& value, const ShortInt& s, int count,
                                              int estimate) {
  // With k = count - d' - 1 the scaled value lies in [10^(count-2), 10^count); one more factor of
  // ten when W says it is below 10^(count-1). Where W and the exact value lie on either side of
  // that boundary both choices round to the same digits (step 6 in fast_scaling.h).
  std::int64_t k = count - estimate - 1;
  ScaledValue scaled = scale(s.limbs.data(), s.size, value.exponent, k);
  if (scaled.fraction_bits <= 0) return std::nullopt;
  WideInt integer = shifted_right(scaled.w, scaled.fraction_bits);
  if (compare(integer, power_of_ten(count - 1)) < 0) {
    multiply_by_ten(scaled);
    ++k;
    integer = shifted_right(scaled.w, scaled.fraction_bits);
  }
  const Decision decision = round_decision(scaled.w, scaled.fraction_bits, scaled.error_log2);
  if (decision == Decision::undecided) return std::nullopt;
  if (decision == Decision::up) add_one(integer);
  if (compare(integer, power_of_ten(count)) == 0) return power_of_ten_digits(count, count - k + 1);
  DecimalDigits out;
  out.exponent = static_cast<std::int32_t>(count - k);
  append_decimal_digits(integer.limbs.data(), static_cast<std::size_t>(integer.size), out.digits);
  return out;
}

DecimalDigits significant_exact(const RealParts& value, const ShortInt& s, int count,
                                int estimate) {
  // With k = count - d' the exact scaled value lies in [10^(count-1), 10^(count+1)); a rounded
  // result above 10^count means the value has d' + 1 integer digits: one factor of ten less. A
  // result of exactly 10^count gives the same digits either way.
  const BigUint m(s.limbs[1], s.limbs[0]);
  std::int64_t k = count - estimate;
  BigUint rounded = round_scaled(m, value.exponent, k);
  const BigUint limit = BigUint::power_of_10(static_cast<std::uint32_t>(count));
  if (compare(rounded, limit) > 0) {
    --k;
    rounded = round_scaled(m, value.exponent, k);
  }
  if (rounded == limit) return power_of_ten_digits(count, count - k + 1);
  DecimalDigits out;
  out.digits = rounded.to_decimal();
  out.exponent = static_cast<std::int32_t>(count - k);
  return out;
}

std::optional<std::string> fixed_fast(const RealParts& value, const ShortInt& s, int after_point) {
  const ScaledValue scaled = scale(s.limbs.data(), s.size, value.exponent, after_point);
  if (scaled.fraction_bits <= 0) return std::nullopt;
  const Decision decision = round_decision(scaled.w, scaled.fraction_bits, scaled.error_log2);
  if (decision == Decision::undecided) return std::nullopt;
  WideInt integer = shifted_right(scaled.w, scaled.fraction_bits);
  if (decision == Decision::up) add_one(integer);
  std::string digits;
  append_decimal_digits(integer.limbs.data(), static_cast<std::size_t>(integer.size), digits);
  return digits;
}

std::string fixed_exact(const RealParts& value, const ShortInt& s, int after_point) {
  BigUint m(s.limbs[1], s.limbs[0]);
  if (value.exponent >= 0) {  // an integer: its digits followed by zeros, nothing to round
    m.shift_left(static_cast<std::size_t>(value.exponent));
    return m.to_decimal() + std::string(static_cast<std::size_t>(after_point), '0');
  }
  const BigUint rounded = round_scaled(m, value.exponent, after_point);
  return rounded.is_zero() ? std::string() : rounded.to_decimal();
}

}  // namespace

FastAttempt<DecimalDigits> significant_digits_fast(const RealParts& value, int count) {
  REPR_ASSERT(count >= 1 && is_finite_nonzero(value));
  if (count > max_fast_output_digits) return {};
  const ShortInt s = significand_of(value);
  return {true, significant_fast(value, s, count, decimal_estimate(value))};
}

DecimalDigits significant_digits_exact(const RealParts& value, int count) {
  REPR_ASSERT(count >= 1 && is_finite_nonzero(value));
  const ShortInt s = significand_of(value);
  return significant_exact(value, s, count, decimal_estimate(value));
}

DecimalDigits to_significant_digits(const RealParts& value, int count) {
  REPR_ASSERT(count >= 1);
  if (!is_finite_nonzero(value))
    return DecimalDigits{std::string(static_cast<std::size_t>(count), '0'), 0};
  if (std::optional<DecimalDigits> digits = significant_digits_fast(value, count).result) {
    return *digits;
  }
  return significant_digits_exact(value, count);
}

namespace {

DecimalDigits fixed_result(std::string digits, int after_point) {
  DecimalDigits out;
  out.digits = std::move(digits);
  out.exponent =
      static_cast<std::int32_t>(static_cast<std::int64_t>(out.digits.size()) - after_point);
  return out;
}

}  // namespace

FastAttempt<DecimalDigits> fixed_digits_fast(const RealParts& value, int after_point) {
  REPR_ASSERT(after_point >= 0 && is_finite_nonzero(value));
  const ShortInt s = significand_of(value);
  const std::int64_t digit_bound = fixed_digit_bound(value, after_point);
  if (value.exponent >= 0 || digit_bound < 0 || digit_bound > max_fast_output_digits) return {};
  std::optional<std::string> digits = fixed_fast(value, s, after_point);
  if (!digits) return {true, std::nullopt};
  return {true, fixed_result(std::move(*digits), after_point)};
}

DecimalDigits fixed_digits_exact(const RealParts& value, int after_point) {
  REPR_ASSERT(after_point >= 0 && is_finite_nonzero(value));
  const ShortInt s = significand_of(value);
  // Nothing to print when |value| * 10^after_point is at most 1/10.
  if (fixed_digit_bound(value, after_point) < 0) return fixed_result({}, after_point);
  return fixed_result(fixed_exact(value, s, after_point), after_point);
}

DecimalDigits to_fixed_digits(const RealParts& value, int after_point) {
  REPR_ASSERT(after_point >= 0);
  if (!is_finite_nonzero(value)) return fixed_result({}, after_point);
  if (std::optional<DecimalDigits> digits = fixed_digits_fast(value, after_point).result) {
    return *digits;
  }
  return fixed_digits_exact(value, after_point);
}

}  // namespace repr
