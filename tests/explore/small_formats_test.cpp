// Every pattern of the two 16-bit formats explored and checked against references that share none
// of the explorer's arithmetic: each value decoded with std::ldexp into a double (which holds every
// value and every midpoint of both formats exactly), its exact expansion printed by snprintf, its
// shortest text searched among the decimals snprintf rounds to, and its neighbours taken from the
// sorted list of all values.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "explore/decimal_reference.h"
#include "explore/exploration.h"
#include "explore/shortest.h"
#include "numeric/oracle_support.h"
#include "numeric/real_parts.h"

namespace repr {

// Test names and failure messages name the format.
inline void PrintTo(const ExploreFormat& format, std::ostream* os) {
  *os << format.name;
}

namespace {

using testing::compare_decimals;
using testing::one_unit;
using testing::parse_scientific;

constexpr int pattern_count = 1 << 16;

std::string hex4(unsigned bits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04x", bits);
  return text;
}

// The value of a finite pattern, by the textbook formula.
double decoded(const BinaryFormat& f, unsigned bits) {
  const int t_bits = f.precision - 1;
  const unsigned field = (bits >> t_bits) & ((1u << f.exponent_bits) - 1);
  const unsigned t = bits & ((1u << t_bits) - 1);
  const double magnitude =
      field == 0 ? std::ldexp(t, f.min_exponent - t_bits)
                 : std::ldexp(t + (1u << t_bits), static_cast<int>(field) - f.bias() - t_bits);
  return (bits & 0x8000) != 0 ? -magnitude : magnitude;
}

bool is_nan_pattern(const BinaryFormat& f, unsigned bits) {
  return ((bits & 0x7fff) >> (f.precision - 1)) ==
             static_cast<unsigned>(f.exponent_field_all_ones()) &&
         (bits & ((1u << (f.precision - 1)) - 1)) != 0;
}

bool is_infinite_pattern(const BinaryFormat& f, unsigned bits) {
  return (bits & 0x7fff) == static_cast<unsigned>(f.exponent_field_all_ones()) << (f.precision - 1);
}

// Every digit of a double, as printf writes it, trailing zeros and a bare point dropped.
std::string exact_text(double x) {
  char text[400];
  std::snprintf(text, sizeof text, "%.200f", x);
  std::string s = text;
  s.erase(s.find_last_not_of('0') + 1);
  if (s.back() == '.') s.pop_back();
  return s;
}

DecimalDigits printed(double x, int significant_digits) {
  char text[300];
  std::snprintf(text, sizeof text, "%.*e", significant_digits - 1, x);
  return parse_scientific(text);
}

// The shortest decimal that lies in the interval of values that round to x: between the midpoints
// to its neighbours, which belong to it when x's significand is even.
DecimalDigits reference_shortest(double x, double below, double above, bool even) {
  const DecimalDigits low = printed((x + below) / 2, 120);
  const DecimalDigits high = printed((above + x) / 2, 120);
  auto inside = [&](const DecimalDigits& d) {
    const int from_low = compare_decimals(d, low);
    const int to_high = compare_decimals(d, high);
    return even ? from_low >= 0 && to_high <= 0 : from_low > 0 && to_high < 0;
  };
  for (int count = 1;; ++count) {
    const DecimalDigits nearest = printed(x, count);
    for (const DecimalDigits& d : {nearest, one_unit(nearest, 1), one_unit(nearest, -1)}) {
      if (inside(d)) {
        DecimalDigits result = d;
        result.digits.erase(result.digits.find_last_not_of('0') + 1);
        return result;
      }
    }
  }
}

// The patterns of every non-NaN value in increasing order, the two zeros as one entry (+0).
std::vector<unsigned> ordered_patterns(const BinaryFormat& f) {
  std::map<double, unsigned> by_value;
  for (unsigned bits = 0; bits < pattern_count; ++bits) {
    if (is_nan_pattern(f, bits) || bits == 0x8000) continue;
    const double value =
        is_infinite_pattern(f, bits) ? ((bits & 0x8000) ? -INFINITY : INFINITY) : decoded(f, bits);
    by_value.emplace(value, bits);
  }
  std::vector<unsigned> ordered;
  for (const auto& entry : by_value) ordered.push_back(entry.second);
  return ordered;
}

// The patterns of a format with the order of their values.
struct Order {
  explicit Order(const BinaryFormat& format) : f(format), ordered(ordered_patterns(format)) {
    for (std::size_t i = 0; i < ordered.size(); ++i) rank[ordered[i]] = i;
  }
  // The value of the entry i, the infinities as the powers of two beyond the format.
  double value(std::size_t i) const {
    const double beyond = std::ldexp(1.0, f.max_exponent + 1);
    if (!is_infinite_pattern(f, ordered[i])) return decoded(f, ordered[i]);
    return (ordered[i] & 0x8000) != 0 ? -beyond : beyond;
  }
  const BinaryFormat& f;
  std::vector<unsigned> ordered;
  std::map<unsigned, std::size_t> rank;
};

// nextUp and nextDown: the next value in the order, a zero reached from below being -0 and from
// above +0; the infinities stay where they are and the zeros go to the smallest subnormals.
void check_neighbours(const Exploration& e, unsigned bits, const Order& order) {
  const bool zero = (bits & 0x7fff) == 0;
  const std::size_t at = order.rank.at(zero ? 0u : bits);
  const std::size_t last = order.ordered.size() - 1;
  const unsigned up = zero                         ? 0x0001u
                      : at == last                 ? bits
                      : order.ordered[at + 1] == 0 ? 0x8000u
                                                   : order.ordered[at + 1];
  const unsigned down = zero                         ? 0x8001u
                        : at == 0                    ? bits
                        : order.ordered[at - 1] == 0 ? 0x0000u
                                                     : order.ordered[at - 1];
  EXPECT_EQ(e.next_up->hex, hex4(up));
  EXPECT_EQ(e.next_down->hex, hex4(down));
}

void check_finite(const ExploreFormat& format, const Exploration& e, unsigned bits,
                  const Order& order) {
  const BinaryFormat& f = format.format;
  const double x = decoded(f, bits);
  EXPECT_EQ(e.exact, bits == 0x8000 ? "-0" : exact_text(x));
  // The ulp: the gap to the next value away from zero.
  const std::size_t magnitude_rank = order.rank.at(bits & 0x7fff);
  EXPECT_EQ(e.ulp, exact_text(order.value(magnitude_rank + 1) - std::fabs(x)));
  if ((bits & 0x7fff) == 0) return;
  const std::size_t at = order.rank.at(bits);
  const bool even = (bits & 1) == 0;
  const double below = order.value(at - 1);
  const double above = order.value(at + 1);
  const DecimalDigits expected = x > 0 ? reference_shortest(x, below, above, even)
                                       : reference_shortest(-x, -above, -below, even);
  EXPECT_EQ(shortest_digits(decompose_storage(Uint128{0, bits}, f), f), expected);
  // The shortest text reads back, through the value syntax, to the same bits.
  const auto again = explore(format, e.shortest);
  ASSERT_TRUE(std::holds_alternative<Exploration>(again)) << e.shortest;
  EXPECT_EQ(std::get<Exploration>(again).hex, e.hex) << e.shortest;
}

class SmallFormat : public ::testing::TestWithParam<ExploreFormat> {};

TEST_P(SmallFormat, EveryPatternMatchesTheReferences) {
  const ExploreFormat format = GetParam();
  const Order order(format.format);
  // One pattern's failures are enough to show a fault: the loop stops at the first.
  for (unsigned bits = 0; bits < pattern_count && !HasFailure(); ++bits) {
    SCOPED_TRACE(std::string(format.name) + " " + hex4(bits));
    const Exploration e = explore_bits(format, Uint128{0, bits});
    ASSERT_EQ(e.hex, hex4(bits));
    if (is_nan_pattern(format.format, bits)) {
      EXPECT_FALSE(e.exact || e.next_down || e.next_up || e.ulp);
      continue;
    }
    check_neighbours(e, bits, order);
    if (is_infinite_pattern(format.format, bits)) {
      EXPECT_FALSE(e.exact || e.ulp);
    } else {
      check_finite(format, e, bits, order);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Explore, SmallFormat,
                         ::testing::Values(explore_formats[0], explore_formats[1]),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace repr
