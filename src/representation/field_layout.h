#pragma once

#include <cstdint>
#include <optional>

#include "numeric/binary128.h"
#include "numeric/binary_format.h"

namespace repr {

// The chosen kind, named by the number the student types: REAL(4), REAL(8) or REAL(16). Every
// switch over it handles the three kinds, which the compiler checks.
enum class RealKind : std::int32_t { binary32 = 4, binary64 = 8, binary128 = 16 };

// The kind an answer names; nullopt for any other number.
std::optional<RealKind> real_kind(std::int32_t answer);

// The constants of one kind's storage layout, under the names the report uses.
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

// bx holds the sign bit, then the exponent field, then the significand field.
constexpr FieldLayout field_layout_of(const BinaryFormat& format) {
  return FieldLayout{format.storage_bits(),
                     format.exponent_bits,
                     format.significand_field_bits(),
                     format.bias(),
                     format.exponent_field_all_ones(),
                     format.precision,
                     format.min_exponent,
                     format.max_exponent,
                     1 + 1 + format.exponent_bits};
}

inline constexpr FieldLayout binary32_layout = field_layout_of(binary32_format);
inline constexpr FieldLayout binary64_layout = field_layout_of(binary64_format);
inline constexpr FieldLayout binary128_layout = field_layout_of(binary128_format);
// The significand-field text of every kind is as long as the widest field.
inline constexpr std::int32_t t_text_length = field_layout_of(widest_format).tBits;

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
