#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "numeric/decimal_powers.h"
#include "numeric/real_parts.h"

namespace repr {

// Exact conversion between binary floating-point values and decimal numbers, shared by the three
// formats. Every result is correctly rounded from the exact value: to nearest, ties to even.

// Decimal digits of a value: magnitude ~= 0.d1 d2 ... dn * 10^exponent.
struct DecimalDigits {
  std::string digits;  // '0'..'9', most significant first
  std::int32_t exponent = 0;

  friend bool operator==(const DecimalDigits&, const DecimalDigits&) = default;
};

// The magnitude of a finite non-zero value rounded to `count` (requires >= 1) significant digits:
// exactly `count` digits, the first not 0. A carry into a new power of ten gives 1 followed by
// zeros and raises the exponent by one.
DecimalDigits to_significant_digits(const RealParts& value, int count);

// The magnitude of a finite value rounded to `after_point` (requires >= 0) digits after the decimal
// point: digits holds the integer N = round(|value| * 10^after_point) without leading zeros (empty
// when N is 0) and exponent = digits.size() - after_point, so that the magnitude ~= 0.digits *
// 10^exponent.
DecimalDigits to_fixed_digits(const RealParts& value, int after_point);

// A decimal number: magnitude = digits * 10^exponent, digits made only of '0'..'9' (leading zeros
// allowed; empty or all zeros means zero).
struct DecimalNumber {
  bool negative = false;
  std::string_view digits;
  std::int64_t exponent = 0;
};

// The nearest value of `format` to a decimal number. Values below half the smallest subnormal
// become a zero of the number's sign. A magnitude that rounds beyond the largest finite value sets
// overflow and gives the infinity of the number's sign; the caller decides what overflow means.
struct BinaryConversion {
  RealParts value;
  bool overflow = false;
};
BinaryConversion to_nearest_binary(const DecimalNumber& number, const BinaryFormat& format);

// The most significant digits a midpoint between two neighbouring values of `format` has: the
// points where rounding to the format changes, so that a decimal number cut after this many digits
// (with one nonzero digit standing for any nonzero digits dropped) rounds like the whole number.
//
// A midpoint below 1 is m * 2^-n with m odd, m < 2^(p+1), n <= p - Emin (the spacing of the
// subnormals and of the lowest binade is 2^(Emin-p+1)); its significant digits are those of the
// odd integer m * 5^n, fewest when n is small. With n = p - Emin and m up to 2^(p+1) - 1 (the
// midpoint just below 2^(Emin+1)) the count is that of 2^(p+1) * 5^n, as no power of ten lies
// between the two: floor(n + (p + 1 - n) log10 2) + 1. Midpoints above 1 are integers of at most
// floor_log10_pow2(Emax + 1) + 1 digits, far fewer.
constexpr int max_midpoint_digits(const BinaryFormat& format) {
  const int n = format.precision - format.min_exponent;
  return n + floor_log10_pow2(format.precision + 1 - n) + 1;
}

static_assert(max_midpoint_digits(binary128_format) == 11564);

}  // namespace repr
