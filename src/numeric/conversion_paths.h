#pragma once

#include <optional>

#include "numeric/decimal_conversion.h"
#include "numeric/short_conversion.h"

namespace repr {

// The two paths of the conversions apart, for the tests that drive them side by side. The
// functions of decimal_conversion.h give the fast path's result when it decides and the exact
// path's otherwise; nothing else should need these.

// What the fast path made of one case: `taken` false when the case is beyond its limits (no
// result); taken with no result when it could not decide.
template <class Result>
struct FastAttempt {
  bool taken = false;
  std::optional<Result> result;
};

// to_significant_digits of a finite non-zero value, by each path.
FastAttempt<DecimalDigits> significant_digits_fast(const RealParts& value, int count);
DecimalDigits significant_digits_exact(const RealParts& value, int count);

// to_fixed_digits of a finite non-zero value, by each path.
FastAttempt<DecimalDigits> fixed_digits_fast(const RealParts& value, int after_point);
DecimalDigits fixed_digits_exact(const RealParts& value, int after_point);

// to_nearest_binary by each path. A number that needs no rounding (zero, or beyond the bounds of
// an underflow to zero or an overflow) is not taken by the fast path.
FastAttempt<BinaryConversion> nearest_binary_fast(const DecimalNumber& number,
                                                  const BinaryFormat& format);
BinaryConversion nearest_binary_exact(const DecimalNumber& number, const BinaryFormat& format);

// The 128-bit fast path of the conversions whose decimal side is one 64-bit integer
// (short_conversion.h): taken for values of binary64 and narrower and numbers whose power of ten
// is in its table; the general functions are the other path.
FastAttempt<ShortDecimal> short_significant_fast(const RealParts& value, int count);
FastAttempt<std::uint64_t> short_fixed_fast(const RealParts& value, int after_point);
FastAttempt<BinaryConversion> short_nearest_fast(bool negative, std::uint64_t digits,
                                                 std::int64_t exponent, const BinaryFormat& format);

}  // namespace repr
