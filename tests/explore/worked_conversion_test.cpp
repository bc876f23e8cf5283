// The worked conversion against what a student finds on paper: the decisions of the rounding and
// the other rounding directions on values whose bits are worked out by hand below, the expansions
// of fractions, the runs of steps checked step by step against each other, and every pattern of
// the two 16-bit formats against the patterns' own order.

#include "explore/worked_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "explore/explore_json.h"
#include "explore/plain_decimal.h"
#include "explore/shortest.h"
#include "numeric/big_uint.h"
#include "numeric/real_parts.h"

namespace repr {

inline void PrintTo(const ExploreFormat& format, std::ostream* os) {
  *os << format.name;
}

namespace {

const ExploreFormat& format_named(std::string_view name) {
  for (const ExploreFormat& format : explore_formats) {
    if (format.name == name) return format;
  }
  throw std::invalid_argument(std::string(name));
}

Exploration explored(const ExploreFormat& format, std::string_view input) {
  auto result = explore(format, input);
  if (auto* refusal = std::get_if<ExploreRefusal>(&result)) {
    ADD_FAILURE() << input << " refused: " << refusal_json(*refusal);
    return {};
  }
  return std::get<Exploration>(std::move(result));
}

// The encoding's working of a typed value.
EncodingWork encoding_of(std::string_view format, std::string_view input) {
  const ExploreFormat& f = format_named(format);
  const Working working = work_conversion(f, explored(f, input));
  if (!working.encoding) {
    ADD_FAILURE() << input << " has no encoding";
    return {};
  }
  return *working.encoding;
}

// The rounding of values worked out by hand. binary16: p = 11, Emin = -14, Emax = 15, bias 15,
// subnormal bits down to 2^-24; binary32: p = 24, Emin = -126, Emax = 127, bias 127.
struct DecisionCase {
  std::string_view format, text;
  RoundingDecision decision;
  bool carry;
  int guard, sticky;
  std::string_view hex;
  DirectedResults directed;  // toward zero, toward +infinity, toward -infinity, ties away
};

TEST(WorkedConversion, RoundsAsWorkedOutByHand) {
  using D = RoundingDecision;
  const DecisionCase cases[] = {
      // 12.375 = 1100.011: 1.100011 * 2^3, Exp 130 = 10000010, T 10001100...: exact.
      {"binary32",
       "-12.375",
       D::exact,
       false,
       0,
       0,
       "0xc1460000",
       {"0xc1460000", "0xc1460000", "0xc1460000", "0xc1460000"}},
      // 0.1 = 0.0(0011): kept 1.10011001100110011001100 * 2^-4, then 1 and a fraction left:
      // up to ...1101; cutting gives ...1100.
      {"binary32",
       "0.1",
       D::up,
       false,
       1,
       1,
       "0x3dcccccd",
       {"0x3dcccccc", "0x3dcccccd", "0x3dcccccc", "0x3dcccccd"}},
      // 2049 = 100000000001: kept 1.0000000000 * 2^11 (Exp 26), guard 1 from 2^0, nothing after:
      // a tie to the even 2048 (0x6800); 2050 is 0x6801.
      {"binary16",
       "2049",
       D::tie_down,
       false,
       1,
       0,
       "0x6800",
       {"0x6800", "0x6801", "0x6800", "0x6801"}},
      // 2051 = 100000000011: kept ...0001, odd: the tie goes up to 2052 (0x6802).
      {"binary16",
       "2051",
       D::tie_up,
       false,
       1,
       0,
       "0x6802",
       {"0x6801", "0x6802", "0x6801", "0x6802"}},
      {"binary16",
       "-2051",
       D::tie_up,
       false,
       1,
       0,
       "0xe802",
       {"0xe801", "0xe801", "0xe802", "0xe802"}},
      // 2047.5 = 11111111111.1: eleven ones kept, a tie on an odd last bit: 1.11...1 + 1 unit
      // carries to 2^11 = 2048 (0x6800); 2047 is Exp 25, T all ones: 0x67ff.
      {"binary16",
       "2047.5",
       D::tie_up,
       true,
       1,
       0,
       "0x6800",
       {"0x67ff", "0x6800", "0x67ff", "0x6800"}},
      // 0.00006101 * 2^24 = 1023.578...: the subnormal 0.1111111111 * 2^-14 and 0.578 of a unit
      // after it (guard 1, sticky 1): up, carried into the smallest normal 2^-14 (0x0400).
      {"binary16",
       "0.00006101",
       D::up,
       true,
       1,
       1,
       "0x0400",
       {"0x03ff", "0x0400", "0x03ff", "0x0400"}},
      // 65520 = 1111111111110000: eleven ones kept, guard 1 (2^4), nothing below: a tie on an odd
      // bit, carried to 2^16, above Emax: infinity; cutting gives 65504 (0x7bff).
      {"binary16",
       "65520",
       D::overflow,
       true,
       1,
       0,
       "0x7c00",
       {"0x7bff", "0x7c00", "0x7bff", "0x7c00"}},
      {"binary16",
       "-65520",
       D::overflow,
       true,
       1,
       0,
       "0xfc00",
       {"0xfbff", "0xfbff", "0xfc00", "0xfc00"}},
      // 65519 = 1111111111101111: guard 0 (2^4), sticky 1: down to 65504; rounded away from zero
      // it would be 65536, past the finite values: infinity.
      {"binary16",
       "65519",
       D::down,
       false,
       0,
       1,
       "0x7bff",
       {"0x7bff", "0x7c00", "0x7bff", "0x7bff"}},
      // 1e39 = 5^39 * 2^39 lies between 2^129 and 2^130: E = 129 > Emax from the start. (5^39,
      // 1818989403545856475830078125, has 91 bits: 1.01111000001010000111111, then a 1 and more
      // ones: guard 1, sticky 1.)
      {"binary32",
       "1e39",
       D::overflow,
       false,
       1,
       1,
       "0x7f800000",
       {"0x7f7fffff", "0x7f800000", "0x7f7fffff", "0x7f800000"}},
      {"binary32",
       "-1e39",
       D::overflow,
       false,
       1,
       1,
       "0xff800000",
       {"0xff7fffff", "0xff7fffff", "0xff800000", "0xff800000"}},
      // 2^128 exactly: nothing to round, but E = 128 > Emax; cut, it is the largest finite value.
      {"binary32",
       "340282366920938463463374607431768211456",
       D::overflow,
       false,
       0,
       0,
       "0x7f800000",
       {"0x7f7fffff", "0x7f800000", "0x7f7fffff", "0x7f800000"}},
      // 1e-50 < 2^-166, far below the guard bit 2^-150: zero, or the smallest subnormal away
      // from zero.
      {"binary32",
       "1e-50",
       D::underflow,
       false,
       0,
       1,
       "0x00000000",
       {"0x00000000", "0x00000001", "0x00000000", "0x00000000"}},
      {"binary32",
       "-1e-50",
       D::underflow,
       false,
       0,
       1,
       "0x80000000",
       {"0x80000000", "0x80000000", "0x80000001", "0x80000000"}},
      // 2^-25, half the smallest subnormal: a tie between 0 (even) and 2^-24.
      {"binary16",
       "0.0000000298023223876953125",
       D::underflow,
       false,
       1,
       0,
       "0x0000",
       {"0x0000", "0x0001", "0x0000", "0x0001"}},
      // 2^-24, the smallest subnormal itself.
      {"binary16",
       "0.000000059604644775390625",
       D::exact,
       false,
       0,
       0,
       "0x0001",
       {"0x0001", "0x0001", "0x0001", "0x0001"}},
      // bfloat16 (p = 8): 1 + 2^-8 is the midpoint of 1 (0x3f80) and 1 + 2^-7 (0x3f81).
      {"bfloat16",
       "1.00390625",
       D::tie_down,
       false,
       1,
       0,
       "0x3f80",
       {"0x3f80", "0x3f81", "0x3f80", "0x3f81"}},
  };
  for (const DecisionCase& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::string(c.text));
    const EncodingWork work = encoding_of(c.format, c.text);
    EXPECT_EQ(key_name(work.decision), key_name(c.decision));
    EXPECT_EQ(work.carry, c.carry);
    EXPECT_EQ(work.guard, c.guard);
    EXPECT_EQ(work.sticky, c.sticky);
    EXPECT_EQ(work.hex, c.hex);
    EXPECT_EQ(work.directed.toward_zero, c.directed.toward_zero);
    EXPECT_EQ(work.directed.toward_positive, c.directed.toward_positive);
    EXPECT_EQ(work.directed.toward_negative, c.directed.toward_negative);
    EXPECT_EQ(work.directed.nearest_away, c.directed.nearest_away);
  }
}

TEST(WorkedConversion, NormalisesAboveAndBelowTheNormalRange) {
  struct Case {
    std::string_view format, text;
    int exponent;
    bool subnormal;
    int shift;
    std::string_view kept, rounded;
  };
  const Case cases[] = {
      // 1100.011 = 1.100011 * 2^3.
      {"binary32", "12.375", 3, false, 0, "110001100000000000000000", "110001100000000000000000"},
      // 2^-24 = 0.0000000001 * 2^-14: ten places lost.
      {"binary16", "0.000000059604644775390625", -24, true, 10, "00000000001", "00000000001"},
      // 0.00006101 is between 2^-15 and 2^-14: 0.1111111111 * 2^-14 rounds to 1.0000000000.
      {"binary16", "0.00006101", -15, true, 1, "01111111111", "10000000000"},
      // 65520 = 1.11111111111 * 2^15 carries to 1.0 * 2^16.
      {"binary16", "65520", 15, false, 0, "11111111111", "10000000000"},
      // 1e-50 lies in [2^-167, 2^-166): every kept bit is 0.
      {"binary32", "1e-50", -167, true, 41, "000000000000000000000000", "000000000000000000000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::string(c.text));
    const EncodingWork work = encoding_of(c.format, c.text);
    EXPECT_EQ(work.exponent, c.exponent);
    EXPECT_EQ(work.subnormal, c.subnormal);
    EXPECT_EQ(work.subnormal_shift, c.shift);
    EXPECT_EQ(work.kept, c.kept);
    EXPECT_EQ(work.rounded, c.rounded);
  }
}

// binary128 (p = 113, Emin = -16382): 10^-4950 = 2^-16443.54..., so E = -16444, 62 places below
// Emin; as 0.f * 2^-16382 its kept bits are 62 zeros and then its leading 1.
TEST(WorkedConversion, WorksABinary128Subnormal) {
  const EncodingWork work = encoding_of("binary128", "1e-4950");
  EXPECT_EQ(work.exponent, -16444);
  EXPECT_TRUE(work.subnormal);
  EXPECT_EQ(work.subnormal_shift, 62);
  ASSERT_EQ(work.kept.size(), 113u);
  EXPECT_EQ(work.kept.substr(0, 63), std::string(62, '0').append("1"));
  EXPECT_EQ(work.biased_exponent, 0u);
  EXPECT_EQ(work.significand_field.substr(0, 62), std::string(61, '0').append("1"));
}

TEST(WorkedConversion, WorksTheShortRunsOutInFull) {
  const EncodingWork work = encoding_of("binary32", "-12.375");
  EXPECT_TRUE(work.negative);
  EXPECT_EQ(work.integer, "12");
  EXPECT_EQ(work.integer_bits, "1100");
  ASSERT_EQ(work.division.count, 4);
  const DivisionStep division[] = {{"12", "6", 0}, {"6", "3", 0}, {"3", "1", 1}, {"1", "0", 1}};
  ASSERT_EQ(work.division.first.size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(work.division.first[i].dividend, division[i].dividend) << i;
    EXPECT_EQ(work.division.first[i].quotient, division[i].quotient) << i;
    EXPECT_EQ(work.division.first[i].remainder, division[i].remainder) << i;
  }
  EXPECT_TRUE(work.division.last.empty());
  EXPECT_EQ(work.fraction, "0.375");
  EXPECT_EQ(work.fraction_bits, "011");
  EXPECT_FALSE(work.fraction_left);
  const DoublingStep doubling[] = {{"0.375", "0.75", 0}, {"0.75", "1.5", 1}, {"0.5", "1", 1}};
  ASSERT_EQ(work.doubling.count, 3);
  ASSERT_EQ(work.doubling.first.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(work.doubling.first[i].fraction, doubling[i].fraction) << i;
    EXPECT_EQ(work.doubling.first[i].doubled, doubling[i].doubled) << i;
    EXPECT_EQ(work.doubling.first[i].bit, doubling[i].bit) << i;
  }
  EXPECT_EQ(work.biased_exponent, 130u);
  EXPECT_EQ(work.biased_exponent_bits, "10000010");
  EXPECT_EQ(work.sign_field, "1");
  EXPECT_EQ(work.significand_field, "10001100000000000000000");
}

// What stops the doublings: the fraction reaching 0, the guard bit (p + 1 bits from the leading
// one, or 2^(subnormal_exponent - 1) below the normal range), or an integer part that already has
// them all.
TEST(WorkedConversion, DoublesTheFractionUntilTheGuardBitOrItsEnd) {
  struct Case {
    std::string_view format, text;
    std::int64_t doublings;
    bool fraction_left;
  };
  const Case cases[] = {
      {"binary32", "0.375", 3, false},
      // 0.1 = 1.1001... * 2^-4: bits 2^-1 to 2^-28, the guard bit at 2^(-4-24).
      {"binary32", "0.1", 28, true},
      // 1e-300 = 1.01... * 2^-997 in binary64: down to 2^(-997-53).
      {"binary64", "1e-300", 1050, true},
      // 1e-40 is subnormal in binary32: down to 2^-150, the guard bit below 2^-149.
      {"binary32", "1e-40", 150, true},
      // and 1e-4950 in binary128: down to 2^-16495.
      {"binary128", "1e-4950", 16495, true},
      // 2^-25 ends at its one bit, which is the guard bit of binary16.
      {"binary16", "0.0000000298023223876953125", 25, false},
      // 2^25 + 0.5 in binary16: the integer part has more than the 12 bits needed.
      {"binary16", "33554432.5", 0, true},
      {"binary16", "7", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format) + " " + std::string(c.text));
    const EncodingWork work = encoding_of(c.format, c.text);
    EXPECT_EQ(work.doubling.count, c.doublings);
    EXPECT_EQ(static_cast<std::int64_t>(work.fraction_bits.size()), c.doublings);
    EXPECT_EQ(work.fraction_left, c.fraction_left);
  }
  // The fraction alone makes the sticky bit of an integer part long enough.
  EXPECT_EQ(encoding_of("binary16", "33554432.5").sticky, 1);
  EXPECT_EQ(encoding_of("binary16", "33554432").sticky, 0);
}

// The repeating part of a binary fraction: with f = n / (2^a * 5^b) reduced, a pre-period of a
// bits and a period of 4 * 5^(b-1) bits.
TEST(WorkedConversion, FindsThePreperiodAndThePeriodOfTheFraction) {
  struct Case {
    std::string_view text;
    std::string_view preperiod_length, period_length;
    std::optional<std::string> preperiod, period;
  };
  const Case cases[] = {
      {"0.1", "1", "4", "0", "0011"},   // 1/10 = 0.0(0011)
      {"0.2", "0", "4", "", "0011"},    // 1/5 = 0.(0011)
      {"0.375", "3", "0", "011", ""},   // 3/8 ends
      {"12.625", "3", "0", "101", ""},  // the integer part does not count
      // 0.64 = 16/25: 16 * (2^20 - 1) / 25 = 671088 = 0xa3d70.
      {"0.64", "0", "20", "", "10100011110101110000"},
      // 10^-30 < 2^-99: its first 30 bits are 0.
      {"1e-30", "30", "745058059692382812500", std::string(30, '0'), std::nullopt},
      {"7", "0", "0", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const EncodingWork work = encoding_of("binary64", c.text);
    EXPECT_EQ(work.preperiod_length, c.preperiod_length);
    EXPECT_EQ(work.period_length, c.period_length);
    EXPECT_EQ(work.preperiod, c.preperiod);
    EXPECT_EQ(work.period, c.period);
  }
}

TEST(WorkedConversion, LongPeriodsAreExactAndItsBitsWithinTheLimit) {
  // 0.001 = 1/1000: after "000", 1/125 = P / (2^100 - 1), so 125 * P = 2^100 - 1.
  const EncodingWork thousandth = encoding_of("binary64", "0.001");
  EXPECT_EQ(thousandth.preperiod, "000");
  EXPECT_EQ(thousandth.period_length, "100");
  ASSERT_TRUE(thousandth.period.has_value());
  ASSERT_EQ(thousandth.period->size(), 100u);
  BigUint period;
  for (const char bit : *thousandth.period) {
    period.shift_left(1);
    if (bit == '1') period.add_small(1);
  }
  period.multiply_small(125);
  period.add_small(1);
  BigUint all_ones(1);
  all_ones.shift_left(100);
  EXPECT_EQ(period, all_ones);
  // 10^-4950 = 1 / (2^4950 * 5^4950): a period of 4 * 5^4949 bits, 3460 digits of them.
  const EncodingWork tiny = encoding_of("binary128", "1e-4950");
  EXPECT_EQ(tiny.preperiod_length, "4950");
  EXPECT_EQ(tiny.period_length.size(), 3460u);
  BigUint expected = BigUint::power_of_5(4949);
  expected.multiply_small(4);
  EXPECT_EQ(BigUint::from_decimal(tiny.period_length), expected);
  EXPECT_FALSE(tiny.preperiod || tiny.period);
}

// Every step of a run fetched a thousand at a time.
template <class Step>
std::vector<Step> whole_run(const ExploreFormat& format, const Exploration& e, std::string_view run,
                            std::int64_t count) {
  std::vector<Step> steps;
  for (std::int64_t start = 0; start < count; start += max_steps_range) {
    const auto part = std::get<std::vector<Step>>(work_steps_range(format, e, run, start, 1000));
    steps.insert(steps.end(), part.begin(), part.end());
  }
  return steps;
}

// The steps chain as on paper: each dividend is twice its quotient plus its remainder and the
// next dividend is the quotient; each doubled value is twice its fraction, its bit its integer
// digit, and the next fraction is doubled - bit. The remainders read upwards are the integer's
// bits, the doublings' bits in order the fraction's.
void check_division(const std::vector<DivisionStep>& steps, const EncodingWork& work) {
  std::string bits;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const DivisionStep& s = steps[i];
    EXPECT_EQ(plain_sum(plain_sum(s.quotient, s.quotient), std::to_string(s.remainder)), s.dividend)
        << i;
    if (i + 1 < steps.size()) {
      EXPECT_EQ(steps[i + 1].dividend, s.quotient) << i;
    }
    bits.insert(bits.begin(), static_cast<char>('0' + s.remainder));
  }
  EXPECT_EQ(steps.front().dividend, work.integer);
  EXPECT_EQ(steps.back().quotient, "0");
  EXPECT_EQ(bits, work.integer_bits);
}

void check_doubling(const std::vector<DoublingStep>& steps, const EncodingWork& work) {
  std::string bits;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const DoublingStep& s = steps[i];
    EXPECT_EQ(plain_sum(s.fraction, s.fraction), s.doubled) << i;
    EXPECT_EQ(plain_compare(plain_difference(s.doubled, std::to_string(s.bit)), "1"), -1) << i;
    if (i + 1 < steps.size()) {
      EXPECT_EQ(plain_difference(s.doubled, std::to_string(s.bit)), steps[i + 1].fraction) << i;
    }
    bits += static_cast<char>('0' + s.bit);
  }
  EXPECT_EQ(steps.front().fraction, work.fraction);
  EXPECT_EQ(bits, work.fraction_bits);
}

bool same(const DivisionStep& a, const DivisionStep& b) {
  return a.dividend == b.dividend && a.quotient == b.quotient && a.remainder == b.remainder;
}

bool same(const DoublingStep& a, const DoublingStep& b) {
  return a.fraction == b.fraction && a.doubled == b.doubled && a.bit == b.bit;
}

// A folded run is the whole run's first and last five steps; a short one is all of it.
template <class Step>
void check_folded(const StepRun<Step>& run, const std::vector<Step>& whole) {
  ASSERT_EQ(static_cast<std::int64_t>(whole.size()), run.count);
  const std::size_t ends = run.count <= folded_run_length ? whole.size() : 5;
  ASSERT_EQ(run.first.size(), ends);
  ASSERT_EQ(run.last.size(), run.count <= folded_run_length ? 0 : ends);
  for (std::size_t i = 0; i < run.first.size(); ++i) EXPECT_TRUE(same(run.first[i], whole[i])) << i;
  for (std::size_t i = 0; i < run.last.size(); ++i) {
    EXPECT_TRUE(same(run.last[i], whole[whole.size() - run.last.size() + i])) << i;
  }
}

// The runs of long numbers, folded and whole: 10^300 takes 997 divisions, 10^-300 in binary64
// 1050 doublings.
TEST(WorkedConversion, EveryStepOfARunFollowsFromTheOneBefore) {
  const std::pair<std::string_view, std::string_view> inputs[] = {
      {"binary64", "1e300"},
      {"binary64", "-1e-300"},
      {"binary32", "-128.4875"},
      {"binary16", "65520"},
      {"binary128", "123456789012345678901234567890.0625"},
      {"binary32", "83.135"},
  };
  for (const auto& [format_name, text] : inputs) {
    SCOPED_TRACE(std::string(format_name) + " " + std::string(text));
    const ExploreFormat& format = format_named(format_name);
    const Exploration e = explored(format, text);
    const EncodingWork work = *work_conversion(format, e).encoding;
    ASSERT_GT(work.division.count + work.doubling.count, 0);
    if (work.division.count > 0) {
      const auto whole = whole_run<DivisionStep>(format, e, "division", work.division.count);
      check_folded(work.division, whole);
      check_division(whole, work);
    }
    if (work.doubling.count > 0) {
      const auto whole = whole_run<DoublingStep>(format, e, "doubling", work.doubling.count);
      check_folded(work.doubling, whole);
      check_doubling(whole, work);
    }
  }
}

TEST(WorkedConversion, FoldsALongRunToItsFirstAndLastSteps) {
  // 10^300 has 997 bits, 1.0111... * 2^996: the last dividends are its first five bits, 10111.
  const EncodingWork big = encoding_of("binary64", "1e300");
  EXPECT_EQ(big.division.count, 997);
  EXPECT_EQ(big.division.first[0].dividend, std::string("1").append(300, '0'));
  EXPECT_EQ(big.division.first[1].dividend, std::string("5").append(299, '0'));
  const char* last_dividends[] = {"23", "11", "5", "2", "1"};
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(big.division.last[i].dividend, last_dividends[i]);
  EXPECT_EQ(big.integer_bits.substr(0, 5), "10111");
  // 10^-300 doubled: 2 * 10^-300, 4 * 10^-300, ...
  const EncodingWork tiny = encoding_of("binary64", "1e-300");
  EXPECT_EQ(tiny.doubling.first[0].fraction, std::string("0.").append(299, '0').append("1"));
  EXPECT_EQ(tiny.doubling.first[4].doubled, std::string("0.").append(298, '0').append("32"));
  EXPECT_EQ(tiny.doubling.last[4].bit, tiny.guard);
}

TEST(WorkedConversion, ARangeOfStepsIsCutToTheRun) {
  const ExploreFormat& format = format_named("binary64");
  const Exploration e = explored(format, "12.375");
  const auto division =
      std::get<std::vector<DivisionStep>>(work_steps_range(format, e, "division", 2, 10));
  ASSERT_EQ(division.size(), 2u);
  EXPECT_EQ(division[0].dividend, "3");
  EXPECT_TRUE(
      std::get<std::vector<DoublingStep>>(work_steps_range(format, e, "doubling", 3, 5)).empty());
  EXPECT_TRUE(
      std::get<std::vector<DoublingStep>>(work_steps_range(format, e, "doubling", 0, 0)).empty());
  // Values without runs: bits, a zero, an infinity.
  for (const std::string_view input : {"0x4028c00000000000", "-0", "inf"}) {
    const Exploration other = explored(format, input);
    EXPECT_TRUE(
        std::get<std::vector<DivisionStep>>(work_steps_range(format, other, "division", 0, 10))
            .empty())
        << input;
  }
}

TEST(WorkedConversion, SpecialValuesZerosAndBits) {
  const ExploreFormat& binary16 = format_named("binary16");
  const Working bits = work_conversion(binary16, explored(binary16, "0x3c00"));
  EXPECT_FALSE(bits.encoding.has_value());
  const EncodingWork infinity = encoding_of("binary16", "-inf");
  EXPECT_EQ(infinity.special, "infinity");
  EXPECT_TRUE(infinity.negative);
  EXPECT_EQ(encoding_of("binary16", "nan").special, "nan");
  const EncodingWork zero = encoding_of("binary16", "-0.000");
  EXPECT_TRUE(zero.zero);
  EXPECT_TRUE(zero.negative);
  EXPECT_EQ(zero.hex, "0x8000");
  EXPECT_EQ(zero.directed.toward_positive, "0x8000");
  EXPECT_EQ(zero.directed.nearest_away, "0x8000");
}

TEST(WorkedConversion, DecodesEveryClass) {
  struct Case {
    std::string_view bits;
    ValueClass value_class;
    std::optional<int> exponent;
    std::string_view leading;
    std::vector<int> powers;
    bool quiet;
  };
  const Case cases[] = {
      {"0x3c01", ValueClass::normal, 0, "1", {0, -10}, false},  // 1 + 2^-10
      {"0xc500", ValueClass::normal, 2, "1", {2, 0}, false},    // -(4 + 1)
      {"0x0001", ValueClass::subnormal, -14, "0", {-24}, false},
      {"0x0300", ValueClass::subnormal, -14, "0", {-15, -16}, false},
      {"0x8000", ValueClass::zero, -14, "0", {}, false},
      {"0xfc00", ValueClass::infinity, std::nullopt, "", {}, false},
      {"0x7e00", ValueClass::quiet_nan, std::nullopt, "", {}, true},
      {"0x7d00", ValueClass::signaling_nan, std::nullopt, "", {}, false},
  };
  const ExploreFormat& binary16 = format_named("binary16");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    const Exploration e = explored(binary16, c.bits);
    const DecodingWork work = work_conversion(binary16, e).decoding;
    EXPECT_EQ(work.value_class, c.value_class);
    EXPECT_EQ(work.sign, e.negative ? 1 : 0);
    EXPECT_EQ(work.exponent, c.exponent);
    EXPECT_EQ(work.leading, c.leading);
    EXPECT_EQ(work.powers, c.powers);
    EXPECT_EQ(work.quiet, c.quiet);
  }
}

// The keys of "steps", in the order the page and the checker read them.
TEST(WorkedConversion, WritesTheStepsKeysInTheirOrder) {
  using Keys = std::vector<std::string>;
  const Keys decoding_keys = {"sign",     "exponent_field", "biased_exponent",   "class",
                              "exponent", "leading",        "significand_field", "powers",
                              "quiet"};
  const Keys number_keys = {"sign",
                            "integer",
                            "integer_bits",
                            "division",
                            "fraction",
                            "fraction_bits",
                            "doubling",
                            "fraction_preperiod_length",
                            "fraction_period_length",
                            "fraction_preperiod",
                            "fraction_period",
                            "exponent",
                            "subnormal",
                            "subnormal_shift",
                            "kept",
                            "guard",
                            "sticky",
                            "decision",
                            "carry",
                            "rounded",
                            "biased_exponent",
                            "biased_exponent_bits",
                            "fields",
                            "directed",
                            "decoding"};
  struct Case {
    std::string_view input;
    Keys keys;
  };
  const Case cases[] = {
      {"-12.375", number_keys},
      {"-0", {"sign", "zero", "fields", "directed", "decoding"}},
      {"nan", {"special", "decoding"}},
      {"0xc1460000", {"decoding"}},
  };
  const ExploreFormat& binary32 = format_named("binary32");
  const auto keys_of = [](const nlohmann::ordered_json& object) {
    Keys keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const Exploration e = explored(binary32, c.input);
    const auto json =
        nlohmann::ordered_json::parse(exploration_json(e, work_conversion(binary32, e)));
    const Keys object_keys = keys_of(json);
    ASSERT_GE(object_keys.size(), 2u);
    EXPECT_EQ(object_keys[object_keys.size() - 2], "steps");
    EXPECT_EQ(object_keys.back(), "reason");
    EXPECT_EQ(keys_of(json["steps"]), c.keys);
    EXPECT_EQ(keys_of(json["steps"]["decoding"]), decoding_keys);
  }
  const Exploration e = explored(binary32, "-12.375");
  const auto steps =
      nlohmann::ordered_json::parse(exploration_json(e, work_conversion(binary32, e)))["steps"];
  EXPECT_EQ(keys_of(steps["division"]), (Keys{"count", "first", "last"}));
  EXPECT_EQ(keys_of(steps["division"]["first"][0]), (Keys{"dividend", "quotient", "remainder"}));
  EXPECT_EQ(keys_of(steps["doubling"]["first"][0]), (Keys{"fraction", "doubled", "bit"}));
  EXPECT_EQ(keys_of(steps["fields"]), (Keys{"S", "Exp", "T", "hex"}));
  EXPECT_EQ(keys_of(steps["directed"]),
            (Keys{"toward_zero", "toward_positive", "toward_negative", "nearest_away"}));
  EXPECT_EQ(steps["decision"], "exact");
  EXPECT_EQ(steps["decoding"]["powers"].dump(), "[3,2,-2,-3]");
  // Without the working, the object is as it always was.
  EXPECT_EQ(exploration_json(e).find("\"steps\""), std::string::npos);
  const auto range = nlohmann::ordered_json::parse(
      steps_range_json("division", 1, work_steps_range(binary32, e, "division", 1, 2)));
  EXPECT_EQ(
      range.dump(),
      R"({"run":"division","start":1,"steps":[{"dividend":"6","quotient":"3","remainder":0},{"dividend":"3","quotient":"1","remainder":1}]})");
}
// ---- Every pattern of the 16-bit formats

std::string hex4(unsigned bits) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text = "0x";
  for (int shift = 12; shift >= 0; shift -= 4) text += digits[(bits >> shift) & 0xf];
  return text;
}

// A pattern's magnitude by the textbook formula (a double holds every value of both formats).
double magnitude_of(const BinaryFormat& f, unsigned magnitude) {
  const int t_bits = f.precision - 1;
  const unsigned field = magnitude >> t_bits;
  const unsigned t = magnitude & ((1u << t_bits) - 1);
  if (field == 0) return std::ldexp(t, f.subnormal_exponent());
  return std::ldexp(t + (1u << t_bits), static_cast<int>(field) - f.bias() - t_bits);
}

// The midpoint between the magnitudes m and m + 1 (the next binade's first value, or past the
// largest finite value the power of two where the next binade would start): (2M + 1) * 2^(q - 1)
// with m = M * 2^q.
std::string midpoint_text(const BinaryFormat& f, unsigned m, bool negative) {
  const int t_bits = f.precision - 1;
  const unsigned field = m >> t_bits;
  const unsigned t = m & ((1u << t_bits) - 1);
  const unsigned significand = field == 0 ? t : t + (1u << t_bits);
  const int q = field == 0 ? f.subnormal_exponent() : static_cast<int>(field) - f.bias() - t_bits;
  const std::string text =
      plain_product(plain_power_of_two(q - 1), std::to_string(2 * significand + 1));
  return negative ? "-" + text : text;
}

struct PatternCheck {
  const ExploreFormat& format;
  unsigned sign;  // 0 or 0x8000
  unsigned m;     // the magnitude's pattern

  bool negative() const { return sign != 0; }
  std::string hex_of(unsigned magnitude) const { return hex4(sign | magnitude); }
  unsigned infinity() const {
    const BinaryFormat& f = format.format;
    return static_cast<unsigned>(f.exponent_field_all_ones()) << (f.precision - 1);
  }

  // Rounded between the magnitudes `lower` and `upper`: toward zero the lower, away from zero
  // the upper, whichever of toward +/-infinity that is for the sign.
  void check_directed(const EncodingWork& work, unsigned lower, unsigned upper,
                      unsigned nearest_away) const {
    EXPECT_EQ(work.directed.toward_zero, hex_of(lower));
    EXPECT_EQ(work.directed.toward_positive, hex_of(negative() ? lower : upper));
    EXPECT_EQ(work.directed.toward_negative, hex_of(negative() ? upper : lower));
    EXPECT_EQ(work.directed.nearest_away, hex_of(nearest_away));
  }

  // The value's shortest text reads back to the pattern; if it is not the value itself, it lies
  // between the pattern and its neighbour on the side the exploration's rounding says.
  void check_shortest() const {
    const BinaryFormat& f = format.format;
    const std::string text = shortest_text(decompose_storage(Uint128{0, sign | m}, f), f);
    SCOPED_TRACE("shortest " + text);
    const Exploration e = explored(format, text);
    const Working working = work_conversion(format, e);
    const EncodingWork& work = *working.encoding;
    check_decoding(working.decoding, e);
    EXPECT_EQ(work.hex, hex_of(m));
    EXPECT_EQ(e.hex, hex_of(m));
    const Rounding rounding = *e.typed->rounding;
    if (rounding == Rounding::exact) {
      EXPECT_TRUE(work.zero || work.decision == RoundingDecision::exact);
      check_directed(work, m, m, m);
      return;
    }
    const bool typed_beyond = rounding == (negative() ? Rounding::up : Rounding::down);
    const unsigned lower = typed_beyond ? m : m - 1;
    const unsigned upper = typed_beyond ? m + 1 : m;
    check_directed(work, lower, upper, e.typed->candidates->tie ? upper : m);
  }

  // The midpoint between m and m + 1: a tie, settled by the even pattern, with the carry where
  // m's trailing field is all ones; an overflow past the largest finite value and an underflow
  // at half the smallest subnormal.
  void check_midpoint() const {
    const BinaryFormat& f = format.format;
    const std::string text = midpoint_text(f, m, negative());
    SCOPED_TRACE("midpoint " + text);
    const unsigned nearest = (m & 1u) == 0 ? m : m + 1;
    const EncodingWork work = *work_conversion(format, explored(format, text)).encoding;
    EXPECT_EQ(work.hex, hex_of(nearest));
    EXPECT_EQ(work.guard, 1);
    EXPECT_EQ(work.sticky, 0);
    const RoundingDecision decision = nearest == infinity() ? RoundingDecision::overflow
                                      : nearest == 0        ? RoundingDecision::underflow
                                      : nearest == m        ? RoundingDecision::tie_down
                                                            : RoundingDecision::tie_up;
    EXPECT_EQ(key_name(work.decision), key_name(decision));
    const unsigned t_ones = (1u << (f.precision - 1)) - 1;
    EXPECT_EQ(work.carry, (m & 1u) == 1 && (m & t_ones) == t_ones);
    check_directed(work, m, m + 1, m + 1);
  }

  // The powers of two add up to the value; E, the implicit bit and the class agree with the bits.
  void check_decoding(const DecodingWork& work, const Exploration& e) const {
    const BinaryFormat& f = format.format;
    double sum = 0;
    for (const int power : work.powers) sum += std::ldexp(1.0, power);
    EXPECT_EQ(sum, magnitude_of(f, m));
    EXPECT_EQ(work.sign, negative() ? 1 : 0);
    const bool normal = (m >> (f.precision - 1)) != 0;
    EXPECT_EQ(work.leading, normal ? "1" : "0");
    EXPECT_EQ(work.value_class, e.value_class);
    EXPECT_EQ(work.exponent,
              normal ? static_cast<int>(m >> (f.precision - 1)) - f.bias() : f.min_exponent);
  }
};

class SmallFormatWorking : public ::testing::TestWithParam<ExploreFormat> {};

// Every finite pattern, both signs: its shortest text and the midpoint with the next magnitude up,
// so that every midpoint between two values (and the ones past the largest finite value and at
// half the smallest subnormal) is worked once.
TEST_P(SmallFormatWorking, EveryPatternsShortestTextAndMidpointsGiveItsBits) {
  const ExploreFormat& format = GetParam();
  const unsigned infinity = PatternCheck{format, 0, 0}.infinity();
  for (const unsigned sign : {0u, 0x8000u}) {
    for (unsigned m = 0; m < infinity && !HasFailure(); ++m) {
      const PatternCheck check{format, sign, m};
      SCOPED_TRACE(std::string(format.name) + " " + hex4(sign | m));
      check.check_shortest();
      check.check_midpoint();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Working, SmallFormatWorking,
                         ::testing::Values(explore_formats[0], explore_formats[1]),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace repr
