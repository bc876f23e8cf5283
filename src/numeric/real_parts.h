#pragma once

#include <cstdint>

#include "numeric/binary128.h"
#include "numeric/binary_format.h"
#include "numeric/uint128.h"

namespace repr {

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

inline bool is_finite_nonzero(const RealParts& value) {
  return value.real_class == RealClass::normal || value.real_class == RealClass::subnormal;
}

// Storage bits to the neutral view and back. compose_* expects a view in the form described above
// for the target format (as the decimal conversion produces it); a NaN is composed as the quiet
// NaN whose significand field has only its top bit set, with the view's sign.
RealParts decompose(float value);
RealParts decompose(double value);
RealParts decompose(Binary128 value);
float compose_binary32(const RealParts& parts);
double compose_binary64(const RealParts& parts);
Binary128 compose_binary128(const RealParts& parts);

// The same for any interchange format: its storage bits in the low storage_bits() bits of a
// Uint128, the sign bit highest.
RealParts decompose_storage(Uint128 storage, const BinaryFormat& format);
Uint128 compose_storage(const RealParts& parts, const BinaryFormat& format);

}  // namespace repr
