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
#include "numeric/real_parts.h"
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

// Long texts are made when their test runs, so that the test program does not hold them all.
using MakeText = std::string (*)();

struct TextCase {
  const char* name;
  MakeText text;
  std::string digits;
  std::int64_t exponent;
  bool only_digits;
};

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.name;
}

class RealTextOfLongNumbers : public ::testing::TestWithParam<TextCase> {};

TEST_P(RealTextOfLongNumbers, KeepsBoundedDigitsAndTheirScale) {
  const TextCase& c = GetParam();
  RealText text;
  ASSERT_EQ(parse_real_text(c.text(), text), status_ok);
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
        TextCase{"fraction", [] { return std::string("0.00120"); }, "120", -5, false},
        TextCase{"zeros", [] { return std::string("-000"); }, "", 0, true},
        TextCase{"leading_zeros", [] { return std::string("007"); }, "7", 0, true},
        TextCase{"exponent", [] { return std::string("1.5e3"); }, "15", 2, false},
        TextCase{"bare_exponent_sign", [] { return std::string("12-1"); }, "12", -1, false},
        // Dropped zeros only shift the exponent; a dropped nonzero digit leaves a final 1.
        TextCase{"dropped_zeros", [] { return "1" + zeros(million); }, "1" + zeros(kept - 1),
                 million_places + 1 - kept_places, true},
        TextCase{"dropped_nonzero", [] { return "1" + zeros(million) + "5"; },
                 "1" + zeros(kept - 1) + "1", million_places + 1 - kept_places, true},
        TextCase{"zeros_after_the_point", [] { return "0." + zeros(million) + "25"; }, "25",
                 -(million_places + 2), false},
        TextCase{"zeros_around_the_point",
                 [] { return zeros(million) + "3." + zeros(million) + "1"; },
                 "3" + zeros(kept - 1) + "1", -kept_places, false},
        TextCase{"one_digit_too_many", [] { return "1." + zeros(kept) + "9"; },
                 "1" + zeros(kept - 1) + "1", -kept_places, false},
        // The written exponent saturates; the digit shift still counts.
        TextCase{"saturated_exponent", [] { return "1e" + std::string(million, '9'); }, "1",
                 std::int64_t{1} << 40, false},
        TextCase{"exponent_leading_zeros", [] { return "0.5e-" + zeros(million) + "7"; }, "5", -8,
                 false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// An exponent up to the saturation is held whole; a longer one stands for a larger exponent, and
// the text says so.
TEST(RealText, SaysWhenItsExponentWasTooLongToHold) {
  constexpr std::int64_t saturation = std::int64_t{1} << 40;
  struct Case {
    std::string text;
    std::int64_t exponent;
    bool saturated;
  };
  const Case cases[] = {
      {"1e1099511627775", saturation - 1, false},
      {"1e1099511627776", saturation, false},
      {"1e" + zeros(30) + "1099511627776", saturation, false},
      {"1e10995116277760", saturation, true},
      {"-2.5e-99999999999999999999", -saturation - 1, true},
      {"0e99999999999999999999", saturation, true},
  };
  for (const Case& c : cases) {
    RealText text;
    ASSERT_EQ(parse_real_text(c.text, text), status_ok) << c.text;
    EXPECT_EQ(text.exponent, c.exponent) << c.text;
    EXPECT_EQ(text.exponent_saturated, c.saturated) << c.text;
  }
}

// ---- Conversion against the platform's converters ----------------------------------------------

struct LongCase {
  const char* name;
  MakeText text;  // a few megabytes at most
};

// Midpoints between the second and third smallest subnormals: 5 * 2^-150, 5 * 2^-1075 and
// 5 * 2^-16495 (the last has more than 11,500 significant digits).
std::string binary32_subnormal_midpoint() {
  return exact_binary_fraction(5, 150);
}
std::string binary64_subnormal_midpoint() {
  return exact_binary_fraction(5, 1075);
}
std::string binary128_subnormal_midpoint() {
  return exact_binary_fraction(5, 16495);
}
std::string many_digits() {
  return random_digits(2 * million, 11);
}

const LongCase long_cases[] = {
    {"binary32_midpoint_then_zeros", [] { return midpoint_above_one(24) + zeros(million); }},
    {"binary32_midpoint_then_zeros_and_1",
     [] { return midpoint_above_one(24) + zeros(million) + "1"; }},
    {"binary64_midpoint_then_zeros", [] { return midpoint_above_one(53) + zeros(million); }},
    {"binary64_midpoint_then_zeros_and_1",
     [] { return midpoint_above_one(53) + zeros(million) + "1"; }},
    {"negative_binary64_midpoint_then_zeros_and_1",
     [] { return "-" + midpoint_above_one(53) + zeros(million) + "1"; }},
    {"binary128_midpoint_then_zeros", [] { return midpoint_above_one(113) + zeros(million); }},
    {"binary128_midpoint_then_zeros_and_1",
     [] { return midpoint_above_one(113) + zeros(million) + "1"; }},
    {"binary32_subnormal_midpoint_then_zeros",
     [] { return binary32_subnormal_midpoint() + zeros(million); }},
    {"binary32_subnormal_midpoint_then_1",
     [] { return binary32_subnormal_midpoint() + zeros(million) + "1"; }},
    {"binary64_subnormal_midpoint_then_zeros",
     [] { return binary64_subnormal_midpoint() + zeros(million); }},
    {"binary64_subnormal_midpoint_then_1",
     [] { return binary64_subnormal_midpoint() + zeros(million) + "1"; }},
    {"binary128_subnormal_midpoint_then_zeros",
     [] { return binary128_subnormal_midpoint() + zeros(million); }},
    {"binary128_subnormal_midpoint_then_1",
     [] { return binary128_subnormal_midpoint() + zeros(million) + "1"; }},
    {"leading_zeros_before_integer_digits", [] { return zeros(million) + "123.456"; }},
    {"leading_zeros_after_the_point", [] { return "0." + zeros(million) + "15e1000001"; }},
    {"leading_zeros_then_a_midpoint", [] { return zeros(million) + midpoint_above_one(53); }},
    {"integer_digits_far_beyond_the_kept_ones",
     [] { return many_digits() + "e-" + std::to_string(2 * million); }},
    {"integer_digits_then_point_and_digits",
     [] { return many_digits() + "." + many_digits() + "e-2000010"; }},
    {"fraction_digits_far_beyond_the_kept_ones", [] { return "0." + many_digits(); }},
    {"one_and_two_million_zeros_scaled_back",
     [] { return "1" + zeros(2 * million) + "e-2000000"; }},
    {"ten_megabytes_of_digits", [] { return random_digits(10 * million, 12) + "e-9999990"; }},
    {"integer_digits_overflow", [] { return "1" + zeros(2 * million); }},
    {"huge_exponent", [] { return "1.5e" + std::string(million, '9'); }},
    {"huge_negative_exponent", [] { return "-1.5e-" + std::string(million, '9'); }},
    {"exponent_with_leading_zeros", [] { return "2.5E+" + zeros(million) + "17"; }},
    {"long_digits_with_huge_exponent",
     [] { return many_digits() + "e" + std::string(million, '9'); }},
};

void PrintTo(const LongCase& c, std::ostream* os) {
  *os << c.name;
}

class LongNumber : public ::testing::TestWithParam<LongCase> {};

// Status and storage of one kind's conversion next to the oracle's: a text that the oracle turns
// into an infinity overflows (status 64, target unchanged).
TEST_P(LongNumber, ConvertsLikeTheWholeNumber) {
  const std::string text = GetParam().text();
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

INSTANTIATE_TEST_SUITE_P(Texts, LongNumber, ::testing::ValuesIn(long_cases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Where the rounding direction is known, the results are checked directly too: a midpoint
// followed by zeros ties to even, a final nonzero digit rounds up.
TEST(LongNumberRounding, MidpointsTieToEvenUntilAFinalNonzeroDigit) {
  const std::string binary64_midpoint = midpoint_above_one(53);
  double x = 0;
  ASSERT_EQ(convert_real(binary64_midpoint + zeros(million), &x), status_ok);
  EXPECT_EQ(x, 1.0);
  ASSERT_EQ(convert_real(binary64_midpoint + zeros(million) + "1", &x), status_ok);
  EXPECT_EQ(x, 1.0 + std::numeric_limits<double>::epsilon());
  const std::string binary128_sub = binary128_subnormal_midpoint();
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
  MakeText text;
  int status;
  std::int32_t value;  // the target starts at 77
};

void PrintTo(const IntegerCase& c, std::ostream* os) {
  *os << c.name;
}

class LongIntegerValue : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(LongIntegerValue, IsReadWhole) {
  const IntegerCase& c = GetParam();
  const std::string text = c.text();
  TextSource source(text);
  std::int32_t kind = 77;
  EXPECT_EQ(free_read(source, &kind, OnFailure::report_status), c.status);
  EXPECT_EQ(kind, c.value);
  EXPECT_EQ(convert_integer(text.substr(0, text.find_first_of(" ,/")), kind), c.status);
}

constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();

INSTANTIATE_TEST_SUITE_P(
    Answers, LongIntegerValue,
    ::testing::Values(
        IntegerCase{"zeros_then_8", [] { return zeros(million) + "8"; }, 0, 8},
        IntegerCase{"nines", [] { return std::string(million, '9'); }, 64, 77},
        IntegerCase{"negative_zeros_then_4", [] { return "-" + zeros(million) + "4"; }, 0, -4},
        IntegerCase{"zeros_then_largest", [] { return zeros(million) + "2147483647"; }, 0,
                    2147483647},
        IntegerCase{"zeros_then_smallest", [] { return "-" + zeros(million) + "2147483648"; }, 0,
                    int_min},
        IntegerCase{"zeros_then_beyond_largest", [] { return zeros(million) + "2147483648"; }, 64,
                    77},
        IntegerCase{"eight_point_zeros", [] { return "8." + zeros(million); }, 0, 8},
        IntegerCase{"eight_point_zeros_then_9", [] { return "8." + zeros(million) + "9"; }, 0, 8},
        IntegerCase{"huge_exponent", [] { return "1e" + std::string(million, '9'); }, 0, int_min},
        IntegerCase{"letters_after_digits", [] { return std::string(million, '9') + "x"; }, 59, 77},
        IntegerCase{"nan_with_long_payload",
                    [] { return "nan(" + std::string(million, 'a') + ")"; }, 0, int_min},
        IntegerCase{"inf_then_letters", [] { return "inf" + std::string(million, 'i'); }, 64, 77},
        IntegerCase{"zeros_then_16_and_more_values",
                    [] { return zeros(million) + "16 " + zeros(million); }, 0, 16}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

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

// ---- Short values against the builder's reading -------------------------------------------------

// The builder's route for one text: the whole text read by RealTextBuilder, then its digits
// converted by the general conversion (infinities and NaNs by convert_real). Texts of at most 19
// significant digits take the integer conversion instead, which must agree in status and storage.
template <typename Real>
int builder_route(const std::string& value, Real& target, const BinaryFormat& format,
                  Real (*compose)(const RealParts&)) {
  RealText text;
  const int status = parse_real_text(value, text);
  if (status != status_ok) return status;
  if (text.form != RealText::Form::number) return convert_real(text, &target);
  const BinaryConversion conversion =
      to_nearest_binary(DecimalNumber{text.negative, text.digits, text.exponent}, format);
  if (conversion.overflow) return status_conversion_error;
  target = compose(conversion.value);
  return status_ok;
}

struct ShortTextCase {
  const char* text;
  int status;  // the same for binary32 and binary64
};

void PrintTo(const ShortTextCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

class ShortValueText : public ::testing::TestWithParam<ShortTextCase> {};

// Both short routes (the direct scan of a whole text, and the RealText that the free-form reading
// builds) against the builder's route, for one kind.
template <typename Real>
void expect_routes_agree(const std::string& text, int status, const BinaryFormat& format,
                         Real (*compose)(const RealParts&)) {
  Real expected = 7;
  ASSERT_EQ(builder_route(text, expected, format, compose), status);
  Real scanned = 7;
  EXPECT_EQ(convert_real(text, &scanned), status);
  EXPECT_EQ(bits_of(scanned), bits_of(expected));
  RealText parsed;
  if (parse_real_text(text, parsed) != status_ok) return;
  Real built = 7;
  EXPECT_EQ(convert_real(parsed, &built), status);
  EXPECT_EQ(bits_of(built), bits_of(expected));
}

TEST_P(ShortValueText, ConvertsLikeTheBuilder) {
  const std::string text = GetParam().text;
  expect_routes_agree(text, GetParam().status, binary32_format, compose_binary32);
  expect_routes_agree(text, GetParam().status, binary64_format, compose_binary64);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, ShortValueText,
    ::testing::Values(ShortTextCase{".5", status_ok}, ShortTextCase{"5.", status_ok},
                      ShortTextCase{"-0", status_ok}, ShortTextCase{"+.0e0", status_ok},
                      ShortTextCase{"000", status_ok}, ShortTextCase{"-000.000e-7", status_ok},
                      ShortTextCase{"007.250", status_ok}, ShortTextCase{"1+5", status_ok},
                      ShortTextCase{"1-5", status_ok}, ShortTextCase{"1d-3", status_ok},
                      ShortTextCase{"2.5Q+2", status_ok}, ShortTextCase{"1e+05", status_ok},
                      ShortTextCase{"0.000000000000000000000000000000123", status_ok},
                      ShortTextCase{"1e0000000000000000000005", status_ok},
                      ShortTextCase{"3.4028235e38", status_ok}, ShortTextCase{"1.4e-45", status_ok},
                      ShortTextCase{"-7e-46", status_ok}));

// 19 significant digits fit the integer, 20 do not; zeros after the first digit count.
INSTANTIATE_TEST_SUITE_P(
    DigitCount, ShortValueText,
    ::testing::Values(ShortTextCase{"9999999999999999999", status_ok},
                      ShortTextCase{"18446744073709551615", status_ok},
                      ShortTextCase{"18446744073709551616", status_ok},
                      ShortTextCase{"0.1000000000000000055", status_ok},
                      ShortTextCase{"0.10000000000000000555", status_ok},
                      ShortTextCase{"1.0000000000000000000", status_ok},
                      ShortTextCase{"000000000000000000000123456789012345678.9e-18", status_ok},
                      ShortTextCase{"1.00000001490116119384765625", status_ok},
                      ShortTextCase{"1.0000000596046447753906250001", status_ok}));

// Digits are read eight at a time where eight in a row are digits: every character just outside
// '0'..'9' ('/' and ':'), a byte above 0x7F, a point and a sign, in each place of an eight-character
// window, must stop that and leave the text to the character-by-character reading.
std::vector<ShortTextCase> eight_digit_windows() {
  std::vector<ShortTextCase> cases;
  static std::vector<std::string> texts;
  for (const char odd : {'/', ':', '\x80', '.', '-'}) {
    for (std::size_t place = 0; place < 8; ++place) {
      std::string text = "12345678901234567";
      text[place + 1] = odd;
      texts.push_back(text);
    }
  }
  texts.push_back("98765432.12345678e-3");
  for (const std::string& text : texts) {
    RealText parsed;
    cases.push_back({text.c_str(), parse_real_text(text, parsed)});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EightDigits, ShortValueText, ::testing::ValuesIn(eight_digit_windows()));

// Exponents of nine digits are read directly, longer ones by the builder, which saturates them.
INSTANTIATE_TEST_SUITE_P(ExponentSize, ShortValueText,
                         ::testing::Values(ShortTextCase{"1e999999999", status_conversion_error},
                                           ShortTextCase{"1e1000000000", status_conversion_error},
                                           ShortTextCase{"-1e99999999999999999999",
                                                         status_conversion_error},
                                           ShortTextCase{"1e-999999999", status_ok},
                                           ShortTextCase{"-1e-99999999999999999999", status_ok},
                                           ShortTextCase{"0e99999999999999999999", status_ok},
                                           ShortTextCase{"1e400", status_conversion_error}));

INSTANTIATE_TEST_SUITE_P(
    NotNumbers, ShortValueText,
    ::testing::Values(
        ShortTextCase{"", status_syntax_error}, ShortTextCase{"1e", status_syntax_error},
        ShortTextCase{"e5", status_syntax_error}, ShortTextCase{".", status_syntax_error},
        ShortTextCase{"-", status_syntax_error}, ShortTextCase{"+.", status_syntax_error},
        ShortTextCase{".e5", status_syntax_error}, ShortTextCase{"1e+", status_syntax_error},
        ShortTextCase{"1+", status_syntax_error}, ShortTextCase{"1..5", status_syntax_error},
        ShortTextCase{"1.5.", status_syntax_error}, ShortTextCase{"1e5.", status_syntax_error},
        ShortTextCase{"1e5e5", status_syntax_error}, ShortTextCase{"1ee5", status_syntax_error},
        ShortTextCase{"1e+-5", status_syntax_error}, ShortTextCase{"1-+5", status_syntax_error},
        ShortTextCase{"--1", status_syntax_error}, ShortTextCase{"1 ", status_syntax_error},
        ShortTextCase{" 1", status_syntax_error}, ShortTextCase{"0x10", status_syntax_error},
        ShortTextCase{"1.5f", status_syntax_error},
        ShortTextCase{"12345678901234567890x", status_syntax_error},
        ShortTextCase{"inf", status_ok}, ShortTextCase{"-nan", status_ok},
        ShortTextCase{"infinit", status_conversion_error}));

}  // namespace
}  // namespace repr
