/*
 * Tests an exact decimal type built from a sign, a digit string and a power-of-ten exponent. The
 * tests write it as plain text, read it back, add, subtract, scale by powers of two, compare, and
 * divide to a rounded scientific ratio. The helper decimal turns a "[-]digits[.digits]" text into
 * that triple, so cases read as ordinary numbers. Most cases run both through ExactDecimal values
 * and through the text overloads, and require the two paths to agree.
 */
#include "explore/exact_decimal.h"

#include <gtest/gtest.h>

#include <string>

namespace repr {
namespace {

// A decimal from a text "[-]digits[.digits]".
ExactDecimal decimal(std::string_view text) {
  const bool negative = text.front() == '-';
  if (negative) text.remove_prefix(1);
  // The digits after the point are appended, and the exponent is minus their count: "-1.25" gives
  // negative, digits "125", exponent -2.
  const std::size_t point = text.find('.');
  std::string digits(text.substr(0, point));
  std::int64_t exponent = 0;
  if (point != std::string_view::npos) {
    digits += text.substr(point + 1);
    // text.size() - point - 1 is the count of fraction digits. For "0.10", the size is 4 and the
    // point is at 1, so the exponent is -2.
    exponent = -static_cast<std::int64_t>(text.size() - point - 1);
  }
  return exact_value(negative, digits, exponent);
}

// The text keeps exactly the value's digits. Leading zeros go ("000123"e-2 is 1.23), trailing
// zeros after a point go ("1200"e-2 is -12), and positive exponents append zeros ("12"e3 is
// 12000). An empty or all-zero digit string with the sign set is "-0". The third check reads each
// text back, so plain_text and read_plain_text round-trip every case.
TEST(ExactDecimal, PlainTextWritesEveryDigitAndNoMore) {
  struct Case {
    bool negative;
    std::string_view digits;
    std::int64_t exponent;
    std::string_view text;
  };
  const Case cases[] = {
      {false, "0", 0, "0"},          {true, "", 0, "-0"},           {false, "12", 3, "12000"},
      {false, "12", -1, "1.2"},      {false, "12", -5, "0.00012"},  {true, "1200", -2, "-12"},
      {false, "1250", -5, "0.0125"}, {false, "000123", -2, "1.23"}, {true, "000", 4, "-0"},
      {false, "1230", -4, "0.123"},  {false, "5", -3, "0.005"},     {false, "120", -1, "12"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plain_text(exact_value(c.negative, c.digits, c.exponent)), c.text) << c.text;
    EXPECT_EQ(plain_text(c.negative, c.digits, c.exponent), c.text) << c.text;
    EXPECT_EQ(plain_text(read_plain_text(c.text)), c.text) << c.text;
  }
}

// difference is a - b and sum is a + b. The signs of the operands cross, so every sign pairing is
// exercised, and equal operands give an unsigned "0". times_power_of_two scales exactly: 3 x 2^-3
// = 0.375, -0.375 x 2^4 = -6, and 2^-10 keeps all ten of its fraction digits.
TEST(ExactDecimal, SumsDifferencesAndPowersOfTwoAreExact) {
  struct Case {
    std::string_view a, b, difference, sum;
  };
  const Case cases[] = {
      {"0.1", "0.25", "-0.15", "0.35"},   {"-0.1", "0.25", "-0.35", "0.15"},
      {"-0.1", "-0.25", "0.15", "-0.35"}, {"1000", "0.001", "999.999", "1000.001"},
      {"0.5", "0.5", "0", "1"},           {"-0.5", "-0.5", "0", "-1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plain_text(subtract(decimal(c.a), decimal(c.b))), c.difference) << c.a << " " << c.b;
    EXPECT_EQ(plain_text(add(decimal(c.a), decimal(c.b))), c.sum) << c.a << " " << c.b;
  }
  EXPECT_EQ(plain_text(times_power_of_two(decimal("3"), -3)), "0.375");
  EXPECT_EQ(plain_text(times_power_of_two(decimal("-0.375"), 4)), "-6");
  EXPECT_EQ(plain_text(times_power_of_two(decimal("1"), -10)), "0.0009765625");
}

// compare returns -1, 0 or 1 on value alone, so trailing zeros and the sign of zero make no
// difference.
TEST(ExactDecimal, ComparesByValueWithBothZerosEqual) {
  EXPECT_EQ(compare(decimal("-0"), decimal("0")), 0);
  EXPECT_EQ(compare(decimal("0.10"), decimal("0.1")), 0);
  EXPECT_EQ(compare(decimal("-0.2"), decimal("-0.1")), -1);
  EXPECT_EQ(compare(decimal("0.2"), decimal("-3")), 1);
  EXPECT_EQ(compare(decimal("100"), decimal("99.99999")), 1);
}

// The ratio is written as a magnitude in scientific form with at most the given number of
// significant digits, rounded to nearest with ties to even. Trailing zeros are dropped (1/8 is
// 1.25e-1 even at 17 digits), and a zero numerator prints plain "0". 2/3 at 17 digits ends in
// ...667.
TEST(ExactDecimal, RatiosRoundToNearestWithTiesToEven) {
  struct Case {
    std::string_view a, b;
    int digits;
    std::string_view text;
  };
  const Case cases[] = {
      {"2", "3", 17, "6.6666666666666667e-1"},
      {"1", "8", 17, "1.25e-1"},
      {"-1", "8", 17, "1.25e-1"},  // a magnitude
      {"0", "7", 17, "0"},
      {"1", "3", 1, "3e-1"},
      {"1000", "3", 3, "3.33e+2"},
      {"0.0000000001", "3", 2, "3.3e-11"},
      // Ties: 1.25 at two digits goes to 1.2, 1.35 to 1.4; 9.95 carries into a new digit.
      {"1.25", "1", 2, "1.2e+0"},
      {"1.35", "1", 2, "1.4e+0"},
      {"9.95", "1", 2, "1e+1"},
      {"9.96", "1", 2, "1e+1"},
      {"1.2500001", "1", 2, "1.3e+0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rounded_ratio(decimal(c.a), decimal(c.b), c.digits), c.text)
        << c.a << " / " << c.b << " to " << c.digits;
    // The overload taking plain texts must give the same result straight from the strings.
    EXPECT_EQ(rounded_ratio(c.a, c.b, c.digits), c.text) << c.a << " / " << c.b << " as texts";
  }
}

// Plain texts too long to divide whole: their leading digits bound the ratio, and where the bounds
// round apart (a ratio a hair from a tie), the whole numbers decide.
TEST(ExactDecimal, RatiosOfLongTextsRoundAsTheWholeNumbers) {
  // Sixty zeros pad the operands past the leading digits, so only the whole numbers can tell
  // whether a ratio lies above, below or exactly on a tie.
  const std::string zeros(60, '0');
  struct Case {
    std::string a, b;
    std::string_view text;
  };
  const Case cases[] = {
      // 1 + 5e-17 + 1e-78: above the tie of the 17th digit, which the first 36 digits hide.
      {"1.00000000000000005" + zeros + "1", "1", "1.0000000000000001e+0"},
      {"-1.00000000000000005" + zeros + "1", "1", "1.0000000000000001e+0"},
      // Just below the tie, and the tie itself, 78 digits written.
      {"1.00000000000000004" + std::string(60, '9'), "1", "1e+0"},
      {"1.00000000000000005" + zeros, "1", "1e+0"},
      {"2", "3" + zeros + "1", "6.6666666666666667e-62"},
      {"0.000" + std::string(70, '7'), "-0.0" + std::string(70, '3'), "2.3333333333333333e-2"},
      {"0." + zeros + "0", "12.5", "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rounded_ratio(c.a, c.b, 17), c.text) << c.a << " / " << c.b;
    // The text path's shortcut through leading digits must never change the answer the whole
    // decimals give.
    EXPECT_EQ(rounded_ratio(c.a, c.b, 17), rounded_ratio(decimal(c.a), decimal(c.b), 17));
  }
}

// plain_length predicts the length of the plain text from the digit count and exponent, without
// building the text. It must match exactly: for 5e-16494 that is "0." and 16494 fraction digits,
// and for "123"e-1 it is the four characters of 12.3.
TEST(ExactDecimal, PlainLengthBoundsTheText) {
  struct Case {
    std::string_view digits;
    std::int64_t exponent;
  };
  const Case cases[] = {{"1", 0}, {"123", 4}, {"123", -1}, {"123", -3}, {"123", -7}, {"5", -16494}};
  for (const Case& c : cases) {
    const auto count = static_cast<std::int64_t>(c.digits.size());
    EXPECT_EQ(
        plain_length(count, c.exponent),
        static_cast<std::int64_t>(plain_text(exact_value(false, c.digits, c.exponent)).size()))
        << c.digits << "e" << c.exponent;
  }
}

}  // namespace
}  // namespace repr
