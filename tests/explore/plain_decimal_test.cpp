/*
 * Tests the text-based decimal arithmetic of plain_decimal.h (sums, differences, halves, products,
 * comparison and powers of two) against fixed expected texts and against the big-integer
 * ExactDecimal arithmetic of exact_decimal.h. The expected texts show the results in one form:
 * leading and trailing zeros dropped, a point only where a fraction remains, and zero of either
 * sign printed as "0". The last test builds both operands as ExactDecimal values, prints them with
 * plain_text, and requires each plain_ function on the printed texts to give the text of the
 * matching exact operation.
 */
#include "explore/plain_decimal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "explore/exact_decimal.h"

namespace repr {
namespace {

TEST(PlainDecimal, SumsAndDifferencesCarryAndBorrowAcrossThePoint) {
  struct Case {
    std::string a, b, sum, difference;
  };
  // nines plus last_unit is exactly 1, so the carry must run through all 3000 fraction digits into
  // the integer part; 1 minus last_unit gives nines back, a borrow across the same 3000 digits.
  const std::string nines = "0." + std::string(3000, '9');
  const std::string last_unit = "0." + std::string(2999, '0') + "1";
  // Each row gives a, b, a + b and a - b; inputs such as "007.50" and "-0" must come out in the
  // one printed form.
  const Case cases[] = {
      {"0.1", "0.25", "0.35", "-0.15"},
      {"-0.1", "0.25", "0.15", "-0.35"},
      {"-0.1", "-0.25", "-0.35", "0.15"},
      {"0.999", "0.001", "1", "0.998"},
      {"99.99", "0.01", "100", "99.98"},
      {"1", "0.0001", "1.0001", "0.9999"},
      {"0.5", "0.5", "1", "0"},
      {"-0.5", "-0.5", "-1", "0"},
      {"-0", "0", "0", "0"},
      {"0", "-0.75", "-0.75", "0.75"},
      {"1000", "-1000", "0", "2000"},
      {"007.50", "0.250", "7.75", "7.25"},
      {"123456789.123456789", "-987654321.987654321", "-864197532.864197532",
       "1111111111.11111111"},
      {nines, last_unit, "1", "0." + std::string(2999, '9') + "8"},
      {"1", last_unit, "1." + std::string(2999, '0') + "1", nines},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plain_sum(c.a, c.b), c.sum) << c.a << " + " << c.b;
    EXPECT_EQ(plain_difference(c.a, c.b), c.difference) << c.a << " - " << c.b;
  }
}

// An odd last digit needs one more fraction digit for its half (0.0001 gives 0.00005), while an
// even one does not (0.02 gives 0.01).
TEST(PlainDecimal, HalvesAddAFractionDigitWhereTheLastIsOdd) {
  struct Case {
    std::string_view x, half;
  };
  const Case cases[] = {
      {"1", "0.5"},    {"0.1", "0.05"}, {"-3", "-1.5"},        {"10", "5"},
      {"0", "0"},      {"-0", "0"},     {"0.0001", "0.00005"}, {"12345.6789", "6172.83945"},
      {"0.02", "0.01"}};
  for (const Case& c : cases) EXPECT_EQ(plain_half(c.x), c.half) << c.x;
}

TEST(PlainDecimal, ProductsAddTheFractionDigitsAndCarryAcrossGroups) {
  struct Case {
    std::string_view a, b, product;
  };
  // The fraction digits of the two factors add up: 0.000000001 has nine and 1000000000 none, and
  // the product 1.000000000 prints as "1".
  const Case cases[] = {
      {"0.5", "3", "1.5"},
      {"-0.25", "4", "-1"},
      {"-0.25", "-0.5", "0.125"},
      {"0", "123", "0"},
      {"-0", "-2", "0"},
      {"0.000000001", "1000000000", "1"},
      {"999999999", "999999999", "999999998000000001"},
      {"123456789123456789", "987654321987654321", "121932631356500531347203169112635269"},
      {"1234567891.23456789", "-0.000000000987654321", "-1.21932631234567900112635269"},
  };
  for (const Case& c : cases) EXPECT_EQ(plain_product(c.a, c.b), c.product) << c.a << " * " << c.b;
}

TEST(PlainDecimal, ComparesByValueWithBothZerosEqual) {
  struct Case {
    std::string_view a, b;
    int order;
  };
  const Case cases[] = {{"-0", "0", 0},       {"0.10", "0.1", 0},     {"-0.2", "-0.1", -1},
                        {"0.2", "-3", 1},     {"100", "99.99999", 1}, {"0.5", "0.51", -1},
                        {"-0.5", "-0.51", 1}, {"010", "10", 0},       {"1", "0.9999", 1},
                        {"-0", "-0.001", 1},  {"12", "9", 1},         {"0.09", "0.1", -1}};
  // Each pair is also checked reversed, so the order must flip sign, and equal values such as "-0"
  // and "0" or "010" and "10" must give 0 both ways.
  for (const Case& c : cases) {
    EXPECT_EQ(plain_compare(c.a, c.b), c.order) << c.a << " vs " << c.b;
    EXPECT_EQ(plain_compare(c.b, c.a), -c.order) << c.b << " vs " << c.a;
  }
}

TEST(PlainDecimal, PowersOfTwoMatchTheBigIntegerArithmetic) {
  for (const std::int64_t exponent :
       {-16495, -16494, -1075, -1074, -150, -1, 0, 1, 64, 16383, 16384}) {
    // 2^exponent is built as 1 scaled by times_power_of_two, so both sides print the same exact
    // value, including the long negative powers.
    ExactDecimal one;
    one.magnitude = BigUint(1);
    EXPECT_EQ(plain_power_of_two(exponent), plain_text(times_power_of_two(one, exponent)))
        << "2^" << exponent;
  }
}

// Multiples of powers of two thousands of digits long, against the big-integer arithmetic of
// exact_decimal.h.
TEST(PlainDecimal, AgreesWithTheBigIntegerArithmeticOnLongNumbers) {
  struct Case {
    std::uint64_t a_multiple;
    std::int64_t a_exponent;
    std::uint64_t b_multiple;
    std::int64_t b_exponent;
    bool b_negative;
  };
  const Case cases[] = {
      {1, -16494, 1, -16494, false},
      {3, -16494, 1, -16495, true},
      {(1ull << 53) - 1, -1074, 1, -1075, false},
      {(1ull << 53) - 1, 971, 1, 970, true},
      {12345, -150, 678, 40, false},
      {1, 0, 1, -3000, true},
      {5, -1, 5, -1, true},
  };
  for (const Case& c : cases) {
    ExactDecimal a;
    a.magnitude = BigUint(c.a_multiple);
    // a is a_multiple * 2^a_exponent, built exactly before it is printed.
    a = times_power_of_two(a, c.a_exponent);
    ExactDecimal b;
    b.negative = c.b_negative;
    b.magnitude = BigUint(c.b_multiple);
    b = times_power_of_two(b, c.b_exponent);
    const std::string x = plain_text(a);
    const std::string y = plain_text(b);
    EXPECT_EQ(plain_sum(x, y), plain_text(add(a, b))) << c.a_exponent << " " << c.b_exponent;
    EXPECT_EQ(plain_difference(x, y), plain_text(subtract(a, b)));
    EXPECT_EQ(plain_half(y), plain_text(times_power_of_two(b, -1)));
    EXPECT_EQ(plain_compare(x, y), compare(a, b));
    // b_multiple * a_multiple * 2^b_exponent equals b times a_multiple, so plain_product of y and
    // the integer text of a_multiple must print the same value.
    const ExactDecimal product{c.b_negative, BigUint(c.b_multiple) * BigUint(c.a_multiple), 0};
    EXPECT_EQ(plain_product(y, std::to_string(c.a_multiple)),
              plain_text(times_power_of_two(product, c.b_exponent)));
  }
}

}  // namespace
}  // namespace repr
