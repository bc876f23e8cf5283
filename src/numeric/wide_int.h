#pragma once

#include <array>

#include "numeric/decimal_powers.h"
#include "numeric/limb_arith.h"

namespace repr {

// The fixed-capacity integers of the fast conversion path: no allocation, every size bounded by
// the limits of the path.

// An integer of at most two limbs: a significand (at most 113 bits) or up to max_fast_input_digits
// leading decimal digits (below 10^38 < 2^128).
inline constexpr int short_int_capacity = 2;
struct ShortInt {
  std::array<limb::Limb, short_int_capacity> limbs{};
  int size = 0;  // limbs in use, the top one non-zero
  int bits = 0;  // bit length
};

// The scaled value of the fast path and the integers cut from it. Its largest value is a short
// integer times 5^r (one limb) times the 256-bit power of ten, times one more factor of ten when
// the estimate of the decimal exponent was one too high: one limb more for that last factor.
inline constexpr int wide_capacity = short_int_capacity + 1 + power_significand_limbs + 1;
struct WideInt {
  std::array<limb::Limb, wide_capacity> limbs{};
  int size = 0;  // limbs in use; the top ones may be zero after a multiplication
};

// Number of significant bits of `size` little-endian limbs (0 for zero).
int bit_length(const limb::Limb* limbs, int size);
int bit_length(const WideInt& x);
// Bit `position` of x; positions outside x are zeros.
bool bit_at(const WideInt& x, int position);
// True when every bit in positions [from, to] of x equals `value` (bits above x are zeros).
bool bits_all(const WideInt& x, int from, int to, bool value);

// a * b; requires a_size + b_size <= wide_capacity.
WideInt multiply(const limb::Limb* a, int a_size, const limb::Limb* b, int b_size);
// x * factor and x + 1 in place; the result must fit in wide_capacity limbs.
void multiply_small(WideInt& x, limb::Limb factor);
void add_one(WideInt& x);
// floor(x / 2^shift), shift >= 0.
WideInt shifted_right(const WideInt& x, int shift);
// -1, 0 or 1.
int compare(const WideInt& a, const WideInt& b);
// 10^n for 0 <= n <= max_fast_output_digits.
WideInt power_of_ten(int n);

}  // namespace repr
