#pragma once

#include <cstdint>
#include <optional>

#include "numeric/decimal_conversion.h"
#include "numeric/limb_arith.h"

namespace repr {

// The conversions of decimal_conversion.h for the common case where the decimal side fits one
// 64-bit integer: at most 19 significant digits, which covers every field of binary32 and binary64
// values. Their results are those of the general functions, correctly rounded to nearest, ties to
// even; they only spare the digit strings and, for binary32 and binary64 values, the wide
// arithmetic of the general path.
inline constexpr int max_short_digits = limb::decimal_digits_per_limb;

// A value rounded to `count` significant digits as one integer: 10^(count-1) <= digits < 10^count
// and magnitude ~= digits * 10^(exponent - count), the exponent of to_significant_digits. Zero
// gives digits 0 and exponent 0.
struct ShortDecimal {
  std::uint64_t digits = 0;
  std::int32_t exponent = 0;

  friend bool operator==(const ShortDecimal&, const ShortDecimal&) = default;
};

// to_significant_digits of a finite value for 1 <= count <= max_short_digits.
ShortDecimal to_significant_integer(const RealParts& value, int count);

// round(|value| * 10^after_point), the integer of to_fixed_digits, for a finite value and
// after_point >= 0, when it fits one 64-bit word. The bound d' + 1 + after_point on its digits,
// with d' = floor_log10_pow2(g) + 1 for the value's leading bit 2^g, decides: at most 19, always;
// 20, mostly (when the short path decides and the integer fits); beyond, never. None otherwise,
// and the caller uses to_fixed_digits.
std::optional<std::uint64_t> to_fixed_integer(const RealParts& value, int after_point);

// to_nearest_binary of the number digits * 10^exponent, with the sign `negative`.
BinaryConversion to_nearest_binary(bool negative, std::uint64_t digits, std::int64_t exponent,
                                   const BinaryFormat& format);

}  // namespace repr
