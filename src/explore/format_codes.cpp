#include "explore/format_codes.h"

#include "numeric/assert.h"

namespace repr {

namespace {

int sign_position(const BinaryFormat& f) {
  return f.storage_bits() - 1;
}

Uint128 magnitude_of(const BinaryFormat& f, Uint128 bits) {
  return bits & low_mask(sign_position(f));
}

bool is_negative(const BinaryFormat& f, Uint128 bits) {
  return bit_is_set(bits, sign_position(f));
}

Uint128 negated(const BinaryFormat& f, Uint128 bits) {
  return with_sign_bit(f, magnitude_of(f, bits), !is_negative(f, bits));
}

std::uint64_t exponent_field(const BinaryFormat& f, Uint128 bits) {
  return shift_right(bits, f.significand_field_bits()).low &
         static_cast<std::uint64_t>(f.exponent_field_all_ones());
}

Uint128 all_ones_exponent(const BinaryFormat& f) {
  return shift_left(Uint128{0, static_cast<std::uint64_t>(f.exponent_field_all_ones())},
                    f.significand_field_bits());
}

}  // namespace

Uint128 with_sign_bit(const BinaryFormat& format, Uint128 magnitude, bool negative) {
  return negative ? magnitude | power_of_two(sign_position(format)) : magnitude;
}

Uint128 arithmetic_bits(const ExploreFormat& format, Uint128 code) {
  if (!format.explicit_integer_bit) return code;
  const int t = format.format.significand_field_bits();
  return shift_left(shift_right(code, t + 1), t) | (code & low_mask(t));
}

Uint128 code_of(const ExploreFormat& format, Uint128 bits) {
  if (!format.explicit_integer_bit) return bits;
  const BinaryFormat& f = format.format;
  const int t = f.significand_field_bits();
  const Uint128 code = shift_left(shift_right(bits, t), t + 1) | (bits & low_mask(t));
  return exponent_field(f, bits) == 0 ? code : code | power_of_two(t);
}

std::optional<InvalidEncoding> invalid_encoding(const ExploreFormat& format, Uint128 code) {
  if (!format.explicit_integer_bit) return std::nullopt;
  const BinaryFormat& f = format.format;
  const int t = f.significand_field_bits();
  const bool integer_bit = bit_is_set(code, t);
  const std::uint64_t exponent = exponent_field(f, arithmetic_bits(format, code));
  if (exponent == 0) {
    if (integer_bit) return InvalidEncoding::pseudo_denormal;
    return std::nullopt;
  }
  if (integer_bit) return std::nullopt;
  if (exponent != static_cast<std::uint64_t>(f.exponent_field_all_ones())) {
    return InvalidEncoding::unnormal;
  }
  return is_zero(code & low_mask(t)) ? InvalidEncoding::pseudo_infinity
                                     : InvalidEncoding::pseudo_nan;
}

RealParts decompose_code(const ExploreFormat& format, Uint128 bits) {
  const BinaryFormat& f = format.format;
  if (format.has_infinities() ||
      exponent_field(f, bits) != static_cast<std::uint64_t>(f.exponent_field_all_ones())) {
    return decompose_storage(bits, f);
  }
  RealParts parts;
  parts.negative = is_negative(f, bits);
  const int t = f.significand_field_bits();
  const Uint128 fraction = bits & low_mask(t);
  if (is_nan_bits(format, bits)) {
    parts.real_class = RealClass::nan;
    parts.significand = fraction;
    return parts;
  }
  // The top binade, which IEEE 754 keeps for infinities and NaNs, holds finite values here.
  parts.real_class = RealClass::normal;
  parts.significand = fraction | power_of_two(t);
  parts.exponent = f.max_exponent - t;
  return parts;
}

Uint128 compose_code(const ExploreFormat& format, const RealParts& value) {
  if (value.real_class == RealClass::nan) return default_nan_bits(format, value.negative);
  REPR_ASSERT(value.real_class != RealClass::infinity || format.has_infinities());
  return compose_storage(value, format.format);
}

Uint128 largest_finite_bits(const ExploreFormat& format) {
  const BinaryFormat& f = format.format;
  const Uint128 all_ones = low_mask(sign_position(f));
  switch (format.special_codes) {
    case SpecialCodes::infinities_and_nans:
      return subtract(all_ones_exponent(f), Uint128{0, 1});
    case SpecialCodes::nan_only:
      return subtract(all_ones, Uint128{0, 1});
    case SpecialCodes::none:
      break;
  }
  return all_ones;
}

bool is_nan_bits(const ExploreFormat& format, Uint128 bits) {
  const BinaryFormat& f = format.format;
  const Uint128 magnitude = magnitude_of(f, bits);
  switch (format.special_codes) {
    case SpecialCodes::infinities_and_nans:
      return is_less(all_ones_exponent(f), magnitude);
    case SpecialCodes::nan_only:
      return magnitude == low_mask(sign_position(f));
    case SpecialCodes::none:
      break;
  }
  return false;
}

bool is_infinity_bits(const ExploreFormat& format, Uint128 bits) {
  return format.has_infinities() &&
         magnitude_of(format.format, bits) == all_ones_exponent(format.format);
}

Uint128 default_nan_bits(const ExploreFormat& format, bool negative) {
  const BinaryFormat& f = format.format;
  REPR_ASSERT(format.has_nans());
  if (format.special_codes == SpecialCodes::nan_only) {
    return with_sign_bit(f, low_mask(sign_position(f)), negative);
  }
  RealParts nan;
  nan.negative = negative;
  nan.real_class = RealClass::nan;
  return compose_storage(nan, f);
}

Uint128 overflow_bits(const ExploreFormat& format, bool negative) {
  const BinaryFormat& f = format.format;
  const Uint128 magnitude =
      format.has_infinities() ? all_ones_exponent(f) : largest_finite_bits(format);
  return with_sign_bit(f, magnitude, negative);
}

bool beyond_largest(const ExploreFormat& format, const RealParts& value) {
  if (!is_finite_nonzero(value)) return false;
  const Uint128 magnitude = magnitude_of(format.format, compose_storage(value, format.format));
  return is_less(largest_finite_bits(format), magnitude);
}

std::optional<Uint128> next_up_bits(const ExploreFormat& format, Uint128 bits) {
  const BinaryFormat& f = format.format;
  if (is_nan_bits(format, bits)) return std::nullopt;
  const Uint128 magnitude = magnitude_of(f, bits);
  if (!is_negative(f, bits)) {
    if (is_infinity_bits(format, bits)) return bits;
    if (magnitude == largest_finite_bits(format) && !format.has_infinities()) return std::nullopt;
    return add(bits, Uint128{0, 1});
  }
  // Negative: a smaller magnitude; -0 goes to the smallest positive subnormal.
  return is_zero(magnitude) ? Uint128{0, 1} : subtract(bits, Uint128{0, 1});
}

std::optional<Uint128> next_down_bits(const ExploreFormat& format, Uint128 bits) {
  const std::optional<Uint128> up = next_up_bits(format, negated(format.format, bits));
  if (!up) return std::nullopt;
  return negated(format.format, *up);
}

}  // namespace repr
