#pragma once

#include "numeric/binary_format.h"
#include "numeric/decimal_conversion.h"
#include "numeric/uint128.h"

namespace repr {

// The infinity of the sign `negative`, flagged as an overflow.
inline BinaryConversion overflow_conversion(bool negative) {
  BinaryConversion result;
  result.value.negative = negative;
  result.value.real_class = RealClass::infinity;
  result.overflow = true;
  return result;
}

// The value q * 2^e of `format` with the sign `negative`, for the quotient q <= 2^p of a rounding
// to the quantum 2^e (2^p carries into the next binade) and e >= the subnormal exponent
// Emin - p + 1: a zero, a subnormal, a normal value, or the overflow to infinity beyond Emax.
// Inline, so that the short conversions' one-word quotients are finished without the second word.
inline BinaryConversion finish_binary(Uint128 q, int e, const BinaryFormat& format, bool negative) {
  const int p = format.precision;
  if (q == power_of_two(p)) {
    q = power_of_two(p - 1);
    ++e;
  }
  BinaryConversion result;
  result.value.negative = negative;
  if (q == Uint128{}) return result;
  if (e + p - 1 > format.max_exponent) return overflow_conversion(negative);
  const bool normal = !is_less(q, power_of_two(p - 1));
  result.value.real_class = normal ? RealClass::normal : RealClass::subnormal;
  result.value.significand = q;
  result.value.exponent = e;
  return result;
}

}  // namespace repr
