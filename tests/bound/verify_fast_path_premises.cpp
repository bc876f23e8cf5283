// Checks the premises of the fast conversion path's error bound (derived in
// src/numeric/fast_scaling.h) against exact integers of its own, independent of BigUint:
//
//   1. every entry of the table of powers of ten: its 256-bit significand normalised, within half a
//      unit in its last place of the exact power, and flagged exact exactly when it is;
//   2. the small powers 5^r, 0 <= r < power_step, exact;
//   3. floor_log10_pow2(n) equal to the exact floor(log10(2^n)) over its whole stated range, and
//      that range holding every argument the conversions pass;
//   4. the table's index range equal to the one derived from the formats and the fast path's digit
//      limits, value by value, with exact logarithms;
//   5. the integers' capacities (limb counts) and the margin the acceptance condition needs;
//   6. every entry of the 128-bit table of the short conversions (short_powers.h): normalised,
//      the exact power truncated, and flagged exact exactly when it is;
//   7. that table's range equal to the one derived from binary64 and the 19-digit limit.
//
// Run without arguments it checks the code's own data and exits non-zero on any finding. With
// --perturb it checks deliberately spoiled copies instead, one fault each, and exits non-zero
// unless every one of them is reported: the checks above can fail.

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "numeric/binary_format.h"
#include "numeric/decimal_conversion.h"
#include "numeric/decimal_powers.h"
#include "numeric/short_conversion.h"
#include "numeric/short_powers.h"
#include "numeric/wide_int.h"

namespace {

using repr::BinaryFormat;
using repr::ScaledPower;
using repr::ShortPower;

// A natural number in base 2^32, least significant digit first, no leading zero digits: small and
// slow on purpose, written apart from the project's integers so that it checks them.
class Nat {
 public:
  Nat() = default;
  explicit Nat(std::uint64_t value) {
    for (; value != 0; value >>= 32) digits_.push_back(static_cast<std::uint32_t>(value));
  }
  static Nat from_limbs(const std::uint64_t* limbs, int count) {
    Nat n;
    for (int i = 0; i < count; ++i) {
      n.digits_.push_back(static_cast<std::uint32_t>(limbs[i]));
      n.digits_.push_back(static_cast<std::uint32_t>(limbs[i] >> 32));
    }
    n.trim();
    return n;
  }
  static Nat power(std::uint32_t base, int exponent) {
    Nat n(1);
    for (int i = 0; i < exponent; ++i) n.multiply_small(base);
    return n;
  }
  static Nat power_of_two(int exponent) {
    Nat n(1);
    n.shift_left(exponent);
    return n;
  }

  int bit_length() const {
    if (digits_.empty()) return 0;
    int top = 0;
    for (std::uint32_t d = digits_.back(); d != 0; d >>= 1) ++top;
    return 32 * static_cast<int>(digits_.size() - 1) + top;
  }
  bool operator==(const Nat&) const = default;

  void multiply_small(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& d : digits_) {
      const std::uint64_t product = std::uint64_t{d} * factor + carry;
      d = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) digits_.push_back(static_cast<std::uint32_t>(carry));
    trim();
  }
  void shift_left(int bits) {
    if (digits_.empty()) return;
    digits_.insert(digits_.begin(), static_cast<std::size_t>(bits / 32), 0);
    const int rest = bits % 32;
    if (rest == 0) return;
    std::uint32_t carry = 0;
    for (std::uint32_t& d : digits_) {
      const std::uint32_t next = d >> (32 - rest);
      d = (d << rest) | carry;
      carry = next;
    }
    if (carry != 0) digits_.push_back(carry);
  }
  friend Nat operator+(const Nat& a, const Nat& b) {
    Nat sum;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < std::max(a.digits_.size(), b.digits_.size()) || carry; ++i) {
      carry += std::uint64_t{a.digit(i)} + b.digit(i);
      sum.digits_.push_back(static_cast<std::uint32_t>(carry));
      carry >>= 32;
    }
    sum.trim();
    return sum;
  }
  friend Nat operator*(const Nat& a, const Nat& b) {
    Nat product;
    product.digits_.assign(a.digits_.size() + b.digits_.size(), 0);
    for (std::size_t i = 0; i < a.digits_.size(); ++i) {
      std::uint64_t carry = 0;
      for (std::size_t j = 0; j < b.digits_.size(); ++j) {
        carry += std::uint64_t{a.digits_[i]} * b.digits_[j] + product.digits_[i + j];
        product.digits_[i + j] = static_cast<std::uint32_t>(carry);
        carry >>= 32;
      }
      product.digits_[i + b.digits_.size()] = static_cast<std::uint32_t>(carry);
    }
    product.trim();
    return product;
  }
  friend bool operator<=(const Nat& a, const Nat& b) {
    if (a.digits_.size() != b.digits_.size()) return a.digits_.size() < b.digits_.size();
    for (std::size_t i = a.digits_.size(); i-- > 0;) {
      if (a.digits_[i] != b.digits_[i]) return a.digits_[i] < b.digits_[i];
    }
    return true;
  }

 private:
  std::uint32_t digit(std::size_t i) const { return i < digits_.size() ? digits_[i] : 0; }
  void trim() {
    while (!digits_.empty() && digits_.back() == 0) digits_.pop_back();
  }
  std::vector<std::uint32_t> digits_;
};

// The facts the derivation rests on, as the code states them; --perturb spoils copies of these.
struct Premises {
  std::vector<ScaledPower> table;  // entries min_power_index..max_power_index
  int min_power_index;
  int max_power_index;
  int min_scale_exponent;
  int max_scale_exponent;
  int power_step;
  std::function<std::uint64_t(int)> small_power_of_5;
  std::function<int(int)> floor_log10_pow2;
  int floor_log10_pow2_limit;
  int max_fast_output_digits;
  int max_fast_input_digits;
  int short_int_capacity;
  int power_significand_limbs;
  int wide_capacity;
  std::function<repr::WideInt(int)> power_of_ten;
  std::vector<ShortPower> short_table;  // entries min_short_power..max_short_power
  int min_short_power;
  int max_short_power;
  int max_short_digits;
};

Premises code_premises() {
  Premises p{{},
             repr::min_power_index,
             repr::max_power_index,
             repr::min_scale_exponent,
             repr::max_scale_exponent,
             repr::power_step,
             repr::small_power_of_5,
             [](int n) { return repr::floor_log10_pow2(n); },
             repr::floor_log10_pow2_limit,
             repr::max_fast_output_digits,
             repr::max_fast_input_digits,
             repr::short_int_capacity,
             repr::power_significand_limbs,
             repr::wide_capacity,
             repr::power_of_ten,
             {},
             repr::min_short_power,
             repr::max_short_power,
             repr::max_short_digits};
  for (int q = p.min_short_power; q <= p.max_short_power; ++q) {
    p.short_table.push_back(repr::short_power_of_ten(q));
  }
  for (int index = p.min_power_index; index <= p.max_power_index; ++index) {
    p.table.push_back(repr::scaled_power_of_ten(index));
  }
  return p;
}

// Findings of one check, printed as they come.
struct Findings {
  bool quiet = false;
  int count = 0;
  // printf-style; the compilers check the arguments against the format.
  [[gnu::format(printf, 2, 3)]] void report(const char* format, ...) {
    ++count;
    if (quiet) return;
    std::printf("  FAILED: ");
    std::va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
  }
  void require(bool holds, const char* what) {
    if (!holds) report("%s", what);
  }
};

// The exact floor(log10(2^n)) for |n| <= limit, at [n + limit]. For n >= 1, 2^n is no power of ten
// (it has no factor 5), so floor(log10(2^-n)) = -floor(log10(2^n)) - 1.
std::vector<int> exact_floor_log10_pow2(int limit) {
  std::vector<int> floors(static_cast<std::size_t>(2 * limit + 1));
  const auto at = [&](int n) -> int& { return floors[static_cast<std::size_t>(n + limit)]; };
  Nat two_n(1);
  Nat next_ten(10);  // 10^(k+1)
  int k = 0;
  at(0) = 0;
  for (int n = 1; n <= limit; ++n) {
    two_n.shift_left(1);
    while (next_ten <= two_n) {
      next_ten.multiply_small(10);
      ++k;
    }
    at(n) = k;
    at(-n) = -k - 1;
  }
  return floors;
}

// 1. Each entry P * 2^E for 10^n, n = power_step * index, with P_true = 10^n / 2^E: normalised
// (2^255 <= P < 2^256), |P - P_true| <= 1/2, and exact exactly when P = P_true. With
// P_true = N / D for integers N = 10^max(n,0) 2^max(-E,0), D = 10^max(-n,0) 2^max(E,0), the bound
// is |2 P D - 2 N| <= D, two comparisons of integers.
void check_power_table(const Premises& p, Findings& findings) {
  const auto size = static_cast<std::size_t>(p.max_power_index - p.min_power_index + 1);
  if (p.table.size() != size) findings.report("the table has %zu entries", p.table.size());
  const Nat ten_step = Nat::power(10, p.power_step);
  int exact_entries = 0;
  for (std::size_t i = 0; i < std::min(size, p.table.size()); ++i) {
    const int index = p.min_power_index + static_cast<int>(i);
    const ScaledPower& entry = p.table[i];
    const Nat significand = Nat::from_limbs(entry.significand.data(), p.power_significand_limbs);
    if (significand.bit_length() != 256) {
      findings.report("10^(%d*%d): significand of %d bits, not 256", p.power_step, index,
                      significand.bit_length());
    }
    const int e = entry.binary_exponent;
    Nat ten_power(1);
    for (int j = 0; j < (index < 0 ? -index : index); ++j) ten_power = ten_power * ten_step;
    Nat numerator = index >= 0 ? ten_power : Nat(1);
    Nat denominator = index < 0 ? ten_power : Nat(1);
    if (e < 0) numerator.shift_left(-e);
    if (e > 0) denominator.shift_left(e);
    Nat twice_pd = significand * denominator;
    const bool exact = twice_pd == numerator;
    exact_entries += exact ? 1 : 0;
    twice_pd.shift_left(1);
    Nat twice_n = numerator;
    twice_n.shift_left(1);
    if (!(twice_pd <= twice_n + denominator) || !(twice_n <= twice_pd + denominator)) {
      findings.report("10^(%d*%d): significand more than half a unit from the exact power",
                      p.power_step, index);
    }
    if (exact != entry.exact) {
      findings.report("10^(%d*%d): flagged %s but is %s", p.power_step, index,
                      entry.exact ? "exact" : "inexact", exact ? "exact" : "inexact");
    }
  }
  if (!findings.quiet) {
    std::printf(
        "  %zu entries 10^(%d i), %d <= i <= %d: normalised, each within 1/2 unit in the "
        "last place of the exact power (relative error below 2^-256), %d exact and so "
        "flagged\n",
        p.table.size(), p.power_step, p.min_power_index, p.max_power_index, exact_entries);
  }
}

// 2. 5^r exact for 0 <= r < power_step (the limb type holds it: no wrap-around).
void check_small_powers(const Premises& p, Findings& findings) {
  for (int r = 0; r < p.power_step; ++r) {
    if (!(Nat(p.small_power_of_5(r)) == Nat::power(5, r))) findings.report("5^%d is wrong", r);
  }
  if (!findings.quiet) std::printf("  5^r exact in one limb for 0 <= r < %d\n", p.power_step);
}

// The arguments the conversions pass to floor_log10_pow2 lie in [smallest_argument(f),
// largest_argument(f)] for each format f: a leading bit between the smallest subnormal and Emax,
// half the smallest subnormal (Emin - p) and Emax + 1; and the two fixed widths 128 and 256 of the
// digit limits' static_asserts.
int smallest_argument(const BinaryFormat& f) {
  return f.subnormal_exponent() - 1;
}
int largest_argument(const BinaryFormat& f) {
  return std::max(f.max_exponent + 1, 256);
}

// 3. floor_log10_pow2 exact over its whole stated range, which holds every argument used.
void check_floor_log10_pow2(const Premises& p, const std::vector<int>& exact, int exact_limit,
                            Findings& findings) {
  if (p.floor_log10_pow2_limit > exact_limit) {
    findings.report("floor_log10_pow2's range is beyond the exact values computed here");
    return;
  }
  for (int n = -p.floor_log10_pow2_limit; n <= p.floor_log10_pow2_limit; ++n) {
    const int expected = exact[static_cast<std::size_t>(n + exact_limit)];
    if (p.floor_log10_pow2(n) != expected) {
      findings.report("floor_log10_pow2(%d) = %d, exactly %d", n, p.floor_log10_pow2(n), expected);
      return;
    }
  }
  for (const BinaryFormat& f : repr::binary_formats) {
    findings.require(smallest_argument(f) >= -p.floor_log10_pow2_limit &&
                         largest_argument(f) <= p.floor_log10_pow2_limit,
                     "floor_log10_pow2's range misses an argument the conversions use");
  }
  if (!findings.quiet) {
    std::printf(
        "  floor_log10_pow2(n) exact for every |n| <= %d, which holds every argument the "
        "conversions use ([%d, %d])\n",
        p.floor_log10_pow2_limit, smallest_argument(repr::widest_format),
        largest_argument(repr::widest_format));
  }
}

int floor_divide(int a, int b) {
  return a / b - ((a % b != 0 && a < 0) ? 1 : 0);
}

// 4. The exponents k of 10^k the fast path scales by, derived case by case with exact logarithms
// F(n) = floor(log10(2^n)), must be exactly the table's range.
//   Binary to decimal, for each format and each leading bit 2^g of a finite value, with the
//   estimate d = F(g) + 1: `count` significant digits, 1 <= count <= max output digits, scale by
//   count - d - 1; `a` digits after the point, taken when d + 1 + a <= max output digits, scale
//   by a >= 0.
//   Decimal to binary: a number of magnitude in [10^(L-1), 10^L) is rounded (neither zero nor
//   overflow) for F(Emin - p) < L < F(Emax + 1) + 2, and `t` leading digits,
//   1 <= t <= max input digits, scale by L - t.
void check_scale_range(const Premises& p, const std::vector<int>& exact, int exact_limit,
                       Findings& findings) {
  const auto F = [&](int n) { return exact[static_cast<std::size_t>(n + exact_limit)]; };
  int low = 0;
  int high = 0;
  bool first = true;
  const auto cover = [&](int from, int to) {
    if (from > to) return;
    low = first ? from : std::min(low, from);
    high = first ? to : std::max(high, to);
    first = false;
  };
  for (const BinaryFormat& f : repr::binary_formats) {
    for (int g = f.subnormal_exponent(); g <= f.max_exponent; ++g) {
      const int d = F(g) + 1;
      cover(1 - d - 1, p.max_fast_output_digits - d - 1);
      cover(0, p.max_fast_output_digits - d - 1);
    }
    const int shortest = F(f.min_exponent - f.precision) + 1;
    const int longest = F(f.max_exponent + 1) + 1;
    cover(shortest - p.max_fast_input_digits, longest - 1);
  }
  if (low != p.min_scale_exponent || high != p.max_scale_exponent) {
    findings.report("the scale exponents are [%d, %d]; the formats and limits give [%d, %d]",
                    p.min_scale_exponent, p.max_scale_exponent, low, high);
  }
  const int low_index = floor_divide(low, p.power_step);
  const int high_index = floor_divide(high, p.power_step);
  if (low_index != p.min_power_index || high_index != p.max_power_index) {
    findings.report("the table covers indices [%d, %d]; the formats and limits need [%d, %d]",
                    p.min_power_index, p.max_power_index, low_index, high_index);
  }
  if (!findings.quiet) {
    std::printf(
        "  the fast path scales by 10^k for %d <= k <= %d: table indices %d..%d, as "
        "derived from the three formats and the limits of %d output and %d input digits\n",
        low, high, low_index, high_index, p.max_fast_output_digits, p.max_fast_input_digits);
  }
}

// 5. Capacities and margins.
//   The fast path's integer x: a significand (below 2^p) or the leading input digits (below
//   10^max input digits), in short_int_capacity limbs. x * 5^r (r < power_step) and then times the
//   256-bit significand and ten, in wide_capacity limbs. A rounded output integer (at most
//   10^max output digits) in power_significand_limbs limbs, and power_of_ten(n) exact up to there.
//   The margin of binary to decimal (step 6 of the derivation): the scaled value W with s fraction
//   bits is below (10^max output digits + 1) * 2^s, and the argument needs that below 2^(s + 251),
//   so that its error 2^g, g = bitlen(W) - 256, is at most 2^(s-5).
void check_capacities(const Premises& p, Findings& findings) {
  const auto fits = [](const Nat& n, int limbs) { return n.bit_length() <= 64 * limbs; };
  Nat largest_x = Nat::power(10, p.max_fast_input_digits);
  for (const BinaryFormat& f : repr::binary_formats) {
    const Nat significand = Nat::power_of_two(f.precision);
    if (largest_x <= significand) largest_x = significand;
  }
  findings.require(fits(largest_x, p.short_int_capacity),
                   "a significand or the input digits overflow the short integer");
  const Nat x5 = largest_x * Nat::power(5, p.power_step - 1);
  findings.require(fits(x5, p.short_int_capacity + 1), "x * 5^r overflows its limbs");
  Nat w = x5 * Nat::power_of_two(64 * p.power_significand_limbs);
  w.multiply_small(10);
  findings.require(fits(w, p.wide_capacity), "x * 5^r * P * 10 overflows wide_capacity");
  findings.require(p.power_significand_limbs * 64 == 256, "the significand is not 256 bits");
  const Nat largest_output = Nat::power(10, p.max_fast_output_digits);
  findings.require(fits(largest_output, p.power_significand_limbs),
                   "the rounded output integer overflows four limbs");
  findings.require(largest_output + Nat(1) <= Nat::power_of_two(251),
                   "the output digits leave the acceptance condition no margin");
  // power_of_ten's contract ends at the code's own limit (a spoiled limit may lie beyond it).
  for (int n = 0; n <= std::min(p.max_fast_output_digits, repr::max_fast_output_digits); ++n) {
    const repr::WideInt power = p.power_of_ten(n);
    if (!(Nat::from_limbs(power.limbs.data(), power.size) == Nat::power(10, n))) {
      findings.report("power_of_ten(%d) is wrong", n);
    }
  }
  if (!findings.quiet) {
    std::printf(
        "  x below 2^%d in %d limbs, x 5^r below 2^%d in %d, W * 10 below 2^%d in %d; "
        "10^%d below 2^%d, fewer than 2^251 (the margin); power_of_ten exact to 10^%d\n",
        largest_x.bit_length(), p.short_int_capacity, x5.bit_length(), p.short_int_capacity + 1,
        w.bit_length(), p.wide_capacity, p.max_fast_output_digits, largest_output.bit_length(),
        p.max_fast_output_digits);
  }
}

// 6. Each entry P * 2^E of the short table for 10^q, with P_true = 10^q / 2^E = N / D for integers
// N = 10^max(q,0) 2^max(-E,0), D = 10^max(-q,0) 2^max(E,0): normalised (2^127 <= P < 2^128), the
// exact power truncated (P D <= N < (P + 1) D), and exact exactly when P D = N.
void check_short_table(const Premises& p, Findings& findings) {
  const auto size = static_cast<std::size_t>(p.max_short_power - p.min_short_power + 1);
  if (p.short_table.size() != size) {
    findings.report("the short table has %zu entries", p.short_table.size());
  }
  int exact_entries = 0;
  for (std::size_t i = 0; i < std::min(size, p.short_table.size()); ++i) {
    const int q = p.min_short_power + static_cast<int>(i);
    const ShortPower& entry = p.short_table[i];
    const std::uint64_t limbs[2] = {entry.low, entry.high};
    const Nat significand = Nat::from_limbs(limbs, 2);
    if (significand.bit_length() != 128) {
      findings.report("short 10^%d: significand of %d bits, not 128", q, significand.bit_length());
    }
    const Nat ten_power = Nat::power(10, q < 0 ? -q : q);
    Nat numerator = q >= 0 ? ten_power : Nat(1);
    Nat denominator = q < 0 ? ten_power : Nat(1);
    const int e = entry.binary_exponent;
    if (e < 0) numerator.shift_left(-e);
    if (e > 0) denominator.shift_left(e);
    const Nat pd = significand * denominator;
    const bool exact = pd == numerator;
    exact_entries += exact ? 1 : 0;
    if (!(pd <= numerator) || pd + denominator <= numerator) {
      findings.report("short 10^%d: significand is not the exact power truncated", q);
    }
    if (exact != entry.exact) {
      findings.report("short 10^%d: flagged %s but is %s", q, entry.exact ? "exact" : "inexact",
                      exact ? "exact" : "inexact");
    }
  }
  if (!findings.quiet) {
    std::printf(
        "  %zu entries 10^q, %d <= q <= %d: normalised to 128 bits, each the exact power "
        "truncated (one-sided error below a unit, relative 2^-127), %d exact and so flagged\n",
        p.short_table.size(), p.min_short_power, p.max_short_power, exact_entries);
  }
}

// 7. The exponents q of 10^q the short conversions scale by, derived case by case with exact
// logarithms F(n) = floor(log10(2^n)) for binary32 and binary64, must be the short table's range.
//   Binary to decimal, for each leading bit 2^g of a finite value, d = F(g) + 1: `count`
//   significant digits, 1 <= count <= max, scale by count - d; `a` digits after the point, tried
//   when 0 <= d + 1 + a <= max + 1, scale by a >= 0.
//   Decimal to binary: w * 10^q, 1 <= w < 10^max, needs rounding unless
//   10^(max + q) <= 2^(sub - 1), half the smallest subnormal, i.e. max + q <= F(sub - 1), or
//   10^q > 2^(Emax + 1), i.e. q > F(Emax + 1) (10^q is no power of two for q > 0).
void check_short_range(const Premises& p, const std::vector<int>& exact, int exact_limit,
                       Findings& findings) {
  const auto F = [&](int n) { return exact[static_cast<std::size_t>(n + exact_limit)]; };
  int low = 0;
  int high = 0;
  for (const BinaryFormat& f : {repr::binary32_format, repr::binary64_format}) {
    for (int g = f.subnormal_exponent(); g <= f.max_exponent; ++g) {
      const int d = F(g) + 1;
      low = std::min(low, 1 - d);
      high = std::max(high, p.max_short_digits - d);
    }
    low = std::min(low, F(f.subnormal_exponent() - 1) - p.max_short_digits + 1);
    high = std::max(high, F(f.max_exponent + 1));
  }
  if (low != p.min_short_power || high != p.max_short_power) {
    findings.report("the short table covers [%d, %d]; binary64 and %d digits need [%d, %d]",
                    p.min_short_power, p.max_short_power, p.max_short_digits, low, high);
  }
  findings.require(Nat::power(10, p.max_short_digits) <= Nat::power_of_two(64),
                   "a short result of 10^max digits does not fit 64 bits");
  if (!findings.quiet) {
    std::printf(
        "  the short conversions scale by 10^q for %d <= q <= %d, as derived from binary32, "
        "binary64 and the limit of %d digits (10^%d fits 64 bits)\n",
        low, high, p.max_short_digits, p.max_short_digits);
  }
}

struct Check {
  const char* name;
  std::function<void(const Premises&, Findings&)> run;
};

// One spoiled copy of the premises, and the check that must report it.
struct Perturbation {
  const char* what;
  std::size_t check;
  std::function<void(Premises&)> spoil;
};

std::size_t entry_of(const Premises& p, int index) {
  return static_cast<std::size_t>(index - p.min_power_index);
}

std::size_t short_entry_of(const Premises& p, int q) {
  return static_cast<std::size_t>(q - p.min_short_power);
}

}  // namespace

int main(int argc, char** argv) {
  const bool perturb = argc > 1 && std::strcmp(argv[1], "--perturb") == 0;
  const int exact_limit = 20000;
  const std::vector<int> exact = exact_floor_log10_pow2(exact_limit);
  const std::vector<Check> checks = {
      {"the power table", check_power_table},
      {"the small powers of five", check_small_powers},
      {"floor_log10_pow2",
       [&](const Premises& p, Findings& f) { check_floor_log10_pow2(p, exact, exact_limit, f); }},
      {"the table's index range",
       [&](const Premises& p, Findings& f) { check_scale_range(p, exact, exact_limit, f); }},
      {"capacities and margins", check_capacities},
      {"the short power table", check_short_table},
      {"the short table's range",
       [&](const Premises& p, Findings& f) { check_short_range(p, exact, exact_limit, f); }},
  };
  const Premises code = code_premises();
  if (!perturb) {
    int total = 0;
    for (const Check& check : checks) {
      std::printf("%s\n", check.name);
      Findings findings;
      check.run(code, findings);
      total += findings.count;
    }
    std::printf(total == 0 ? "every premise holds\n" : "%d premises fail\n", total);
    return total == 0 ? 0 : 1;
  }

  const std::vector<Perturbation> perturbations = {
      {"an inexact entry (10^140) one unit off", 0,
       [](Premises& p) { p.table[entry_of(p, 5)].significand[0] += 1; }},
      {"an exact entry (10^28) one unit off", 0,
       [](Premises& p) { p.table[entry_of(p, 1)].significand[0] -= 1; }},
      {"a negative entry (10^-84) one unit off", 0,
       [](Premises& p) { p.table[entry_of(p, -3)].significand[0] -= 1; }},
      {"a binary exponent one too high (10^-4956)", 0,
       [](Premises& p) { p.table[entry_of(p, -177)].binary_exponent += 1; }},
      {"an entry halved and its exponent raised (10^280): not normalised", 0,
       [](Premises& p) {
         ScaledPower& e = p.table[entry_of(p, 10)];
         for (std::size_t i = 0; i < 3; ++i) {
           e.significand[i] = (e.significand[i] >> 1) | (e.significand[i + 1] << 63);
         }
         e.significand[3] >>= 1;
         e.binary_exponent += 1;
       }},
      {"an inexact entry flagged exact (10^112)", 0,
       [](Premises& p) { p.table[entry_of(p, 4)].exact = true; }},
      {"the last entry missing", 0, [](Premises& p) { p.table.pop_back(); }},
      {"5^r computed in 32 bits", 1,
       [](Premises& p) {
         p.small_power_of_5 = [](int r) {
           std::uint32_t power = 1;
           for (int i = 0; i < r; ++i) power *= 5;
           return std::uint64_t{power};
         };
       }},
      {"log10(2) with 20 bits instead of 40", 2,
       [](Premises& p) {
         p.floor_log10_pow2 = [](int n) {
           return static_cast<int>((static_cast<std::int64_t>(n) * 315652) >> 20);
         };
       }},
      {"floor_log10_pow2 one off at the largest binary128 exponent", 2,
       [](Premises& p) {
         p.floor_log10_pow2 = [](int n) { return repr::floor_log10_pow2(n) + (n == 16383); };
       }},
      {"a stated range too short for binary128", 2,
       [](Premises& p) { p.floor_log10_pow2_limit = 16000; }},
      {"a table one index short", 3, [](Premises& p) { --p.max_power_index; }},
      {"73 output digits with the 72-digit table", 3,
       [](Premises& p) { p.max_fast_output_digits = 73; }},
      {"39 input digits with the 38-digit table", 3,
       [](Premises& p) { p.max_fast_input_digits = 39; }},
      {"a wide integer one limb short", 4, [](Premises& p) { --p.wide_capacity; }},
      {"77 output digits: no margin left", 4, [](Premises& p) { p.max_fast_output_digits = 77; }},
      {"a wrong power of ten", 4,
       [](Premises& p) {
         p.power_of_ten = [](int n) {
           repr::WideInt power = repr::power_of_ten(n);
           if (n == 40) repr::add_one(power);
           return power;
         };
       }},
      {"an inexact short entry (10^100) one unit up", 5,
       [](Premises& p) { p.short_table[short_entry_of(p, 100)].low += 1; }},
      {"an exact short entry (10^20) one unit down", 5,
       [](Premises& p) { p.short_table[short_entry_of(p, 20)].low -= 1; }},
      {"a negative short entry (10^-5) one unit up", 5,
       [](Premises& p) { p.short_table[short_entry_of(p, -5)].low += 1; }},
      {"a short binary exponent one too low (10^-300)", 5,
       [](Premises& p) { p.short_table[short_entry_of(p, -300)].binary_exponent -= 1; }},
      {"an inexact short entry flagged exact (10^56)", 5,
       [](Premises& p) { p.short_table[short_entry_of(p, 56)].exact = true; }},
      {"the short table one power short at the top", 6, [](Premises& p) { --p.max_short_power; }},
      {"20 short digits with the 19-digit table", 6, [](Premises& p) { p.max_short_digits = 20; }},
  };
  int missed = 0;
  for (const Perturbation& perturbation : perturbations) {
    Premises spoiled = code;
    perturbation.spoil(spoiled);
    Findings findings{true};
    checks[perturbation.check].run(spoiled, findings);
    std::printf("%-68s %s (%s)\n", perturbation.what, findings.count > 0 ? "reported" : "MISSED",
                checks[perturbation.check].name);
    missed += findings.count > 0 ? 0 : 1;
  }
  std::printf(missed == 0 ? "every perturbation reported\n" : "%d perturbations missed\n", missed);
  return missed == 0 ? 0 : 1;
}
