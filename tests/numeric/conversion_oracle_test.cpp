// Differential tests of the conversion engine against the platform's converters, with fixed seeds:
// snprintf, std::to_chars/from_chars and strtof/strtod for binary32 and binary64 (all exact in
// glibc and libstdc++), libquadmath's quadmath_snprintf and strtoflt128 for binary128.

#include <gtest/gtest.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "numeric/big_uint.h"
#include "numeric/decimal_conversion.h"
#include "numeric/oracle_support.h"

#if defined(REPR_HAVE_QUADMATH)
#include <quadmath.h>
#endif

namespace repr {
namespace {

using testing::parse_fixed;
using testing::parse_scientific;

// The result of parsing a decimal text: storage bits and whether it overflowed to infinity.
template <class Bits>
struct Parsed {
  Bits bits;
  bool overflow;
  friend bool operator==(const Parsed&, const Parsed&) = default;
};

struct Binary32Kind {
  using Value = float;
  using Bits = std::uint32_t;
  static constexpr const BinaryFormat& format = binary32_format;
  static Value random(std::mt19937_64& rng) { return testing::random_finite_float(rng); }
  static Value from_parts(std::uint64_t m, int e) { return std::ldexp(static_cast<float>(m), e); }
  static std::string scientific(Value x, int precision) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%.*e", precision, static_cast<double>(x));
    return buffer;
  }
  static std::string fixed(Value x, int after_point) {
    std::vector<char> buffer(80 + static_cast<std::size_t>(after_point));
    std::snprintf(buffer.data(), buffer.size(), "%.*f", after_point, static_cast<double>(x));
    return buffer.data();
  }
  static Parsed<Bits> oracle_parse(const std::string& text) {
    const float x = std::strtof(text.c_str(), nullptr);
    return {testing::bits_of(x), std::isinf(x)};
  }
  static Parsed<Bits> ours(const BinaryConversion& c) {
    return {testing::bits_of(compose_binary32(c.value)), c.overflow};
  }
};

struct Binary64Kind {
  using Value = double;
  using Bits = std::uint64_t;
  static constexpr const BinaryFormat& format = binary64_format;
  static Value random(std::mt19937_64& rng) { return testing::random_finite_double(rng); }
  static Value from_parts(std::uint64_t m, int e) { return std::ldexp(static_cast<double>(m), e); }
  static std::string scientific(Value x, int precision) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%.*e", precision, x);
    return buffer;
  }
  static std::string fixed(Value x, int after_point) {
    std::vector<char> buffer(400 + static_cast<std::size_t>(after_point));
    std::snprintf(buffer.data(), buffer.size(), "%.*f", after_point, x);
    return buffer.data();
  }
  static Parsed<Bits> oracle_parse(const std::string& text) {
    const double x = std::strtod(text.c_str(), nullptr);
    return {testing::bits_of(x), std::isinf(x)};
  }
  static Parsed<Bits> ours(const BinaryConversion& c) {
    return {testing::bits_of(compose_binary64(c.value)), c.overflow};
  }
};

#if defined(REPR_HAVE_QUADMATH)
struct Binary128Kind {
  using Value = Binary128;
  using Bits = Binary128;
  static constexpr const BinaryFormat& format = binary128_format;
  static Value random(std::mt19937_64& rng) { return testing::random_finite_binary128(rng); }
  static Value from_parts(std::uint64_t m, int e) {
    return testing::from_float128(scalbnq(static_cast<Float128>(m), e));
  }
  static std::string scientific(Value x, int precision) {
    char buffer[256];
    quadmath_snprintf(buffer, sizeof buffer, "%.*Qe", precision, testing::to_float128(x));
    return buffer;
  }
  static std::string fixed(Value x, int after_point) {
    std::vector<char> buffer(5100 + static_cast<std::size_t>(after_point));
    quadmath_snprintf(buffer.data(), buffer.size(), "%.*Qf", after_point, testing::to_float128(x));
    return buffer.data();
  }
  static Parsed<Bits> oracle_parse(const std::string& text) {
    const Float128 x = strtoflt128(text.c_str(), nullptr);
    return {testing::from_float128(x), static_cast<bool>(isinfq(x))};
  }
  static Parsed<Bits> ours(const BinaryConversion& c) {
    return {compose_binary128(c.value), c.overflow};
  }
};
#endif

template <class Kind>
class ConversionOracle : public ::testing::Test {};

#if defined(REPR_HAVE_QUADMATH)
using Kinds = ::testing::Types<Binary32Kind, Binary64Kind, Binary128Kind>;
#else
using Kinds = ::testing::Types<Binary32Kind, Binary64Kind>;
#endif
TYPED_TEST_SUITE(ConversionOracle, Kinds);

template <class Kind>
int precision_digits() {
  return Kind::format.precision < 30 ? 9 : Kind::format.precision < 60 ? 17 : 36;
}

// Sample sizes: binary128's oracle is slow for huge fixed-point texts, so its fixed-point test over
// the whole range uses fewer values (plus a denser sample of moderate magnitudes).
template <class Kind>
int sample_size(int for_small_formats, int for_binary128) {
  return Kind::format.precision > 64 ? for_binary128 : for_small_formats;
}

TYPED_TEST(ConversionOracle, SignificantDigitsOfRandomValues) {
  using Kind = TypeParam;
  std::mt19937_64 rng(101);
  const int digits = precision_digits<Kind>();
  const int counts[] = {1, 4, 8, digits - 1, digits, 40};
  const int samples = 6000;
  for (int count : counts) {
    for (int i = 0; i < samples; ++i) {
      const typename Kind::Value x = Kind::random(rng);
      const DecimalDigits expected = parse_scientific(Kind::scientific(x, count - 1));
      ASSERT_EQ(to_significant_digits(decompose(x), count), expected)
          << Kind::scientific(x, 40) << " count " << count;
    }
  }
}

TYPED_TEST(ConversionOracle, FixedDigitsOfRandomValues) {
  using Kind = TypeParam;
  std::mt19937_64 rng(202);
  const int after_points[] = {0, 6, 16, 33};
  const int samples = sample_size<Kind>(4000, 400);
  for (int after_point : after_points) {
    for (int i = 0; i < samples; ++i) {
      const typename Kind::Value x = Kind::random(rng);
      const DecimalDigits expected = parse_fixed(Kind::fixed(x, after_point), after_point);
      ASSERT_EQ(to_fixed_digits(decompose(x), after_point), expected)
          << Kind::scientific(x, 40) << " after point " << after_point;
    }
  }
}

// Counts and positions beyond the fast path's reach go through big-integer arithmetic only.
TYPED_TEST(ConversionOracle, LongOutputsOfRandomValues) {
  using Kind = TypeParam;
  std::mt19937_64 rng(909);
  const int samples = sample_size<Kind>(1500, 300);
  for (int i = 0; i < samples; ++i) {
    const typename Kind::Value x = Kind::random(rng);
    const int count = 60 + static_cast<int>(rng() % 60);
    ASSERT_EQ(to_significant_digits(decompose(x), count),
              parse_scientific(Kind::scientific(x, count - 1)))
        << Kind::scientific(x, 40) << " count " << count;
    const int after_point = 40 + static_cast<int>(rng() % 80);
    const typename Kind::Value y = Kind::random(rng);
    ASSERT_EQ(to_fixed_digits(decompose(y), after_point),
              parse_fixed(Kind::fixed(y, after_point), after_point))
        << Kind::scientific(y, 40) << " after point " << after_point;
  }
}

// The value nearest to a decimal of count + 1 digits ending in 5 lies within half an ulp of a tie
// at count digits: the cases where the fast path's error bound matters most.
TYPED_TEST(ConversionOracle, SignificantDigitsNearDecimalTies) {
  using Kind = TypeParam;
  std::mt19937_64 rng(1010);
  const auto [low, high] =
      std::pair{Kind::format.min_exponent * 3 / 10, Kind::format.max_exponent * 3 / 10};
  const int digits = precision_digits<Kind>();
  for (int i = 0; i < 8000; ++i) {
    const int count = 1 + static_cast<int>(rng() % static_cast<unsigned>(digits));
    std::string text(1, static_cast<char>('1' + rng() % 9));
    for (int d = 1; d < count; ++d) text.push_back(static_cast<char>('0' + rng() % 10));
    const int magnitude = low + static_cast<int>(rng() % static_cast<unsigned>(high - low));
    text += "5e" + std::to_string(magnitude - count - 1);
    const auto parsed = Kind::oracle_parse(text);
    typename Kind::Value x;
    std::memcpy(&x, &parsed.bits, sizeof x);
    ASSERT_EQ(to_significant_digits(decompose(x), count),
              parse_scientific(Kind::scientific(x, count - 1)))
        << text << " count " << count;
    const int after_point = count;
    if (magnitude < 300) {  // keeps the oracle's fixed-point texts short
      ASSERT_EQ(to_fixed_digits(decompose(x), after_point),
                parse_fixed(Kind::fixed(x, after_point), after_point))
          << text << " after point " << after_point;
    }
  }
}

// Values m * 2^e with few significant bits and small |e| have short exact expansions: printing one
// digit less than the expansion (significant or after the point) is an exact tie.
TYPED_TEST(ConversionOracle, ExactTiesRoundToEven) {
  using Kind = TypeParam;
  std::mt19937_64 rng(303);
  for (int i = 0; i < 4000; ++i) {
    const std::uint64_t m = (rng() >> (64 - 1 - rng() % 20)) | 1;
    const int e = static_cast<int>(rng() % 24) - 20;
    const typename Kind::Value x = Kind::from_parts(m, e);
    std::string exact = parse_scientific(Kind::scientific(x, 60)).digits;
    exact.erase(exact.find_last_not_of('0') + 1);
    const int count = std::max(static_cast<int>(exact.size()) - 1, 1);
    ASSERT_EQ(to_significant_digits(decompose(x), count),
              parse_scientific(Kind::scientific(x, count - 1)))
        << exact << " count " << count;
    const int after_point = std::max(-e - 1, 0);
    ASSERT_EQ(to_fixed_digits(decompose(x), after_point),
              parse_fixed(Kind::fixed(x, after_point), after_point))
        << exact << " after point " << after_point;
  }
}

// The magnitude range [10^(low), 10^(high)) of the decimal exponents that reach a format's
// underflow and overflow thresholds, with a margin.
template <class Kind>
std::pair<int, int> decimal_range() {
  const BinaryFormat& f = Kind::format;
  return {static_cast<int>((f.min_exponent - f.precision) * 0.30103) - 3,
          static_cast<int>((f.max_exponent + 1) * 0.30103) + 3};
}

template <class Kind>
void expect_parse_matches(const std::string& digits, std::int64_t exponent, bool negative) {
  const std::string text = (negative ? "-" : "") + digits + "e" + std::to_string(exponent);
  const BinaryConversion ours =
      to_nearest_binary(DecimalNumber{negative, digits, exponent}, Kind::format);
  ASSERT_EQ(Kind::ours(ours), Kind::oracle_parse(text)) << text;
}

TYPED_TEST(ConversionOracle, ParsesRandomShortTexts) {
  using Kind = TypeParam;
  std::mt19937_64 rng(404);
  const auto [low, high] = decimal_range<Kind>();
  for (int i = 0; i < 30000; ++i) {
    const int length = 1 + static_cast<int>(rng() % 20);
    std::string digits;
    for (int d = 0; d < length; ++d) digits.push_back(static_cast<char>('0' + rng() % 10));
    const std::int64_t magnitude =
        low + static_cast<int>(rng() % static_cast<unsigned>(high - low));
    expect_parse_matches<Kind>(digits, magnitude - length, rng() % 2 == 0);
  }
}

TYPED_TEST(ConversionOracle, ParsesLongTexts) {
  using Kind = TypeParam;
  std::mt19937_64 rng(505);
  const auto [low, high] = decimal_range<Kind>();
  for (int i = 0; i < 1500; ++i) {
    const int length = 50 + static_cast<int>(rng() % 750);
    std::string digits;
    for (int d = 0; d < length; ++d) digits.push_back(static_cast<char>('0' + rng() % 10));
    if (i % 3 == 0) {  // a long run of nines or zeros after a few digits: close to a short value
      std::fill(digits.begin() + 5, digits.end() - 1, i % 2 ? '9' : '0');
    }
    const std::int64_t magnitude =
        low + static_cast<int>(rng() % static_cast<unsigned>(high - low));
    expect_parse_matches<Kind>(digits, magnitude - length, false);
  }
}

Uint128 all_ones(int bits) {
  if (bits > 64) return Uint128{(std::uint64_t{1} << (bits - 64)) - 1, ~std::uint64_t{0}};
  return Uint128{0, (std::uint64_t{1} << bits) - 1};
}

// The exact decimal expansion of (2m + 1) * 2^(e-1), the midpoint above the value m * 2^e.
std::pair<BigUint, std::int64_t> midpoint_above(const RealParts& parts) {
  BigUint odd(parts.significand.high, parts.significand.low);
  odd.shift_left(1);
  odd.add_small(1);
  const std::int64_t e = std::int64_t{parts.exponent} - 1;
  if (e >= 0) {
    odd.shift_left(static_cast<std::size_t>(e));
    return {odd, 0};
  }
  return {odd * BigUint::power_of_5(static_cast<std::uint32_t>(-e)), e};
}

// Exact midpoints between neighbours written out in full, and the same one unit lower or higher in
// the last digit; the samples include the overflow threshold (above the largest finite value), the
// subnormal range and half the smallest subnormal.
TYPED_TEST(ConversionOracle, ParsesMidpointsBetweenNeighbours) {
  using Kind = TypeParam;
  std::mt19937_64 rng(606);
  const int samples = sample_size<Kind>(3000, 600);
  for (int i = 0; i < samples; ++i) {
    const BinaryFormat& f = Kind::format;
    const int subnormal_exponent = f.min_exponent - f.precision + 1;
    RealParts parts = decompose(Kind::random(rng));
    switch (i % 10) {
      case 1:  // a small subnormal
        parts = RealParts{false, RealClass::subnormal, {0, 1 + rng() % 1000}, subnormal_exponent};
        break;
      case 2:  // zero: the midpoint above it is half the smallest subnormal
        parts = RealParts{false, RealClass::zero, {0, 0}, subnormal_exponent};
        break;
      case 3:  // the largest finite value: the midpoint above it is the overflow threshold
        parts = RealParts{false, RealClass::normal, all_ones(f.precision),
                          f.max_exponent - f.precision + 1};
        break;
      default:
        break;
    }
    auto [midpoint, exponent] = midpoint_above(parts);
    if (i % 10 == 2) {
      // Exactly half the smallest subnormal rounds to even, i.e. to zero. Checked directly:
      // libquadmath's strtoflt128 rounds this one case away from zero.
      const std::string text = midpoint.to_decimal();
      const BinaryConversion half =
          to_nearest_binary(DecimalNumber{true, text, exponent}, Kind::format);
      ASSERT_EQ(half.value, (RealParts{true, RealClass::zero, {}, 0}));
    } else {
      expect_parse_matches<Kind>(midpoint.to_decimal(), exponent, i % 2 == 0);
    }
    BigUint above = midpoint;
    above.add_small(1);
    expect_parse_matches<Kind>(above.to_decimal(), exponent, false);
    BigUint below = midpoint;
    below.subtract(BigUint(1));
    expect_parse_matches<Kind>(below.to_decimal(), exponent, false);
  }
}

TEST(ConversionOracle64, ToCharsAgreesOnSignificantDigits) {
  std::mt19937_64 rng(707);
  for (int i = 0; i < 20000; ++i) {
    const double x = testing::random_finite_double(rng);
    const float y = testing::random_finite_float(rng);
    char buffer[64];
    const int precision = static_cast<int>(rng() % 18);
    auto end =
        std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, precision)
            .ptr;
    ASSERT_EQ(to_significant_digits(decompose(x), precision + 1),
              parse_scientific(std::string_view(buffer, static_cast<std::size_t>(end - buffer))));
    end = std::to_chars(buffer, buffer + sizeof buffer, y, std::chars_format::scientific,
                        precision % 9)
              .ptr;
    ASSERT_EQ(to_significant_digits(decompose(y), precision % 9 + 1),
              parse_scientific(std::string_view(buffer, static_cast<std::size_t>(end - buffer))));
  }
}

TEST(ConversionOracle64, FromCharsAgreesOnShortTexts) {
  std::mt19937_64 rng(808);
  for (int i = 0; i < 20000; ++i) {
    const int length = 1 + static_cast<int>(rng() % 20);
    std::string digits;
    for (int d = 0; d < length; ++d) digits.push_back(static_cast<char>('0' + rng() % 10));
    const int exponent = static_cast<int>(rng() % 700) - 350 - length;
    const std::string text = digits + "e" + std::to_string(exponent);
    double x = 0;
    const auto [ptr, error] = std::from_chars(text.data(), text.data() + text.size(), x);
    const BinaryConversion ours =
        to_nearest_binary(DecimalNumber{false, digits, exponent}, binary64_format);
    if (error == std::errc::result_out_of_range) {
      // libstdc++ leaves the value unchanged on range errors: only the overflow side is checked.
      if (ours.overflow) continue;
      ASSERT_TRUE(ours.value.real_class == RealClass::zero ||
                  ours.value.real_class == RealClass::subnormal)
          << text;
      continue;
    }
    ASSERT_EQ(testing::bits_of(compose_binary64(ours.value)), testing::bits_of(x)) << text;
  }
}

}  // namespace
}  // namespace repr
