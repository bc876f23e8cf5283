#include "text/field_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace repr {
namespace {

// The same digits as an integer and as characters, written as exactly `count` digits with the
// point before the last `point_before` of them (-1: no point).
struct DigitsCase {
  std::uint64_t value;
  std::string_view chars;
  int count;
  int point_before;
  std::string expected;
};

void PrintTo(const DigitsCase& c, std::ostream* os) {
  *os << '[' << c.chars << "] count " << c.count << " point_before " << c.point_before;
}

class FieldDigits : public ::testing::TestWithParam<DigitsCase> {};

// The text right-justified in a field of w columns followed by `trailing` blanks, written by
// `put`; w up to 64 is written on the stack, wider fields in a string.
template <typename Put>
std::string field_of(int w, int length, int trailing, Put put) {
  return write_field(w, length, trailing, [&](auto& text) {
    text.put('<');
    put(text);
    text.put('>');
  });
}

TEST_P(FieldDigits, IntegerAndCharactersGiveTheSameTextInNarrowAndWideFields) {
  const DigitsCase& c = GetParam();
  const int length = static_cast<int>(c.expected.size()) + 2;
  const std::string text = "<" + c.expected + ">";
  const auto by_integer = [&](auto& field) { field.put_digits(c.value, c.count, c.point_before); };
  const auto by_chars = [&](auto& field) { field.put_digits(c.chars, c.count, c.point_before); };
  for (const int w : {length, 64, 65, 100}) {
    if (w < length + 2) continue;
    const std::string expected =
        std::string(static_cast<std::size_t>(w - length - 2), ' ') + text + "  ";
    EXPECT_EQ(field_of(w, length, 2, by_integer), expected) << "w " << w;
    EXPECT_EQ(field_of(w, length, 2, by_chars), expected) << "w " << w;
  }
  EXPECT_EQ(field_of(length, length, 0, by_integer), text);
  EXPECT_EQ(field_of(length, length, 0, by_chars), text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FieldDigits,
    ::testing::Values(
        DigitsCase{0, "", 0, -1, ""}, DigitsCase{0, "", 0, 0, "."}, DigitsCase{5, "5", 1, -1, "5"},
        DigitsCase{5, "5", 1, 0, "5."}, DigitsCase{5, "5", 1, 1, ".5"},
        DigitsCase{5, "5", 4, -1, "0005"}, DigitsCase{5, "5", 4, 3, "0.005"},
        // A point before every digit, eight digits and more at a time.
        DigitsCase{123456789, "123456789", 9, 9, ".123456789"},
        DigitsCase{1234567890123456789u, "1234567890123456789", 19, 9, "1234567890.123456789"},
        DigitsCase{18446744073709551615u, "18446744073709551615", 22, 2, "00184467440737095516.15"},
        // More zeros than one integer has digits.
        DigitsCase{0, "", 25, 24, "0.000000000000000000000000"},
        DigitsCase{7, "7", 30, -1, "000000000000000000000000000007"}));

}  // namespace
}  // namespace repr
