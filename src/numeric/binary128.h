#pragma once

#include <cstdint>

#include "numeric/assert.h"
#include "numeric/binary_format.h"

namespace repr {

// An IEEE 754 binary128 value held as its 128 storage bits: sign bit, 15-bit exponent field
// (bias 16383) and 112-bit significand field. Portable: no compiler extension is involved.
// Every operation rounds to nearest, ties to even, with gradual underflow; NaN results are quiet.
struct Binary128 {
  std::uint64_t high = 0;  // sign bit, exponent field, top 48 bits of the significand field
  std::uint64_t low = 0;   // low 64 bits of the significand field

  friend constexpr bool operator==(const Binary128&, const Binary128&) = default;
};

// 2^n for Emin <= n <= Emax: sign bit 0, stored exponent n + bias (in the high word, above the top
// 48 bits of the significand field), significand field 0.
constexpr Binary128 b128_power_of_two(int n) {
  REPR_ASSERT(n >= binary128_format.min_exponent && n <= binary128_format.max_exponent);
  return Binary128{static_cast<std::uint64_t>(n + binary128_format.bias())
                       << (binary128_format.significand_field_bits() - 64),
                   0};
}

inline constexpr Binary128 b128_one = b128_power_of_two(0);
inline constexpr Binary128 b128_two = b128_power_of_two(1);
static_assert(b128_one == Binary128{0x3FFF000000000000u, 0});

// Exact conversion of a signed 64-bit integer (every such integer fits in 113 bits); 0 gives +0.
Binary128 b128_from_int64(std::int64_t n);
// IEEE 754 sum, difference (opposite signs) and product.
Binary128 b128_add(Binary128 a, Binary128 b);
Binary128 b128_mul(Binary128 a, Binary128 b);
// IEEE 754 quotient, used for the reciprocal of a negative power.
Binary128 b128_div(Binary128 a, Binary128 b);
// base raised to the integer power n by binary powering (1/base first for negative n).
Binary128 b128_pow_int(Binary128 base, std::int32_t n);
// The fraction f of x = f * 2^e with 0.5 <= |f| < 1 and the sign of x; zeros and infinities come
// back unchanged and NaNs come back quiet.
Binary128 b128_fraction(Binary128 x);

}  // namespace repr
