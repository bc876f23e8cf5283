#pragma once

#include <cstdint>

#include "numeric/binary128.h"

namespace repr {

// An unsigned 128-bit integer as two 64-bit words: wide enough for any significand of the three
// formats (at most 113 bits).
struct Uint128 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;

  friend constexpr bool operator==(const Uint128&, const Uint128&) = default;
};

enum class RealClass { zero, subnormal, normal, infinity, nan };

// The neutral view of a binary floating-point value from which every decimal digit is produced and
// into which every decimal number is converted. For finite non-zero values the magnitude is
// significand * 2^exponent with the implicit leading bit of a normal value included in significand:
// a normal value has 2^(p-1) <= significand < 2^p and exponent = E - (p - 1); a subnormal value has
// 0 < significand < 2^(p-1) and exponent = Emin - (p - 1). For a NaN, significand holds the payload
// of the significand field.
struct RealParts {
  bool negative = false;
  RealClass real_class = RealClass::zero;
  Uint128 significand;
  std::int32_t exponent = 0;

  friend constexpr bool operator==(const RealParts&, const RealParts&) = default;
};

// The constants of one IEEE 754 binary interchange format.
struct BinaryFormat {
  int precision;      // p: significand bits, implicit bit included
  int min_exponent;   // Emin
  int max_exponent;   // Emax
  int exponent_bits;  // width of the exponent field

  friend constexpr bool operator==(const BinaryFormat&, const BinaryFormat&) = default;
};

inline constexpr BinaryFormat binary32_format{24, -126, 127, 8};
inline constexpr BinaryFormat binary64_format{53, -1022, 1023, 11};
inline constexpr BinaryFormat binary128_format{113, -16382, 16383, 15};

// Storage bits to the neutral view and back. compose_* expects a view in the form described above
// for the target format (as the decimal conversion produces it); a NaN is composed as the quiet
// NaN whose significand field has only its top bit set, with the view's sign.
RealParts decompose(float value);
RealParts decompose(double value);
RealParts decompose(Binary128 value);
float compose_binary32(const RealParts& parts);
double compose_binary64(const RealParts& parts);
Binary128 compose_binary128(const RealParts& parts);

}  // namespace repr
