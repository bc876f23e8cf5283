// The explorer's formats beyond the five of the course: their names and the refusals of names,
// the values their definitions fix (largest, smallest, what the all-ones codes are), rounding and
// saturation at their tops, the x87's stored integer bit and its invalid encodings, and widths
// that are not a multiple of 4.

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "explore/exploration.h"
#include "explore/worked_conversion.h"

namespace repr {
namespace {

Exploration explored(std::string_view format, std::string_view input) {
  auto result = explore(*find_explore_format(format), input);
  if (auto* refusal = std::get_if<ExploreRefusal>(&result)) {
    ADD_FAILURE() << format << " " << input << " refused: " << key_name(refusal->key);
    return {};
  }
  return std::get<Exploration>(result);
}

std::string refusal_key(std::string_view format, std::string_view input) {
  auto result = explore(*find_explore_format(format), input);
  const auto* refusal = std::get_if<ExploreRefusal>(&result);
  return refusal == nullptr ? "(explored)" : std::string(key_name(refusal->key));
}

TEST(FormatNames, NamesAliasesAndWidthFormsInAnyCase) {
  const std::pair<std::string_view, std::string_view> names[] = {
      {"E4M3", "float8_e4m3fn"}, {"fp8_e5m2", "float8_e5m2"},
      {"e2m1", "float4_e2m1fn"}, {"Half", "binary16"},
      {"double", "binary64"},    {"float80", "x87"},
      {"TF32", "tf32"},          {"e5m4", "e5m4"},
      {"E5M4B3", "e5m4b3"},      {"e4m3b7", "e4m3b7"},
      {"e8m23b-5", "e8m23b-5"},
  };
  for (const auto& [given, name] : names) {
    const std::optional<ExploreFormat> format = find_explore_format(given);
    ASSERT_TRUE(format.has_value()) << given;
    EXPECT_EQ(format->name, name) << given;
  }
  // A width form follows IEEE 754's rules, so e4m3b7 has infinities where float8_e4m3fn has none.
  EXPECT_EQ(find_explore_format("e4m3b7")->special_codes, SpecialCodes::infinities_and_nans);
  EXPECT_EQ(format_facts(*find_explore_format("e4m3b7")).largest, "240");
  EXPECT_EQ(format_facts(*find_explore_format("e5m4b3")).min_exponent, -2);
}

TEST(FormatNames, RefusalsSayWhy) {
  const std::pair<std::string_view, std::string_view> refused[] = {
      {"binary8", "unknown_format"},    {"e4", "unknown_format"},
      {"e4m3x", "unknown_format"},      {"e4m3b", "unknown_format"},
      {"e1m3", "format_widths"},        {"e16m3", "format_widths"},
      {"e4m0", "format_widths"},        {"e4m113", "format_widths"},
      {"e15m3b-2", "format_exponents"}, {"e5m2b16384", "format_exponents"},
      {"e9999999m1", "unknown_format"},  // more digits than a width can have
  };
  for (const auto& [name, key] : refused) {
    const auto read = read_explore_format(name);
    ASSERT_TRUE(std::holds_alternative<ExploreRefusal>(read)) << name;
    EXPECT_EQ(key_name(std::get<ExploreRefusal>(read).key), key) << name;
  }
  // The widest the arithmetic takes are accepted.
  EXPECT_TRUE(find_explore_format("e15m112").has_value());
  EXPECT_TRUE(find_explore_format("e2m1b16383").has_value());
}

// The constants each definition fixes.
TEST(FormatFacts, TheMachineLearningFormatsAndTheX87) {
  struct Case {
    std::string_view name;
    int storage_bits, precision, bias;
    std::string_view largest, smallest_normal, smallest_subnormal;
  };
  const Case cases[] = {
      {"float8_e4m3fn", 8, 4, 7, "448", "0.015625", "0.001953125"},
      {"float8_e5m2", 8, 3, 15, "57344", "0.00006103515625", "0.0000152587890625"},
      {"float6_e3m2fn", 6, 3, 3, "28", "0.25", "0.0625"},
      {"float6_e2m3fn", 6, 4, 1, "7.5", "1", "0.125"},
      {"float4_e2m1fn", 4, 2, 1, "6", "1", "0.5"},
  };
  for (const Case& c : cases) {
    const FormatFacts facts = format_facts(*find_explore_format(c.name));
    EXPECT_EQ(facts.storage_bits, c.storage_bits) << c.name;
    EXPECT_EQ(facts.precision, c.precision) << c.name;
    EXPECT_EQ(facts.bias, c.bias) << c.name;
    EXPECT_EQ(facts.largest, c.largest) << c.name;
    EXPECT_EQ(facts.smallest_normal, c.smallest_normal) << c.name;
    EXPECT_EQ(facts.smallest_subnormal, c.smallest_subnormal) << c.name;
  }
  // TF32: binary32's exponent with binary16's precision, (2 - 2^-10) * 2^127 at most.
  const FormatFacts tf32 = format_facts(*find_explore_format("tf32"));
  EXPECT_EQ(tf32.storage_bits, 19);
  EXPECT_EQ(tf32.precision, 11);
  EXPECT_EQ(tf32.largest, "340116213421465348979261631549233168384");
  const FormatFacts x87 = format_facts(*find_explore_format("x87"));
  EXPECT_EQ(x87.storage_bits, 80);
  EXPECT_EQ(x87.significand_field_bits, 63);
  EXPECT_TRUE(x87.explicit_integer_bit);
  EXPECT_EQ(x87.bias, 16383);
}

// Every code of the 4-bit format, whose values a student can check by heart.
TEST(SmallFormats, EveryCodeOfFloat4) {
  const std::string_view values[] = {"0", "0.5", "1", "1.5", "2", "3", "4", "6"};
  for (unsigned code = 0; code < 16; ++code) {
    const Exploration e = explored("e2m1", "0x" + std::string(1, "0123456789abcdef"[code]));
    const std::string magnitude(values[code & 7]);
    EXPECT_EQ(*e.exact, (code >= 8 ? "-" : "") + magnitude) << code;
    EXPECT_EQ(e.value_class == ValueClass::zero, (code & 7) == 0) << code;
    EXPECT_EQ(e.value_class == ValueClass::subnormal, (code & 7) == 1) << code;
  }
  // No neighbour past the largest value, and the largest of either sign next to its neighbour.
  EXPECT_FALSE(explored("e2m1", "0x7").next_up.has_value());
  EXPECT_FALSE(explored("e2m1", "0xf").next_down.has_value());
  EXPECT_EQ(explored("e2m1", "0xf").next_up->hex, "0xe");
}

// How typed values round at the top of a format with no infinity, and what a format without
// infinities or NaNs refuses.
TEST(SmallFormats, RoundingAndSaturationAtTheTop) {
  struct Case {
    std::string_view format, input, hex;
    Rounding rounding;
    ReasonKey reason;
    std::string_view error;
  };
  const Case cases[] = {
      {"e4m3", "448", "0x7e", Rounding::exact, ReasonKey::exact, "0"},
      {"e4m3", "449", "0x7e", Rounding::down, ReasonKey::nearer_below, "-1"},
      // The midpoint between 448 and the code kept for the NaN: 448's significand is even.
      {"e4m3", "464", "0x7e", Rounding::down, ReasonKey::tie_even, "-16"},
      {"e4m3", "465", "0x7e", Rounding::overflow, ReasonKey::overflow_saturated, "-17"},
      {"e4m3", "-1e10", "0xfe", Rounding::overflow, ReasonKey::overflow_saturated, "9999999552"},
      // 6 = 1.1 * 2^2 is odd: the midpoint 7 rounds to the step past it, 8, and saturates.
      {"e2m1", "7", "0x7", Rounding::overflow, ReasonKey::overflow_saturated_no_nan, "-1"},
      {"e2m1", "6.9", "0x7", Rounding::down, ReasonKey::nearer_below, "-0.9"},
      {"e2m1", "0.25", "0x0", Rounding::underflow, ReasonKey::underflow, "-0.25"},
      // E5M2 keeps IEEE 754's rules: 61440 is the midpoint to 2^16, an overflow to infinity.
      {"e5m2", "61440", "0x7c", Rounding::overflow, ReasonKey::overflow, ""},
      {"e5m2", "61439", "0x7b", Rounding::down, ReasonKey::nearer_below, "-4095"},
  };
  for (const Case& c : cases) {
    const Exploration e = explored(c.format, c.input);
    const std::string what = std::string(c.format) + " " + std::string(c.input);
    EXPECT_EQ(e.hex, c.hex) << what;
    ASSERT_TRUE(e.typed && e.typed->rounding) << what;
    EXPECT_EQ(*e.typed->rounding, c.rounding) << what;
    EXPECT_EQ(e.typed->reason.key, c.reason) << what;
    EXPECT_EQ(e.typed->error.value_or(""), c.error) << what;
  }
  // Saturation names the step past the largest value and the NaN the other conversion gives.
  const RoundingReason reason = explored("e4m3", "-500").typed->reason;
  const auto parameter = [&](std::string_view name) {
    return find_parameter(reason.parameters, name)->text;
  };
  EXPECT_EQ(parameter("largest"), "-448");
  EXPECT_EQ(parameter("beyond"), "-480");
  EXPECT_EQ(parameter("nan"), "0xff");
  const Exploration tie = explored("e4m3", "464");
  EXPECT_EQ(tie.typed->candidates->above.exact, "480");
  EXPECT_FALSE(tie.typed->candidates->above.bits.has_value());

  const std::pair<std::string_view, std::string_view> refused[] = {
      {"e4m3", "inf"}, {"e2m1", "-inf"}, {"e3m2", "nan"}, {"e2m3", "0x40"}, {"e2m1", "0x10"}};
  const std::string_view keys[] = {"no_infinity", "no_infinity", "no_nan", "bits_too_wide",
                                   "bits_too_long"};
  for (std::size_t i = 0; i < std::size(refused); ++i) {
    EXPECT_EQ(refusal_key(refused[i].first, refused[i].second), keys[i]) << refused[i].second;
  }
  // The one NaN code of float8_e4m3fn, and the NaN a typed "nan" stores there.
  EXPECT_EQ(explored("e4m3", "0x7f").value_class, ValueClass::nan);
  EXPECT_EQ(explored("e4m3", "nan").hex, "0xff");
  EXPECT_EQ(explored("e4m3", "+nan").hex, "0x7f");
  EXPECT_EQ(explored("e4m3", "0x7e").next_up, std::nullopt);
}

TEST(X87, TheIntegerBitIsStoredAndItsInvalidEncodingsNamed) {
  const Exploration one = explored("x87", "1");
  EXPECT_EQ(one.hex, "0x3fff8000000000000000");
  EXPECT_EQ(one.integer_field, "1");
  EXPECT_EQ(one.significand_field.size(), 63u);
  EXPECT_EQ(one.sign_field + one.exponent_field + one.integer_field + one.significand_field,
            one.binary);
  // A subnormal has J = 0, and its neighbours keep J right across the smallest normal.
  const Exploration largest_subnormal = explored("x87", "0x00007fffffffffffffff");
  EXPECT_EQ(largest_subnormal.value_class, ValueClass::subnormal);
  EXPECT_EQ(largest_subnormal.next_up->hex, "0x00018000000000000000");
  EXPECT_EQ(explored("x87", "0x00018000000000000000").next_down->hex, "0x00007fffffffffffffff");
  EXPECT_EQ(explored("x87", "inf").hex, "0x7fff8000000000000000");
  EXPECT_EQ(explored("x87", "nan").hex, "0xffffc000000000000000");
  EXPECT_EQ(explored("x87", "0.1").hex, "0x3ffbcccccccccccccccd");

  const std::pair<std::string_view, ValueClass> invalid[] = {
      {"0x00008000000000000001", ValueClass::pseudo_denormal},
      {"0x3fff0000000000000000", ValueClass::unnormal},
      {"0x7fff0000000000000000", ValueClass::pseudo_infinity},
      {"0xffff4000000000000000", ValueClass::pseudo_nan},
  };
  for (const auto& [bits, value_class] : invalid) {
    const Exploration e = explored("x87", bits);
    EXPECT_EQ(e.value_class, value_class) << bits;
    EXPECT_FALSE(e.exact || e.next_up || e.next_down || e.ulp) << bits;
    EXPECT_TRUE(e.shortest.empty()) << bits;
    EXPECT_EQ(e.hex, bits);
  }
}

// The worked conversion ends at the exploration's bits in the new formats too, saturation and the
// x87's J included, and every direction saturates where there is no infinity.
TEST(SmallFormats, TheWorkingEndsAtTheStoredBits) {
  const std::pair<std::string_view, std::string_view> inputs[] = {
      {"e4m3", "465"}, {"e4m3", "-0.3"}, {"e2m1", "7"},      {"e3m2", "0.0625"},
      {"tf32", "0.1"}, {"x87", "0.1"},   {"x87", "1e-4940"}, {"e5m4b3", "1000"}};
  for (const auto& [format_name, input] : inputs) {
    const ExploreFormat format = *find_explore_format(format_name);
    const Exploration e = explored(format_name, input);
    const Working working = work_conversion(format, e);
    ASSERT_TRUE(working.encoding.has_value()) << input;
    EXPECT_EQ(working.encoding->hex, e.hex) << format_name << " " << input;
    EXPECT_EQ(working.encoding->integer_field, e.integer_field) << input;
  }
  const ExploreFormat e4m3 = *find_explore_format("e4m3");
  const Working saturated = work_conversion(e4m3, explored("e4m3", "1000"));
  EXPECT_EQ(saturated.encoding->decision, RoundingDecision::overflow);
  const DirectedResults& d = saturated.encoding->directed;
  for (const std::string* hex :
       {&d.toward_zero, &d.toward_positive, &d.toward_negative, &d.nearest_away}) {
    EXPECT_EQ(*hex, "0x7e");
  }
}

}  // namespace
}  // namespace repr
