#include "numeric/short_conversion.h"

#include <string>

#include "numeric/assert.h"

namespace repr {

namespace {

std::uint64_t integer_of(const std::string& digits) {
  std::uint64_t value = 0;
  for (const char c : digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
  return value;
}

bool is_finite_nonzero(const RealParts& value) {
  return value.real_class == RealClass::normal || value.real_class == RealClass::subnormal;
}

}  // namespace

ShortDecimal to_significant_integer(const RealParts& value, int count) {
  REPR_ASSERT(count >= 1 && count <= max_short_digits);
  if (!is_finite_nonzero(value)) return {};
  const DecimalDigits rounded = to_significant_digits(value, count);
  return {integer_of(rounded.digits), rounded.exponent};
}

std::optional<std::uint64_t> to_fixed_integer(const RealParts& value, int after_point) {
  REPR_ASSERT(after_point >= 0);
  if (!is_finite_nonzero(value)) return 0;
  // |value| < 2^(g+1) < 10^(floor(g log10 2) + 2), g the position of its leading bit.
  const int leading_bit = value.exponent + bit_width(value.significand) - 1;
  if (floor_log10_pow2(leading_bit) + 2 + after_point > max_short_digits) return std::nullopt;
  return integer_of(to_fixed_digits(value, after_point).digits);
}

BinaryConversion to_nearest_binary(bool negative, std::uint64_t digits, std::int64_t exponent,
                                   const BinaryFormat& format) {
  const std::string text = std::to_string(digits);
  return to_nearest_binary(DecimalNumber{negative, text, exponent}, format);
}

}  // namespace repr
