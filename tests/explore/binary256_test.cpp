// binary256, the one format wider than the 128 bits of numeric/'s arithmetic: its codes are
// Uint256s and its values are rounded and written by the explorer's exact big-integer path
// (wide_conversion.h). The decimal figures below were computed apart from the tool, with exact
// rational arithmetic: 2^-262378 = 5^262378 / 10^262378 and the like.

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "explore/every_format.h"
#include "explore/exploration.h"
#include "explore/plain_decimal.h"
#include "explore/worked_conversion.h"

namespace repr {
namespace {

const ExploreFormat& binary256() {
  static const ExploreFormat format = *find_explore_format("binary256");
  return format;
}

Exploration explored(std::string_view input) {
  auto result = explore(binary256(), input);
  if (auto* refusal = std::get_if<ExploreRefusal>(&result)) {
    ADD_FAILURE() << input << " refused: " << key_name(refusal->key);
    return {};
  }
  return std::get<Exploration>(result);
}

// "0x" and 64 hexadecimal digits: `top` first, then zeros, then `bottom` at the end.
std::string code(std::string_view top, std::string_view bottom = "") {
  std::string digits(top);
  digits.append(64 - top.size() - bottom.size(), '0').append(bottom);
  return "0x" + digits;
}

// The significant digits of a plain text and the count of its characters.
std::string significant(const std::string& plain) {
  std::string digits;
  for (const char c : plain) {
    if (c >= '0' && c <= '9' && (!digits.empty() || c != '0')) digits += c;
  }
  return digits;
}

TEST(Binary256, ConstantsAndNames) {
  for (const std::string_view name : {"binary256", "BINARY256", "octuple", "Octuple"}) {
    ASSERT_TRUE(find_explore_format(name).has_value()) << name;
    EXPECT_EQ(find_explore_format(name)->name, "binary256");
  }
  const FormatFacts facts = format_facts(binary256());
  EXPECT_EQ(facts.storage_bits, 256);
  EXPECT_EQ(facts.exponent_bits, 19);
  EXPECT_EQ(facts.precision, 237);
  EXPECT_EQ(facts.max_exponent, 262143);
  EXPECT_EQ(facts.min_exponent, -262142);
  EXPECT_EQ(facts.bias, 262143);
  EXPECT_EQ(facts.largest.size(), 78914u);
  EXPECT_TRUE(facts.largest.starts_with("1611325717485760473619572118452005010644"));
  EXPECT_TRUE(facts.largest.ends_with("31252160996246028288"));
  EXPECT_EQ(facts.smallest_subnormal.size(), 2u + 262378u);
  // The course keeps its five formats; binary256 follows binary128 in the list and leads the
  // rows of every format, being the widest.
  EXPECT_EQ(course_formats().size(), 5u);
  EXPECT_EQ(explore_formats[5].name, "binary256");
  EXPECT_EQ(formats_widest_first().front().name, "binary256");
}

// The length bound follows the format: the extremes of binary256 are written out in full.
TEST(Binary256, NumbersAsLongAsItsSmallestSubnormalAreWrittenOut) {
  EXPECT_EQ(max_exact_length(binary256()), 270000);
  EXPECT_EQ(max_exact_length(*find_explore_format("binary128")), 50000);
  EXPECT_EQ(max_exact_length(*find_explore_format("binary16")), 50000);
  // 1e-269990 takes 269992 characters, and its error (it rounds to zero) one more.
  EXPECT_EQ(explored("1e-269990").typed->error->size(), 269993u);
  auto refused = explore(binary256(), "1e-270000");
  ASSERT_TRUE(std::holds_alternative<ExploreRefusal>(refused));
  EXPECT_EQ(std::get<ExploreRefusal>(refused).key, RefusalKey::too_long_exact);
  // The same text is too long for binary128 well before that.
  refused = explore(*find_explore_format("binary128"), "1e-49999");
  EXPECT_EQ(std::get<ExploreRefusal>(refused).key, RefusalKey::too_long_exact);
}

TEST(Binary256, TheExtremesLaidOpen) {
  const Exploration tiny = explored(code("", "1"));
  EXPECT_EQ(tiny.value_class, ValueClass::subnormal);
  EXPECT_EQ(*tiny.q, -262378);
  EXPECT_EQ(tiny.exact->size(), 2u + 262378u);
  const std::string tiny_digits = significant(*tiny.exact);
  EXPECT_EQ(tiny_digits.size(), 183395u);
  EXPECT_TRUE(tiny_digits.starts_with("224800708647703657297018614776"));
  EXPECT_TRUE(tiny_digits.ends_with("1259765625"));
  EXPECT_EQ(tiny.shortest, "2e-78984");
  EXPECT_EQ(*tiny.ulp, *tiny.exact);
  EXPECT_EQ(tiny.next_down->hex, code("", "0"));
  EXPECT_EQ(tiny.next_up->hex, code("", "2"));

  const Exploration largest = explored(code("7fffe", std::string(59, 'f')));
  EXPECT_EQ(largest.value_class, ValueClass::normal);
  EXPECT_EQ(*largest.exponent, 262143);
  EXPECT_EQ(*largest.exact, format_facts(binary256()).largest);
  EXPECT_EQ(largest.shortest,
            "1.61132571748576047361957211845200501064402387454966951747637125049607183e+78913");
  EXPECT_EQ(*largest.ulp, plain_power_of_two(262143 - 236));
  EXPECT_EQ(largest.next_up->hex, code("7ffff"));
  EXPECT_EQ(largest.next_up->shortest, "inf");

  // The smallest normal value: its neighbour below is the largest subnormal, one ulp away.
  const Exploration normal = explored(code("00001"));
  EXPECT_EQ(normal.value_class, ValueClass::normal);
  EXPECT_TRUE(significant(*normal.exact).starts_with("248242795146434978829932822291"));
  EXPECT_EQ(normal.next_down->hex, code("0000", std::string(59, 'f')));
  EXPECT_EQ(plain_difference(*normal.exact, *normal.next_down->exact), *normal.ulp);
}

TEST(Binary256, TheBitsOfValuesAndSpecials) {
  struct Case {
    std::string input;
    std::string hex;
    ValueClass value_class;
  };
  const Case cases[] = {
      {"1", code("3ffff"), ValueClass::normal},
      {"-2", code("c0000"), ValueClass::normal},
      {"0.1", code("3fffb", std::string(58, '9') + "a"), ValueClass::normal},
      {"-0", code("8"), ValueClass::zero},
      {"inf", code("7ffff"), ValueClass::infinity},
      {"nan", code("fffff8"), ValueClass::quiet_nan},
      {"0x7fff4", code("", "7fff4"), ValueClass::subnormal},
      {code("7ffff4"), code("7ffff4"), ValueClass::signaling_nan},
  };
  for (const Case& c : cases) {
    const Exploration e = explored(c.input);
    EXPECT_EQ(e.hex, c.hex) << c.input;
    EXPECT_EQ(e.value_class, c.value_class) << c.input;
    EXPECT_EQ(e.binary.size(), 256u);
    EXPECT_EQ(e.exponent_field.size(), 19u);
    EXPECT_EQ(e.significand_field.size(), 236u);
  }
}

TEST(Binary256, BitPatternsTakeAtMost64HexadecimalDigits) {
  EXPECT_EQ(explored(code("f")).hex, code("f"));
  const auto too_long = explore(binary256(), "0x1" + std::string(64, '0'));
  ASSERT_TRUE(std::holds_alternative<ExploreRefusal>(too_long));
  const ExploreRefusal& refusal = std::get<ExploreRefusal>(too_long);
  EXPECT_EQ(refusal.key, RefusalKey::bits_too_long);
  EXPECT_EQ(refusal.parameters.back().name, "most");
  EXPECT_EQ(refusal.parameters.back().number, 64);
}

// Rounding at the edges: a tie each way, the carry into the exponent, the underflow to zero and
// past it, and the overflow at the midpoint between the largest value and 2^262144.
TEST(Binary256, TypedValuesRoundToNearestEven) {
  const std::string half_ulp_of_one = plain_power_of_two(-237);
  const std::string one_and_half = plain_sum("1", half_ulp_of_one);
  const std::string one_and_three_halves = plain_sum("1", plain_product("3", half_ulp_of_one));
  const std::string two_less_half = plain_difference("2", half_ulp_of_one);
  // The midpoint of the largest value and 2^262144, cut to 100 digits (below it), and one unit
  // of the 100th digit above that (beyond it).
  const std::string midpoint_100 =
      "16113257174857604736195721184520050106440238745496695174763712504960718306344411284504957796"
      "63"
      "607035";
  struct Case {
    std::string input;
    Rounding rounding;
    std::string hex;
    bool tie;
  };
  const Case cases[] = {
      {one_and_half, Rounding::down, code("3ffff"), true},
      {one_and_three_halves, Rounding::up, code("3ffff", "2"), true},
      {two_less_half, Rounding::up, code("40000"), true},
      {"1e-78984", Rounding::underflow, code(""), false},
      {"1.2e-78984", Rounding::up, code("", "1"), false},
      {"1e-78980", Rounding::down, code("", "1160"), false},
      {midpoint_100 + "e78814", Rounding::down, code("7fffe", std::string(59, 'f')), false},
      {"1611325717485760473619572118452005010644023874549669517476371250496071830634441128450495779"
       "663"
       "607036e78814",
       Rounding::overflow, code("7ffff"), false},
  };
  for (const Case& c : cases) {
    const Exploration e = explored(c.input);
    const std::string shown = c.input.substr(0, 40);
    EXPECT_EQ(e.hex, c.hex) << shown;
    EXPECT_EQ(*e.typed->rounding, c.rounding) << shown;
    if (e.typed->candidates) {
      EXPECT_EQ(e.typed->candidates->tie, c.tie) << shown;
    }
  }
}

// The shortest text reads back and no text of fewer digits does, at the extremes and between.
TEST(Binary256, TheShortestTextReadsBackAndIsMinimal) {
  for (const std::string& input :
       {code("", "1"), code("", "3"), code("00001"), code("7fffe", std::string(59, 'f')),
        code("3ffff", "1"), code("3fffb", "9"), code("8000f", "123")}) {
    const Exploration e = explored(input);
    EXPECT_EQ(explored(e.shortest).hex, e.hex) << input;
    // One digit fewer: the shortest's digits cut, and cut and raised by one unit.
    const std::size_t mantissa_end = std::min(e.shortest.find('e'), e.shortest.size());
    const std::string mantissa = e.shortest.substr(0, mantissa_end);
    const std::string exponent = e.shortest.substr(mantissa_end);
    if (significant(mantissa).size() < 2) continue;
    std::string cut = mantissa.substr(0, mantissa.size() - 1);
    if (cut.ends_with('.')) cut.pop_back();
    const std::size_t point = cut.find('.');
    const std::string last_unit =
        point == std::string::npos ? "1" : "0." + std::string(cut.size() - point - 2, '0') + "1";
    for (const std::string& shorter :
         {cut, plain_sum(cut, e.negative ? "-" + last_unit : last_unit)}) {
      EXPECT_NE(explored(shorter + exponent).hex, e.hex) << input << " " << shorter;
    }
  }
}

TEST(Binary256, TheWorkingReachesTheExplorersBits) {
  struct Case {
    std::string input;
    RoundingDecision decision;
    bool carry;
  };
  const Case cases[] = {
      {"0.1", RoundingDecision::up, false},
      {plain_sum("1", plain_power_of_two(-237)), RoundingDecision::tie_down, false},
      {plain_difference("2", plain_power_of_two(-237)), RoundingDecision::tie_up, true},
      {"1e-78000", RoundingDecision::up, false},
      {"1.2e-78984", RoundingDecision::up, false},
      {"2e78913", RoundingDecision::overflow, false},
  };
  for (const Case& c : cases) {
    const Exploration e = explored(c.input);
    const Working working = work_conversion(binary256(), e);
    ASSERT_TRUE(working.encoding.has_value());
    EXPECT_EQ(working.encoding->hex, e.hex) << c.input.substr(0, 40);
    EXPECT_EQ(working.encoding->decision, c.decision) << c.input.substr(0, 40);
    EXPECT_EQ(working.encoding->carry, c.carry) << c.input.substr(0, 40);
    EXPECT_EQ(working.encoding->kept.size(), 237u);
  }
}

}  // namespace
}  // namespace repr
