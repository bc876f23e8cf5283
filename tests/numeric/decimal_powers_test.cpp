#include "numeric/decimal_powers.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "numeric/big_uint.h"
#include "numeric/decimal_conversion.h"

namespace repr {
namespace {

// floor_log10_pow2(n) is the k with 10^k <= 2^n < 10^(k+1), checked with exact powers of ten over
// the whole range the conversions rely on. 10^j for j >= 1 is no power of two, so 10^j <= 2^m
// exactly when 10^j has at most m bits, and 2^m <= 10^j exactly when it has more than m.
TEST(FloorLog10Pow2, IsExactOverItsRange) {
  std::vector<int> bits;  // bits[j]: the bit length of 10^j
  BigUint power(1);
  while (bits.size() <= floor_log10_pow2_limit / 3 + 2) {  // 10^j > 2^(3j)
    bits.push_back(static_cast<int>(power.bit_length()));
    power.multiply_small(10);
  }
  const auto at = [&](int j) { return bits.at(static_cast<std::size_t>(j)); };
  for (int n = 0; n <= floor_log10_pow2_limit; ++n) {
    const int k = floor_log10_pow2(n);
    ASSERT_GE(k, 0) << n;
    ASSERT_TRUE(k == 0 || at(k) <= n) << n;  // 10^k <= 2^n
    ASSERT_GT(at(k + 1), n) << n;            // 2^n < 10^(k+1)
  }
  for (int m = 1; m <= floor_log10_pow2_limit; ++m) {
    const int j = -floor_log10_pow2(-m);  // 10^-j <= 2^-m < 10^(1-j)
    ASSERT_GE(j, 1) << -m;
    ASSERT_GT(at(j), m) << -m;                    // 2^m <= 10^j
    ASSERT_TRUE(j == 1 || at(j - 1) <= m) << -m;  // 10^(j-1) < 2^m
  }
}

// The midpoint with the most significant digits, (2^(p+1) - 1) * 2^(Emin-p), has exactly
// max_midpoint_digits: its digits are those of (2^(p+1) - 1) * 5^(p-Emin).
TEST(MaxMidpointDigits, CountsTheDigitsOfTheLongestMidpoint) {
  for (const BinaryFormat& format : binary_formats) {
    BigUint m(1);
    m.shift_left(static_cast<std::size_t>(format.precision + 1));
    m.subtract(BigUint(1));
    const BigUint digits =
        m * BigUint::power_of_5(static_cast<std::uint32_t>(format.precision - format.min_exponent));
    EXPECT_EQ(digits.to_decimal().size(), static_cast<std::size_t>(max_midpoint_digits(format)))
        << format.precision;
  }
}

}  // namespace
}  // namespace repr
