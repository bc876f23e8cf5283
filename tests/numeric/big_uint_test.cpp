#include "numeric/big_uint.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "numeric/decimal_powers.h"
#include "numeric/limb_arith.h"

namespace repr {
namespace {

using limb::Limb;

BigUint random_big(std::mt19937_64& rng, std::size_t limbs) {
  BigUint x;
  for (std::size_t i = 0; i < limbs; ++i) {
    x.shift_left(64);
    x.add_small(rng());
  }
  return x;
}

#if defined(__SIZEOF_INT128__)
// The compiler's 128-bit arithmetic, used here directly so that the comparison below holds its
// meaning in a build whose limb operations are the portable ones (REPR_PORTABLE_WIDE_ARITHMETIC).
__extension__ typedef unsigned __int128 WideLimb;

Limb wide_multiply(Limb a, Limb b, Limb& high) {
  const WideLimb product = static_cast<WideLimb>(a) * b;
  high = static_cast<Limb>(product >> 64);
  return static_cast<Limb>(product);
}

Limb wide_divide(Limb high, Limb low, Limb divisor, Limb& remainder) {
  const WideLimb dividend = (static_cast<WideLimb>(high) << 64) | low;
  remainder = static_cast<Limb>(dividend % divisor);
  return static_cast<Limb>(dividend / divisor);
}

// The portable double-word operations must agree with the compiler's 128-bit arithmetic, including
// divisors with few significant bits and quotients near 2^64.
TEST(LimbArithmetic, PortableOperationsMatchWideIntegers) {
  std::mt19937_64 rng(11);
  for (int i = 0; i < 20000; ++i) {
    const Limb a = rng() >> (rng() % 64), b = rng() >> (rng() % 64);
    Limb high_portable, high_wide;
    const Limb low_portable = limb::portable::multiply(a, b, high_portable);
    const Limb low_wide = wide_multiply(a, b, high_wide);
    ASSERT_EQ(low_portable, low_wide);
    ASSERT_EQ(high_portable, high_wide);

    const Limb divisor = (rng() >> (rng() % 64)) | 1;
    const Limb high = (i % 3 == 0) ? divisor - 1 : rng() % divisor;
    const Limb low = rng();
    Limb rem_portable, rem_wide;
    ASSERT_EQ(limb::portable::divide(high, low, divisor, rem_portable),
              wide_divide(high, low, divisor, rem_wide))
        << high << ' ' << low << ' ' << divisor;
    ASSERT_EQ(rem_portable, rem_wide);
  }
}
#endif

TEST(BigUint, DecimalTextRoundTrips) {
  const std::string cases[] = {"0",
                               "1",
                               "18446744073709551615",
                               "18446744073709551616",
                               "1000000000000000000000000000000",
                               "340282366920938463463374607431768211455",
                               "999999999999999999999999999999999999999999999"};
  for (const std::string& text : cases) {
    EXPECT_EQ(BigUint::from_decimal(text).to_decimal(), text);
  }
  EXPECT_EQ(BigUint::from_decimal("000123").to_decimal(), "123");
  // Long numbers are split by powers of ten: runs of zeros must survive as padding.
  std::mt19937_64 rng(1);
  for (int i = 0; i < 40; ++i) {
    std::string text(1 + rng() % 12000, '0');
    for (char& c : text) c = static_cast<char>('0' + (rng() % 3 == 0 ? rng() % 10 : 0));
    text[0] = '1' + static_cast<char>(rng() % 9);
    ASSERT_EQ(BigUint::from_decimal(text).to_decimal(), text);
  }
  EXPECT_EQ(BigUint::power_of_10(5000).to_decimal(), "1" + std::string(5000, '0'));
  EXPECT_EQ(BigUint::from_decimal("18446744073709551616"), BigUint(1, 0));
}

TEST(BigUint, PowersAgreeWithRepeatedProducts) {
  BigUint power(1);
  for (std::uint32_t n = 0; n <= 700; ++n) {
    ASSERT_EQ(BigUint::power_of_5(n), power) << n;
    power.multiply_small(5);
  }
  EXPECT_EQ(BigUint::power_of_10(25).to_decimal(), "1" + std::string(25, '0'));
  EXPECT_EQ(BigUint::power_of_5(16494).bit_length(), 38298u);
}

TEST(BigUint, DivisionSatisfiesTheDivisionIdentity) {
  std::mt19937_64 rng(7);
  for (int i = 0; i < 3000; ++i) {
    const BigUint dividend = random_big(rng, 1 + rng() % 12);
    BigUint divisor = random_big(rng, 1 + rng() % 6);
    if (i % 4 == 0) divisor.shift_right(rng() % 60);  // top limb with few bits
    if (i % 5 == 0) {  // top limb all ones: quotient estimates at 2^64-1
      divisor.shift_left(64);
      divisor.add_small(~Limb{0});
    }
    if (divisor.is_zero()) continue;
    const BigUint::Division division = BigUint::divide(dividend, divisor);
    ASSERT_LT(compare(division.remainder, divisor), 0);
    BigUint rebuilt = division.quotient * divisor;
    rebuilt.add(division.remainder);
    ASSERT_EQ(rebuilt, dividend);
  }
}

TEST(BigUint, DivisionNeedingTheAddBackStep) {
  // A classic case where the first quotient estimate is one too large after refinement.
  const BigUint dividend = BigUint::from_decimal("340282366920938463463374607431768211455") *
                           BigUint::from_decimal("18446744073709551615");
  const BigUint divisor = BigUint::from_decimal("340282366920938463444927863358058659840");
  const BigUint::Division division = BigUint::divide(dividend, divisor);
  BigUint rebuilt = division.quotient * divisor;
  rebuilt.add(division.remainder);
  EXPECT_EQ(rebuilt, dividend);
  EXPECT_LT(compare(division.remainder, divisor), 0);
}

TEST(BigUint, ShiftsAddAndSubtract) {
  std::mt19937_64 rng(3);
  for (int i = 0; i < 2000; ++i) {
    const BigUint x = random_big(rng, 1 + rng() % 5);
    const std::size_t bits = rng() % 300;
    BigUint shifted = x;
    shifted.shift_left(bits);
    EXPECT_EQ(shifted.bit_length(), x.bit_length() + bits);
    EXPECT_TRUE(shifted.low_bits_zero(bits));
    shifted.shift_right(bits);
    ASSERT_EQ(shifted, x);
    BigUint sum = x;
    const BigUint y = random_big(rng, 1 + rng() % 5);
    sum.add(y);
    sum.subtract(y);
    ASSERT_EQ(sum, x);
  }
}

// Every table entry is the power of ten rounded to nearest at 256 bits: |P 2^s - 10^n| <= 2^(s-1).
TEST(DecimalPowers, TableEntriesAreCorrectlyRounded) {
  for (int index = min_power_index; index <= max_power_index; index += (index % 10 == 0) ? 1 : 7) {
    const ScaledPower& entry = scaled_power_of_ten(index);
    ASSERT_NE(entry.significand[3] >> 63, 0u);
    BigUint significand;
    for (int i = 3; i >= 0; --i) {
      significand.shift_left(64);
      significand.add_small(entry.significand[static_cast<std::size_t>(i)]);
    }
    const std::int64_t n = std::int64_t{index} * power_step;
    const auto five_power = BigUint::power_of_5(static_cast<std::uint32_t>(n < 0 ? -n : n));
    // Compare P * 2^s with 10^n = 5^n * 2^n scaled to integers: both sides times 2^t.
    std::int64_t s = entry.binary_exponent;
    BigUint exact = five_power, approx = significand;
    BigUint half(1);  // half a unit of the significand, in the same scale as approx (x2)
    approx.shift_left(1);
    exact.shift_left(1);
    if (n >= 0) {
      // approx*2^(s-1) vs exact*2^(n-1): bring to the common exponent min(s, n).
      const std::int64_t low = std::min<std::int64_t>(s, n);
      approx.shift_left(static_cast<std::size_t>(s - low));
      exact.shift_left(static_cast<std::size_t>(n - low));
      half.shift_left(static_cast<std::size_t>(s - low));
    } else {
      // P 2^s vs 2^n / 5^|n|: multiply both by 5^|n| 2^-min(s, n).
      const std::int64_t low = std::min<std::int64_t>(s, n);
      approx = approx * five_power;
      approx.shift_left(static_cast<std::size_t>(s - low));
      exact = BigUint(2);
      exact.shift_left(static_cast<std::size_t>(n - low));
      half = five_power;
      half.shift_left(static_cast<std::size_t>(s - low));
    }
    BigUint difference = compare(approx, exact) >= 0 ? approx : exact;
    difference.subtract(compare(approx, exact) >= 0 ? exact : approx);
    EXPECT_LE(compare(difference, half), 0) << index;
    EXPECT_EQ(entry.exact, difference.is_zero()) << index;
  }
}

}  // namespace
}  // namespace repr
