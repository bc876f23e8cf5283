/*
 * Translates between the bit codes of an explorer format and CodeParts values, and steps through
 * those codes in value order. arithmetic_bits removes the explicit integer bit of a format that
 * stores one, and code_of puts it back; every other function works on the bits without it.
 * decompose_fields and compose_fields read and write the IEEE 754 layout. decompose_code,
 * compose_code and the special-value tests adapt that layout to the format's SpecialCodes.
 * next_up_bits and next_down_bits rely on code magnitudes ordering as unsigned integers.
 */
#include "explore/format_codes.h"

#include <utility>

#include "numeric/assert.h"

namespace repr {

namespace {

int sign_position(const BinaryFormat& f) {
  return f.storage_bits() - 1;
}

// Clears the sign bit and everything above it, so codes of either sign compare by magnitude as
// plain integers.
Uint256 magnitude_of(const BinaryFormat& f, const Uint256& bits) {
  return bits & Uint256::low_mask(sign_position(f));
}

bool is_negative(const BinaryFormat& f, const Uint256& bits) {
  return bit_is_set(bits, sign_position(f));
}

// Flips only the sign bit: a NaN stays a NaN, and a zero becomes the zero of the other sign.
Uint256 negated(const BinaryFormat& f, const Uint256& bits) {
  return with_sign_bit(f, magnitude_of(f, bits), !is_negative(f, bits));
}

// The mask drops the sign bit that the shift brings down next to the exponent.
std::uint64_t exponent_field(const BinaryFormat& f, const Uint256& bits) {
  return shift_right(bits, f.significand_field_bits()).words[0] &
         static_cast<std::uint64_t>(f.exponent_field_all_ones());
}

// The magnitude of an IEEE infinity: exponent all ones and fraction zero, one above the largest
// finite magnitude of such a format.
Uint256 all_ones_exponent(const BinaryFormat& f) {
  return shift_left(from_word(static_cast<std::uint64_t>(f.exponent_field_all_ones())),
                    f.significand_field_bits());
}

// The fields of an interchange code (the IEEE 754 use of the all-ones exponent), as
// real_parts.h's decompose_storage and compose_storage read and write them, for every width.
CodeParts decompose_fields(const Uint256& bits, const BinaryFormat& f) {
  const int t = f.significand_field_bits();
  const std::uint64_t exponent = exponent_field(f, bits);
  const Uint256 fraction = bits & Uint256::low_mask(t);
  CodeParts parts;
  parts.negative = is_negative(f, bits);
  // With an all-ones exponent, a zero fraction is an infinity; any other fraction is a NaN whose
  // payload, quiet bit included, is kept as the significand.
  if (exponent == static_cast<std::uint64_t>(f.exponent_field_all_ones())) {
    parts.real_class = is_zero(fraction) ? RealClass::infinity : RealClass::nan;
    if (parts.real_class == RealClass::nan) parts.significand = fraction;
  } else if (exponent == 0) {
    if (is_zero(fraction)) return parts;  // a zero of the encoded sign
    parts.real_class = RealClass::subnormal;
    parts.significand = fraction;
    parts.exponent = f.subnormal_exponent();
  } else {
    parts.real_class = RealClass::normal;
    // The hidden bit 2^t is restored, and the value is significand * 2^exponent. In binary32 (t =
    // 23, bias 127), the field 127 gives exponent 127 - 127 - 23 = -23 and significand 2^23, so
    // the value is 1.
    parts.significand = fraction | Uint256::power_of_two(t);
    parts.exponent = static_cast<std::int32_t>(exponent) - f.bias() - t;
  }
  return parts;
}

// The biased exponent field and T of a value.
std::pair<std::uint64_t, Uint256> stored_fields(const CodeParts& parts, const BinaryFormat& f) {
  const int t = f.significand_field_bits();
  const auto all_ones = static_cast<std::uint64_t>(f.exponent_field_all_ones());
  switch (parts.real_class) {
    case RealClass::zero:
      return {0, Uint256()};
    case RealClass::subnormal:
      // A subnormal must already sit at the subnormal exponent with its significand fitting in T;
      // it is asserted, not renormalised.
      REPR_ASSERT(parts.exponent == f.subnormal_exponent() && bit_width(parts.significand) <= t);
      return {0, parts.significand};
    case RealClass::normal:
      // A normal significand has exactly precision bits; its leading one is the hidden bit that
      // the mask below drops.
      REPR_ASSERT(bit_width(parts.significand) == f.precision);
      return {static_cast<std::uint64_t>(parts.exponent + f.bias() + t),
              parts.significand & Uint256::low_mask(t)};
    case RealClass::infinity:
      return {all_ones, Uint256()};
    case RealClass::nan:
      break;
  }
  // Any NaN, whatever its significand, is written as the quiet NaN with a zero payload.
  return {all_ones, Uint256::power_of_two(t - 1)};  // the quiet bit alone
}

Uint256 compose_fields(const CodeParts& parts, const BinaryFormat& f) {
  const auto [exponent, fraction] = stored_fields(parts, f);
  const Uint256 magnitude = shift_left(from_word(exponent), f.significand_field_bits()) | fraction;
  return parts.negative ? magnitude | Uint256::power_of_two(sign_position(f)) : magnitude;
}

}  // namespace

Uint256 with_sign_bit(const BinaryFormat& format, Uint256 magnitude, bool negative) {
  return negative ? magnitude | Uint256::power_of_two(sign_position(format)) : magnitude;
}

Uint256 arithmetic_bits(const ExploreFormat& format, Uint256 code) {
  if (!format.explicit_integer_bit) return code;
  const int t = format.format.significand_field_bits();
  // Keeps T (the low t bits), drops bit t (the stored integer bit) and moves the exponent and sign
  // down one place.
  return shift_left(shift_right(code, t + 1), t) | (code & Uint256::low_mask(t));
}

Uint256 code_of(const ExploreFormat& format, Uint256 bits) {
  if (!format.explicit_integer_bit) return bits;
  const BinaryFormat& f = format.format;
  const int t = f.significand_field_bits();
  const Uint256 code = shift_left(shift_right(bits, t), t + 1) | (bits & Uint256::low_mask(t));
  // The inserted integer bit is 0 for a zero exponent field and 1 otherwise, so invalid_encoding
  // never flags the result.
  return exponent_field(f, bits) == 0 ? code : code | Uint256::power_of_two(t);
}

std::optional<InvalidEncoding> invalid_encoding(const ExploreFormat& format, const Uint256& code) {
  if (!format.explicit_integer_bit) return std::nullopt;
  const BinaryFormat& f = format.format;
  const int t = f.significand_field_bits();
  // The integer bit is read from the code itself; the exponent comes from the code with that bit
  // removed.
  const bool integer_bit = bit_is_set(code, t);
  const std::uint64_t exponent = exponent_field(f, arithmetic_bits(format, code));
  if (exponent == 0) {
    if (integer_bit) return InvalidEncoding::pseudo_denormal;
    return std::nullopt;
  }
  if (integer_bit) return std::nullopt;
  // Below all ones, a nonzero exponent with integer bit 0 is an unnormal; at all ones, the
  // fraction tells a pseudo-infinity from a pseudo-NaN.
  if (exponent != static_cast<std::uint64_t>(f.exponent_field_all_ones())) {
    return InvalidEncoding::unnormal;
  }
  return is_zero(code & Uint256::low_mask(t)) ? InvalidEncoding::pseudo_infinity
                                              : InvalidEncoding::pseudo_nan;
}

CodeParts code_parts(const RealParts& parts) {
  return CodeParts{parts.negative, parts.real_class, parts.significand, parts.exponent};
}

RealParts real_parts(const CodeParts& parts) {
  return RealParts{parts.negative, parts.real_class, narrow(parts.significand), parts.exponent};
}

CodeParts decompose_code(const ExploreFormat& format, const Uint256& bits) {
  const BinaryFormat& f = format.format;
  // The IEEE reading holds for every code except the all-ones exponent of a format without
  // infinities.
  if (format.has_infinities() ||
      exponent_field(f, bits) != static_cast<std::uint64_t>(f.exponent_field_all_ones())) {
    return decompose_fields(bits, f);
  }
  CodeParts parts;
  parts.negative = is_negative(f, bits);
  const int t = f.significand_field_bits();
  const Uint256 fraction = bits & Uint256::low_mask(t);
  // In a nan_only format only the all-ones magnitude is a NaN; a format with no special codes has
  // none.
  if (is_nan_bits(format, bits)) {
    parts.real_class = RealClass::nan;
    parts.significand = fraction;
    return parts;
  }
  // The top binade, which IEEE 754 keeps for infinities and NaNs, holds finite values here.
  parts.real_class = RealClass::normal;
  parts.significand = fraction | Uint256::power_of_two(t);
  // The top binade's values are significand * 2^(max_exponent - t), with the hidden bit set as for
  // any normal.
  parts.exponent = f.max_exponent - t;
  return parts;
}

Uint256 compose_code(const ExploreFormat& format, const CodeParts& value) {
  // A NaN keeps its sign but loses its payload.
  if (value.real_class == RealClass::nan) return default_nan_bits(format, value.negative);
  REPR_ASSERT(value.real_class != RealClass::infinity || format.has_infinities());
  return compose_fields(value, format.format);
}

Uint256 largest_finite_bits(const ExploreFormat& format) {
  const BinaryFormat& f = format.format;
  const Uint256 all_ones = Uint256::low_mask(sign_position(f));
  switch (format.special_codes) {
    case SpecialCodes::infinities_and_nans:
      // One below the infinity's magnitude: the exponent one below all ones, with T all ones.
      return subtract(all_ones_exponent(f), from_word(1));
    case SpecialCodes::nan_only:
      // The all-ones magnitude is the NaN, so the code just below it is the largest finite.
      return subtract(all_ones, from_word(1));
    case SpecialCodes::none:
      break;
  }
  return all_ones;
}

bool is_nan_bits(const ExploreFormat& format, const Uint256& bits) {
  const BinaryFormat& f = format.format;
  const Uint256 magnitude = magnitude_of(f, bits);
  switch (format.special_codes) {
    case SpecialCodes::infinities_and_nans:
      // Every magnitude above the infinity's has the all-ones exponent and a nonzero fraction.
      return is_less(all_ones_exponent(f), magnitude);
    case SpecialCodes::nan_only:
      return magnitude == Uint256::low_mask(sign_position(f));
    case SpecialCodes::none:
      break;
  }
  return false;
}

bool is_infinity_bits(const ExploreFormat& format, const Uint256& bits) {
  return format.has_infinities() &&
         magnitude_of(format.format, bits) == all_ones_exponent(format.format);
}

Uint256 default_nan_bits(const ExploreFormat& format, bool negative) {
  const BinaryFormat& f = format.format;
  REPR_ASSERT(format.has_nans());
  if (format.special_codes == SpecialCodes::nan_only) {
    return with_sign_bit(f, Uint256::low_mask(sign_position(f)), negative);
  }
  CodeParts nan;
  nan.negative = negative;
  nan.real_class = RealClass::nan;
  return compose_fields(nan, f);
}

Uint256 overflow_bits(const ExploreFormat& format, bool negative) {
  const BinaryFormat& f = format.format;
  // Without infinities, an overflow saturates at the largest finite magnitude.
  const Uint256 magnitude =
      format.has_infinities() ? all_ones_exponent(f) : largest_finite_bits(format);
  return with_sign_bit(f, magnitude, negative);
}

bool beyond_largest(const ExploreFormat& format, const CodeParts& value) {
  if (!is_finite_nonzero(value)) return false;
  // Composed in the IEEE layout, a value landing on a nan_only format's all-ones code compares
  // above the largest finite and so counts as beyond.
  const Uint256 magnitude = magnitude_of(format.format, compose_fields(value, format.format));
  return is_less(largest_finite_bits(format), magnitude);
}

std::optional<Uint256> next_up_bits(const ExploreFormat& format, Uint256 bits) {
  const BinaryFormat& f = format.format;
  if (is_nan_bits(format, bits)) return std::nullopt;
  const Uint256 magnitude = magnitude_of(f, bits);
  if (!is_negative(f, bits)) {
    if (is_infinity_bits(format, bits)) return bits;
    // With no infinity, there is no code above the largest finite magnitude.
    if (magnitude == largest_finite_bits(format) && !format.has_infinities()) return std::nullopt;
    // Adding 1 steps to the next magnitude. +0 becomes the smallest subnormal, the top of a binade
    // carries into the next exponent, and in an IEEE format the largest finite becomes infinity.
    return add(bits, from_word(1));
  }
  // Negative: a smaller magnitude; -0 goes to the smallest positive subnormal.
  return is_zero(magnitude) ? from_word(1) : subtract(bits, from_word(1));
}

std::optional<Uint256> next_down_bits(const ExploreFormat& format, const Uint256& bits) {
  // nextDown(x) is -nextUp(-x); since negation flips only the sign bit, a NaN still yields none.
  const std::optional<Uint256> up = next_up_bits(format, negated(format.format, bits));
  if (!up) return std::nullopt;
  return negated(format.format, *up);
}

}  // namespace repr
