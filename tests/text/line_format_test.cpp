/*
 * Tests parse_line_format and the _fmt literal. A LineFormat holds a flat array of descriptor
 * items and their count. Each item has a kind and up to two parameters, first and second, each
 * either present or absent, literal or braced. A group_begin stores its repeat count in first and
 * the index of its matching group_end in partner. Braced parameters hold an index that selects a
 * run-time value; unnamed braces take new indices, repeated names reuse one, and braced_count
 * counts the indices. The outer parentheses make no items.
 */
#include "text/line_format.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace repr {
namespace {

using namespace line_format_literals;

// Formats written with the literal are parsed at compile time: a malformed one does not build.
constexpr LineFormat bit_groups = "(8(A8, A1, $))"_fmt;
// The five items are 8(, A8, A1, $ and the closing parenthesis.
static_assert(bit_groups.count == 5);
static_assert(bit_groups.items[0].kind == DescriptorKind::group_begin);
static_assert(bit_groups.items[0].first.value == 8);
static_assert(bit_groups.items[0].partner == 4);
static_assert(bit_groups.items[4].kind == DescriptorKind::group_end);

constexpr LineFormat exponent_line = "(/, A, I{nE_stocat}, A, I{nE}, A)"_fmt;
static_assert(exponent_line.braced_count == 2);
static_assert(exponent_line.items[2].first.braced && exponent_line.items[2].first.value == 0);
static_assert(exponent_line.items[4].first.braced && exponent_line.items[4].first.value == 1);

constexpr LineFormat scaled = "(A, 1PE40.33, A, 0P, F36.33, A)"_fmt;
// 1PE40.33 splits into a scale item and an E item, so six comma-separated entries give seven
// items.
static_assert(scaled.count == 7);
static_assert(scaled.items[1].kind == DescriptorKind::scale && scaled.items[1].first.value == 1);
static_assert(scaled.items[2].kind == DescriptorKind::exponent_e);
static_assert(scaled.items[2].first.value == 40 && scaled.items[2].second.value == 33);

constexpr LineFormat bits_both = "(B{nBits}.{nBits})"_fmt;
static_assert(bits_both.items[0].first.braced && bits_both.items[0].second.braced);
static_assert(bits_both.braced_count == 1);
// The second {nBits} reuses index 0, so only one run-time value is needed.
static_assert(bits_both.items[0].second.value == 0);

constexpr LineFormat unnamed = "(B{}.{})"_fmt;
static_assert(unnamed.braced_count == 2);

// A and B without a width have first.present false. TR4 and T49 keep their column counts in first.
TEST(LineFormatParse, DescriptorsAndParameters) {
  const LineFormat format =
      parse_line_format("(A, A8, I4, B, B32, B{}.{}, E11.3, D13.3, F9.6, TR4, T49, /, $)");
  ASSERT_EQ(format.count, 13u);
  const DescriptorKind kinds[] = {
      DescriptorKind::text,       DescriptorKind::text,       DescriptorKind::integer,
      DescriptorKind::bits,       DescriptorKind::bits,       DescriptorKind::bits,
      DescriptorKind::exponent_e, DescriptorKind::exponent_d, DescriptorKind::fixed,
      DescriptorKind::tab_right,  DescriptorKind::tab,        DescriptorKind::slash,
      DescriptorKind::dollar};
  for (std::size_t i = 0; i < format.count; ++i) EXPECT_EQ(format.items[i].kind, kinds[i]) << i;
  EXPECT_FALSE(format.items[0].first.present);
  EXPECT_EQ(format.items[1].first.value, 8);
  EXPECT_FALSE(format.items[3].first.present);
  EXPECT_EQ(format.items[8].second.value, 6);
  EXPECT_EQ(format.items[9].first.value, 4);
  EXPECT_EQ(format.items[10].first.value, 49);
}

// Lowercase letters are accepted. The outer group at index 0 partners with its end at 5, and the
// inner 3( at 2 partners with 4, so e9.3 lands at 6.
TEST(LineFormatParse, NestedGroupsAndLowerCase) {
  const LineFormat format = parse_line_format("(2(a, 3(i2)), e9.3)");
  ASSERT_EQ(format.count, 7u);
  EXPECT_EQ(format.items[0].partner, 5);
  EXPECT_EQ(format.items[2].first.value, 3);
  EXPECT_EQ(format.items[2].partner, 4);
  EXPECT_EQ(format.items[6].kind, DescriptorKind::exponent_e);
}

// Each text throws std::invalid_argument. The faults include a missing or extra parenthesis, an
// empty entry, an unknown letter, E without a digit count, and I, T, TR or P without a number.
// Others are text after the close, a count with no group, an unclosed brace, a negative repeat
// count, B with a digit count but no width, and a missing comma between entries.
TEST(LineFormatParse, MalformedFormatsAreRejected) {
  const char* const malformed[] = {
      "A",    "(A",  "(A,)",  "(X)",  "(E11)", "(E11.)", "(I)",
      "(T)",  "(P)", "(A) x", "(3)",  "(A{w)", "(3(A)",  "(-2(A))",
      "(Q5)", "",    "()",    "(,A)", "(B.3)", "(TR)",   "(1P, E11.3 A)",
  };
  for (const char* text : malformed) {
    EXPECT_THROW(parse_line_format(text), std::invalid_argument) << text;
  }
}

}  // namespace
}  // namespace repr
