#pragma once

#include <cstdint>
#include <optional>

#include "numeric/wide_int.h"

namespace repr {

// The fast path of both conversions: the exact value x * 2^b * 10^k approximated with a 256-bit
// power of ten and a rigorous error bound, and the rounding decision that is safe under that bound.
//
// The bound, step by step. tests/bound/verify_fast_path_premises.cpp checks every premise marked
// [checked] for every table entry and every exponent the conversions use; the side-by-side test
// tests/numeric/fast_exact_paths_test.cpp compares the fast path with the exact one.
//
// 1. The table (decimal_powers.h). For 10^(28 i) the entry holds P and E with 2^255 <= P < 2^256
//    and |P - P_true| <= 1/2, where P_true = 10^(28 i) / 2^E is the exact real [checked]: P is the
//    exact power rounded to its top 256 bits. So the entry is off by at most half a unit in its
//    last place, and relatively by |P - P_true| / P <= (1/2) / 2^255 = 2^-256. `exact` is set
//    exactly when P = P_true [checked]: 10^0 to 10^84, whose 5^(28 i) has at most 256 bits.
//
// 2. The split. k = 28 i + r with i = floor(k / 28) and 0 <= r < 28, so
//    10^k = 10^(28 i) * 5^r * 2^r, and 5^r < 2^64 is one exact limb [checked]. The table holds
//    every i that the conversions' k can need [checked: derived from the three formats and the
//    digit limits, value by value, with exact logarithms].
//
// 3. The product. W = x * 5^r * P is computed exactly: x < 2^128 (two limbs), x * 5^r in three,
//    W in seven of the eight limbs of a WideInt, W * 10 in eight [checked]. The exact scaled value
//    is W_true = x * 5^r * P_true and x * 2^b * 10^k = W_true * 2^-(b + r + E): W_true is the
//    exact value in units of 2^-fraction_bits, fraction_bits = -(b + r + E). Nothing is truncated
//    on the way: the only error is that of P.
//
// 4. The error of W. |W - W_true| = x 5^r |P - P_true| <= x 5^r / 2. As P >= 2^255,
//    W >= x 5^r 2^255, so bitlen(W) >= bitlen(x 5^r) + 255 and
//      |W - W_true| <= x 5^r / 2 < 2^(bitlen(x 5^r) - 1) <= 2^(bitlen(W) - 256) = 2^g,
//    g = error_log2 (never negative: bitlen(W) >= 256). With P exact, W = W_true (no error_log2).
//    Times ten (multiply_by_ten), W and W_true both: |10 W - 10 W_true| < 10 * 2^g < 2^(g+4).
//    Decimal to binary with more than 38 digits adds the dropped digits' part
//    (decimal_to_binary.cpp, nearest_fast): below 2^d, d = bitlen(W) - bitlen(x) + 2, so the error
//    is below 2^g + 2^d <= 2^(max(g, d) + 1).
//
// 5. The decision (round_decision, fast_scaling.cpp). To round W_true / 2^s, s the shift, to an
//    integer, to nearest, ties to even, knowing only W and |W - W_true| < 2^g: when bits
//    g+1 .. s-2 of W are not all equal to the complement of its half bit (bit s-1), W is more than
//    2^g from the midpoint, so W_true is on W's side of it, and within 2^g < 2^(s-1) of the integer
//    W rounds to even if the error takes it across an integer: W_true rounds as W does. Otherwise,
//    and always when g + 1 > s - 2, the answer is "undecided" and the exact path decides. So a
//    decided result is the correctly rounded one, and a decision needs s >= g + 3.
//
// 6. Binary to decimal (binary_to_decimal.cpp). The estimate d' = floor_log10_pow2(g') + 1 of the
//    value's leading bit 2^g' is exact [checked over the whole range], so the scaled value lies in
//    [10^(count-2), 10^count) for `count` <= 72 digits, and below 10^72 for the fixed-point digits.
//    By step 4, W (1 - 2^-256) <= W_true < 10^72 2^s, so W < (10^72 + 1) 2^s <= 2^(s + 251)
//    [checked], and g = bitlen(W) - 256 <= s - 5 (in fact s - 16, as 10^72 < 2^240). With
//    count digits the choice of one more factor of ten is made on W: W and W_true may lie on
//    either side of 10^(count-1) 2^s. Then the value is within 2^(g-s) <= 1/32 of 10^(count-1),
//    so that it rounds to 10^(count-1) without the factor and, times ten (within 10/32 < 1/2 of
//    10^count), to 10^count with it: the same digits, a one and zeros, with the same exponent.
//
// 7. Decimal to binary (decimal_to_binary.cpp). The quantum 2^e is chosen from W's leading bit.
//    When W_true's leading bit differs (W and W_true on either side of a power of two 2^m), a
//    decided rounding on W's grid gives 2^m, and so does the correct one on W_true's grid: W_true
//    is within 2^g <= 2^(s-3) of 2^m, less than half the finer quantum.

// W approximates the exact scaled value times 2^fraction_bits within 2^error_log2; no error_log2
// when W is exact.
struct ScaledValue {
  WideInt w;
  int fraction_bits = 0;
  std::optional<int> error_log2;
};

// x * 2^binary_exponent * 10^k as a ScaledValue (fraction_bits may be negative for huge values),
// for x of x_size <= 2 limbs and min_scale_exponent <= k <= max_scale_exponent.
ScaledValue scale(const limb::Limb* x, int x_size, int binary_exponent, std::int64_t k);

// The scaled value times ten, the error bound with it (step 4): an error below 2^g becomes one
// below 10 * 2^g < 2^(g+4).
void multiply_by_ten(ScaledValue& value);

enum class Decision { down, up, undecided };

// Whether W / 2^shift rounds down or up (to nearest, ties to even) for every value within the
// error bound of W (none: W is exact); undecided when the bound does not settle it (step 5).
Decision round_decision(const WideInt& w, int shift, std::optional<int> error_log2);

}  // namespace repr
