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

// Step 5 of the derivation in fast_scaling.h. Write W = q 2^s + t, 0 <= t < 2^s (s = shift), and
// let the exact value V satisfy |V - W| < 2^g (g = error_log2). The midpoint is q 2^s + 2^(s-1).
// - Half bit clear, bits g+1 .. s-2 not all set: t <= 2^(s-1) - 2^(g+1) - 1, so
//   V < q 2^s + 2^(s-1) - 2^g, below the midpoint; and V > q 2^s - 2^g with g <= s-3, within an
//   eighth of a unit of q: V rounds to q, down.
// - Half bit set, bits g+1 .. s-2 not all clear: t >= 2^(s-1) + 2^(g+1), so
//   V > q 2^s + 2^(s-1) + 2^g, above the midpoint; and V < (q+1) 2^s + 2^g: V rounds to q+1, up.
// - Otherwise (the only patterns where adding or taking away 2^g can reach the midpoint, and every
//   case with g + 1 > s - 2): undecided. An exact tie is among them unless W is exact.
// With no error, W is V: below, above or on the midpoint, the last one to even.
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
