#include "numeric/decimal_powers.h"

#include <limits>
#include <vector>

#include "numeric/assert.h"
#include "numeric/big_uint.h"

namespace repr {

namespace {

using limb::Limb;

// 5^r for 0 <= r < power_step, each exact in one limb.
constexpr bool small_powers_of_5_fit = [] {
  Limb power = 1;
  for (int r = 1; r < power_step; ++r) {
    if (power > std::numeric_limits<Limb>::max() / 5) return false;
    power *= 5;
  }
  return true;
}();
static_assert(small_powers_of_5_fit);

constexpr std::array<Limb, power_step> small_powers_of_5 = [] {
  std::array<Limb, power_step> powers{};
  Limb power = 1;
  for (Limb& entry : powers) {
    entry = power;
    power *= 5;
  }
  return powers;
}();

// significand (a positive integer of at least 256 bits) rounded to its top 256 bits, ties to even,
// as an entry whose value is significand * 2^scale.
ScaledPower round_to_entry(const BigUint& significand, std::int64_t scale) {
  const std::size_t length = significand.bit_length();
  BigUint top = significand;
  bool exact = true;
  if (length > 256) {
    const std::size_t dropped = length - 256;
    const bool half = significand.bit(dropped - 1);
    const bool below_half_zero = significand.low_bits_zero(dropped - 1);
    exact = !half && below_half_zero;
    top.shift_right(dropped);
    if (half && (!below_half_zero || top.bit(0))) top.add_small(1);
    scale += static_cast<std::int64_t>(dropped);
  } else {
    top.shift_left(256 - length);
    scale -= static_cast<std::int64_t>(256 - length);
  }
  if (top.bit_length() > 256) {  // rounding carried into a new power of two
    top.shift_right(1);
    ++scale;
  }
  ScaledPower entry{};
  for (std::size_t i = 0; i < entry.significand.size(); ++i) entry.significand[i] = top.limb(i);
  entry.binary_exponent = static_cast<std::int32_t>(scale);
  entry.exact = exact;
  return entry;
}

// 10^-n = 2^-n / 5^n: the quotient 2^(b+255) / 5^n, with b the bit length of 5^n, has exactly 256
// bits; its remainder decides the rounding (never a tie, 5^n being odd).
ScaledPower negative_entry(const BigUint& power_of_5, std::int64_t n) {
  const std::size_t length = power_of_5.bit_length();
  BigUint numerator(1);
  numerator.shift_left(length + 255);
  BigUint::Division division = BigUint::divide(numerator, power_of_5);
  BigUint twice_remainder = division.remainder;
  twice_remainder.shift_left(1);
  if (compare(twice_remainder, power_of_5) > 0) division.quotient.add_small(1);
  ScaledPower entry =
      round_to_entry(division.quotient, -static_cast<std::int64_t>(length) - 255 - n);
  entry.exact = false;
  return entry;
}

std::vector<ScaledPower> build_table() {
  std::vector<ScaledPower> table(max_power_index - min_power_index + 1);
  BigUint power_of_5(1);
  for (int index = 0; index <= std::max(max_power_index, -min_power_index); ++index) {
    const std::int64_t n = static_cast<std::int64_t>(index) * power_step;
    if (index <= max_power_index) {
      table[static_cast<std::size_t>(index - min_power_index)] = round_to_entry(power_of_5, n);
    }
    if (index > 0 && -index >= min_power_index) {
      table[static_cast<std::size_t>(-index - min_power_index)] = negative_entry(power_of_5, n);
    }
    power_of_5.multiply_small(small_powers_of_5[14]);
    power_of_5.multiply_small(small_powers_of_5[14]);
  }
  return table;
}

}  // namespace

const ScaledPower& scaled_power_of_ten(int index) {
  REPR_ASSERT(index >= min_power_index && index <= max_power_index);
  static const std::vector<ScaledPower> table = build_table();
  return table[static_cast<std::size_t>(index - min_power_index)];
}

limb::Limb small_power_of_5(int r) {
  REPR_ASSERT(r >= 0 && r < power_step);
  return small_powers_of_5[static_cast<std::size_t>(r)];
}

}  // namespace repr
