/*
 * Builds the 128-bit powers of ten at first use from exact powers of five, held in one vector
 * indexed by q - min_short_power. build_table fills the entries for q and -q from the same 5^n.
 * positive_entry shifts 5^q into 128 bits. negative_entry divides a power of two by 5^n.
 * short_power_of_ten hands out entries by reference from a function-local static table built once.
 */
#include "numeric/short_powers.h"

#include <vector>

#include "numeric/assert.h"
#include "numeric/big_uint.h"

namespace repr {

namespace {

ShortPower entry_of(const BigUint& significand, std::int64_t binary_exponent, bool exact) {
  REPR_ASSERT(significand.bit_length() == 128);
  return ShortPower{significand.limb(1), significand.limb(0),
                    static_cast<std::int32_t>(binary_exponent), exact};
}

ShortPower positive_entry(BigUint power_of_5, int q) {
  const auto length = static_cast<std::int64_t>(power_of_5.bit_length());
  if (length <= 128) {
    power_of_5.shift_left(static_cast<std::size_t>(128 - length));
    // The left shift loses no bits, so P is exact and E = q minus the shift; for q = 0, 5^0 = 1
    // has length 1, so P = 2^127 and E = -127.
    return entry_of(power_of_5, q - (128 - length), true);
  }
  power_of_5.shift_right(static_cast<std::size_t>(length - 128));
  return entry_of(power_of_5, q + (length - 128), false);
}

ShortPower negative_entry(const BigUint& power_of_5, int n) {
  const std::size_t length = power_of_5.bit_length();
  BigUint numerator(1);
  numerator.shift_left(length + 127);
  // With 2^(length-1) < 5^n < 2^length, the quotient lies in (2^127, 2^128) and has exactly the
  // 128 bits entry_of asserts.
  const BigUint quotient = BigUint::divide(numerator, power_of_5).quotient;
  return entry_of(quotient, -static_cast<std::int64_t>(length) - 127 - n, false);
}

std::vector<ShortPower> build_table() {
  std::vector<ShortPower> table(static_cast<std::size_t>(max_short_power - min_short_power + 1));
  BigUint power_of_5(1);
  // Runs to the larger of the two ranges; power_of_5 is 5^n at the start of each pass and feeds
  // both the q = n and q = -n entries.
  for (int n = 0; n <= -min_short_power || n <= max_short_power; ++n) {
    if (n <= max_short_power) {
      table[static_cast<std::size_t>(n - min_short_power)] = positive_entry(power_of_5, n);
    }
    if (n > 0 && -n >= min_short_power) {
      table[static_cast<std::size_t>(-n - min_short_power)] = negative_entry(power_of_5, n);
    }
    power_of_5.multiply_small(5);
  }
  return table;
}

}  // namespace

const ShortPower& short_power_of_ten(int q) {
  REPR_ASSERT(q >= min_short_power && q <= max_short_power);
  static const std::vector<ShortPower> table = build_table();
  return table[static_cast<std::size_t>(q - min_short_power)];
}

}  // namespace repr
