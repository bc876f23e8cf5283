/*
 * Checks the decimal conversions against hand-worked hard cases: rounding a binary value to a
 * count of significant digits or to a count of places after the point, and finding the nearest
 * binary value to a decimal number. Results come back as a digit string plus the position of the
 * decimal point, while inputs go in as an integer of digits times a power of ten, so the two
 * exponent conventions differ. Cases cover the extremes of binary32, binary64 and binary128, ties
 * to even, carries into a new power of ten, and exponents at the limits of a 64-bit integer, which
 * must saturate.
 */
#include "numeric/decimal_conversion.h"

#include <gtest/gtest.h>

#include <string>

#include "numeric/oracle_support.h"

namespace repr {
namespace {

using testing::double_from_bits;
using testing::float_from_bits;

// Builds an expected result read as 0.d1d2... times 10^exponent.
DecimalDigits digits(std::string text, std::int32_t exponent) {
  return {std::move(text), exponent};
}

struct SignificantCase {
  RealParts value;
  int count;
  DecimalDigits expected;
};

// Ties go to even: 9.5 to one digit becomes 10, written "1" with exponent 2, while 8.5 stays 8.
// 999.5 to three digits carries into 1000, written "100" with exponent 4, and 0.1f to 30 digits
// shows its exact binary value padded with zeros.
TEST(SignificantDigits, KnownHardCases) {
  const std::string max128 =
      "1189731495357231765085759326628007016196469052641694045529698884212164";
  const SignificantCase cases[] = {
      // binary128: smallest subnormal and largest finite.
      {decompose(Binary128{0, 1}), 34, digits("6475175119438025110924438958227647", -4965)},
      {decompose(Binary128{0, 1}), 40, digits("6475175119438025110924438958227646552500", -4965)},
      {decompose(Binary128{0x7FFEFFFFFFFFFFFFu, ~std::uint64_t{0}}), 34,
       digits("1189731495357231765085759326628007", 4933)},
      {decompose(Binary128{0x7FFEFFFFFFFFFFFFu, ~std::uint64_t{0}}), 70, digits(max128, 4933)},
      // binary64 and binary32 extremes.
      {decompose(double_from_bits(1)), 17, digits("49406564584124654", -323)},
      {decompose(double_from_bits(0x7FEFFFFFFFFFFFFFu)), 17, digits("17976931348623157", 309)},
      {decompose(float_from_bits(1)), 9, digits("140129846", -44)},
      {decompose(float_from_bits(0x7F7FFFFFu)), 8, digits("34028235", 39)},
      // Ties to even and carries into a new power of ten.
      {decompose(9.5), 1, digits("1", 2)},
      {decompose(8.5), 1, digits("8", 1)},
      {decompose(0.125), 2, digits("12", 0)},
      {decompose(0.375), 2, digits("38", 0)},
      {decompose(999.5), 3, digits("100", 4)},
      {decompose(9.999999e-5), 4, digits("1000", -3)},
      {decompose(1.0), 60, digits("1" + std::string(59, '0'), 1)},
      {decompose(0.1f), 30, digits("100000001490116119384765625000", 0)},
  };
  // The expected digits and exponent are streamed so that a failure names its case.
  for (const SignificantCase& c : cases) {
    EXPECT_EQ(to_significant_digits(c.value, c.count), c.expected)
        << c.expected.digits << " e" << c.expected.exponent;
  }
}

struct FixedCase {
  RealParts value;
  int after_point;
  DecimalDigits expected;
};

// A value that rounds to zero gives no digits and exponent -after_point, so 0.5 at zero places
// ties to even and yields "" with exponent 0. Otherwise the digit count is exponent + after_point,
// so 123.0 at two places gives "12300" with exponent 3.
TEST(FixedDigits, KnownHardCases) {
  const FixedCase cases[] = {
      {decompose(0.5), 0, digits("", 0)},
      {decompose(1.5), 0, digits("2", 1)},
      {decompose(2.5), 0, digits("2", 1)},
      {decompose(0.0625), 3, digits("62", -1)},
      {decompose(0.0005), 3, digits("1", -2)},  // 0.0005 is slightly above 5e-4 in binary64
      {decompose(0.00049), 3, digits("", -3)},
      {decompose(0.96), 1, digits("10", 1)},
      {decompose(-0.0), 6, digits("", -6)},
      {decompose(1e-300), 16, digits("", -16)},
      {decompose(123.0), 2, digits("12300", 3)},
      {decompose(9007199254740993.0), 0, digits("9007199254740992", 16)},
      {decompose(Binary128{0, 1}), 33, digits("", -33)},
      {decompose(b128_one), 40, digits("1" + std::string(40, '0'), 1)},
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(to_fixed_digits(c.value, c.after_point), c.expected)
        << c.expected.digits << " e" << c.expected.exponent;
  }
  // The largest binary128 is an integer of 4933 digits, so at 33 places every fractional digit is
  // zero.
  const DecimalDigits max128 =
      to_fixed_digits(decompose(Binary128{0x7FFEFFFFFFFFFFFFu, ~std::uint64_t{0}}), 33);
  EXPECT_EQ(max128.digits.size(), 4933u + 33u);
  EXPECT_EQ(max128.exponent, 4933);
  EXPECT_EQ(max128.digits.substr(0, 34), "1189731495357231765085759326628007");
  EXPECT_EQ(max128.digits.substr(4933), std::string(33, '0'));
}

// The input reads as digits times 10^exponent, unlike DecimalDigits: "000123" with -2 is 1.23.
// expected_bits is the binary64 pattern, sign bit included.
struct ParseCase {
  std::string_view digits;
  std::int64_t exponent;
  bool negative;
  std::uint64_t expected_bits;
  bool overflow;
};

// An exponent at either int64 limit must saturate rather than wrap. Digits that are empty or all
// zeros give a zero of the requested sign whatever the exponent.
TEST(NearestBinary, SaturatesAbsurdExponentsAndZeros) {
  constexpr std::int64_t min64 = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t max64 = std::numeric_limits<std::int64_t>::max();
  const ParseCase cases[] = {
      {"1", min64, false, 0, false},
      {"1", min64, true, 0x8000000000000000u, false},
      {"1", max64, false, 0x7FF0000000000000u, true},
      {"1", max64, true, 0xFFF0000000000000u, true},
      {"0", 99999999999, false, 0, false},
      {"", 5, true, 0x8000000000000000u, false},
      {"000000", max64, false, 0, false},
      {"000123", -2, false, 0x3FF3AE147AE147AEu, false},    // 1.23
      {"12300000", -7, false, 0x3FF3AE147AE147AEu, false},  // trailing zeros
      {"1000", max64 - 2, false, 0x7FF0000000000000u, true},
      {"1", -400, false, 0, false},
      {"1", 309, false, 0x7FF0000000000000u, true},
      {"17976931348623159", 292, false, 0x7FF0000000000000u, true},  // past largest + half ulp
      {"17976931348623157", 292, false, 0x7FEFFFFFFFFFFFFFu, false},
      {"24703282292062327", -340, false, 0, false},  // just below half the smallest subnormal
      {"24703282292062328", -340, false, 1, false},  // just above it
  };
  for (const ParseCase& c : cases) {
    const BinaryConversion result =
        to_nearest_binary(DecimalNumber{c.negative, c.digits, c.exponent}, binary64_format);
    // Comparing bit patterns tells -0 from +0 and checks the exact neighbour chosen.
    EXPECT_EQ(testing::bits_of(compose_binary64(result.value)), c.expected_bits)
        << c.digits << "e" << c.exponent;
    EXPECT_EQ(result.overflow, c.overflow) << c.digits << "e" << c.exponent;
  }
}

// Every case is negative, so a zero result must keep its sign, and overflow is flagged exactly
// when the result is infinity.
TEST(NearestBinary, SaturationHoldsForEveryFormat) {
  constexpr std::int64_t min64 = std::numeric_limits<std::int64_t>::min();
  constexpr std::int64_t max64 = std::numeric_limits<std::int64_t>::max();
  struct Saturation {
    std::string_view digits;
    std::int64_t exponent;
    RealClass expected;
  };
  const Saturation cases[] = {
      {"1", min64, RealClass::zero},
      {"999999999999999999999999999999999999999999", min64 + 5, RealClass::zero},
      {"00000000000000000001", max64, RealClass::infinity},
      {"1", max64 - 1, RealClass::infinity},
      {"0000", min64, RealClass::zero},
      {"", max64, RealClass::zero},
      {"1000000000000000000000000000000000000000000000000000", -51, RealClass::normal},
  };
  for (const BinaryFormat& format : {binary32_format, binary64_format, binary128_format}) {
    for (const Saturation& c : cases) {
      const BinaryConversion result =
          to_nearest_binary(DecimalNumber{true, c.digits, c.exponent}, format);
      EXPECT_EQ(result.value.real_class, c.expected) << c.digits << "e" << c.exponent;
      EXPECT_TRUE(result.value.negative);
      EXPECT_EQ(result.overflow, c.expected == RealClass::infinity);
    }
  }
}

// The smallest subnormal's 34 digits, placed at exponent -4999, must come back as the pattern with
// only its lowest bit set.
TEST(NearestBinary, Binary128Extremes) {
  const BinaryConversion tiny = to_nearest_binary(
      DecimalNumber{false, "6475175119438025110924438958227647", -4999}, binary128_format);
  EXPECT_EQ(compose_binary128(tiny.value), (Binary128{0, 1}));
  // The largest finite's 34 digits round back to the all-ones significand with the top finite
  // exponent, negated, without overflow.
  const BinaryConversion big = to_nearest_binary(
      DecimalNumber{true, "1189731495357231765085759326628007", 4899}, binary128_format);
  EXPECT_EQ(compose_binary128(big.value), (Binary128{0xFFFEFFFFFFFFFFFFu, ~std::uint64_t{0}}));
  EXPECT_FALSE(big.overflow);
  // 1.19e4932 lies well beyond the largest finite, about 1.1897e4932, so the result is infinity
  // with the flag set.
  const BinaryConversion over =
      to_nearest_binary(DecimalNumber{false, "119", 4930}, binary128_format);
  EXPECT_TRUE(over.overflow);
  EXPECT_EQ(compose_binary128(over.value), (Binary128{0x7FFF000000000000u, 0}));
  // 3e-4966 lies below half the smallest subnormal, about 3.24e-4966, so it rounds to negative
  // zero.
  const BinaryConversion under =
      to_nearest_binary(DecimalNumber{true, "3", -4966}, binary128_format);
  EXPECT_EQ(compose_binary128(under.value), (Binary128{0x8000000000000000u, 0}));
}

}  // namespace
}  // namespace repr
