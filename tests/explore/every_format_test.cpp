// A value in every named format and the table of a small format's codes: the order of the rows,
// the rows a format refuses, the codes checked against the formats' definitions, and their JSON.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "explore/every_format.h"
#include "explore/explore_json.h"

namespace repr {
namespace {

// Returns the exploration a row holds; std::get throws std::bad_variant_access when the row holds
// a refusal instead, so a test that expects a value fails outright rather than reading a refusal
// as one.
const Exploration& explored(const FormatRow& row) {
  return std::get<Exploration>(row.result);
}

// Finds the row by a linear search over format names. A name with no row throws, so a misspelt
// format in a case table fails the test instead of silently comparing nothing.
const FormatRow& row_of(const EveryFormat& every, std::string_view name) {
  for (const FormatRow& row : every.rows) {
    if (row.format.name == name) return row;
  }
  throw std::invalid_argument("no row for " + std::string(name));
}

// Runs explore_all and unwraps the table. A refusal of the whole input becomes an exception
// carrying the refusal key's name, so the tests below can rely on a full set of rows.
EveryFormat every_format(std::string_view input) {
  auto result = explore_all(input);
  if (const auto* refusal = std::get_if<ExploreRefusal>(&result)) {
    throw std::invalid_argument("refused: " + std::string(key_name(refusal->key)));
  }
  return std::get<EveryFormat>(std::move(result));
}

// Formats of equal width are ordered by precision, higher first: binary16, with 11 bits of
// precision, comes ahead of bfloat16 with 8, and e4m3 comes ahead of e5m2.
TEST(EveryFormat, RowsRunFromTheWidestCodeDownThenByPrecision) {
  std::vector<std::string> names;
  for (const ExploreFormat& format : formats_widest_first()) names.push_back(format.name);
  EXPECT_EQ(names, (std::vector<std::string>{"binary256", "binary128", "x87", "binary64",
                                             "binary32", "tf32", "binary16", "bfloat16",
                                             "float8_e4m3fn", "float8_e5m2", "float6_e2m3fn",
                                             "float6_e3m2fn", "float4_e2m1fn"}));
  std::vector<std::string> rows;
  // The input is padded with spaces, so the rows are also checked to be built after surrounding
  // blanks are skipped; the row names must match the format list one for one and in order.
  for (const FormatRow& row : every_format(" 0.1 ").rows) rows.push_back(row.format.name);
  EXPECT_EQ(rows, names);
}

// A special value refused by the formats that have no such code, stored by the others.
TEST(EveryFormat, AFormatWithoutTheSpecialValueRefusesItInItsRow) {
  // refused holds the refusal key the row must carry, or nullopt when the format must store the
  // value.
  struct Case {
    std::string_view input;
    std::string_view format;
    std::optional<RefusalKey> refused;  // none: stored
  };
  // float8_e5m2 and x87 store an infinity, and a sign does not help a format with none (-inf in
  // float8_e4m3fn). float8_e4m3fn stores a NaN, but float6_e3m2fn refuses it.
  const Case cases[] = {
      {"inf", "float4_e2m1fn", RefusalKey::no_infinity},
      {"-inf", "float8_e4m3fn", RefusalKey::no_infinity},
      {"inf", "float8_e5m2", std::nullopt},
      {"inf", "x87", std::nullopt},
      {"nan", "float6_e3m2fn", RefusalKey::no_nan},
      {"nan", "float8_e4m3fn", std::nullopt},
  };
  for (const Case& c : cases) {
    const EveryFormat all = every_format(c.input);
    const FormatRow& row = row_of(all, c.format);
    const auto* refusal = std::get_if<ExploreRefusal>(&row.result);
    // ASSERT stops at the first case whose kind is wrong, so *c.refused below is read only when
    // both sides agree that a refusal exists.
    ASSERT_EQ(refusal != nullptr, c.refused.has_value()) << c.input << " " << c.format;
    if (refusal) {
      EXPECT_EQ(refusal->key, *c.refused) << c.input << " " << c.format;
    }
  }
  // In the JSON, a refused row nests its refusal under "refused" with the key, the text typed and
  // the format. The substring search pins that layout and the order of those fields.
  const std::string json = every_format_json(every_format("inf"));
  EXPECT_NE(json.find(R"({"format":"float4_e2m1fn","refused":{"key":"no_infinity","text":"inf",)"
                      R"("format":"float4_e2m1fn"}})"),
            std::string::npos)
      << json;
}

// These inputs are refused before any format is tried. A bit pattern, even in upper case and
// padded like " 0X1 ", has no single width to fill across every format, so it gives bits_in_all; a
// stray character or an empty text is refused as it would be for one format.
TEST(EveryFormat, ABitPatternOrATextThatIsNoValueIsRefusedWhole) {
  const std::pair<std::string_view, RefusalKey> cases[] = {{"0x3c00", RefusalKey::bits_in_all},
                                                           {" 0X1 ", RefusalKey::bits_in_all},
                                                           {"1.5x", RefusalKey::value_character},
                                                           {"", RefusalKey::empty}};
  for (const auto& [input, key] : cases) {
    const auto result = explore_all(input);
    ASSERT_TRUE(std::holds_alternative<ExploreRefusal>(result)) << input;
    EXPECT_EQ(std::get<ExploreRefusal>(result).key, key) << input;
  }
}

// Overflow: an infinity where the format has one, its largest finite value where it has none.
TEST(EveryFormat, AnOverflowGivesAnInfinityOrSaturates) {
  // 1e10 is beyond the largest finite value of each format of 16 bits or fewer. It is 2^10 x 5^10,
  // and 5^10 fits in binary32's 24-bit significand, so binary32 stores it exactly.
  const EveryFormat every = every_format("1e10");
  const Exploration& half = explored(row_of(every, "binary16"));
  EXPECT_EQ(half.shortest, "inf");
  EXPECT_EQ(half.typed->reason.key, ReasonKey::overflow);
  // A format without an infinity saturates: its exact value is its largest finite one, the
  // rounding is still marked overflow, and an error is reported because the stored result is
  // finite.
  const std::pair<std::string_view, std::string_view> saturated[] = {
      {"float8_e4m3fn", "448"}, {"float6_e3m2fn", "28"}, {"float4_e2m1fn", "6"}};  // exact
  for (const auto& [name, largest] : saturated) {
    const Exploration& e = explored(row_of(every, name));
    EXPECT_EQ(e.exact, largest) << name;
    EXPECT_EQ(e.typed->rounding, Rounding::overflow) << name;
    EXPECT_TRUE(e.typed->error.has_value()) << name;
  }
  // float8_e5m2 has infinities, so it overflows to inf as binary16 does.
  EXPECT_EQ(explored(row_of(every, "float8_e5m2")).shortest, "inf");
  EXPECT_EQ(explored(row_of(every, "binary32")).typed->rounding, Rounding::exact);
}

// Collects each code's exact value as text, with "none" where a code has no exact value, so that
// whole tables compare as string vectors.
std::vector<std::string> exact_values(const std::vector<Exploration>& codes) {
  std::vector<std::string> values;
  for (const Exploration& e : codes) values.push_back(e.exact.value_or("none"));
  return values;
}

// e2m1 has 4 storage bits, so 16 codes in code order. Codes 0 to 7 are the non-negative values
// from 0 up to the largest, 6. Codes 8 to 15 repeat them with the sign bit set, ending at -6. The
// hex of code 9 is a single digit, matching the 4-bit width.
TEST(CodeTable, ListsEveryCodeOfASmallFormatInOrder) {
  const auto e2m1 = std::get<std::vector<Exploration>>(code_table(*find_explore_format("e2m1")));
  ASSERT_EQ(e2m1.size(), 16u);
  const std::vector<std::string> values = exact_values(e2m1);
  EXPECT_EQ(std::vector<std::string>(values.begin(), values.begin() + 8),
            (std::vector<std::string>{"0", "0.5", "1", "1.5", "2", "3", "4", "6"}));
  EXPECT_EQ(values[15], "-6");
  EXPECT_EQ(e2m1[9].hex, "0x9");

  // The 256 e4m3 codes include 0x7f, whose exponent and significand fields are all ones and which
  // is a NaN; 0xff is the same code with the sign set. 448 at 0x7e is therefore the largest finite
  // value.
  const auto e4m3 = std::get<std::vector<Exploration>>(code_table(*find_explore_format("e4m3")));
  ASSERT_EQ(e4m3.size(), 256u);
  EXPECT_EQ(e4m3[0x01].exact, "0.001953125");  // 2^-9, the smallest subnormal
  EXPECT_EQ(e4m3[0x08].exact, "0.015625");     // 2^-6 = 2^Emin
  EXPECT_EQ(e4m3[0x7e].exact, "448");
  EXPECT_EQ(e4m3[0x7f].value_class, ValueClass::nan);
  EXPECT_EQ(e4m3[0xff].value_class, ValueClass::nan);
  EXPECT_EQ(e4m3[0xfe].exact, "-448");

  // 64 codes means 6 storage bits, still within the table's limit.
  EXPECT_EQ(std::get<std::vector<Exploration>>(code_table(*find_explore_format("e3m2b1"))).size(),
            64u);
}

// A format over eight storage bits is refused with table_too_wide, and its width parameter carries
// the storage width. e5m2, at exactly eight bits, must pass table_refusal.
TEST(CodeTable, RefusesAFormatWiderThanEightBits) {
  for (const std::string_view name : {"binary16", "e5m3", "tf32"}) {
    const ExploreFormat format = *find_explore_format(name);
    const auto table = code_table(format);
    ASSERT_TRUE(std::holds_alternative<ExploreRefusal>(table)) << name;
    const ExploreRefusal& refusal = std::get<ExploreRefusal>(table);
    EXPECT_EQ(refusal.key, RefusalKey::table_too_wide);
    EXPECT_EQ(find_parameter(refusal.parameters, "width")->number, format.storage_bits());
  }
  EXPECT_FALSE(table_refusal(*find_explore_format("e5m2")).has_value());
}

// Code 3 of e2m1 is 0011: sign 0, exponent field 01, significand field 1, class normal, value 1.5.
// Each code object carries the bit string split into S, Exp and T, then the class, the sign and
// the exact and shortest values, in that order.
TEST(CodeTable, JsonHasOneObjectPerCode) {
  const auto codes = std::get<std::vector<Exploration>>(code_table(*find_explore_format("e2m1")));
  const auto json = nlohmann::ordered_json::parse(code_table_json(codes));
  ASSERT_EQ(json.size(), 16u);
  EXPECT_EQ(json[3].dump(),
            R"({"hex":"0x3","binary":"0011","S":"0","Exp":"01","T":"1","class":"normal",)"
            R"("sign":0,"exact":"1.5","shortest":"1.5"})");
}

}  // namespace
}  // namespace repr
