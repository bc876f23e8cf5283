#include "numeric/fast_scaling.h"

#include <algorithm>

#include "numeric/assert.h"
#include "numeric/decimal_powers.h"

namespace repr {

ScaledValue scale(const limb::Limb* x, int x_size, int binary_exponent, std::int64_t k) {
  REPR_ASSERT(x_size >= 1 && x_size <= short_int_capacity);
  REPR_ASSERT(k >= min_scale_exponent && k <= max_scale_exponent);
  const int index = scale_range::floor_divide(static_cast<int>(k), power_step);
  const int r = static_cast<int>(k) - index * power_step;
  const ScaledPower& power = scaled_power_of_ten(index);
  const limb::Limb five_r = small_power_of_5(r);
  const WideInt x5 = multiply(x, x_size, &five_r, 1);
  ScaledValue value;
  value.w = multiply(x5.limbs.data(), x5.size, power.significand.data(), power_significand_limbs);
  value.fraction_bits = -(binary_exponent + r + power.binary_exponent);
  if (!power.exact) value.error_log2 = std::max(bit_length(value.w) - 256, 0);
  return value;
}

void multiply_by_ten(ScaledValue& value) {
  multiply_small(value.w, 10);
  if (value.error_log2) *value.error_log2 += 4;
}

// With an error of at most 2^g, the exact value can only be on the other side of the midpoint (bit
// shift-1 set, lower bits zero) when bits [g+1, shift-2] of W all differ from the midpoint bit:
// only then can adding or taking away 2^g carry into, or borrow from, bit shift-1. That is the
// only undecided pattern.
//
// A carry or borrow that goes on past bit shift-1 cannot change the result: it takes the exact
// value across an integer n, to just above n when W rounds up to n, or to just below n when W
// rounds down to n; either way the exact value is within half a unit of n and rounds to n as well.
Decision round_decision(const WideInt& w, int shift, std::optional<int> error_log2) {
  if (shift <= 0) return !error_log2 ? Decision::down : Decision::undecided;
  const bool half = bit_at(w, shift - 1);
  if (!error_log2) {
    if (!half) return Decision::down;
    if (shift >= 2 && !bits_all(w, 0, shift - 2, false)) return Decision::up;
    return bit_at(w, shift) ? Decision::up : Decision::down;
  }
  const int from = *error_log2 + 1;
  const int to = shift - 2;
  if (from > to || bits_all(w, from, to, !half)) return Decision::undecided;
  return half ? Decision::up : Decision::down;
}

}  // namespace repr
