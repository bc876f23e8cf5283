#pragma once

#include <cstdint>
#include <optional>

#include "explore/explore_format.h"
#include "explore/uint256.h"
#include "numeric/real_parts.h"

namespace repr {

// The codes of an explorer format, and the arithmetic's view of them. The arithmetic's bits of a
// code are the code itself but for the x87, whose J bit it leaves out (it is implied by the
// exponent field in every valid x87 code); values are CodeParts, below.

// A value as real_parts.h's RealParts describes it, with room for the significand of a format
// wider than the arithmetic of numeric/ (binary256's 237 bits).
struct CodeParts {
  bool negative = false;
  RealClass real_class = RealClass::zero;
  Uint256 significand;
  std::int32_t exponent = 0;

  friend bool operator==(const CodeParts&, const CodeParts&) = default;
};

inline bool is_finite_nonzero(const CodeParts& value) {
  return value.real_class == RealClass::normal || value.real_class == RealClass::subnormal;
}

// Whether the format is wider than numeric/'s 128 bits: its values are rounded and written by the
// explorer's own exact arithmetic (wide_conversion.h).
constexpr bool is_wide(const BinaryFormat& format) {
  return format.storage_bits() > 128;
}

// The same value in the other view; a RealParts only of a format that is not wide.
CodeParts code_parts(const RealParts& parts);
RealParts real_parts(const CodeParts& parts);

// The arithmetic's bits of `magnitude` with the sign bit set when `negative`.
Uint256 with_sign_bit(const BinaryFormat& format, Uint256 magnitude, bool negative);

// The arithmetic's bits of a code, J left out.
Uint256 arithmetic_bits(const ExploreFormat& format, Uint256 code);
// The code of the arithmetic's bits, J put in: 1 but for a zero or a subnormal.
Uint256 code_of(const ExploreFormat& format, Uint256 bits);

// The x87's invalid encodings, those whose J contradicts the exponent field:
//   pseudo_denormal  Exp = 0 and J = 1
//   unnormal         0 < Exp < all ones and J = 0
//   pseudo_infinity  Exp all ones, J = 0, T = 0
//   pseudo_nan       Exp all ones, J = 0, T not 0
enum class InvalidEncoding { pseudo_denormal, unnormal, pseudo_infinity, pseudo_nan };
std::optional<InvalidEncoding> invalid_encoding(const ExploreFormat& format, const Uint256& code);

// The value of the arithmetic's bits, with the format's own use of the all-ones exponent field.
CodeParts decompose_code(const ExploreFormat& format, const Uint256& bits);
// The arithmetic's bits of a value of the format (a NaN is the format's default one: see
// default_nan_bits); an infinity only where the format has them.
Uint256 compose_code(const ExploreFormat& format, const CodeParts& value);

// Magnitudes and special values, as the arithmetic's bits.
Uint256 largest_finite_bits(const ExploreFormat& format);
bool is_nan_bits(const ExploreFormat& format, const Uint256& bits);
bool is_infinity_bits(const ExploreFormat& format, const Uint256& bits);
// The NaN a typed "nan" stores: IEEE 754's quiet NaN with only the top bit of T set, or in a format
// with one NaN code that code.
Uint256 default_nan_bits(const ExploreFormat& format, bool negative);
// The value stored for an overflow: the infinity of its sign, or where the format has none the
// largest finite magnitude (a saturating conversion).
Uint256 overflow_bits(const ExploreFormat& format, bool negative);
// Whether a finite value rounded by the arithmetic lies beyond the format's largest finite
// magnitude: a format with one NaN code keeps the top code of its top binade for it.
bool beyond_largest(const ExploreFormat& format, const CodeParts& value);

// IEEE 754's nextUp and nextDown on the arithmetic's bits: none for a NaN, and none past the
// largest finite magnitude of a format with no infinity.
std::optional<Uint256> next_up_bits(const ExploreFormat& format, Uint256 bits);
std::optional<Uint256> next_down_bits(const ExploreFormat& format, const Uint256& bits);

}  // namespace repr
