#pragma once

#include <cstdint>

#include "numeric/binary128.h"

namespace repr {

// The chosen kind: 4 (binary32), 8 (binary64) or 16 (binary128) once the answer has been checked.
using RealKind = std::int32_t;

// The constants of one kind's storage layout.
struct FieldLayout {
  std::int32_t nBits;         // total bits, the length of the bit string bx
  std::int32_t expBits;       // bits of the exponent field Exp
  std::int32_t tBits;         // bits of the significand field T
  std::int32_t bias;          // exponent bias
  std::int32_t all_ones;      // E_stocat of infinities and NaNs
  std::int32_t p;             // precision, the implicit leading bit included
  std::int32_t Emin;          // smallest exponent, shown as E for subnormal values
  std::int32_t Emax;          // largest exponent
  std::int32_t first_t_char;  // 1-based position of the first T character in bx
};

inline constexpr FieldLayout binary32_layout{32, 8, 23, 127, 255, 24, -126, 127, 10};
inline constexpr FieldLayout binary64_layout{64, 11, 52, 1023, 2047, 53, -1022, 1023, 13};
inline constexpr FieldLayout binary128_layout{128, 15, 112, 16383, 32767, 113, -16382, 16383, 17};

const FieldLayout& field_layout(RealKind kind);

// The number of characters n needs in minimal width: its decimal digits, plus one for a minus sign.
std::int32_t digit_count(std::int32_t n);

// The value x, one member per kind; only the member of the chosen kind is ever written or read.
struct KindValues {
  float x4 = 1.0f;
  double x8 = 1.0;
  Binary128 x16 = b128_one;
};

}  // namespace repr
