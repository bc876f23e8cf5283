#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "numeric/big_uint.h"
#include "numeric/real_parts.h"

namespace repr {

// A decimal number held exactly: (-1)^negative * magnitude / 10^scale, with scale >= 0. Every
// finite binary value is one (2^-n = 5^n / 10^n), and so is every number a text can write; the
// explorer's sums, differences and halves of them stay exact.
struct ExactDecimal {
  bool negative = false;
  BigUint magnitude;
  std::int64_t scale = 0;
};

// significand * 2^exponent of a finite value, with its sign (a negative zero keeps it).
ExactDecimal exact_value(const RealParts& finite);
// digits * 10^exponent: digits of '0'..'9' (leading zeros allowed), |exponent| small enough for
// the result to be held (the caller bounds it).
ExactDecimal exact_value(bool negative, std::string_view digits, std::int64_t exponent);
// The number a plain text writes ("-0.0125"; see plain_text; leading and trailing zeros allowed).
ExactDecimal read_plain_text(std::string_view text);

bool is_zero(const ExactDecimal& x);
// a - b and a + b; a zero result is positive.
ExactDecimal subtract(const ExactDecimal& a, const ExactDecimal& b);
ExactDecimal add(const ExactDecimal& a, const ExactDecimal& b);
// x * 2^n, exactly, for any n.
ExactDecimal times_power_of_two(ExactDecimal x, std::int64_t n);
// -1, 0 or 1 as a < b, a = b, a > b; the zeros of both signs are equal.
int compare(const ExactDecimal& a, const ExactDecimal& b);

// Plain positional notation with every digit: an optional "-", the integer digits, and when the
// fraction is not zero "." and its digits up to the last one that is not zero ("-0" for a negative
// zero, "0.000123", "120").
std::string plain_text(const ExactDecimal& x);
// The plain text of digits * 10^exponent, written from the digits themselves:
// plain_text(exact_value(negative, digits, exponent)) without the big integer.
std::string plain_text(bool negative, std::string_view digits, std::int64_t exponent);

// The length plain_text would have for a number with `digit_count` significant digits (at least
// one) times 10^exponent, sign aside: the explorer refuses to write out a number beyond its bound
// before it builds it.
std::int64_t plain_length(std::int64_t digit_count, std::int64_t exponent);

// |a / b| (b not zero) rounded to `digits` significant digits, to nearest, ties to even, in
// scientific notation: "5.5511151231257827e-17", trailing zeros of the digits dropped ("5e-1"),
// "0" when a is zero.
std::string rounded_ratio(const ExactDecimal& a, const ExactDecimal& b, int digits);
// The same of two plain texts, from their leading digits wherever those decide the rounding.
std::string rounded_ratio(std::string_view a, std::string_view b, int digits);

}  // namespace repr
