#pragma once

namespace repr {

// The constants of one IEEE 754 binary interchange format, the one description of each format
// that the arithmetic, the conversions and the report's field layout are derived from.
//
// An interchange format is fixed by two numbers, its storage width and the width of its exponent
// field: the significand field takes the rest but the sign bit, the precision p counts the
// implicit leading bit as well, Emax = 2^(exponent bits - 1) - 1 is also the bias, and
// Emin = 1 - Emax.
struct BinaryFormat {
  int precision;      // p: significand bits, implicit bit included
  int min_exponent;   // Emin
  int max_exponent;   // Emax
  int exponent_bits;  // width of the exponent field

  constexpr int storage_bits() const { return 1 + exponent_bits + significand_field_bits(); }
  // The trailing significand field T: the significand without its implicit bit.
  constexpr int significand_field_bits() const { return precision - 1; }
  // The stored exponent of a normal value is E + bias, 1 for Emin. (For an interchange format the
  // bias is Emax as well; the explorer's formats of machine learning set Emax apart.)
  constexpr int bias() const { return 1 - min_exponent; }
  // The stored exponent of infinities and NaNs.
  constexpr int exponent_field_all_ones() const { return (1 << exponent_bits) - 1; }
  // The power of two of the last bit of a subnormal: the smallest subnormal is 2^this.
  constexpr int subnormal_exponent() const { return min_exponent - (precision - 1); }

  friend constexpr bool operator==(const BinaryFormat&, const BinaryFormat&) = default;
};

constexpr BinaryFormat interchange_format(int storage_bits, int exponent_bits) {
  const int max_exponent = (1 << (exponent_bits - 1)) - 1;
  return BinaryFormat{storage_bits - exponent_bits, 1 - max_exponent, max_exponent, exponent_bits};
}

inline constexpr BinaryFormat binary32_format = interchange_format(32, 8);
inline constexpr BinaryFormat binary64_format = interchange_format(64, 11);
inline constexpr BinaryFormat binary128_format = interchange_format(128, 15);

// The numbers every student of the formats meets, kept here as a check of the derivation.
static_assert(binary32_format == BinaryFormat{24, -126, 127, 8});
static_assert(binary64_format == BinaryFormat{53, -1022, 1023, 11});
static_assert(binary128_format == BinaryFormat{113, -16382, 16383, 15});
static_assert(binary128_format.storage_bits() == 128 &&
              binary128_format.subnormal_exponent() == -16494);

// The formats in order of width; the widest bounds the buffers and tables the conversions share.
inline constexpr BinaryFormat binary_formats[] = {binary32_format, binary64_format,
                                                  binary128_format};
inline constexpr const BinaryFormat& widest_format = binary128_format;

}  // namespace repr
