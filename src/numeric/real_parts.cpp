/*
 * Converts between the stored bits of binary32, binary64 and binary128 values and RealParts, a
 * sign, a class, an integer significand and the exponent of its last bit. Decoding splits the
 * storage into the sign bit, exponent field and significand field, then classifies by the exponent
 * field: all ones gives infinity or NaN, zero gives a zero or a subnormal, and any other value
 * gives a normal number with its hidden bit restored. Encoding runs the same two steps in reverse
 * and asserts that the parts it receives fit the format.
 */
#include "numeric/real_parts.h"

#include "numeric/assert.h"
#include "numeric/bit_cast.h"

namespace repr {

namespace {

// The three fields of an interchange encoding: sign bit, biased exponent field and significand
// (trailing) field, which never holds more than 112 bits.
struct Encoding {
  bool negative = false;
  std::uint32_t biased_exponent = 0;
  Uint128 fraction;
};

std::uint32_t all_ones_exponent(const BinaryFormat& format) {
  return static_cast<std::uint32_t>(format.exponent_field_all_ones());
}

// The storage bits, the sign bit first: sign | exponent field | significand field.
Encoding split(Uint128 storage, const BinaryFormat& format) {
  const int fraction_bits = format.significand_field_bits();
  // Shifting the significand field out leaves the exponent field at the bottom, and the mask drops
  // the sign bit above it.
  const Uint128 exponent_field =
      shift_right(storage, fraction_bits) & low_mask(format.exponent_bits);
  return Encoding{bit_is_set(storage, format.storage_bits() - 1),
                  static_cast<std::uint32_t>(exponent_field.low),
                  storage & low_mask(fraction_bits)};
}

Uint128 join(const Encoding& encoding, const BinaryFormat& format) {
  const int fraction_bits = format.significand_field_bits();
  Uint128 storage =
      shift_left(Uint128{0, encoding.biased_exponent}, fraction_bits) | encoding.fraction;
  if (encoding.negative) storage = storage | power_of_two(format.storage_bits() - 1);
  return storage;
}

RealParts to_parts(const Encoding& encoding, const BinaryFormat& format) {
  RealParts parts;
  parts.negative = encoding.negative;
  const int fraction_bits = format.significand_field_bits();
  // An all-ones exponent field with a zero fraction is infinity; any other fraction is a NaN, and
  // its payload is kept as the significand.
  if (encoding.biased_exponent == all_ones_exponent(format)) {
    parts.real_class = is_zero(encoding.fraction) ? RealClass::infinity : RealClass::nan;
    if (parts.real_class == RealClass::nan) parts.significand = encoding.fraction;
    return parts;
  }
  if (encoding.biased_exponent == 0) {
    if (is_zero(encoding.fraction)) return parts;  // a zero of the encoded sign
    parts.real_class = RealClass::subnormal;
    parts.significand = encoding.fraction;
    // No hidden bit here: the significand is the field itself, at the format's fixed subnormal
    // exponent.
    parts.exponent = format.subnormal_exponent();
    return parts;
  }
  parts.real_class = RealClass::normal;
  // The hidden bit sits at position fraction_bits, and the exponent places the unit at the last
  // bit: a field value B gives (2^fraction_bits + f) * 2^(B - bias - fraction_bits).
  parts.significand = encoding.fraction | power_of_two(fraction_bits);
  parts.exponent =
      static_cast<std::int32_t>(encoding.biased_exponent) - format.bias() - fraction_bits;
  return parts;
}

Encoding to_encoding(const RealParts& parts, const BinaryFormat& format) {
  Encoding encoding;
  encoding.negative = parts.negative;
  const int fraction_bits = format.significand_field_bits();
  switch (parts.real_class) {
    case RealClass::zero:
      break;
    case RealClass::subnormal:
      REPR_ASSERT(parts.exponent == format.subnormal_exponent());
      // The significand must be non-zero and fit the field, so no hidden bit can be set and the
      // exponent field stays zero.
      REPR_ASSERT(!is_zero(parts.significand) && bit_width(parts.significand) <= fraction_bits);
      encoding.fraction = parts.significand;
      break;
    case RealClass::normal:
      REPR_ASSERT(bit_width(parts.significand) == format.precision);
      // exponent + fraction_bits is the leading bit's exponent, which must lie in the normal range
      // for the biased field to be neither zero nor all ones.
      REPR_ASSERT(parts.exponent + fraction_bits >= format.min_exponent &&
                  parts.exponent + fraction_bits <= format.max_exponent);
      encoding.biased_exponent =
          static_cast<std::uint32_t>(parts.exponent + format.bias() + fraction_bits);
      // The mask removes the hidden bit, which the encoding does not store.
      encoding.fraction = parts.significand & low_mask(fraction_bits);
      break;
    case RealClass::infinity:
      encoding.biased_exponent = all_ones_exponent(format);
      break;
    case RealClass::nan:
      encoding.biased_exponent = all_ones_exponent(format);
      // The payload in parts.significand is not carried over: every NaN encodes with this one
      // fraction.
      encoding.fraction = power_of_two(fraction_bits - 1);  // the quiet bit alone
      break;
  }
  return encoding;
}

}  // namespace

RealParts decompose_storage(Uint128 storage, const BinaryFormat& format) {
  return to_parts(split(storage, format), format);
}

Uint128 compose_storage(const RealParts& parts, const BinaryFormat& format) {
  return join(to_encoding(parts, format), format);
}

RealParts decompose(float value) {
  // The 32 storage bits go in the low word, with a zero high word.
  return decompose_storage(Uint128{0, bit_cast<std::uint32_t>(value)}, binary32_format);
}

RealParts decompose(double value) {
  return decompose_storage(Uint128{0, bit_cast<std::uint64_t>(value)}, binary64_format);
}

RealParts decompose(Binary128 value) {
  return decompose_storage(Uint128{value.high, value.low}, binary128_format);
}

float compose_binary32(const RealParts& parts) {
  // Only the low 32 bits of the composed storage are used.
  return bit_cast<float>(static_cast<std::uint32_t>(compose_storage(parts, binary32_format).low));
}

double compose_binary64(const RealParts& parts) {
  return bit_cast<double>(compose_storage(parts, binary64_format).low);
}

Binary128 compose_binary128(const RealParts& parts) {
  const Uint128 storage = compose_storage(parts, binary128_format);
  return Binary128{storage.high, storage.low};
}

}  // namespace repr
