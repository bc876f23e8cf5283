#pragma once

#include <bit>
#include <cstdint>

#include "numeric/assert.h"

namespace repr {

// An unsigned 128-bit integer as two 64-bit words, the one working width of every significand of
// the three formats (at most 113 bits) and of the binary128 arithmetic. Portable: no compiler
// extension is involved.
struct Uint128 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  friend constexpr bool operator==(const Uint128&, const Uint128&) = default;
};

constexpr bool is_zero(Uint128 x) {
  return (x.high | x.low) == 0;
}

constexpr bool is_less(Uint128 a, Uint128 b) {
  return a.high != b.high ? a.high < b.high : a.low < b.low;
}

// Number of significant bits (0 for zero).
constexpr int bit_width(Uint128 x) {
  return static_cast<int>(x.high != 0 ? 64 + std::bit_width(x.high) : std::bit_width(x.low));
}

// 2^position for 0 <= position < 128.
constexpr Uint128 power_of_two(int position) {
  REPR_ASSERT(position >= 0 && position < 128);
  return position >= 64 ? Uint128{std::uint64_t{1} << (position - 64), 0}
                        : Uint128{0, std::uint64_t{1} << position};
}

// The bits below `count` set, 0 <= count <= 128.
constexpr Uint128 low_mask(int count) {
  REPR_ASSERT(count >= 0 && count <= 128);
  if (count >= 128) return {~std::uint64_t{0}, ~std::uint64_t{0}};
  if (count >= 64) return {(std::uint64_t{1} << (count - 64)) - 1, ~std::uint64_t{0}};
  return {0, (std::uint64_t{1} << count) - 1};
}

// Bit `position`, 0 <= position < 128.
constexpr bool bit_is_set(Uint128 x, int position) {
  REPR_ASSERT(position >= 0 && position < 128);
  return position >= 64 ? ((x.high >> (position - 64)) & 1) != 0 : ((x.low >> position) & 1) != 0;
}

constexpr Uint128 operator&(Uint128 a, Uint128 b) {
  return {a.high & b.high, a.low & b.low};
}

constexpr Uint128 operator|(Uint128 a, Uint128 b) {
  return {a.high | b.high, a.low | b.low};
}

constexpr Uint128 add(Uint128 a, Uint128 b) {
  const std::uint64_t low = a.low + b.low;
  return {a.high + b.high + (low < a.low ? 1 : 0), low};
}

constexpr Uint128 subtract(Uint128 a, Uint128 b) {
  return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
}

// 0 <= count < 128.
constexpr Uint128 shift_left(Uint128 x, int count) {
  REPR_ASSERT(count >= 0 && count < 128);
  if (count == 0) return x;
  if (count >= 64) return {x.low << (count - 64), 0};
  return {(x.high << count) | (x.low >> (64 - count)), x.low << count};
}

// 0 <= count < 128.
constexpr Uint128 shift_right(Uint128 x, int count) {
  REPR_ASSERT(count >= 0 && count < 128);
  if (count == 0) return x;
  if (count >= 64) return {0, x.high >> (count - 64)};
  return {x.high >> count, (x.low >> count) | (x.high << (64 - count))};
}

}  // namespace repr
