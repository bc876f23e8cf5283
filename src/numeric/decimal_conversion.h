#pragma once

#include <cstdint>
#include <string>
#include <string_view>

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

// The magnitude of a finite non-zero value rounded to `count` (>= 1) significant digits: exactly
// `count` digits, the first not 0. A carry into a new power of ten gives 1 followed by zeros and
// raises the exponent by one.
DecimalDigits to_significant_digits(const RealParts& value, int count);

// The magnitude of a finite value rounded to `after_point` (>= 0) digits after the decimal point:
// digits holds the integer N = round(|value| * 10^after_point) without leading zeros (empty when N
// is 0) and exponent = digits.size() - after_point, so that the magnitude ~= 0.digits *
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

}  // namespace repr
