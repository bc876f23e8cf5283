#pragma once

#include <optional>

#include "numeric/decimal_conversion.h"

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

}  // namespace repr
