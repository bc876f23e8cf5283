#pragma once

#include <array>
#include <cstdint>

#include "numeric/limb_arith.h"

namespace repr {

// Powers of ten with a 256-bit significand, the scale factors of the fast conversion path.
//
// Any power 10^k is split as 10^(28 i) * 10^r with 0 <= r < 28: 10^r = 5^r * 2^r needs only the
// exact 64-bit 5^r, and 10^(28 i) comes from a table covering every i the three formats can need
// (|k| up to a little over 5100). The table is computed once, at first use, with exact big-integer
// arithmetic and rounded to nearest: each entry is within half a unit in the last place of its
// 256-bit significand, i.e. within a relative 2^-256 of the true power.
struct ScaledPower {
  std::array<limb::Limb, 4>
      significand;               // little-endian, top bit set: 2^255 <= significand < 2^256
  std::int32_t binary_exponent;  // 10^(28 i) ~= significand * 2^binary_exponent
  bool exact;                    // significand * 2^binary_exponent == 10^(28 i)
};

inline constexpr int power_step = 28;
inline constexpr int min_power_index = -184;
inline constexpr int max_power_index = 188;

// The entry for 10^(28 index), min_power_index <= index <= max_power_index.
const ScaledPower& scaled_power_of_ten(int index);

// 5^r for 0 <= r < 28, exact in 64 bits.
limb::Limb small_power_of_5(int r);

// floor(n * log10(2)), exact for |n| <= 17000.
inline int floor_log10_pow2(int n) {
  return static_cast<int>((static_cast<std::int64_t>(n) * 330985980541) >> 40);
}

}  // namespace repr
