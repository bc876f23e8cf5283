#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "numeric/assert.h"
#include "numeric/big_uint.h"
#include "numeric/uint128.h"

namespace repr {

// An unsigned 256-bit integer as four 64-bit words, least significant first: the codes of the
// explorer's formats, binary256 the widest, and their significands. A Uint128 widens to it
// implicitly, and narrow() gives one back when the high words are zero, for the arithmetic of
// numeric/, which stops at 128 bits. The operations are Uint128's, with the same names.
struct Uint256 {
  std::array<std::uint64_t, 4> words{};

  constexpr Uint256() = default;
  // Implicit: a lossless widening.
  // cppcheck-suppress noExplicitConstructor ; meant to be implicit, as a wider integer type is
  constexpr Uint256(Uint128 x) : words{x.low, x.high, 0, 0} {}

  // 2^position for 0 <= position < 256 (out of line, as the operations below).
  static Uint256 power_of_two(int position);
  // The bits below `count` set, 0 <= count <= 256.
  static Uint256 low_mask(int count);

  friend constexpr bool operator==(const Uint256&, const Uint256&) = default;
};

// A value of one word: an ordinal, a digit, a field.
constexpr Uint256 from_word(std::uint64_t x) {
  return Uint256(Uint128{0, x});
}

constexpr bool fits_in_128(const Uint256& x) {
  return (x.words[2] | x.words[3]) == 0;
}

// The value as a Uint128; it must fit.
constexpr Uint128 narrow(const Uint256& x) {
  REPR_ASSERT(fits_in_128(x));
  return Uint128{x.words[1], x.words[0]};
}

constexpr bool is_zero(const Uint256& x) {
  return (x.words[0] | x.words[1] | x.words[2] | x.words[3]) == 0;
}

constexpr bool is_less(const Uint256& a, const Uint256& b) {
  for (std::size_t i = 4; i-- > 0;) {
    if (a.words[i] != b.words[i]) return a.words[i] < b.words[i];
  }
  return false;
}

// Number of significant bits (0 for zero).
constexpr int bit_width(const Uint256& x) {
  for (std::size_t i = 4; i-- > 0;) {
    if (x.words[i] != 0) {
      return static_cast<int>(64 * i) + static_cast<int>(std::bit_width(x.words[i]));
    }
  }
  return 0;
}

// Bit `position`, 0 <= position < 256.
constexpr bool bit_is_set(const Uint256& x, int position) {
  REPR_ASSERT(position >= 0 && position < 256);
  return ((x.words[static_cast<std::size_t>(position / 64)] >> (position % 64)) & 1) != 0;
}

constexpr Uint256 operator&(const Uint256& a, const Uint256& b) {
  Uint256 x;
  for (std::size_t i = 0; i < 4; ++i) x.words[i] = a.words[i] & b.words[i];
  return x;
}

constexpr Uint256 operator|(const Uint256& a, const Uint256& b) {
  Uint256 x;
  for (std::size_t i = 0; i < 4; ++i) x.words[i] = a.words[i] | b.words[i];
  return x;
}

// The operations below are out of line: inlined at every use, their loops over the four words
// would add kilobytes to the page's WebAssembly.

// Modulo 2^256, as Uint128's.
Uint256 add(const Uint256& a, const Uint256& b);
Uint256 subtract(const Uint256& a, const Uint256& b);
// 0 <= count < 256.
Uint256 shift_left(const Uint256& x, int count);
Uint256 shift_right(const Uint256& x, int count);

BigUint to_big_uint(const Uint256& x);
// The low 256 bits of x.
Uint256 low_256_bits(const BigUint& x);

}  // namespace repr
