#include "numeric/decimal_digits.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "numeric/big_uint.h"

namespace repr {
namespace {

std::string random_digits(std::mt19937_64& rng, std::size_t length) {
  std::string digits;
  for (std::size_t i = 0; i < length; ++i) digits += static_cast<char>('0' + rng() % 10);
  return digits;
}

std::string power_of_ten(std::size_t exponent) {
  std::string digits(exponent + 1, '0');
  digits[0] = '1';
  return digits;
}

std::string binary_product(std::string_view a, std::string_view b) {
  return (BigUint::from_decimal(a) * BigUint::from_decimal(b)).to_decimal();
}

// Against the binary integers: lengths on both sides of a group of nine digits, zeros, leading
// zeros, and operands of nines, whose columns carry the most; long operands, balanced or not, with
// halves that begin with zero groups, up to those of binary256 far from 1 (tens of thousands of
// digits).
TEST(DecimalDigits, ProductsMatchTheBinaryIntegers) {
  const std::string nines(9000, '9');
  const std::string long_nines(40000, '9');
  struct Case {
    std::string a, b;
  };
  std::vector<Case> cases = {
      {"0", "123"},
      {"", "5"},
      {"000", "000"},
      {"0007", "006"},
      {"999999999", "999999999"},
      {"1000000000", "1000000000"},
      {nines, nines},
      {nines, "9"},
      {power_of_ten(5000), "3"},
      {long_nines, long_nines},
      {long_nines, nines},
      {power_of_ten(30000), power_of_ten(29000)},
      {"1" + std::string(20000, '0') + "1", "7" + std::string(15000, '0') + "9"},
  };
  std::mt19937_64 rng(25);
  for (const int a_length : {1, 8, 9, 10, 18, 19, 100, 1001, 1152, 1161, 4000, 30000}) {
    for (const int b_length : {1, 9, 10, 35, 1143, 1200, 2305, 12000}) {
      cases.push_back({random_digits(rng, static_cast<std::size_t>(a_length)),
                       random_digits(rng, static_cast<std::size_t>(b_length))});
    }
  }
  for (const Case& c : cases) {
    EXPECT_EQ(decimal_product(c.a, c.b), binary_product(c.a, c.b))
        << c.a.size() << " by " << c.b.size() << " digits: " << c.a.substr(0, 20) << " * "
        << c.b.substr(0, 20);
  }
}

TEST(DecimalDigits, PowersMatchTheBinaryIntegers) {
  for (const std::uint32_t exponent :
       {0u, 1u, 2u, 13u, 27u, 28u, 64u, 100u, 1074u, 1075u, 16382u, 16494u, 16495u, 262378u}) {
    BigUint two(1);
    two.shift_left(exponent);
    EXPECT_EQ(decimal_power(2, exponent), two.to_decimal()) << "2^" << exponent;
    EXPECT_EQ(decimal_power(5, exponent), BigUint::power_of_5(exponent).to_decimal())
        << "5^" << exponent;
    EXPECT_EQ(decimal_power(10, exponent), power_of_ten(exponent)) << "10^" << exponent;
  }
  BigUint three(1);
  for (std::uint32_t exponent = 0; exponent <= 700; ++exponent) {
    ASSERT_EQ(decimal_power(3, exponent), three.to_decimal()) << "3^" << exponent;
    three.multiply_small(3);
  }
}

}  // namespace
}  // namespace repr
