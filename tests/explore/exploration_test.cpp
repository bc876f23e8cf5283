/*
 * Tests exploring one value in one named format. explore reads a decimal text, a special name or a
 * hex bit pattern and returns either an Exploration or an ExploreRefusal carrying a key and
 * message parameters. An Exploration holds the bits split into fields, the class, the exact and
 * shortest decimals and the neighbours, and for typed text also how and why the value was rounded.
 * The helpers explored and refusal unwrap the expected side, or record a non-fatal failure and
 * return an empty object. Further tests check the shortest-digits writer against std::to_chars
 * and, where quadmath is present, against libquadmath, along with the JSON the explorer writes.
 */
#include "explore/exploration.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "explore/decimal_reference.h"
#include "explore/explore_json.h"
#include "explore/shortest.h"
#include "numeric/oracle_support.h"
#include "numeric/real_parts.h"

#if defined(REPR_HAVE_QUADMATH)
#include <quadmath.h>
#endif

namespace repr {
namespace {

using testing::bits_of;
using testing::double_from_bits;
using testing::float_from_bits;
using testing::parse_scientific;

// Linear search over explore_formats by name. An unknown name throws rather than exploring some
// other format.
const ExploreFormat& format_named(std::string_view name) {
  for (const ExploreFormat& format : explore_formats) {
    if (format.name == name) return format;
  }
  throw std::invalid_argument(std::string(name));
}

// On a refusal, this records a non-fatal failure showing the refusal's JSON and returns a default
// Exploration, so the remaining cases of a table still run.
Exploration explored(std::string_view format, std::string_view input) {
  auto result = explore(format_named(format), input);
  if (auto* refusal = std::get_if<ExploreRefusal>(&result)) {
    ADD_FAILURE() << input << " refused: " << refusal_json(*refusal);
    return {};
  }
  return std::get<Exploration>(result);
}

// Mirror of explored: a value that was explored records a failure and yields a default refusal.
ExploreRefusal refusal(std::string_view format, std::string_view input) {
  auto result = explore(format_named(format), input);
  if (auto* refused = std::get_if<ExploreRefusal>(&result)) return *refused;
  ADD_FAILURE() << input << " was explored, not refused";
  return {};
}

// A key and its parameters as the JSON writes them, for comparison and for messages.
std::string keyed(std::string_view key, const MessageParameters& parameters) {
  // Builds the JSON through refusal_json with a placeholder key, then overwrites the key, so
  // expected and actual parameters are formatted by the same code. A difference in any parameter's
  // value, type or order then shows in one string comparison. Rounding reasons reuse it because
  // they share the key-and-parameters layout.
  auto json = nlohmann::ordered_json::parse(refusal_json({RefusalKey::empty, parameters}));
  json["refused"]["key"] = key;
  return json["refused"].dump();
}

// Hex after a "0x" or "0X" prefix is taken as the stored bits, zero-padded on the left to the
// format's width ("0x3f8" in binary32 is 0x000003f8), and hex output is lower case. 'd' and 'q'
// serve as exponent markers like 'e', and zero digits under any exponent still give +0. "+nan"
// keeps the sign bit clear, while a bare "nan" sets it.
TEST(Explore, ReadsValuesAndBitPatterns) {
  struct Case {
    std::string_view format;
    std::string_view input;
    std::string_view hex;
  };
  const Case cases[] = {
      {"binary64", "0.1", "0x3fb999999999999a"},
      {"binary64", "  -0.1\t", "0xbfb999999999999a"},
      {"binary64", "1d300", "0x7e37e43c8800759c"},
      {"binary64", "0e999999999999", "0x0000000000000000"},
      {"binary64", "+nan", "0x7ff8000000000000"},
      {"binary64", "nan", "0xfff8000000000000"},  // as the dialogue stores it
      {"binary64", "-Infinity", "0xfff0000000000000"},
      {"binary32", "0x1", "0x00000001"},
      {"binary32", "0X3F800000", "0x3f800000"},
      {"binary32", "0x3f8", "0x000003f8"},
      {"binary16", "0xFFFF", "0xffff"},
      {"bfloat16", "1", "0x3f80"},
      {"binary128", "1q-4000", "0x0c17387ae70c9e700b8049732d11a23d"},
      {"binary128", "0x1", "0x00000000000000000000000000000001"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(explored(c.format, c.input).hex, c.hex) << c.format << " " << c.input;
  }
}

TEST(Explore, RefusesWhatItCannotReadAndSaysWhy) {
  struct Case {
    std::string_view format;
    std::string input;
    RefusalKey key;
    MessageParameters parameters;
  };
  // A long text is shown by its start and end around an ellipsis: 200 nines and an 'x' keep 40
  // nines, then the ellipsis, then the last 19 characters, which are 18 nines and the x.
  const std::string cut_nines = std::string(40, '9') + "\u2026" + std::string(18, '9') + "x";
  // Positions count characters from 1: the 'g' of "0x12g4" is at 5, and a multibyte UTF-8
  // character counts as one. The length of "1e-60000" is 60003 because the value rounds to zero,
  // and its error, the value negated, is "-0." followed by 60000 fraction digits.
  const Case cases[] = {
      {"binary64", "", RefusalKey::empty, {}},
      {"binary64", " \t ", RefusalKey::empty, {}},
      {"binary64", "0x", RefusalKey::bits_empty, {{"text", "0x"}, {"most", 16}}},
      {"binary64",
       "0x12g4",
       RefusalKey::bits_character,
       {{"text", "0x12g4"}, {"character", "g"}, {"position", 5}}},
      {"binary16",
       "0x12345",
       RefusalKey::bits_too_long,
       {{"text", "0x12345"}, {"format", "binary16"}, {"digits", 5}, {"most", 4}}},
      {"binary64",
       "1.5x",
       RefusalKey::value_character,
       {{"text", "1.5x"}, {"character", "x"}, {"position", 4}}},
      {"binary64",
       "\xc2\xbd",
       RefusalKey::value_character,
       {{"text", "\xc2\xbd"}, {"character", "\xc2\xbd"}, {"position", 1}}},
      // What could act on a terminal, or is no character at all, is shown escaped.
      {"binary64",
       "1\x1b[2J",
       RefusalKey::value_character,
       {{"text", "1\\u{001b}[2J"}, {"character", "\\u{001b}"}, {"position", 2}}},
      {"binary64",
       "\xff\xfe"
       "1",
       RefusalKey::value_character,
       {{"text", "\\xff\\xfe1"}, {"character", "\\xff"}, {"position", 1}}},
      {"binary64", "1e", RefusalKey::value_incomplete, {{"text", "1e"}}},
      {"binary64", "-", RefusalKey::value_incomplete, {{"text", "-"}}},
      {"binary64", "nan(", RefusalKey::value_special, {{"text", "nan("}}},
      {"binary64",
       "1e60000",
       RefusalKey::too_long_exact,
       {{"text", "1e60000"}, {"length", 60001}, {"limit", 50000}}},
      {"binary64",
       "1e-60000",
       RefusalKey::too_long_exact,
       {{"text", "1e-60000"}, {"length", 60003}, {"limit", 50000}}},
      // The sign is a character of the exact value.
      {"binary64",
       "-1e49999",
       RefusalKey::too_long_exact,
       {{"text", "-1e49999"}, {"length", 50001}, {"limit", 50000}}},
      // An exponent held whole is counted; one too long to hold is not.
      {"binary64",
       "1e1099511627776",
       RefusalKey::too_long_exact,
       {{"text", "1e1099511627776"}, {"length", 1099511627777}, {"limit", 50000}}},
      {"binary64",
       "1e999999999999999999",
       RefusalKey::huge_exponent,
       {{"text", "1e999999999999999999"}, {"limit", 50000}}},
      {"binary64",
       "-5e-99999999999999999999",
       RefusalKey::huge_exponent,
       {{"text", "-5e-99999999999999999999"}, {"limit", 50000}}},
      // A long text keeps its start and its end, and gives its length.
      {"binary64",
       "1." + std::string(12000, '3'),
       RefusalKey::too_many_digits,
       {{"text", "1." + std::string(38, '3') + "\u2026" + std::string(19, '3')},
        {"text_length", 12002},
        {"limit", 11580}}},
      {"binary64",
       std::string(200, '9') + "x",
       RefusalKey::value_character,
       {{"text", cut_nines}, {"text_length", 201}, {"character", "x"}, {"position", 201}}},
  };
  // The keyed JSON of both sides checks the key and every parameter, with its value and order, in
  // one string. The message shows at most 40 characters of input, so the 12000-digit case stays
  // readable.
  for (const Case& c : cases) {
    const ExploreRefusal refused = refusal(c.format, c.input);
    EXPECT_EQ(keyed(key_name(refused.key), refused.parameters),
              keyed(key_name(c.key), c.parameters))
        << c.input.substr(0, 40);
  }
}

// No number of an exploration is longer than the bound, its sign counted: neither the typed
// number's exact value nor its error, which for a number that rounds to zero is the number negated.
TEST(Explore, TheLengthBoundCountsEveryCharacterOfEveryNumber) {
  struct Case {
    std::string_view text;
    std::size_t exact_length;
    std::size_t error_length;  // 0 for none (an overflow)
  };
  // Each case sits at or under the 50000 limit. 1e49999 is 1 followed by 49999 zeros, and -1e49998
  // reaches 50000 with its sign. 1e-49997 is "0." and 49997 digits, 49999 characters; binary16 and
  // binary128 both round it to zero, so its error is the value negated and gains a sign, reaching
  // 50000.
  const Case explored_cases[] = {
      {"1e49999", 50000, 0},      {"-1e49998", 50000, 0},         {"-1e-49997", 50000, 49999},
      {"1e-49997", 49999, 50000}, {"-9.99e-49995", 50000, 49999},
  };
  for (const Case& c : explored_cases) {
    for (const std::string_view format : {"binary16", "binary128"}) {
      const TypedValue typed = *explored(format, c.text).typed;
      EXPECT_EQ(typed.typed_exact->size(), c.exact_length) << c.text;
      EXPECT_EQ(typed.error ? typed.error->size() : 0, c.error_length) << c.text;
      // error_ulps is only bounded: it may be shorter than the error, and it must be absent when
      // the error is.
      EXPECT_LE(typed.error_ulps ? typed.error_ulps->size() : 0, c.error_length) << c.text;
    }
  }
  // Each text is one character longer than an explored case, through a sign, a larger exponent or
  // a longer fraction, or through its negated error, as with 1e-49998. Each is refused with length
  // 50001.
  for (const std::string_view text :
       {"-1e49999", "1e50000", "-1e-49998", "1e-49998", "9.99e-49996"}) {
    const ExploreRefusal refused = refusal("binary128", text);
    EXPECT_EQ(refused.key, RefusalKey::too_long_exact) << text;
    EXPECT_EQ(find_parameter(refused.parameters, "length")->number, 50001) << text;
  }
}

// 65519.99 lies below binary16's midpoint 65520 between 65504 and the overflow, so it goes to
// 65504; for the negative value that nearer neighbour is the larger one, hence nearer_above. Above
// 2048 the spacing is 2: 2049 is midway between 2048 and 2050 and goes to the even 2048, while
// 2051 goes up to 2052.
TEST(Explore, SaysWhyATypedValueRoundedAsItDid) {
  struct Case {
    std::string_view format;
    std::string_view text;
    ReasonKey key;
    MessageParameters parameters;
  };
  const Case cases[] = {
      {"binary64", "1", ReasonKey::exact, {{"format", "binary64"}}},
      {"binary64", "-Infinity", ReasonKey::infinity, {}},
      {"binary64", "nan", ReasonKey::nan, {}},
      {"binary64", "0.1", ReasonKey::nearer_above, {{"format", "binary64"}}},
      {"binary16", "65519.99", ReasonKey::nearer_below, {{"format", "binary16"}}},
      {"binary16", "-65519.99", ReasonKey::nearer_above, {{"format", "binary16"}}},
      {"binary16", "2049", ReasonKey::tie_even, {{"format", "binary16"}, {"chosen", "below"}}},
      {"binary16", "2051", ReasonKey::tie_even, {{"format", "binary16"}, {"chosen", "above"}}},
      {"binary16", "65520", ReasonKey::overflow, {{"format", "binary16"}, {"power", "2^16"}}},
      {"binary128",
       "-1e5000",
       ReasonKey::overflow,
       {{"format", "binary128"}, {"power", "-2^16384"}}},
      {"binary16", "-1e-30", ReasonKey::underflow, {{"format", "binary16"}}},
      // Half the smallest subnormal: a tie, and the zero's significand is the even one.
      {"binary16", "2.98023223876953125e-8", ReasonKey::underflow, {{"format", "binary16"}}},
  };
  for (const Case& c : cases) {
    // The reason shares the key-and-parameters layout of a refusal, so keyed compares it in the
    // same way.
    const RoundingReason reason = explored(c.format, c.text).typed->reason;
    EXPECT_EQ(keyed(key_name(reason.key), reason.parameters), keyed(key_name(c.key), c.parameters))
        << c.format << " " << c.text;
  }
}

TEST(Explore, LongTextsWithinTheBoundsAreExact) {
  // Every digit of the stored 0.1, typed back: the typed value is the stored one.
  const Exploration e =
      explored("binary64", "0.1000000000000000055511151231257827021181583404541015625");
  EXPECT_EQ(e.hex, "0x3fb999999999999a");
  EXPECT_EQ(e.typed->rounding, Rounding::exact);
  EXPECT_EQ(e.typed->error, "0");
  // Trailing zeros beyond any digit count the explorer keeps change nothing.
  const Exploration zeros = explored("binary64", "0.5" + std::string(30000, '0'));
  // These 30000 zeros are far past the digit limit that refused a 12002-character text, so
  // trailing zeros are not counted against that limit.
  EXPECT_EQ(zeros.typed->typed_exact, "0.5");
}

// exponent is the unbiased exponent, significand the integer significand including the leading
// bit, and q the exponent of its last unit, so the value is significand x 2^q. For 1.0f that is
// 8388608 x 2^-23, and for binary16's 0x7bff it is 2047 x 2^5 = 65504. Zeros and subnormals report
// the minimum exponent. Infinities report none of the three, and NaNs report only a payload, the
// significand field without its top bit.
TEST(Explore, DescribesEachClass) {
  struct Case {
    std::string_view format;
    std::string_view bits;
    ValueClass value_class;
    std::optional<int> exponent;
    std::optional<std::string> significand;
    std::optional<int> q;
    std::optional<std::string> payload;
    std::string_view shortest;
  };
  const Case cases[] = {
      {"binary32", "0x3f800000", ValueClass::normal, 0, "8388608", -23, {}, "1"},
      {"binary32", "0x80000000", ValueClass::zero, -126, "0", -149, {}, "-0"},
      {"binary32", "0x00000001", ValueClass::subnormal, -126, "1", -149, {}, "1e-45"},
      {"binary32", "0xff800000", ValueClass::infinity, {}, {}, {}, {}, "-inf"},
      {"binary32", "0x7fc00000", ValueClass::quiet_nan, {}, {}, {}, "0x0", "nan"},
      {"binary32", "0x7fc00005", ValueClass::quiet_nan, {}, {}, {}, "0x5", "nan"},
      {"binary32", "0x7f800001", ValueClass::signaling_nan, {}, {}, {}, "0x1", "nan"},
      {"binary16", "0x7bff", ValueClass::normal, 15, "2047", 5, {}, "65500"},
      {"binary128",
       "0x7ffeffffffffffffffffffffffffffff",
       ValueClass::normal,
       16383,
       "10384593717069655257060992658440191",
       16271,
       {},
       "1.189731495357231765085759326628007e+4932"},
  };
  for (const Case& c : cases) {
    const Exploration e = explored(c.format, c.bits);
    SCOPED_TRACE(std::string(c.format) + " " + std::string(c.bits));
    EXPECT_EQ(e.value_class, c.value_class);
    EXPECT_EQ(e.exponent, c.exponent);
    EXPECT_EQ(e.significand, c.significand);
    EXPECT_EQ(e.q, c.q);
    EXPECT_EQ(e.payload, c.payload);
    EXPECT_EQ(e.shortest, c.shortest);
    // The three field strings concatenate back to the whole binary string, whose length is the
    // storage width.
    EXPECT_EQ(e.sign_field + e.exponent_field + e.significand_field, e.binary);
    EXPECT_EQ(static_cast<int>(e.binary.size()), e.format.format.storage_bits());
  }
}

TEST(Explore, FieldsAndLimitsOfTheFormats) {
  // binary16's smallest normal is 2^-14 and its smallest subnormal 2^-24, both written out in full
  // as plain decimals.
  const FormatFacts half = format_facts(format_named("binary16"));
  EXPECT_EQ(half.largest, "65504");
  EXPECT_EQ(half.smallest_normal, "0.00006103515625");
  EXPECT_EQ(half.smallest_subnormal, "0.000000059604644775390625");
  const FormatFacts brain = format_facts(format_named("bfloat16"));
  EXPECT_EQ(brain.largest, "338953138925153547590470800371487866880");
  EXPECT_EQ(std::make_tuple(brain.precision, brain.exponent_bits, brain.significand_field_bits),
            std::make_tuple(8, 8, 7));
  const FormatFacts quad = format_facts(format_named("binary128"));
  EXPECT_EQ(quad.largest.size(), 4933u);
  EXPECT_EQ(quad.largest.substr(0, 10), "1189731495");
  // 2^-16494 has 16,494 digits after the point, ending in 5 (a power of five's last digit).
  EXPECT_EQ(quad.smallest_subnormal.size(), 2u + 16494u);
  EXPECT_EQ(quad.smallest_subnormal.substr(0, 6), "0.0000");
  EXPECT_EQ(quad.smallest_subnormal.back(), '5');
  // The bit pattern 0x1 is the smallest subnormal, so its exact value must equal the format facts'
  // text.
  EXPECT_EQ(explored("binary128", "0x1").exact, quad.smallest_subnormal);
}

TEST(Explore, RoundingOfTypedValues) {
  struct Case {
    std::string_view format;
    std::string_view text;
    std::string_view hex;
    Rounding rounding;
    std::optional<std::string> error;
    std::optional<std::string> error_ulps;
    std::optional<std::string> relative_error;
    bool tie;
  };
  // error is the stored value minus the typed one, error_ulps is that difference in units in the
  // last place, and relative_error is the error over the typed value to 17 digits. For 2049 that
  // is -1, -0.5 ulp and -1/2049. A typed zero has no relative error, and an overflow or an
  // infinity typed by name has none of the three. 16777217 is 2^24 + 1, a binary32 midpoint that
  // ties down to the even 2^24.
  const Case cases[] = {
      {"binary64", "0.1", "0x3fb999999999999a", Rounding::up,
       "0.0000000000000000055511151231257827021181583404541015625", "0.4", "5.5511151231257827e-17",
       false},
      {"binary64", "1", "0x3ff0000000000000", Rounding::exact, "0", "0", "0", false},
      {"binary64", "0", "0x0000000000000000", Rounding::exact, "0", "0", {}, false},
      // Midpoints: the even significand wins, whichever side it is on.
      {"binary16", "2049", "0x6800", Rounding::down, "-1", "-0.5", "-4.8804294777940459e-4", true},
      {"binary16", "2051", "0x6802", Rounding::up, "1", "0.5", "4.8756704046806436e-4", true},
      {"binary32", "16777217", "0x4b800000", Rounding::down, "-1", "-0.5", "-5.9604641222677158e-8",
       true},
      {"binary16", "65519.99", "0x7bff", Rounding::down, "-15.99", "-0.4996875",
       "-2.4404765629542984e-4", false},
      // Half the smallest subnormal ties to zero; a hair above it goes up.
      {"binary16", "2.98023223876953125e-8", "0x0000", Rounding::underflow,
       "-0.0000000298023223876953125", "-0.5", "-1e+0", true},
      {"binary16", "2.98023223876953126e-8", "0x0001", Rounding::up, "0.0000000298023223876953124",
       "0.4999999999999999983222784", "9.9999999999999999e-1", false},
      {"binary16", "-1e-30", "0x8000", Rounding::underflow, "0.000000000000000000000000000001",
       "0.000000000000000000000016777216", "-1e+0", false},
      // Beyond the largest finite value by half an ulp or more: infinity, and no error.
      {"binary16", "65520", "0x7c00", Rounding::overflow, {}, {}, {}, true},
      {"binary16", "-1e10", "0xfc00", Rounding::overflow, {}, {}, {}, false},
      {"binary64", "inf", "0x7ff0000000000000", Rounding::exact, {}, {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::string(c.text));
    const Exploration e = explored(c.format, c.text);
    EXPECT_EQ(e.hex, c.hex);
    ASSERT_TRUE(e.typed);
    EXPECT_EQ(e.typed->rounding, c.rounding);
    EXPECT_EQ(e.typed->error, c.error);
    EXPECT_EQ(e.typed->error_ulps, c.error_ulps);
    EXPECT_EQ(e.typed->relative_error, c.relative_error);
    // Candidates exist exactly when the value was rounded, so exact values and infinities typed by
    // name carry none.
    EXPECT_EQ(e.typed->candidates.has_value(), c.rounding != Rounding::exact)
        << "candidates exactly when the value was rounded";
    if (e.typed->candidates) {
      EXPECT_EQ(e.typed->candidates->tie, c.tie);
    }
  }
  // A NaN's rounding is empty rather than exact.
  EXPECT_FALSE(explored("binary64", "nan").typed->rounding) << "a NaN is not rounded";
}

// below and above are the two format values around the typed one, midpoint is the exact decimal
// between them, and chose_above tells which side won. 65510 is under the midpoint 65520 and stays
// at 65504. 65520 itself ties and goes above, to 2^16, which has no bit pattern and therefore an
// empty hex.
TEST(Explore, CandidatesAroundTheTypedValue) {
  struct Case {
    std::string_view format;
    std::string_view text;
    std::string_view below_hex, below, midpoint, above_hex, above;
    bool chose_above;
  };
  const Case cases[] = {
      {"binary64", "0.1", "0x3fb9999999999999",
       "0.09999999999999999167332731531132594682276248931884765625",
       "0.099999999999999998612221219218554324470460414886474609375", "0x3fb999999999999a",
       "0.1000000000000000055511151231257827021181583404541015625", true},
      // Past the largest finite value the upper candidate is the power of two, with no bits.
      {"binary16", "65520", "0x7bff", "65504", "65520", "", "65536", true},
      {"binary16", "65510", "0x7bff", "65504", "65520", "", "65536", false},
      {"binary16", "-65520", "", "-65536", "-65520", "0xfbff", "-65504", false},
      // Rounded to a zero, the zero keeps the typed sign.
      {"binary16", "-1e-30", "0x8001", "-0.000000059604644775390625",
       "-0.0000000298023223876953125", "0x8000", "-0", true},
      {"binary16", "1e-30", "0x0000", "0", "0.0000000298023223876953125", "0x0001",
       "0.000000059604644775390625", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::string(c.text));
    const RoundingCandidates candidates = *explored(c.format, c.text).typed->candidates;
    EXPECT_EQ(candidates.below.hex, c.below_hex);
    EXPECT_EQ(candidates.below.exact, c.below);
    EXPECT_EQ(candidates.midpoint, c.midpoint);
    EXPECT_EQ(candidates.above.hex, c.above_hex);
    EXPECT_EQ(candidates.above.exact, c.above);
    EXPECT_EQ(candidates.chose_above, c.chose_above);
  }
}

// Both zeros step up to the smallest positive subnormal and down to the smallest negative one.
// -0x1 steps up to -0, and +0x1 steps down to +0. An infinity is its own neighbour outward, and a
// NaN has no neighbours.
TEST(Explore, NeighboursAtTheEndsOfTheLine) {
  struct Case {
    std::string_view bits;
    std::optional<std::string> down;
    std::optional<std::string> up;
  };
  const Case cases[] = {
      {"0x7f800000", "0x7f7fffff", "0x7f800000"},  // +inf stays
      {"0xff800000", "0xff800000", "0xff7fffff"},  // -inf stays
      {"0x7f7fffff", "0x7f7ffffe", "0x7f800000"}, {"0x00000000", "0x80000001", "0x00000001"},
      {"0x80000000", "0x80000001", "0x00000001"}, {"0x80000001", "0x80000002", "0x80000000"},
      {"0x00000001", "0x00000000", "0x00000002"}, {"0x7fc00000", {}, {}},
  };
  for (const Case& c : cases) {
    const Exploration e = explored("binary32", c.bits);
    // Maps each optional neighbour to its hex, so a missing neighbour and a present one compare in
    // one expression.
    EXPECT_EQ(e.next_down ? std::optional(e.next_down->hex) : std::nullopt, c.down) << c.bits;
    EXPECT_EQ(e.next_up ? std::optional(e.next_up->hex) : std::nullopt, c.up) << c.bits;
  }
}

// Plain notation is used from 1e-6 up to below 1e21, with exponent form beyond; a positive
// exponent carries an explicit '+'. The smallest subnormal and the largest binary64 value are the
// two ends.
TEST(Shortest, WrittenAsABrowserWritesNumbers) {
  struct Case {
    double value;
    std::string_view text;
  };
  const Case cases[] = {
      {1e21, "1e+21"},
      {1e20, "100000000000000000000"},
      {123456789012345680000.0, "123456789012345680000"},
      {1.5, "1.5"},
      {-0.000001, "-0.000001"},
      {1e-7, "1e-7"},
      {1.25e-7, "1.25e-7"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shortest_text(decompose(c.value), binary64_format), c.text) << c.text;
  }
}

// The shortest digits against the platform's shortest conversion, on random patterns and on every
// power of two (where the spacing below is half the spacing above).
template <typename Float, typename Bits>
void expect_shortest_like_to_chars(Float x, const BinaryFormat& format) {
  char text[64];
  // std::to_chars in scientific form with no precision writes the shortest digits that read back
  // to x; parse_scientific splits them into digits and an exponent for comparison.
  const auto end = std::to_chars(text, text + sizeof text, x, std::chars_format::scientific).ptr;
  const DecimalDigits expected = parse_scientific(std::string_view(text, end));
  EXPECT_EQ(shortest_digits(decompose(x), format), expected) << std::string_view(text, end);
}

TEST(Shortest, AgreesWithToCharsOnBinary32AndBinary64) {
  std::mt19937_64 random(20261213);
  for (int i = 0; i < 100000 && !HasFailure(); ++i) {
    // Clearing the sign bit and the lowest exponent bit keeps the exponent field below all ones,
    // so x is finite and non-negative, and zero is skipped. The 64-bit mask does the same for
    // binary64.
    const auto bits32 = static_cast<std::uint32_t>(random());
    const float x = float_from_bits(bits32 & 0x7f7fffffu);
    if (x != 0) expect_shortest_like_to_chars<float, std::uint32_t>(x, binary32_format);
    const double y = double_from_bits(random() & 0x7fefffffffffffffu);
    if (y != 0) expect_shortest_like_to_chars<double, std::uint64_t>(y, binary64_format);
  }
  // Every binary32 power of two, from the smallest subnormal 2^-149 up to 2^127.
  for (int e = -149; e <= 127; ++e) {
    expect_shortest_like_to_chars<float, std::uint32_t>(std::ldexp(1.0f, e), binary32_format);
  }
  // Every binary64 power of two, from 2^-1074 up to 2^1023.
  for (int e = -1074; e <= 1023; ++e) {
    expect_shortest_like_to_chars<double, std::uint64_t>(std::ldexp(1.0, e), binary64_format);
  }
}

#if defined(REPR_HAVE_QUADMATH)
// The low word goes first in memory, so on a little-endian platform Binary128's high word lands at
// the end holding the sign and exponent.
Float128 float128_from(const Binary128& x) {
  Float128 value;
  const std::uint64_t words[2] = {x.low, x.high};
  std::memcpy(&value, words, sizeof value);
  return value;
}

// Inverse of float128_from: the second word in memory becomes the high half.
Binary128 binary128_of(Float128 x) {
  std::uint64_t words[2];
  std::memcpy(words, &x, sizeof words);
  return {words[1], words[0]};
}

// strtoflt128 rounds the decimal text to the nearest binary128; this is the reading the shortest
// text must survive.
Binary128 read_by_quadmath(const std::string& text) {
  return binary128_of(strtoflt128(text.c_str(), nullptr));
}

// Writes the digits after "0." and then the exponent, giving a text whose value is 0.digits x
// 10^exponent.
std::string text_of(bool negative, const DecimalDigits& d) {
  return (negative ? "-0." : "0.") + d.digits + "e" + std::to_string(d.exponent);
}

// libquadmath reads the shortest text back to the value, and no decimal of one digit fewer (the
// nearest one and those a unit either side) reads back to it.
void expect_shortest_binary128(const Binary128& x) {
  const RealParts parts = decompose(x);
  const std::string text = shortest_text(parts, binary128_format);
  EXPECT_EQ(read_by_quadmath(text), x) << text;
  const DecimalDigits shortest = shortest_digits(parts, binary128_format);
  // fewer is one digit less than the shortest. With a single shortest digit there is nothing
  // shorter to try. "%.*Qe" with a precision of fewer-1 prints fewer significant digits, the
  // nearest such decimal.
  const int fewer = static_cast<int>(shortest.digits.size()) - 1;
  if (fewer == 0) return;
  char printed[128];
  quadmath_snprintf(printed, sizeof printed, "%.*Qe", fewer - 1, float128_from(x));
  const DecimalDigits nearest = parse_scientific(printed);
  // The nearest shorter decimal and its neighbours one unit away in the last digit must all read
  // back to other values; if any read back to x, a shorter text would have sufficed.
  for (const DecimalDigits& d :
       {nearest, testing::one_unit(nearest, 1), testing::one_unit(nearest, -1)}) {
    EXPECT_NE(read_by_quadmath(text_of(parts.negative, d)), x) << text << " vs " << printed;
  }
}

TEST(Shortest, Binary128ReadsBackAndHasNoDigitToSpare) {
  std::mt19937_64 random(1213);
  for (int i = 0; i < 20000 && !HasFailure(); ++i) {
    // Finite and not zero: an exponent field below all ones, and not both fields zero.
    Binary128 x{random() & 0xfffeffffffffffffu, random()};
    // Both words zero is +0, which is not a value the shortest writer is asked about here.
    if (x.high == 0 && x.low == 0) continue;
    expect_shortest_binary128(x);
  }
  // The powers of two, and the largest value of each binade (the largest subnormal for 0).
  for (std::uint64_t field = 0; field < 0x7fff && !HasFailure(); ++field) {
    if (field != 0) expect_shortest_binary128(Binary128{field << 48, 0});
    expect_shortest_binary128(Binary128{(field << 48) | 0xffffffffffffu, ~std::uint64_t{0}});
  }
  // The smallest subnormal, then the largest finite value.
  expect_shortest_binary128(Binary128{0, 1});
  expect_shortest_binary128(Binary128{0x7ffeffffffffffffu, ~std::uint64_t{0}});
}
#endif

TEST(ExploreJson, KeysAsRepresentExploreWritesThem) {
  // The key order of exploration_json is part of its output and is checked whole. For binary64's
  // 0.1, the unbiased exponent -4 plus the bias 1023 gives the biased 1019.
  const auto typed = nlohmann::ordered_json::parse(exploration_json(explored("binary64", "0.1")));
  std::vector<std::string> keys;
  for (const auto& item : typed.items()) keys.push_back(item.key());
  const std::vector<std::string> expected = {
      "format",     "text",        "hex",   "binary",          "S",          "Exp",
      "T",          "class",       "sign",  "biased_exponent", "exponent",   "significand",
      "q",          "payload",     "exact", "shortest",        "next_down",  "next_up",
      "ulp",        "typed_exact", "error", "relative_error",  "error_ulps", "rounding",
      "candidates", "reason"};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(typed["reason"].dump(), R"({"key":"nearer_above","format":"binary64"})");
  EXPECT_EQ(typed["exponent"], -4);
  EXPECT_EQ(typed["biased_exponent"], 1019);
  EXPECT_EQ(typed["next_up"]["shortest"], "0.10000000000000002");
  EXPECT_EQ(typed["candidates"]["chosen"], "above");
  EXPECT_EQ(typed["rounding"], "up");
  // Bits give no typed keys; what does not exist is null.
  const auto bits = nlohmann::json::parse(exploration_json(explored("binary16", "0x7e00")));
  EXPECT_FALSE(bits.contains("text") || bits.contains("rounding"));
  EXPECT_EQ(bits["class"], "quiet_nan");
  EXPECT_TRUE(bits["exact"].is_null() && bits["next_up"].is_null() && bits["q"].is_null() &&
              bits["reason"].is_null());
  // A refusal is its key and its parameters; the text in it is shown escaped.
  EXPECT_EQ(refusal_json(refusal("binary16", "0x1\xff")),
            R"({"refused":{"key":"bits_character","text":"0x1\\xff","character":"\\xff",)"
            R"("position":4}})");
  EXPECT_EQ(refusal_json(std::get<ExploreRefusal>(read_explore_format("binary8\n"))),
            R"({"refused":{"key":"unknown_format","format":"binary8\\u{000a}"}})");
}

TEST(ExploreJson, TheFormatsWithTheirConstantsAndFields) {
  // formats_json lists the formats in the order of explore_formats, not the widest-first order of
  // the all-format table. binary16's object shows the field layout counted from bit 0, the sign.
  const auto formats = nlohmann::ordered_json::parse(formats_json());
  ASSERT_EQ(formats.size(), std::size(explore_formats));
  std::vector<std::string> names;
  for (const auto& format : formats) names.push_back(format["name"]);
  EXPECT_EQ(names,
            (std::vector<std::string>{"binary16", "bfloat16", "binary32", "binary64", "binary128",
                                      "binary256", "tf32", "float8_e4m3fn", "float8_e5m2",
                                      "float6_e3m2fn", "float6_e2m3fn", "float4_e2m1fn", "x87"}));
  EXPECT_EQ(formats[0].dump(),
            R"({"name":"binary16","kind":null,"family":"ieee","special_codes":)"
            R"("infinities_and_nans","storage_bits":16,"exponent_bits":5,)"
            R"("significand_field_bits":10,"precision":11,"emin":-14,"emax":15,"bias":15,)"
            R"("fields":[{"field":"S","first":0,"count":1},{"field":"Exp","first":1,"count":5},)"
            R"({"field":"T","first":6,"count":10}]})");
  for (const auto& [index, kind] : {std::pair{2, 4}, std::pair{3, 8}, std::pair{4, 16}}) {
    EXPECT_EQ(formats[static_cast<std::size_t>(index)]["kind"], kind);
  }
  // Fields that cover the storage bits one after another, the x87's J among them.
  for (const auto& format : formats) {
    // next is the bit the following field must start at. After the loop it must equal
    // storage_bits, so the fields leave no gap, overlap or uncovered bit.
    int next = 0;
    for (const auto& field : format["fields"]) {
      EXPECT_EQ(field["first"], next) << format["name"];
      next += field["count"].get<int>();
    }
    EXPECT_EQ(next, format["storage_bits"]) << format["name"];
    EXPECT_EQ(format["fields"].size(), format["name"] == "x87" ? 4u : 3u);
  }
}

}  // namespace
}  // namespace repr
