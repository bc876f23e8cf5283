// Numbers of any length: the syntax is read one character at a time and keeps a bounded number of
// significant digits, yet every long text converts exactly as the whole number would. Checked
// against glibc's strtof/strtod and libquadmath's strtoflt128, which read texts of any length
// exactly.

#include "text/real_syntax.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "numeric/oracle_support.h"
#include "text/free_form.h"
#include "text/source.h"

#if defined(REPR_HAVE_QUADMATH)
#include <quadmath.h>
#endif

namespace repr {
namespace {

using testing::bits_of;

constexpr std::size_t million = 1000000;

std::string zeros(std::size_t count) {
  return std::string(count, '0');
}

// The exact decimal digits of 5^n, computed in base 10^9.
std::string power_of_five(int n) {
  std::vector<std::uint32_t> limbs{1};  // least significant first
  for (int i = 0; i < n; ++i) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t product = std::uint64_t{limb} * 5 + carry;
      limb = static_cast<std::uint32_t>(product % 1000000000u);
      carry = product / 1000000000u;
    }
    if (carry != 0) limbs.push_back(static_cast<std::uint32_t>(carry));
  }
  std::string digits = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    const std::string part = std::to_string(limbs[i]);
    digits += zeros(9 - part.size()) + part;
  }
  return digits;
}

// The exact decimal text of odd * 2^-n for odd = 1, 3 or 5: "0." and n digits after the point.
std::string exact_binary_fraction(int odd, int n) {
  std::string digits = power_of_five(n);
  int carry = 0;
  for (std::size_t i = digits.size(); i-- > 0;) {
    const int product = (digits[i] - '0') * odd + carry;
    digits[i] = static_cast<char>('0' + product % 10);
    carry = product / 10;
  }
  if (carry != 0) digits.insert(digits.begin(), static_cast<char>('0' + carry));
  return "0." + zeros(static_cast<std::size_t>(n) - digits.size()) + digits;
}

// 1 + 2^-n: the midpoint above 1 of a format whose last significand bit weighs 2^(1-n).
std::string midpoint_above_one(int n) {
  std::string text = exact_binary_fraction(1, n);
  text[0] = '1';
  return text;
}

std::string random_digits(std::size_t count, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::string digits(count, '0');
  for (char& c : digits) c = static_cast<char>('0' + rng() % 10);
  if (digits[0] == '0') digits[0] = '7';
  return digits;
}

// ---- The kept digits ----------------------------------------------------------------------------

struct TextCase {
  std::string text;
  std::string digits;
  std::int64_t exponent;
  bool only_digits;
};

// Failure messages show the start and the length of a long text.
void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.text.substr(0, 40) << "... (" << c.text.size() << " characters)";
}

class RealTextOfLongNumbers : public ::testing::TestWithParam<TextCase> {};

TEST_P(RealTextOfLongNumbers, KeepsBoundedDigitsAndTheirScale) {
  const TextCase& c = GetParam();
  RealText text;
  ASSERT_EQ(parse_real_text(c.text, text), status_ok);
  EXPECT_EQ(text.digits.size(), c.digits.size());
  EXPECT_EQ(text.digits, c.digits);
  EXPECT_EQ(text.exponent, c.exponent);
  EXPECT_EQ(text.only_digits, c.only_digits);
}

constexpr std::size_t kept = RealTextBuilder::kept_digits;
// The same counts as exponents.
constexpr auto million_places = static_cast<std::int64_t>(million);
constexpr auto kept_places = static_cast<std::int64_t>(kept);

INSTANTIATE_TEST_SUITE_P(
    Cases, RealTextOfLongNumbers,
    ::testing::Values(
        TextCase{"0.00120", "120", -5, false}, TextCase{"-000", "", 0, true},
        TextCase{"007", "7", 0, true}, TextCase{"1.5e3", "15", 2, false},
        TextCase{"12-1", "12", -1, false},
        // Dropped zeros only shift the exponent; a dropped nonzero digit leaves a final 1.
        TextCase{"1" + zeros(million), "1" + zeros(kept - 1), million_places + 1 - kept_places,
                 true},
        TextCase{"1" + zeros(million) + "5", "1" + zeros(kept - 1) + "1",
                 million_places + 1 - kept_places, true},
        TextCase{"0." + zeros(million) + "25", "25", -(million_places + 2), false},
        TextCase{zeros(million) + "3." + zeros(million) + "1", "3" + zeros(kept - 1) + "1",
                 -kept_places, false},
        TextCase{"1." + zeros(kept) + "9", "1" + zeros(kept - 1) + "1", -kept_places, false},
        // The written exponent saturates; the digit shift still counts.
        TextCase{"1e" + std::string(million, '9'), "1", std::int64_t{1} << 40, false},
        TextCase{"0.5e-" + zeros(million) + "7", "5", -8, false}));

// ---- Conversion against the platform's converters ----------------------------------------------

struct LongCase {
  const char* name;
  std::string text;
};

// Long texts, each a few megabytes at most.
std::vector<LongCase> long_cases() {
  const std::string binary32_midpoint = midpoint_above_one(24);
  const std::string binary64_midpoint = midpoint_above_one(53);
  const std::string binary128_midpoint = midpoint_above_one(113);
  // Midpoints between the second and third smallest subnormals: 5 * 2^-150, 5 * 2^-1075 and
  // 5 * 2^-16495 (the last has more than 11,500 significant digits).
  const std::string binary32_sub = exact_binary_fraction(5, 150);
  const std::string binary64_sub = exact_binary_fraction(5, 1075);
  const std::string binary128_sub = exact_binary_fraction(5, 16495);
  const std::string many = random_digits(2 * million, 11);
  return {
      {"binary32_midpoint_then_zeros", binary32_midpoint + zeros(million)},
      {"binary32_midpoint_then_zeros_and_1", binary32_midpoint + zeros(million) + "1"},
      {"binary64_midpoint_then_zeros", binary64_midpoint + zeros(million)},
      {"binary64_midpoint_then_zeros_and_1", binary64_midpoint + zeros(million) + "1"},
      {"negative_binary64_midpoint_then_zeros_and_1",
       "-" + binary64_midpoint + zeros(million) + "1"},
      {"binary128_midpoint_then_zeros", binary128_midpoint + zeros(million)},
      {"binary128_midpoint_then_zeros_and_1", binary128_midpoint + zeros(million) + "1"},
      {"binary32_subnormal_midpoint_then_zeros", binary32_sub + zeros(million)},
      {"binary32_subnormal_midpoint_then_1", binary32_sub + zeros(million) + "1"},
      {"binary64_subnormal_midpoint_then_zeros", binary64_sub + zeros(million)},
      {"binary64_subnormal_midpoint_then_1", binary64_sub + zeros(million) + "1"},
      {"binary128_subnormal_midpoint_then_zeros", binary128_sub + zeros(million)},
      {"binary128_subnormal_midpoint_then_1", binary128_sub + zeros(million) + "1"},
      {"leading_zeros_before_integer_digits", zeros(million) + "123.456"},
      {"leading_zeros_after_the_point", "0." + zeros(million) + "15e1000001"},
      {"leading_zeros_then_a_midpoint", zeros(million) + binary64_midpoint},
      {"integer_digits_far_beyond_the_kept_ones", many + "e-" + std::to_string(many.size())},
      {"integer_digits_then_point_and_digits", many + "." + many + "e-2000010"},
      {"fraction_digits_far_beyond_the_kept_ones", "0." + many},
      {"one_and_two_million_zeros_scaled_back", "1" + zeros(2 * million) + "e-2000000"},
      {"ten_megabytes_of_digits", random_digits(10 * million, 12) + "e-9999990"},
      {"integer_digits_overflow", "1" + zeros(2 * million)},
      {"huge_exponent", "1.5e" + std::string(million, '9')},
      {"huge_negative_exponent", "-1.5e-" + std::string(million, '9')},
      {"exponent_with_leading_zeros", "2.5E+" + zeros(million) + "17"},
      {"long_digits_with_huge_exponent", many + "e" + std::string(million, '9')},
  };
}

void PrintTo(const LongCase& c, std::ostream* os) {
  *os << c.name << " (" << c.text.size() << " characters)";
}

class LongNumber : public ::testing::TestWithParam<LongCase> {};

// Status and storage of one kind's conversion next to the oracle's: a text that the oracle turns
// into an infinity overflows (status 64, target unchanged).
TEST_P(LongNumber, ConvertsLikeTheWholeNumber) {
  const std::string& text = GetParam().text;
  {
    float x = 1.0f;
    const float expected = std::strtof(text.c_str(), nullptr);
    const bool overflow = std::isinf(expected);
    EXPECT_EQ(convert_real(text, &x), overflow ? status_conversion_error : status_ok);
    EXPECT_EQ(bits_of(x), bits_of(overflow ? 1.0f : expected));
  }
  {
    double x = 1.0;
    const double expected = std::strtod(text.c_str(), nullptr);
    const bool overflow = std::isinf(expected);
    EXPECT_EQ(convert_real(text, &x), overflow ? status_conversion_error : status_ok);
    EXPECT_EQ(bits_of(x), bits_of(overflow ? 1.0 : expected));
  }
#if defined(REPR_HAVE_QUADMATH)
  {
    Binary128 x{0x3FFF000000000000u, 0};
    const Float128 expected = strtoflt128(text.c_str(), nullptr);
    const bool overflow = isinfq(expected);
    EXPECT_EQ(convert_real(text, &x), overflow ? status_conversion_error : status_ok);
    const Binary128 expected_bits =
        overflow ? Binary128{0x3FFF000000000000u, 0} : testing::from_float128(expected);
    EXPECT_EQ(x.high, expected_bits.high);
    EXPECT_EQ(x.low, expected_bits.low);
  }
#endif
}

INSTANTIATE_TEST_SUITE_P(Texts, LongNumber, ::testing::ValuesIn(long_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The oracles themselves on the cases where the rounding direction is known: a midpoint followed
// by zeros ties to even, a final nonzero digit rounds up.
TEST(LongNumberRounding, MidpointsTieToEvenUntilAFinalNonzeroDigit) {
  const std::string binary64_midpoint = midpoint_above_one(53);
  double x = 0;
  ASSERT_EQ(convert_real(binary64_midpoint + zeros(million), &x), status_ok);
  EXPECT_EQ(x, 1.0);
  ASSERT_EQ(convert_real(binary64_midpoint + zeros(million) + "1", &x), status_ok);
  EXPECT_EQ(x, 1.0 + std::numeric_limits<double>::epsilon());
  const std::string binary128_sub = exact_binary_fraction(5, 16495);
  Binary128 y{};
  ASSERT_EQ(convert_real(binary128_sub + zeros(million), &y), status_ok);
  EXPECT_EQ(y.high, 0u);
  EXPECT_EQ(y.low, 2u);
  ASSERT_EQ(convert_real(binary128_sub + zeros(million) + "1", &y), status_ok);
  EXPECT_EQ(y.low, 3u);
}

// ---- Long values through the free-form scanner --------------------------------------------------

struct IntegerCase {
  const char* name;
  std::string text;
  int status;
  std::int32_t value;  // the target starts at 77
};

void PrintTo(const IntegerCase& c, std::ostream* os) {
  *os << c.name << " (" << c.text.size() << " characters)";
}

class LongIntegerValue : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(LongIntegerValue, IsReadWhole) {
  const IntegerCase& c = GetParam();
  TextSource source(c.text);
  std::int32_t kind = 77;
  EXPECT_EQ(free_read(source, &kind, OnFailure::report_status), c.status);
  EXPECT_EQ(kind, c.value);
  EXPECT_EQ(convert_integer(c.text.substr(0, c.text.find_first_of(" ,/")), kind), c.status);
}

constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();

INSTANTIATE_TEST_SUITE_P(
    Answers, LongIntegerValue,
    ::testing::Values(
        IntegerCase{"zeros_then_8", zeros(million) + "8", 0, 8},
        IntegerCase{"nines", std::string(million, '9'), 64, 77},
        IntegerCase{"negative_zeros_then_4", "-" + zeros(million) + "4", 0, -4},
        IntegerCase{"zeros_then_largest", zeros(million) + "2147483647", 0, 2147483647},
        IntegerCase{"zeros_then_smallest", "-" + zeros(million) + "2147483648", 0, int_min},
        IntegerCase{"zeros_then_beyond_largest", zeros(million) + "2147483648", 64, 77},
        IntegerCase{"eight_point_zeros", "8." + zeros(million), 0, 8},
        IntegerCase{"eight_point_zeros_then_9", "8." + zeros(million) + "9", 0, 8},
        IntegerCase{"huge_exponent", "1e" + std::string(million, '9'), 0, int_min},
        IntegerCase{"letters_after_digits", std::string(million, '9') + "x", 59, 77},
        IntegerCase{"nan_with_long_payload", "nan(" + std::string(million, 'a') + ")", 0, int_min},
        IntegerCase{"inf_then_letters", "inf" + std::string(million, 'i'), 64, 77},
        IntegerCase{"zeros_then_16_and_more_values", zeros(million) + "16 " + zeros(million), 0,
                    16}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LongValue, ARepeatCountOfLongDigitsIsNotPartOfTheValue) {
  const std::string repeated = "3*" + zeros(million) + "8";
  TextSource source(repeated);
  std::int32_t kind = 77;
  EXPECT_EQ(free_read(source, &kind, OnFailure::report_status), status_ok);
  EXPECT_EQ(kind, 8);
  const std::string long_count_text = std::string(million, '9') + "*16";
  TextSource long_count(long_count_text);
  EXPECT_EQ(free_read(long_count, &kind, OnFailure::report_status), status_ok);
  EXPECT_EQ(kind, 16);
}

TEST(LongValue, ARealTargetReadsTheWholeValue) {
  const std::string text = midpoint_above_one(53) + zeros(million) + "1 2";
  TextSource source(text);
  double x = 0;
  EXPECT_EQ(free_read(source, &x, OnFailure::report_status), status_ok);
  EXPECT_EQ(x, 1.0 + std::numeric_limits<double>::epsilon());
}

}  // namespace
}  // namespace repr
