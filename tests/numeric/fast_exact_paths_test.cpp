#include "numeric/conversion_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "numeric/big_uint.h"
#include "numeric/oracle_support.h"

// The fast and the exact path of both conversions side by side: wherever the fast path decides it
// must give the exact path's result, and on ordinary inputs it must decide nearly always (the
// share it leaves undecided is printed and bounded). The error bound behind the fast path is
// derived in fast_scaling.h; tests/bound/ checks its premises.

namespace repr {

// Comparison and printing of the decimal to binary results, found by argument-dependent lookup.
bool operator==(const BinaryConversion& a, const BinaryConversion& b) {
  return a.value == b.value && a.overflow == b.overflow;
}

void PrintTo(const BinaryConversion& c, std::ostream* os) {
  *os << (c.value.negative ? "-" : "+") << static_cast<int>(c.value.real_class) << " 0x" << std::hex
      << c.value.significand.high << ":" << c.value.significand.low << std::dec << " * 2^"
      << c.value.exponent << (c.overflow ? " overflow" : "");
}

void PrintTo(const ShortDecimal& d, std::ostream* os) {
  *os << d.digits << " (exponent " << d.exponent << ")";
}

namespace {

// The most a fast path may leave to the exact path on ordinary inputs. By the derivation an inexact
// scaled value is undecided with a chance of about 2^-(256 - 3.33 count) for `count` digits
// (nothing measurable up to 40 digits, about 2^-16 at the 72-digit limit); what remains are exact
// ties whose power of ten is not exact in the table (a binary32 value such as 2097152.5 to seven
// digits), which the fast path cannot tell from a value beside them. A share near this bound means
// that the error bound or the acceptance condition has become much looser.
constexpr double max_undecided_share = 1e-3;

constexpr int max_tool_digits = 40;  // the tool prints at most 34 significant, 33 after the point

// How one run of cases went.
struct Tally {
  long cases = 0;
  long taken = 0;      // within the fast path's limits
  long undecided = 0;  // taken, but left to the exact path

  double undecided_share() const {
    return taken == 0 ? 0.0 : static_cast<double>(undecided) / static_cast<double>(taken);
  }
  void print(const char* what) const {
    std::printf("%-52s %7ld cases, %7ld taken by the fast path, %4ld undecided (share %.2g)\n",
                what, cases, taken, undecided, undecided_share());
  }
};

// Compares the two paths on one case and counts it.
template <class Result, class Exact, class Describe>
void compare_paths(const FastAttempt<Result>& fast, const Exact& exact, Tally& tally,
                   const Describe& describe) {
  ++tally.cases;
  if (!fast.taken) return;
  ++tally.taken;
  if (!fast.result) {
    ++tally.undecided;
    return;
  }
  EXPECT_EQ(*fast.result, exact()) << describe();
}

// The neutral view of the value whose fields are `biased` (the stored exponent, below all ones) and
// `trailing` (the significand field), positive.
RealParts from_fields(const BinaryFormat& format, int biased, Uint128 trailing) {
  const int p = format.precision;
  RealParts parts;
  trailing = trailing & low_mask(p - 1);
  if (biased == 0) {
    parts.real_class = is_zero(trailing) ? RealClass::zero : RealClass::subnormal;
    parts.significand = trailing;
    parts.exponent = format.min_exponent - (p - 1);
  } else {
    parts.real_class = RealClass::normal;
    parts.significand = trailing | power_of_two(p - 1);
    parts.exponent = biased - format.bias() - (p - 1);
  }
  return parts;
}

Uint128 random_trailing(std::mt19937_64& rng) {
  return Uint128{rng(), rng()};
}

// A finite non-zero value with a uniformly random bit pattern: every binade equally likely,
// subnormals included.
RealParts random_value(const BinaryFormat& format, std::mt19937_64& rng) {
  std::uniform_int_distribution<int> biased(0, format.exponent_field_all_ones() - 1);
  for (;;) {
    const RealParts parts = from_fields(format, biased(rng), random_trailing(rng));
    if (parts.real_class != RealClass::zero) return parts;
  }
}

// A random normal value between 2^-100 and 2^100, where fixed-point digits are short enough for
// the fast path.
RealParts random_moderate_value(const BinaryFormat& format, std::mt19937_64& rng) {
  std::uniform_int_distribution<int> biased(format.bias() - 100, format.bias() + 99);
  return from_fields(format, biased(rng), random_trailing(rng));
}

// Values at the edges of each format and of the decimal scale, and exact decimal ties.
std::vector<RealParts> boundary_values(const BinaryFormat& format) {
  const int top = format.exponent_field_all_ones() - 1;
  const Uint128 all_ones = low_mask(format.precision - 1);
  std::vector<RealParts> values = {
      from_fields(format, 0, Uint128{0, 1}),             // smallest subnormal
      from_fields(format, 0, all_ones),                  // largest subnormal
      from_fields(format, 1, Uint128{}),                 // smallest normal
      from_fields(format, top, all_ones),                // largest finite
      from_fields(format, top, Uint128{}),               // largest power of two
      from_fields(format, format.bias(), {}),            // 1
      from_fields(format, format.bias() - 1, all_ones),  // just below 1
  };
  // Every power of two, and its neighbours, a few binades apart across the whole range.
  for (int biased = 1; biased <= top; biased += std::max(1, top / 150)) {
    values.push_back(from_fields(format, biased, Uint128{}));
    values.push_back(from_fields(format, biased, Uint128{0, 1}));
    values.push_back(from_fields(format, biased - 1, all_ones));
  }
  // The nearest values to powers of ten, where the first digit changes.
  for (int k = -350; k <= 350; k += 3) {
    const BinaryConversion ten = to_nearest_binary(DecimalNumber{false, "1", k}, format);
    if (ten.value.real_class == RealClass::normal) values.push_back(ten.value);
  }
  // Exact decimal ties: d.5 * 10^j, a binary value for small enough j, rounded to one digit scales
  // by 10^-j-1, a power not exact in the table; n + 1/2, 1/8 and 3/8 rounded to integers or two
  // places, with exact powers.
  for (const char* digits : {"15", "25", "35", "45", "95"}) {
    for (int j = 0; j < 60; ++j) {
      const RealParts tie = to_nearest_binary(DecimalNumber{false, digits, j}, format).value;
      const bool exact =
          to_significant_digits(tie, max_tool_digits).digits ==
          std::string(digits) + std::string(static_cast<std::size_t>(max_tool_digits - 2), '0');
      if (tie.real_class == RealClass::normal && exact) values.push_back(tie);
    }
  }
  for (const auto& [digits, exponent] : {std::pair{"25", -1}, {"125", -3}, {"375", -3}}) {
    values.push_back(to_nearest_binary(DecimalNumber{false, digits, exponent}, format).value);
  }
  return values;
}

// Compares the two paths of one binary to decimal conversion (significant or fixed-point digits)
// on one value and number of digits `n`.
void compare_digit_paths(FastAttempt<DecimalDigits> (*fast)(const RealParts&, int),
                         DecimalDigits (*exact)(const RealParts&, int), const char* what,
                         const BinaryFormat& format, const RealParts& value, int n, Tally& tally) {
  compare_paths(
      fast(value, n), [&] { return exact(value, n); }, tally,
      [&] {
        return "p=" + std::to_string(format.precision) + " " + what + " " + std::to_string(n) +
               " exponent " + std::to_string(value.exponent);
      });
}

TEST(FastAndExactPaths, AgreeOnSignificantDigits) {
  std::mt19937_64 rng(31);
  Tally random_tally;
  Tally limit_tally;
  Tally boundary_tally;
  for (const BinaryFormat& format : binary_formats) {
    const auto check = [&](const RealParts& value, int count, Tally& tally) {
      compare_digit_paths(significant_digits_fast, significant_digits_exact, "count", format, value,
                          count, tally);
    };
    for (int n = 0; n < 1000; ++n) {
      const RealParts value = random_value(format, rng);
      for (int count = 1; count <= max_tool_digits; ++count) check(value, count, random_tally);
      check(value, max_fast_output_digits, limit_tally);
      check(value, max_fast_output_digits + 1, limit_tally);  // beyond the limit: not taken
    }
    for (const RealParts& value : boundary_values(format)) {
      for (int count = 1; count <= max_tool_digits; ++count) check(value, count, boundary_tally);
      check(value, max_fast_output_digits, boundary_tally);
    }
  }
  random_tally.print("significant digits, random values, 1..40 digits");
  limit_tally.print("significant digits, random values, 72 and 73 digits");
  boundary_tally.print("significant digits, boundary values and ties");
  EXPECT_LT(random_tally.undecided_share(), max_undecided_share);
  EXPECT_EQ(random_tally.taken, random_tally.cases);
  EXPECT_LT(limit_tally.undecided_share(), max_undecided_share);
  EXPECT_EQ(limit_tally.taken * 2, limit_tally.cases);
  // The exact ties with an inexact power must have been left to the exact path.
  EXPECT_GT(boundary_tally.undecided, 0);
}

TEST(FastAndExactPaths, AgreeOnFixedDigits) {
  std::mt19937_64 rng(32);
  Tally random_tally;
  Tally boundary_tally;
  for (const BinaryFormat& format : binary_formats) {
    const auto check = [&](const RealParts& value, int after_point, Tally& tally) {
      compare_digit_paths(fixed_digits_fast, fixed_digits_exact, "after point", format, value,
                          after_point, tally);
    };
    for (int n = 0; n < 1000; ++n) {
      const RealParts value = random_moderate_value(format, rng);
      for (int after_point = 0; after_point <= max_tool_digits; ++after_point) {
        check(value, after_point, random_tally);
      }
    }
    for (const RealParts& value : boundary_values(format)) {
      for (int after_point = 0; after_point <= max_tool_digits; ++after_point) {
        check(value, after_point, boundary_tally);
      }
    }
  }
  random_tally.print("fixed digits, values in [2^-100, 2^100), 0..40 after");
  boundary_tally.print("fixed digits, boundary values and ties");
  EXPECT_LT(random_tally.undecided_share(), max_undecided_share);
  EXPECT_GT(random_tally.taken, random_tally.cases / 2);
}

// A random string of `length` digits, the first not 0.
std::string random_digits(std::mt19937_64& rng, int length) {
  std::uniform_int_distribution<int> digit(0, 9);
  std::string digits(static_cast<std::size_t>(length), '0');
  for (char& c : digits) c = static_cast<char>('0' + digit(rng));
  if (digits[0] == '0') digits[0] = '1';
  return digits;
}

// The midpoint above `value`, (2m + 1) * 2^(e-1), as an integer of exactly its digits and an
// exponent of ten.
std::pair<BigUint, std::int64_t> midpoint_above(const RealParts& value) {
  BigUint twice(value.significand.high, value.significand.low);
  twice.shift_left(1);
  twice.add_small(1);
  const std::int64_t e = value.exponent - 1;
  if (e >= 0) {
    twice.shift_left(static_cast<std::size_t>(e));
    return {twice, 0};
  }
  return {twice * BigUint::power_of_5(static_cast<std::uint32_t>(-e)), e};
}

TEST(FastAndExactPaths, AgreeOnNearestBinary) {
  std::mt19937_64 rng(33);
  Tally short_tally;
  Tally midpoint_tally;
  for (const BinaryFormat& format : binary_formats) {
    Tally long_tally;
    const auto check = [&](const DecimalNumber& number, Tally& tally) {
      compare_paths(
          nearest_binary_fast(number, format), [&] { return nearest_binary_exact(number, format); },
          tally,
          [&] {
            return "p=" + std::to_string(format.precision) + " " + std::string(number.digits) +
                   "e" + std::to_string(number.exponent);
          });
    };
    // The number's length (its magnitude's decimal exponent) over the format's whole range and a
    // little beyond, where the result is a zero or an overflow without rounding.
    std::uniform_int_distribution<std::int64_t> length(
        floor_log10_pow2(format.min_exponent - format.precision) - 2,
        floor_log10_pow2(format.max_exponent + 1) + 3);
    std::uniform_int_distribution<int> short_count(1, max_fast_input_digits);
    std::uniform_int_distribution<int> long_count(max_fast_input_digits + 1, 80);
    for (int n = 0; n < 20000; ++n) {
      const std::string digits = random_digits(rng, short_count(rng));
      const auto size = static_cast<std::int64_t>(digits.size());
      check(DecimalNumber{n % 2 == 0, digits, length(rng) - size}, short_tally);
    }
    for (int n = 0; n < 3000; ++n) {
      const std::string digits = random_digits(rng, long_count(rng));
      const auto size = static_cast<std::int64_t>(digits.size());
      check(DecimalNumber{false, digits, length(rng) - size}, long_tally);
    }
    // Beyond 38 digits the dropped digits' bound leaves the decision a margin of
    // bitlen(leading integer) - p - 6 bits, at least 122 - p - 6: ample for binary32 and binary64,
    // 3 to 8 bits for binary128, where a few in a hundred are left to the exact path.
    const std::string long_what =
        "nearest binary, random texts of 39..80 digits, p=" + std::to_string(format.precision);
    long_tally.print(long_what.c_str());
    EXPECT_LT(long_tally.undecided_share(),
              format.precision == binary128_format.precision ? 0.1 : max_undecided_share);
    // Midpoints between neighbours, exactly and one unit of their last digit either side: mostly
    // longer than the fast path's digits, so the dropped digits' bound is what is tried.
    std::vector<RealParts> values = boundary_values(format);
    for (int n = 0; n < 100; ++n) values.push_back(random_value(format, rng));
    for (int n = 0; n < 100; ++n) values.push_back(random_moderate_value(format, rng));
    for (const RealParts& value : values) {
      const auto [midpoint, exponent] = midpoint_above(value);
      BigUint below = midpoint;
      below.subtract(BigUint(1));
      BigUint above = midpoint;
      above.multiply_small(10);
      above.add_small(1);
      for (const auto& [digits, ten_exponent] :
           {std::pair{midpoint.to_decimal(), exponent}, std::pair{below.to_decimal(), exponent},
            std::pair{above.to_decimal(), exponent - 1}}) {
        check(DecimalNumber{false, digits, ten_exponent}, midpoint_tally);
      }
    }
  }
  short_tally.print("nearest binary, random texts of 1..38 digits");
  midpoint_tally.print("nearest binary, midpoints and their neighbours");
  EXPECT_LT(short_tally.undecided_share(), max_undecided_share);
  EXPECT_GT(short_tally.taken, short_tally.cases / 2);
  EXPECT_GT(midpoint_tally.undecided, 0);
}

// ---- The 128-bit path of the conversions whose decimal side is one 64-bit integer ----

// The general result as one integer, the form the short conversions give.
ShortDecimal as_integer(const DecimalDigits& decimal) {
  std::uint64_t value = 0;
  for (const char c : decimal.digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
  return {value, decimal.exponent};
}

// The formats of the short path and their values: random bit patterns, the boundary values and
// ties, and the moderate magnitudes of the fixed-point fields.
constexpr BinaryFormat short_formats[] = {binary32_format, binary64_format};

TEST(ShortAndExactPaths, AgreeOnSignificantDigits) {
  std::mt19937_64 rng(34);
  Tally random_tally;
  Tally boundary_tally;
  for (const BinaryFormat& format : short_formats) {
    const auto check = [&](const RealParts& value, int count, Tally& tally) {
      compare_paths(
          short_significant_fast(value, count),
          [&] { return as_integer(significant_digits_exact(value, count)); }, tally,
          [&] {
            return "p=" + std::to_string(format.precision) + " count " + std::to_string(count) +
                   " significand " + std::to_string(value.significand.low) + " exponent " +
                   std::to_string(value.exponent);
          });
    };
    for (int n = 0; n < 3000; ++n) {
      const RealParts value = random_value(format, rng);
      for (int count = 1; count <= max_short_digits; ++count) check(value, count, random_tally);
    }
    for (const RealParts& value : boundary_values(format)) {
      for (int count = 1; count <= max_short_digits; ++count) check(value, count, boundary_tally);
    }
  }
  random_tally.print("short significant digits, random values, 1..19 digits");
  boundary_tally.print("short significant digits, boundary values and ties");
  EXPECT_EQ(random_tally.taken, random_tally.cases);
  EXPECT_LT(random_tally.undecided_share(), max_undecided_share);
  EXPECT_GT(boundary_tally.undecided, 0);  // the ties with an inexact power
}

TEST(ShortAndExactPaths, AgreeOnFixedDigits) {
  std::mt19937_64 rng(35);
  Tally random_tally;
  Tally boundary_tally;
  for (const BinaryFormat& format : short_formats) {
    const auto check = [&](const RealParts& value, int after_point, Tally& tally) {
      compare_paths(
          short_fixed_fast(value, after_point),
          [&] { return as_integer(fixed_digits_exact(value, after_point)).digits; }, tally,
          [&] {
            return "p=" + std::to_string(format.precision) + " after point " +
                   std::to_string(after_point) + " significand " +
                   std::to_string(value.significand.low) + " exponent " +
                   std::to_string(value.exponent);
          });
    };
    for (int n = 0; n < 3000; ++n) {
      const RealParts value = random_moderate_value(format, rng);
      for (int after_point = 0; after_point <= 40; ++after_point) {
        check(value, after_point, random_tally);
      }
    }
    for (const RealParts& value : boundary_values(format)) {
      for (int after_point = 0; after_point <= 40; ++after_point) {
        check(value, after_point, boundary_tally);
      }
    }
  }
  random_tally.print("short fixed digits, values in [2^-100, 2^100), 0..40 after");
  boundary_tally.print("short fixed digits, boundary values and ties");
  EXPECT_GT(random_tally.taken, random_tally.cases / 4);
  EXPECT_LT(random_tally.undecided_share(), max_undecided_share);
  // Undecided here also counts the integers of 20 digits found beyond the word.
  EXPECT_LT(boundary_tally.undecided_share(), max_undecided_share);
}

// Exact ties scaled by an exact power of ten are decided by the short path, to even.
TEST(ShortAndExactPaths, DecideTiesWithAnExactPowerToEven) {
  const struct {
    double value;
    int after_point;
    std::uint64_t expected;
  } ties[] = {
      {0.125, 2, 12}, {0.375, 2, 38}, {2.5, 0, 2}, {3.5, 0, 4}, {1e15 + 0.5, 0, 1000000000000000}};
  for (const auto& tie : ties) {
    const FastAttempt<std::uint64_t> fixed =
        short_fixed_fast(decompose(tie.value), tie.after_point);
    ASSERT_TRUE(fixed.taken);
    ASSERT_TRUE(fixed.result.has_value()) << tie.value;
    EXPECT_EQ(*fixed.result, tie.expected) << tie.value;
  }
}

TEST(ShortAndExactPaths, AgreeOnNearestBinary) {
  std::mt19937_64 rng(36);
  Tally random_tally;
  Tally midpoint_tally;
  for (const BinaryFormat& format : short_formats) {
    const auto check = [&](bool negative, std::uint64_t digits, std::int64_t exponent,
                           Tally& tally) {
      const std::string text = std::to_string(digits);
      compare_paths(
          short_nearest_fast(negative, digits, exponent, format),
          [&] {
            return nearest_binary_exact(DecimalNumber{negative, text, exponent}, format);
          },
          tally,
          [&] {
            return "p=" + std::to_string(format.precision) + " " + text + "e" +
                   std::to_string(exponent);
          });
    };
    std::uniform_int_distribution<std::int64_t> length(
        floor_log10_pow2(format.min_exponent - format.precision) - 2,
        floor_log10_pow2(format.max_exponent + 1) + 3);
    std::uniform_int_distribution<int> count(1, max_short_digits);
    for (int n = 0; n < 50000; ++n) {
      const std::string digits = random_digits(rng, count(rng));
      const auto size = static_cast<std::int64_t>(digits.size());
      check(n % 2 == 0, std::stoull(digits), length(rng) - size, random_tally);
    }
    // Midpoints between neighbours short enough for 19 digits, and one unit either side.
    std::vector<RealParts> values = boundary_values(format);
    for (int n = 0; n < 2000; ++n) values.push_back(random_moderate_value(format, rng));
    for (const RealParts& value : values) {
      const auto [midpoint, exponent] = midpoint_above(value);
      if (midpoint.bit_length() > 63) continue;
      const std::uint64_t m = midpoint.limb(0);
      for (const std::uint64_t digits : {m - 1, m, m + 1}) {
        check(false, digits, exponent, midpoint_tally);
      }
    }
  }
  random_tally.print("short nearest binary, random numbers of 1..19 digits");
  midpoint_tally.print("short nearest binary, short midpoints and their neighbours");
  EXPECT_GT(random_tally.taken, random_tally.cases / 2);
  EXPECT_LT(random_tally.undecided_share(), max_undecided_share);
  EXPECT_GT(midpoint_tally.cases, 1000);
  EXPECT_GT(midpoint_tally.undecided, 0);  // the ties below 1, whose power is inexact
}

// Exact ties whose power of ten is inexact in the table: the fast path cannot tell a tie from a
// value just beside it, so it must leave them to the exact path rather than guess.
TEST(FastAndExactPaths, LeaveExactTiesWithAnInexactPowerUndecided) {
  // 2.5e21 = 5^22 * 2^20 is a binary64 value; to one digit it scales by 10^-22 (not exact).
  const FastAttempt<DecimalDigits> quarter = significant_digits_fast(decompose(2.5e21), 1);
  EXPECT_TRUE(quarter.taken);
  EXPECT_FALSE(quarter.result.has_value());
  // (2^24 + 1) * 2^-24, the midpoint above 1 in binary32, has 25 digits and scales by 10^-24.
  const DecimalNumber midpoint{false, "1000000059604644775390625", -24};
  const FastAttempt<BinaryConversion> parsed = nearest_binary_fast(midpoint, binary32_format);
  EXPECT_TRUE(parsed.taken);
  EXPECT_FALSE(parsed.result.has_value());
  EXPECT_EQ(compose_binary32(to_nearest_binary(midpoint, binary32_format).value), 1.0f);
}

}  // namespace
}  // namespace repr
