#pragma once

#include <cstdint>

#include "numeric/binary_format.h"
#include "numeric/decimal_powers.h"
#include "numeric/limb_arith.h"

namespace repr {

// Powers of ten with a 128-bit significand, the scale factors of the conversions whose decimal
// side is one 64-bit integer (short_conversion.cpp), for values of binary64 and narrower.
//
// Each entry is the exact power truncated: 10^q = P_true * 2^E with 2^127 <= P_true < 2^128 and
// P = floor(P_true), so that P <= P_true < P + 1. The error is one-sided, less than a unit in the
// last place (a relative 2^-127), and zero exactly when 10^q / 2^E is an integer: for
// 0 <= q <= 55, where 5^q has at most 128 bits.
//
// How the entries are made (short_powers.cpp), with exact big integers at first use:
// - q >= 0: 10^q = 5^q * 2^q. With b the bit length of 5^q, P is 5^q shifted left by 128 - b
//   when b <= 128 (exact), and shifted right by b - 128 otherwise (the dropped bits truncated).
// - q < 0, n = -q: 10^q = 2^-n / 5^n. As 5^n is no power of two, 2^(b-1) < 5^n < 2^b, so the
//   quotient 2^(b+127) / 5^n lies in (2^127, 2^128); P is its integer part, E = -(b + 127) - n.
// tests/bound/verify_fast_path_premises.cpp checks every entry against the exact power.
struct ShortPower {
  std::uint64_t high;  // P = high * 2^64 + low, with the top bit of high set
  std::uint64_t low;
  std::int32_t binary_exponent;  // E
  bool exact;                    // P * 2^E == 10^q
};

namespace short_range {

// The exponents q the short conversions scale by, from the binary64 format (binary32 lies inside):
// - Binary to decimal: a value whose leading bit is 2^g, g between the smallest subnormal's and
//   Emax, with the estimate d' = floor_log10_pow2(g) + 1, scales by k = count - d' for
//   1 <= count <= 19 significant digits; or by k = after_point digits after the point with
//   d' + 1 + after_point <= 20 (the integer then fits one word unless it is tried and found not
//   to) and after_point >= 0.
// - Decimal to binary: w * 10^q with 1 <= w < 10^19 is below 10^(19 + q), at most half the
//   smallest subnormal 2^-1075 when 19 + q <= floor_log10_pow2(-1075), and at least 10^q, above
//   the largest finite value when q > floor_log10_pow2(1024): neither needs a power of ten, and
//   the general path gives their zero or overflow.
constexpr int max_digits = limb::decimal_digits_per_limb;
constexpr int lowest_estimate = floor_log10_pow2(binary64_format.subnormal_exponent()) + 1;
constexpr int highest_estimate = floor_log10_pow2(binary64_format.max_exponent) + 1;
constexpr int min_to_decimal = 1 - highest_estimate;
constexpr int max_to_decimal = max_digits - lowest_estimate;
constexpr int min_to_binary =
    floor_log10_pow2(binary64_format.subnormal_exponent() - 1) - max_digits + 1;
constexpr int max_to_binary = floor_log10_pow2(binary64_format.max_exponent + 1);

}  // namespace short_range

inline constexpr int min_short_power = short_range::min_to_decimal < short_range::min_to_binary
                                           ? short_range::min_to_decimal
                                           : short_range::min_to_binary;
inline constexpr int max_short_power = short_range::max_to_decimal > short_range::max_to_binary
                                           ? short_range::max_to_decimal
                                           : short_range::max_to_binary;

// The entry of 10^q, min_short_power <= q <= max_short_power.
const ShortPower& short_power_of_ten(int q);

}  // namespace repr
