/*
 * Out-of-line Uint256 arithmetic on four 64-bit words, least significant first: powers of two and
 * low masks, addition and subtraction modulo 2^256 with a carry or borrow passed word to word,
 * shifts split into whole words and leftover bits, and conversion to and from BigUint through two
 * 128-bit halves.
 */
#include "explore/uint256.h"

namespace repr {

Uint256 Uint256::power_of_two(int position) {
  REPR_ASSERT(position >= 0 && position < 256);
  Uint256 x;
  x.words[static_cast<std::size_t>(position / 64)] = std::uint64_t{1} << (position % 64);
  return x;
}

Uint256 Uint256::low_mask(int count) {
  REPR_ASSERT(count >= 0 && count <= 256);
  Uint256 x;
  for (std::size_t i = 0; i < 4; ++i) {
    // The mask bits that fall in word i; for count 100, word 0 is all ones, word 1 gets 36 ones
    // and words 2 and 3 stay zero.
    const int below = count - static_cast<int>(64 * i);
    if (below >= 64) {
      x.words[i] = ~std::uint64_t{0};
    } else if (below > 0) {
      x.words[i] = (std::uint64_t{1} << below) - 1;
    }
  }
  return x;
}

Uint256 add(const Uint256& a, const Uint256& b) {
  Uint256 x;
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    // The carry is added first and then b; if adding the carry wraps, the sum is zero and adding b
    // cannot wrap, so the next carry is at most 1.
    const std::uint64_t sum = a.words[i] + carry;
    const std::uint64_t carried = sum < carry ? 1 : 0;
    x.words[i] = sum + b.words[i];
    carry = carried + (x.words[i] < sum ? 1 : 0);
  }
  return x;
}

Uint256 subtract(const Uint256& a, const Uint256& b) {
  Uint256 x;
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const std::uint64_t difference = a.words[i] - b.words[i];
    const std::uint64_t borrowed = a.words[i] < b.words[i] ? 1 : 0;
    x.words[i] = difference - borrow;
    // As with addition, at most one of the two borrows can happen, so the next borrow is 0 or 1.
    borrow = borrowed + (difference < borrow ? 1 : 0);
  }
  return x;
}

Uint256 shift_left(const Uint256& x, int count) {
  REPR_ASSERT(count >= 0 && count < 256);
  const auto words = static_cast<std::size_t>(count / 64);
  const int bits = count % 64;
  Uint256 shifted;
  for (std::size_t i = 4; i-- > words;) {
    const std::size_t from = i - words;
    shifted.words[i] = x.words[from] << bits;
    // The test on bits avoids a shift by 64, which C++ leaves undefined; the lowest `words` words
    // stay zero.
    if (bits != 0 && from > 0) shifted.words[i] |= x.words[from - 1] >> (64 - bits);
  }
  return shifted;
}

Uint256 shift_right(const Uint256& x, int count) {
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

BigUint to_big_uint(const Uint256& x) {
  // The high words are shifted up by 128 bits, then the low words are added.
  BigUint big(x.words[3], x.words[2]);
  big.shift_left(128);
  big.add(BigUint(x.words[1], x.words[0]));
  return big;
}

Uint256 low_256_bits(const BigUint& x) {
  Uint256 low;
  for (std::size_t i = 0; i < 4; ++i) low.words[i] = x.limb(i);
  return low;
}

}  // namespace repr
