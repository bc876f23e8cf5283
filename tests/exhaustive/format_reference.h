#pragma once

// The values of any binary format computed with MPFR: a number of the format's precision read
// under the format's exponent range with subnormals emulated (mpfr_subnormalize) is a value of the
// format, an infinity beyond it. The reference of the explorer's checks for every format.

#include <mpfr.h>

#include <string>

#include "exhaustive/exact_binary.h"
#include "exhaustive/exact_text.h"
#include "numeric/binary_format.h"

namespace repr::exhaustive {

// MPFR's exponent range set to the format's while the object lives (the range is per thread).
class FormatRange {
 public:
  explicit FormatRange(const BinaryFormat& format);
  ~FormatRange();
  FormatRange(const FormatRange&) = delete;
  FormatRange& operator=(const FormatRange&) = delete;

 private:
  mpfr_exp_t old_min_;
  mpfr_exp_t old_max_;
};

// A number of the format's precision; the functions below need a FormatRange of the same format.
class FormatValue {
 public:
  explicit FormatValue(const BinaryFormat& format) : value(format.precision) {}
  Mpfr value;
};

// Sets out to (-1)^negative * significand * 2^exponent, a value of the format.
void set_value(FormatValue& out, bool negative, const Mpz& significand, long exponent);
// Reads a decimal text to nearest, ties to even; false when MPFR does not read all of it.
bool read_text(FormatValue& out, const std::string& text);
// IEEE 754's nextUp and nextDown of x (a zero goes to the smallest subnormal of either sign, the
// largest finite value to the infinity).
void next_above(FormatValue& x);
void next_below(FormatValue& x);

// "0x" and the storage bits of x (finite, zero or infinite) at the format's full width.
std::string storage_text(const FormatValue& x, const BinaryFormat& format);
// The exact value of a finite x; for an infinity, the power of two 2^(Emax+1) with its sign,
// where the binade above the largest finite value would start.
void exact_of(const FormatValue& x, const BinaryFormat& format, Mpq& out);
// The gap from x to the next value away from zero (to 2^(Emax+1) above the largest finite value).
void gap_away_from_zero(const FormatValue& x, const BinaryFormat& format, Mpq& out);
// The two directed roundings of |x| (finite, not zero) to `count` significant digits.
SignificantDigits digits_below(const FormatValue& x, int count);
SignificantDigits digits_above(const FormatValue& x, int count);

}  // namespace repr::exhaustive
