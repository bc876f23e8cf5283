#pragma once

#include <cstdint>
#include <optional>

#include "numeric/wide_int.h"

namespace repr {

// The fast path of both conversions: the exact value x * 2^b * 10^k approximated with a 256-bit
// power of ten and a rigorous error bound, and the rounding decision that is safe under that bound.
//
// To scale, W = x * 5^r * P, where 10^k = 10^(28 i) * 5^r * 2^r and P is the 256-bit significand
// of the table entry for 10^(28 i). x * 5^r is exact, so the only error is that of P:
// |P - P_true| <= 1/2 with P >= 2^255, hence
//   |W - W_true| = x 5^r |P - P_true| <= x 5^r P 2^-256 = W 2^-256 < 2^(bitlen(W) - 256).
// Everything is expressed in units of 2^-fraction_bits of the scaled value, so that W itself is
// the approximation and 2^error_log2 bounds its distance to the exact value. A rounding decision at
// some bit position is safe unless the exact value could lie on the other side of the midpoint,
// i.e. unless W is within the error bound of it; those rare cases (and exact ties when P is not
// exact) go to the exact path.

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

// The scaled value times ten, the error bound with it: an error below 2^g becomes one below
// 10 * 2^g < 2^(g+4).
void multiply_by_ten(ScaledValue& value);

enum class Decision { down, up, undecided };

// Whether W / 2^shift rounds down or up (to nearest, ties to even) for every value within the
// error bound of W (none: W is exact).
Decision round_decision(const WideInt& w, int shift, std::optional<int> error_log2);

}  // namespace repr
