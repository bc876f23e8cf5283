#pragma once

#include <bit>
#include <cstdint>

#include "numeric/assert.h"

namespace repr::limb {

// One digit of a multi-precision integer in base 2^64.
using Limb = std::uint64_t;

// The most decimal digits that always fit one limb, and the power of ten they fill: 10^19 < 2^64 <
// 10^20, so any 19 digits make one limb and 20 may not. Every conversion between limbs and decimal
// digits, and the short conversions' limit on significant digits, take them from here.
inline constexpr int decimal_digits_per_limb = 19;
inline constexpr Limb decimal_limb_base = 10'000'000'000'000'000'000u;
static_assert(decimal_limb_base / 1'000'000'000'000'000'000u == 10 &&
              decimal_limb_base > ~Limb{0} / 10);

// The one wide multiply and the one wide division of the project, below every big integer and the
// binary128 arithmetic. Where the compiler has a 128-bit integer type they use it; the portable
// versions, written with 64-bit arithmetic only, serve every other compiler, and the CMake option
// REPR_PORTABLE_WIDE_ARITHMETIC builds them everywhere (CI runs the tests that way too). The tests
// check one against the other.
namespace portable {

// a * b as a 128-bit product: returns the low word and stores the high word.
inline Limb multiply(Limb a, Limb b, Limb& high) {
  const Limb a_low = a & 0xFFFFFFFFu;
  const Limb a_high = a >> 32;
  const Limb b_low = b & 0xFFFFFFFFu;
  const Limb b_high = b >> 32;
  const Limb low_low = a_low * b_low;
  const Limb high_low = a_high * b_low;
  const Limb low_high = a_low * b_high;
  const Limb middle = (low_low >> 32) + (high_low & 0xFFFFFFFFu) + low_high;
  high = a_high * b_high + (high_low >> 32) + (middle >> 32);
  return (middle << 32) | (low_low & 0xFFFFFFFFu);
}

// (high:low) / divisor for high < divisor: schoolbook division in base 2^32 after normalising the
// divisor, each quotient half-word estimated from the top half of the divisor and corrected (at
// most twice). Returns the quotient and stores the remainder.
inline Limb divide(Limb high, Limb low, Limb divisor, Limb& remainder) {
  REPR_ASSERT(high < divisor);
  constexpr Limb base = Limb{1} << 32;
  const int shift = std::countl_zero(divisor);
  divisor <<= shift;
  const Limb divisor_high = divisor >> 32;
  const Limb divisor_low = divisor & 0xFFFFFFFFu;
  const Limb top = shift == 0 ? high : (high << shift) | (low >> (64 - shift));
  const Limb rest = low << shift;
  auto quotient_half = [&](Limb numerator, Limb next_half) {
    Limb q = numerator / divisor_high;
    Limb r = numerator - q * divisor_high;
    while (q >= base || q * divisor_low > r * base + next_half) {
      --q;
      r += divisor_high;
      if (r >= base) break;
    }
    return q;
  };
  const Limb q_high = quotient_half(top, rest >> 32);
  const Limb middle = top * base + (rest >> 32) - q_high * divisor;  // fits: < divisor
  const Limb q_low = quotient_half(middle, rest & 0xFFFFFFFFu);
  remainder = (middle * base + (rest & 0xFFFFFFFFu) - q_low * divisor) >> shift;
  return q_high * base + q_low;
}

}  // namespace portable

#if defined(__SIZEOF_INT128__) && \
    !(defined(REPR_PORTABLE_WIDE_ARITHMETIC) && REPR_PORTABLE_WIDE_ARITHMETIC)
__extension__ typedef unsigned __int128 DoubleLimb;

// a * b as a 128-bit product: returns the low word and stores the high word.
inline Limb multiply(Limb a, Limb b, Limb& high) {
  const DoubleLimb product = static_cast<DoubleLimb>(a) * b;
  high = static_cast<Limb>(product >> 64);
  return static_cast<Limb>(product);
}

// (high:low) / divisor for high < divisor: returns the quotient and stores the remainder.
inline Limb divide(Limb high, Limb low, Limb divisor, Limb& remainder) {
  REPR_ASSERT(high < divisor);
  const DoubleLimb dividend = (static_cast<DoubleLimb>(high) << 64) | low;
  const Limb quotient = static_cast<Limb>(dividend / divisor);
  remainder = static_cast<Limb>(dividend - static_cast<DoubleLimb>(quotient) * divisor);
  return quotient;
}
#else
using portable::divide;
using portable::multiply;
#endif

// Sum with carry in and out (carry is 0 or 1).
inline Limb add_carry(Limb a, Limb b, Limb& carry) {
  const Limb sum = a + carry;
  Limb out = static_cast<Limb>(sum < carry);
  const Limb result = sum + b;
  out += static_cast<Limb>(result < b);
  carry = out;
  return result;
}

// Difference with borrow in and out (borrow is 0 or 1).
inline Limb sub_borrow(Limb a, Limb b, Limb& borrow) {
  const Limb partial = a - b;
  Limb out = static_cast<Limb>(a < b);
  const Limb result = partial - borrow;
  out += static_cast<Limb>(partial < borrow);
  borrow = out;
  return result;
}

}  // namespace repr::limb
