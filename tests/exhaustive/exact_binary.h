#pragma once

// Exact binary values and decimal texts handled with GMP and MPFR, the reference of the hard-case
// checks for binary64 and binary128, and the same operations carried out by the tool.

#include <gmp.h>
#include <mpfr.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "numeric/decimal_conversion.h"
#include "numeric/real_parts.h"

namespace repr::exhaustive {

class Mpz {
 public:
  Mpz() { mpz_init(value_); }
  ~Mpz() { mpz_clear(value_); }
  Mpz(const Mpz&) = delete;
  Mpz& operator=(const Mpz&) = delete;
  mpz_ptr get() { return value_; }
  mpz_srcptr get() const { return value_; }

 private:
  mpz_t value_;
};

class Mpfr {
 public:
  explicit Mpfr(mpfr_prec_t precision) { mpfr_init2(value_, precision); }
  ~Mpfr() { mpfr_clear(value_); }
  Mpfr(const Mpfr&) = delete;
  Mpfr& operator=(const Mpfr&) = delete;
  mpfr_ptr get() { return value_; }
  mpfr_srcptr get() const { return value_; }

 private:
  mpfr_t value_;
};

// One of the two formats checked against MPFR, with the significant digit counts the tool prints
// for it (its exponent fields and both forms of its free-form field) and the digits after the
// point of its fixed-point field (Sig and Fr).
struct CheckedFormat {
  BinaryFormat format;
  int storage_bits;
  int printed_counts[3];
  int printed_after_point;
};
inline constexpr CheckedFormat checked_binary64{binary64_format, 64, {4, 15, 16}, 16};
inline constexpr CheckedFormat checked_binary128{binary128_format, 113 + 15, {4, 33, 34}, 33};

// A finite value significand * 2^exponent in the canonical form of the format (a normal value
// has p significant bits, a subnormal one the smallest exponent).
struct ExactBinary {
  bool negative = false;
  Mpz significand;
  long exponent = 0;
};

// The storage bits of a canonical value, in hexadecimal, one digit per four bits.
std::string storage_hex(const ExactBinary& value, const CheckedFormat& format);

// The digits of a value rounded to `count` significant digits (count >= 1, value not zero).
DecimalDigits reference_digits(const ExactBinary& value, int count);
DecimalDigits tool_digits(const ExactBinary& value, const CheckedFormat& format, int count);
// The same digits by the conversions whose decimal side is one 64-bit integer, for
// count <= max_short_digits.
DecimalDigits tool_short_digits(const ExactBinary& value, const CheckedFormat& format, int count);

// The value rounded to `after_point` digits after the decimal point, in the form of
// to_fixed_digits: the digits of N = round(|value| * 10^after_point) (empty when N is 0) and
// digits - after_point. The reference is exact integer arithmetic with GMP, ties to even.
DecimalDigits reference_fixed_digits(const ExactBinary& value, int after_point);
DecimalDigits tool_fixed_digits(const ExactBinary& value, const CheckedFormat& format,
                                int after_point);
// The same by the short conversion; none where it leaves the value to to_fixed_digits.
std::optional<DecimalDigits> tool_short_fixed_digits(const ExactBinary& value,
                                                     const CheckedFormat& format, int after_point);

// The exact decimal expansion of significand * 2^exponent, trailing zeros left out, as digits and
// the exponent of 0.d1d2...
DecimalDigits exact_decimal(const Mpz& significand, long exponent);
// significand * 2^exponent rounded to `count` significant digits.
DecimalDigits rounded_decimal(const Mpz& significand, long exponent, int count);

// What a decimal text converts to: "overflow" beyond the largest finite value, the storage bits in
// hexadecimal otherwise, "status N" for another failure.
std::string reference_conversion(const std::string& text, const CheckedFormat& format);
std::string tool_conversion(std::string_view text, const CheckedFormat& format);
// What digits * 10^exponent converts to by the short conversion, in the same form.
std::string tool_short_conversion(bool negative, std::uint64_t digits, long exponent,
                                  const CheckedFormat& format);

// digits and exponent written as a value text "0.digits" "e" exponent, with a sign.
std::string decimal_text(bool negative, std::string_view digits, long exponent);

}  // namespace repr::exhaustive
