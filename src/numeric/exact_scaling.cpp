/*
 * Exact big-integer rounding behind both conversions: round_scaled writes m * 2^e * 10^k as a
 * fraction whose numerator carries 5^k when k > 0 and whose denominator is 5^-k when k < 0, and
 * round_quotient rounds that fraction times 2^(e + k) to an integer, to nearest, ties to even.
 */
#include "numeric/exact_scaling.h"

#include <cstddef>

#include "numeric/assert.h"
#include "numeric/decimal_powers.h"

namespace repr {

BigUint round_quotient(BigUint a, BigUint b, std::int64_t shift) {
  REPR_ASSERT(!b.is_zero());
  const bool b_is_one = b == BigUint(1);
  if (shift >= 0) {
    a.shift_left(static_cast<std::size_t>(shift));
    if (b_is_one) return a;
  } else if (b_is_one) {
    const auto dropped = static_cast<std::size_t>(-shift);
    // With b equal to one the division is a right shift: the highest dropped bit is the half, and
    // any set bit below it puts the value above the midpoint; e.g. a = 0b1011 with shift -2 gives
    // 0b10, half set, bit 0 set, so the result is 0b11, matching 11 / 4 = 2.75.
    const bool half = a.bit(dropped - 1);
    const bool below_half_zero = a.low_bits_zero(dropped - 1);
    a.shift_right(dropped);
    if (half && (!below_half_zero || a.bit(0))) a.add_small(1);
    return a;
  } else {
    b.shift_left(static_cast<std::size_t>(-shift));
  }
  BigUint::Division division = BigUint::divide(a, b);
  // Doubling the remainder compares it with b / 2 without a fraction: above rounds up, and equal
  // rounds up only when the quotient is odd.
  division.remainder.shift_left(1);
  const int side = compare(division.remainder, b);
  if (side > 0 || (side == 0 && division.quotient.bit(0))) division.quotient.add_small(1);
  return division.quotient;
}

BigUint times_power_of_5(BigUint x, std::int64_t n) {
  REPR_ASSERT(n >= 0);
  if (n < power_step) {
    x.multiply_small(small_power_of_5(static_cast<int>(n)));
    return x;
  }
  return x * BigUint::power_of_5(static_cast<std::uint32_t>(n));
}

BigUint round_scaled(const BigUint& m, std::int64_t e, std::int64_t k) {
  const BigUint numerator = k > 0 ? times_power_of_5(m, k) : m;
  const BigUint denominator =
      k < 0 ? BigUint::power_of_5(static_cast<std::uint32_t>(-k)) : BigUint(1);
  return round_quotient(numerator, denominator, e + k);
}

}  // namespace repr
