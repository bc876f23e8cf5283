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
  constexpr Uint256(Uint128 x) : words{x.low, x.high, 0, 0} {}

  // 2^position for 0 <= position < 256.
  static constexpr Uint256 power_of_two(int position) {
    REPR_ASSERT(position >= 0 && position < 256);
    Uint256 x;
    x.words[static_cast<std::size_t>(position / 64)] = std::uint64_t{1} << (position % 64);
    return x;
  }

  // The bits below `count` set, 0 <= count <= 256.
  static constexpr Uint256 low_mask(int count) {
    REPR_ASSERT(count >= 0 && count <= 256);
    Uint256 x;
    for (std::size_t i = 0; i < 4; ++i) {
      const int below = count - static_cast<int>(64 * i);
      if (below >= 64) {
        x.words[i] = ~std::uint64_t{0};
      } else if (below > 0) {
        x.words[i] = (std::uint64_t{1} << below) - 1;
      }
    }
    return x;
  }

  friend constexpr bool operator==(const Uint256&, const Uint256&) = default;
};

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
    if (x.words[i] != 0)
      return static_cast<int>(64 * i) + static_cast<int>(std::bit_width(x.words[i]));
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

// Modulo 2^256, as Uint128's.
constexpr Uint256 add(const Uint256& a, const Uint256& b) {
  Uint256 x;
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::uint64_t sum = a.words[i] + carry;
    const std::uint64_t carried = sum < carry ? 1 : 0;
    x.words[i] = sum + b.words[i];
    carry = carried + (x.words[i] < sum ? 1 : 0);
  }
  return x;
}

constexpr Uint256 subtract(const Uint256& a, const Uint256& b) {
  Uint256 x;
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::uint64_t difference = a.words[i] - b.words[i];
    const std::uint64_t borrowed = a.words[i] < b.words[i] ? 1 : 0;
    x.words[i] = difference - borrow;
    borrow = borrowed + (difference < borrow ? 1 : 0);
  }
  return x;
}

// 0 <= count < 256.
constexpr Uint256 shift_left(const Uint256& x, int count) {
  REPR_ASSERT(count >= 0 && count < 256);
  const auto words = static_cast<std::size_t>(count / 64);
  const int bits = count % 64;
  Uint256 shifted;
  for (std::size_t i = 4; i-- > words;) {
    const std::size_t from = i - words;
    shifted.words[i] = x.words[from] << bits;
    if (bits != 0 && from > 0) shifted.words[i] |= x.words[from - 1] >> (64 - bits);
  }
  return shifted;
}

// 0 <= count < 256.
constexpr Uint256 shift_right(const Uint256& x, int count) {
  REPR_ASSERT(count >= 0 && count < 256);
  const auto words = static_cast<std::size_t>(count / 64);
  const int bits = count % 64;
  Uint256 shifted;
  for (std::size_t i = 0; i + words < 4; ++i) {
    const std::size_t from = i + words;
    shifted.words[i] = x.words[from] >> bits;
    if (bits != 0 && from + 1 < 4) shifted.words[i] |= x.words[from + 1] << (64 - bits);
  }
  return shifted;
}

inline BigUint to_big_uint(const Uint256& x) {
  BigUint big(x.words[3], x.words[2]);
  big.shift_left(128);
  big.add(BigUint(x.words[1], x.words[0]));
  return big;
}

// The low 256 bits of x.
inline Uint256 low_256_bits(const BigUint& x) {
  Uint256 low;
  for (std::size_t i = 0; i < 4; ++i) low.words[i] = x.limb(i);
  return low;
}

}  // namespace repr
