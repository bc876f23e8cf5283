#include "numeric/real_parts.h"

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

constexpr std::uint32_t all_ones_exponent(const BinaryFormat& format) {
  return (std::uint32_t{1} << format.exponent_bits) - 1;
}

constexpr Uint128 implicit_bit(const BinaryFormat& format) {
  const int position = format.precision - 1;
  if (position >= 64) return Uint128{std::uint64_t{1} << (position - 64), 0};
  return Uint128{0, std::uint64_t{1} << position};
}

bool is_zero(const Uint128& x) {
  return x.high == 0 && x.low == 0;
}

RealParts to_parts(const Encoding& encoding, const BinaryFormat& format) {
  RealParts parts;
  parts.negative = encoding.negative;
  const int bias = format.max_exponent;
  const int fraction_bits = format.precision - 1;
  if (encoding.biased_exponent == all_ones_exponent(format)) {
    parts.real_class = is_zero(encoding.fraction) ? RealClass::infinity : RealClass::nan;
    if (parts.real_class == RealClass::nan) parts.significand = encoding.fraction;
    return parts;
  }
  if (encoding.biased_exponent == 0) {
    if (is_zero(encoding.fraction)) return parts;  // a zero of the encoded sign
    parts.real_class = RealClass::subnormal;
    parts.significand = encoding.fraction;
    parts.exponent = format.min_exponent - fraction_bits;
    return parts;
  }
  const Uint128 implicit = implicit_bit(format);
  parts.real_class = RealClass::normal;
  parts.significand = {encoding.fraction.high | implicit.high,
                       encoding.fraction.low | implicit.low};
  parts.exponent = static_cast<std::int32_t>(encoding.biased_exponent) - bias - fraction_bits;
  return parts;
}

Encoding to_encoding(const RealParts& parts, const BinaryFormat& format) {
  Encoding encoding;
  encoding.negative = parts.negative;
  const Uint128 implicit = implicit_bit(format);
  switch (parts.real_class) {
    case RealClass::zero:
      break;
    case RealClass::subnormal:
      encoding.fraction = parts.significand;
      break;
    case RealClass::normal:
      encoding.biased_exponent =
          static_cast<std::uint32_t>(parts.exponent + format.max_exponent + format.precision - 1);
      encoding.fraction = {parts.significand.high & ~implicit.high,
                           parts.significand.low & ~implicit.low};
      break;
    case RealClass::infinity:
      encoding.biased_exponent = all_ones_exponent(format);
      break;
    case RealClass::nan: {
      encoding.biased_exponent = all_ones_exponent(format);
      const int top_fraction_bit = format.precision - 2;
      encoding.fraction = top_fraction_bit >= 64
                              ? Uint128{std::uint64_t{1} << (top_fraction_bit - 64), 0}
                              : Uint128{0, std::uint64_t{1} << top_fraction_bit};
      break;
    }
  }
  return encoding;
}

}  // namespace

RealParts decompose(float value) {
  const auto bits = bit_cast<std::uint32_t>(value);
  const Encoding encoding{(bits >> 31) != 0, (bits >> 23) & 0xFFu, Uint128{0, bits & 0x7FFFFFu}};
  return to_parts(encoding, binary32_format);
}

RealParts decompose(double value) {
  const auto bits = bit_cast<std::uint64_t>(value);
  const Encoding encoding{(bits >> 63) != 0, static_cast<std::uint32_t>((bits >> 52) & 0x7FFu),
                          Uint128{0, bits & 0xFFFFFFFFFFFFFu}};
  return to_parts(encoding, binary64_format);
}

RealParts decompose(Binary128 value) {
  const Encoding encoding{(value.high >> 63) != 0,
                          static_cast<std::uint32_t>((value.high >> 48) & 0x7FFFu),
                          Uint128{value.high & 0xFFFFFFFFFFFFu, value.low}};
  return to_parts(encoding, binary128_format);
}

float compose_binary32(const RealParts& parts) {
  const Encoding encoding = to_encoding(parts, binary32_format);
  const std::uint32_t bits = (encoding.negative ? 0x80000000u : 0u) |
                             (encoding.biased_exponent << 23) |
                             static_cast<std::uint32_t>(encoding.fraction.low);
  return bit_cast<float>(bits);
}

double compose_binary64(const RealParts& parts) {
  const Encoding encoding = to_encoding(parts, binary64_format);
  const std::uint64_t bits = (encoding.negative ? std::uint64_t{1} << 63 : 0u) |
                             (std::uint64_t{encoding.biased_exponent} << 52) |
                             encoding.fraction.low;
  return bit_cast<double>(bits);
}

Binary128 compose_binary128(const RealParts& parts) {
  const Encoding encoding = to_encoding(parts, binary128_format);
  const std::uint64_t high = (encoding.negative ? std::uint64_t{1} << 63 : 0u) |
                             (std::uint64_t{encoding.biased_exponent} << 48) |
                             encoding.fraction.high;
  return Binary128{high, encoding.fraction.low};
}

}  // namespace repr
