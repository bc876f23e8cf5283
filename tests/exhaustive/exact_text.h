#pragma once

// Exact numbers written as the explorer writes them, computed with GMP integers and rationals
// alone: the reference of the explorer's checks, independent of the tool's own big integers.

#include <gmp.h>

#include <optional>
#include <string>
#include <string_view>

#include "exhaustive/exact_binary.h"

namespace repr::exhaustive {

class Mpq {
 public:
  Mpq() { mpq_init(value_); }
  ~Mpq() { mpq_clear(value_); }
  Mpq(const Mpq&) = delete;
  Mpq& operator=(const Mpq&) = delete;
  mpq_ptr get() { return value_; }
  mpq_srcptr get() const { return value_; }

 private:
  mpq_t value_;
};

// significand * 2^exponent written out in plain positional notation with every digit: the integer
// significand * 2^exponent for exponent >= 0, else significand * 5^-exponent over 10^-exponent.
// "-0" for a negative zero.
std::string plain_dyadic(bool negative, const Mpz& significand, long exponent);

// A rational whose denominator is 2^a 5^b (every sum, difference and quotient of the explorer's
// numbers is one) in the same notation; "-0" when it is zero and negative_zero is set. Throws
// std::logic_error for a rational without a finite decimal expansion.
std::string plain_rational(const Mpq& x, bool negative_zero = false);

// (-1)^negative * significand * 2^exponent as a rational.
void set_dyadic(Mpq& out, bool negative, const Mpz& significand, long exponent);
// (-1)^negative * digits * 10^exponent as a rational; digits of '0'..'9'.
void set_decimal(Mpq& out, bool negative, std::string_view digits, long exponent);

// x rounded to `digits` significant digits, to nearest, ties to even, in scientific notation
// ("-5.5511151231257827e-17", "1e+0"; trailing zeros of the digits dropped), "0" for zero.
std::string rounded_scientific(const Mpq& x, int digits);

// A decimal number as its significant digits (no leading or trailing zeros; empty for zero) and
// the exponent of the form 0.d1d2... * 10^exponent.
struct SignificantDigits {
  bool negative = false;
  std::string digits;
  long exponent = 0;

  friend bool operator==(const SignificantDigits&, const SignificantDigits&) = default;
  // "-0.d1d2...e<exponent>", the form every check compares.
  std::string text() const;
};

// Reads "[-]digits[.digits][e[+|-]digits]" (the forms of the explorer's shortest texts and of
// std::to_chars); none for anything else.
std::optional<SignificantDigits> significant_digits_of(std::string_view text);

// The significant digits of a number given as its digits (leading and trailing zeros allowed) and
// the exponent of their last one: digits * 10^exponent.
SignificantDigits significant_digits(bool negative, std::string_view digits, long exponent);

}  // namespace repr::exhaustive
