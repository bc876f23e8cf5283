#include "explore/wide_conversion.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "numeric/assert.h"
#include "numeric/big_uint.h"

namespace repr {

namespace {

// A positive number held exactly as numerator / denominator.
struct Ratio {
  BigUint numerator;
  BigUint denominator{1};
};

BigUint shifted_left(BigUint x, std::int64_t bits) {
  x.shift_left(static_cast<std::size_t>(bits));
  return x;
}

BigUint exact_power_of_10(std::int64_t n) {
  return BigUint::power_of_10(static_cast<std::uint32_t>(n));
}

// 10^n, n >= 0. Far from 1 the shortest search and the significant digits ask for powers of ten
// of hundreds of thousands of bits whose exponents differ by less than the digits of a
// significand. One power a little below the last asked is kept, and those just above it are made
// from it by a small factor, in place of squaring up to each one again.
BigUint power_of_10(std::int64_t n) {
  constexpr std::int64_t worth_keeping = 1000;  // below it, powering is cheap enough
  constexpr std::int64_t kept_below = 100;      // the kept power's distance below the one asked
  constexpr std::int64_t reach = 400;           // the furthest above the kept power it serves
  if (n < worth_keeping) return exact_power_of_10(n);
  thread_local std::int64_t kept_exponent = -1;
  thread_local BigUint kept;
  if (n < kept_exponent || n - kept_exponent > reach) {
    kept_exponent = n - kept_below;
    kept = exact_power_of_10(kept_exponent);
  }
  return kept * exact_power_of_10(n - kept_exponent);
}

BigUint times_power_of_10(const BigUint& x, std::int64_t n) {
  return n == 0 ? x : x * power_of_10(n);
}

// digits * 10^exponent.
Ratio decimal_ratio(std::string_view digits, std::int64_t exponent) {
  Ratio x{BigUint::from_decimal(digits)};
  if (exponent >= 0) {
    x.numerator = times_power_of_10(x.numerator, exponent);
  } else {
    x.denominator = power_of_10(-exponent);
  }
  return x;
}

// significand * 2^exponent of a finite non-zero value.
Ratio binary_ratio(const CodeParts& value) {
  Ratio x{to_big_uint(value.significand)};
  if (value.exponent >= 0) {
    x.numerator.shift_left(static_cast<std::size_t>(value.exponent));
  } else {
    x.denominator.shift_left(static_cast<std::size_t>(-value.exponent));
  }
  return x;
}

// x * 2^n as a ratio, by shifting whichever side keeps both integers.
Ratio times_power_of_two(const Ratio& x, std::int64_t n) {
  if (n >= 0) return {shifted_left(x.numerator, n), x.denominator};
  return {x.numerator, shifted_left(x.denominator, -n)};
}

Ratio times_power_of_ten(const Ratio& x, std::int64_t n) {
  if (n >= 0) return {times_power_of_10(x.numerator, n), x.denominator};
  return {x.numerator, times_power_of_10(x.denominator, -n)};
}

// floor(x) and how the rest compares with one half: -1, 0 or 1.
struct Floor {
  BigUint integer;
  int rest_to_half = -1;
};

Floor floor_of(const Ratio& x) {
  BigUint::Division division = BigUint::divide(x.numerator, x.denominator);
  division.remainder.shift_left(1);
  return {std::move(division.quotient), compare(division.remainder, x.denominator)};
}

// The nearest integer to x, ties to even.
BigUint nearest_integer(const Ratio& x) {
  Floor floor = floor_of(x);
  if (floor.rest_to_half > 0 || (floor.rest_to_half == 0 && floor.integer.bit(0))) {
    floor.integer.add_small(1);
  }
  return std::move(floor.integer);
}

// floor(log2 x): the bit lengths leave two candidates.
std::int64_t floor_log2(const Ratio& x) {
  const std::int64_t upper = static_cast<std::int64_t>(x.numerator.bit_length()) -
                             static_cast<std::int64_t>(x.denominator.bit_length());
  const Ratio scaled = times_power_of_two(x, -upper);
  return compare(scaled.numerator, scaled.denominator) >= 0 ? upper : upper - 1;
}

CodeParts infinity(bool negative) {
  CodeParts parts;
  parts.negative = negative;
  parts.real_class = RealClass::infinity;
  return parts;
}

// The value of M * 2^q, M rounded to at most p + 1 bits: a carry out of the top bit moves q.
CodeConversion value_of(bool negative, BigUint m, std::int64_t q, const BinaryFormat& format) {
  CodeConversion result;
  result.value.negative = negative;
  if (m.is_zero()) return result;
  const auto p = static_cast<std::size_t>(format.precision);
  if (m.bit_length() == p + 1) {
    m.shift_right(1);
    ++q;
  }
  if (q + static_cast<std::int64_t>(m.bit_length()) - 1 > format.max_exponent) {
    return {infinity(negative), true};
  }
  result.value.real_class = m.bit_length() == p ? RealClass::normal : RealClass::subnormal;
  result.value.significand = low_256_bits(m);
  result.value.exponent = static_cast<std::int32_t>(q);
  return result;
}

CodeConversion to_nearest_wide(const DecimalNumber& number, const BinaryFormat& format) {
  CodeConversion zero;
  zero.value.negative = number.negative;
  if (number.digits.find_first_not_of('0') == std::string_view::npos) return zero;
  const Ratio x = decimal_ratio(number.digits, number.exponent);
  const std::int64_t e = floor_log2(x);
  if (e > format.max_exponent) return {infinity(number.negative), true};
  // Below half the smallest subnormal: x < 2^(e+1) <= 2^(subnormal_exponent - 1).
  if (e < format.subnormal_exponent() - 1) return zero;
  const std::int64_t q =
      std::max<std::int64_t>(e - (format.precision - 1), format.subnormal_exponent());
  return value_of(number.negative, nearest_integer(times_power_of_two(x, -q)), q, format);
}

}  // namespace

CodeConversion to_nearest_code(const DecimalNumber& number, const BinaryFormat& format) {
  if (is_wide(format)) return to_nearest_wide(number, format);
  const BinaryConversion narrow_result = to_nearest_binary(number, format);
  return {code_parts(narrow_result.value), narrow_result.overflow};
}

DecimalDigits significant_digits(const CodeParts& value, const BinaryFormat& format, int count) {
  REPR_ASSERT(count >= 1 && is_finite_nonzero(value));
  if (!is_wide(format)) return to_significant_digits(real_parts(value), count);
  const Ratio x = binary_ratio(value);
  const BigUint least = BigUint::power_of_10(static_cast<std::uint32_t>(count - 1));
  const BigUint most = BigUint::power_of_10(static_cast<std::uint32_t>(count));
  // 10^(k-1) <= x < 10^k: k from log10(2) * floor(log2 x), corrected by the digits found.
  std::int64_t k = floor_log2(x) * 30103 / 100000 + 1;
  for (;;) {
    const Ratio scaled = times_power_of_ten(x, count - k);
    const BigUint integer = floor_of(scaled).integer;
    if (compare(integer, most) >= 0) {
      ++k;
    } else if (compare(integer, least) < 0) {
      --k;
    } else {
      BigUint nearest = nearest_integer(scaled);
      if (nearest == most) return {least.to_decimal(), static_cast<std::int32_t>(k + 1)};
      return {nearest.to_decimal(), static_cast<std::int32_t>(k)};
    }
  }
}

}  // namespace repr
