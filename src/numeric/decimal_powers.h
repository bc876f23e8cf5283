#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "numeric/binary_format.h"
#include "numeric/limb_arith.h"

namespace repr {

// floor(n * log10(2)) for |n| <= floor_log10_pow2_limit: the constant is log10(2) * 2^40 rounded
// down, so constant / 2^40 is below log10(2) by less than 2^-40 and n times it is off by less than
// 17000 * 2^-40 < 1.6 * 10^-8; and n * log10(2) for 0 < |n| <= 17000 is never closer than
// 2.7 * 10^-5 to an integer, so the floor is that of the true product (the shift floors negative
// products too). tests/numeric/decimal_powers_test.cpp checks every n of the range with exact
// powers.
inline constexpr int floor_log10_pow2_limit = 17000;
constexpr int floor_log10_pow2(int n) {
  REPR_ASSERT(n >= -floor_log10_pow2_limit && n <= floor_log10_pow2_limit);
  return static_cast<int>((static_cast<std::int64_t>(n) * 330985980541) >> 40);
}

// The exponents the conversions take floor_log10_pow2 of lie between the smallest subnormal's
// last bit, one place lower (half of it), and one above Emax.
static_assert(widest_format.subnormal_exponent() - 1 >= -floor_log10_pow2_limit &&
              widest_format.max_exponent + 1 <= floor_log10_pow2_limit);

// The limits of the fast conversion path, which fix the powers of ten it can need.
// Binary to decimal: at most this many digits are produced, significant digits or digits of the
// fixed-point integer; their integer, rounded up to 10^72 at worst, fits in four limbs.
inline constexpr int max_fast_output_digits = 72;
static_assert(max_fast_output_digits <= floor_log10_pow2(256));
// Decimal to binary: at most this many leading digits are taken as an integer of two limbs.
inline constexpr int max_fast_input_digits = 38;
static_assert(max_fast_input_digits <= floor_log10_pow2(128));

// Powers of ten with a 256-bit significand, the scale factors of the fast conversion path.
//
// Any power 10^k is split as 10^(28 i) * 10^r with 0 <= r < 28: 10^r = 5^r * 2^r needs only the
// exact 64-bit 5^r, and 10^(28 i) comes from a table covering every i the fast path can need
// (below). The table is computed once, at first use, with exact big-integer arithmetic and rounded
// to nearest: each entry is within half a unit in the last place of its 256-bit significand, i.e.
// within a relative 2^-256 of the true power (step 1 of the derivation in fast_scaling.h).
//
// Why the entries have that precision (decimal_powers.cpp):
// - 10^n, n = 28 i >= 0, is 5^n * 2^n. The integer 5^n is rounded to its top 256 bits, ties to even
//   (a tie only when 5^n, odd, has 257 bits), and 2^n goes into the exponent: P differs from
//   P_true = 5^n / 2^dropped by at most half a unit. With 5^n of at most 256 bits, P = 5^n shifted
//   left, exact.
// - 10^-n = 1 / (5^n 2^n). With b = bitlen(5^n), 2^(b-1) < 5^n < 2^b (5^n is no power of two), so
//   Q = 2^(b+255) / 5^n lies in (2^255, 2^256); P is Q rounded to nearest by the remainder (never
//   a tie: 5^n is odd), within half a unit of Q, and never exact.
// - A rounding up to 2^256 is renormalised to 2^255 with the exponent one higher: P is then exact
//   or within half of its new, larger unit as well.
// tests/bound/verify_fast_path_premises.cpp checks each entry against the exact power.
inline constexpr int power_significand_limbs = 4;
struct ScaledPower {
  std::array<limb::Limb, power_significand_limbs>
      significand;               // little-endian, top bit set: 2^255 <= significand < 2^256
  std::int32_t binary_exponent;  // 10^(28 i) ~= significand * 2^binary_exponent
  bool exact;                    // significand * 2^binary_exponent == 10^(28 i)
};

inline constexpr int power_step = 28;

namespace scale_range {

// The powers 10^k the fast path scales by, for every format (the widest format's ranges hold the
// others'). A finite non-zero value has its leading bit at 2^g with g between the smallest
// subnormal's and Emax.
constexpr int smallest_leading_bit = widest_format.subnormal_exponent();
constexpr int largest_leading_bit = widest_format.max_exponent;
// Binary to decimal, with the estimate d' = floor_log10_pow2(g) + 1: `count` significant digits
// scale by k = count - d' - 1 with 1 <= count <= max_fast_output_digits; `after_point` digits after
// the point scale by k = after_point, taken fast only when d' + 1 + after_point is at most
// max_fast_output_digits. Both stay within [min, max] below.
constexpr int min_to_decimal = -(floor_log10_pow2(largest_leading_bit) + 1);
constexpr int max_to_decimal = max_fast_output_digits - floor_log10_pow2(smallest_leading_bit) - 2;
// Decimal to binary: the number's magnitude lies in [10^(length-1), 10^length) with length between
// the bounds that rule out a zero and an overflow (see to_nearest_binary); it is scaled by
// k = length - taken for 1 <= taken <= max_fast_input_digits leading digits.
constexpr int min_to_binary =
    floor_log10_pow2(widest_format.subnormal_exponent() - 1) + 1 - max_fast_input_digits;
constexpr int max_to_binary = floor_log10_pow2(widest_format.max_exponent + 1);

constexpr int floor_divide(int a, int b) {
  return a / b - ((a % b != 0 && a < 0) ? 1 : 0);
}

}  // namespace scale_range

inline constexpr int min_scale_exponent =
    std::min(scale_range::min_to_decimal, scale_range::min_to_binary);
inline constexpr int max_scale_exponent =
    std::max(scale_range::max_to_decimal, scale_range::max_to_binary);
inline constexpr int min_power_index = scale_range::floor_divide(min_scale_exponent, power_step);
inline constexpr int max_power_index = scale_range::floor_divide(max_scale_exponent, power_step);
// The table covers every exponent: 28 * min_power_index <= k < 28 * (max_power_index + 1).
static_assert(min_power_index * power_step <= min_scale_exponent &&
              (max_power_index + 1) * power_step > max_scale_exponent);

// The entry for 10^(28 index), min_power_index <= index <= max_power_index.
const ScaledPower& scaled_power_of_ten(int index);

// 5^r for 0 <= r < 28, exact in 64 bits.
limb::Limb small_power_of_5(int r);

}  // namespace repr
