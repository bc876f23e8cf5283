#pragma once

#include "explore/format_codes.h"
#include "numeric/decimal_conversion.h"

namespace repr {

// Decimal to binary and back for the explorer's formats of any width. A format that fits the
// arithmetic of numeric/ (is_wide false) goes through its conversions, whose results are settled;
// a wide one (binary256) through the exact big-integer arithmetic below: the number is held as a
// quotient of two integers, and every rounding is decided by comparing integers, never estimated.

// The nearest value of `format` to a decimal number, as to_nearest_binary (decimal_conversion.h):
// ties to even, a zero of the number's sign below half the smallest subnormal, and an infinity of
// its sign with `overflow` set for a magnitude that rounds beyond the largest finite value.
struct CodeConversion {
  CodeParts value;
  bool overflow = false;
};
CodeConversion to_nearest_code(const DecimalNumber& number, const BinaryFormat& format);

// The magnitude of a finite non-zero value rounded to `count` (>= 1) significant digits, ties to
// even, as to_significant_digits (decimal_conversion.h).
DecimalDigits significant_digits(const CodeParts& value, const BinaryFormat& format, int count);

}  // namespace repr
