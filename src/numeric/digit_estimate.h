#pragma once

#include <cstdint>

#include "numeric/decimal_powers.h"
#include "numeric/real_parts.h"
#include "numeric/uint128.h"

// The decimal size of a binary value, estimated from the position of its leading bit: the
// conversions to decimal digits, significant and fixed-point, on the integer path and the general
// one, start from it.

namespace repr {

// d' with 10^(d'-1) <= |value| < 10^(d'+1), for a finite non-zero value: |value| lies in
// [2^g, 2^(g+1)) with g the position of its leading bit, and
// 10^floor(g log10 2) <= 2^g < 2^(g+1) < 10^(floor(g log10 2) + 2).
inline int decimal_estimate(const RealParts& value) {
  return floor_log10_pow2(value.exponent + bit_width(value.significand) - 1) + 1;
}

// A bound on the digits of round(|value| * 10^after_point): that product is below 10^bound, as
// |value| < 10^(d'+1).
inline std::int64_t fixed_digit_bound(const RealParts& value, int after_point) {
  return std::int64_t{decimal_estimate(value)} + 1 + after_point;
}

}  // namespace repr
