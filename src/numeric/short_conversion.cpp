#include "numeric/short_conversion.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>

#include "numeric/assert.h"
#include "numeric/binary_result.h"
#include "numeric/conversion_paths.h"
#include "numeric/digit_estimate.h"
#include "numeric/fast_scaling.h"
#include "numeric/limb_arith.h"
#include "numeric/short_powers.h"

// The conversions whose decimal side is one 64-bit integer. For values of binary64 and narrower
// they scale with a 128-bit power of ten; the general functions of decimal_conversion.h decide
// the rare cases this cannot, and every value or number beyond these limits.
//
// Why a decided result is the correctly rounded one. A 64-bit integer x (a significand, or the
// digits of a number), shifted left so that its top bit is set, times the table's P for 10^q gives
// the 192-bit product M (exact: three limbs). With P <= P_true < P + 1 (short_powers.h) the exact
// product V = x P_true lies in [M, M + x), and in [M, M] when P is exact: the error is one-sided
// and below 2^64. The wanted quantity is V / 2^s, s the fraction bits; its integer part is
// floor(M / 2^s) unless the error carries V across the next integer, which the decision below
// accounts for. With f = M mod 2^s and the half h = 2^(s-1):
// - P exact: V = M, so f < h rounds down, f > h up, and f = h is a tie, to even.
// - f > h: V's fraction is at least f, above the half; V below (floor(M / 2^s) + 1) 2^s + h, as
//   x < 2^64 <= h. It rounds up.
// - f + x <= h: V's fraction is below f + x <= h, below the half. It rounds down.
// - Otherwise V may lie on either side of the half: undecided, and the general path decides. This
//   takes f within 2^64 of the half in at least s - 1 >= 63 bits of fraction: for values it
//   happens about once in 2^(s - 65) cases (s >= 123 for digits, s >= 137 for binary64 values),
//   and for every exact tie with P inexact, which the general path rounds to even.
// When s is at least 193, V < 2^192 <= h: the result is 0, down. Below 65 fraction bits (never
// reached by the callers, whose s is at least 123, the integer being below 10^20 < 2^67) the case
// is left undecided.

namespace repr {

namespace {

using limb::Limb;

// 10^0 to 10^19: every power of ten that fits one word.
constexpr std::size_t word_powers_of_ten = limb::decimal_digits_per_limb + 1;
constexpr std::array<std::uint64_t, word_powers_of_ten> powers_of_ten = [] {
  std::array<std::uint64_t, word_powers_of_ten> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& entry : powers) {
    entry = power;
    power *= 10;
  }
  return powers;
}();

// V / 2^fraction_bits with V in [M, M + error), or V = M with no error.
struct ShortScaled {
  std::array<Limb, 3> m;  // little-endian
  int fraction_bits = 0;
  Limb error = 0;
};

// x * 2^binary_exponent * 10^q for x > 0 and min_short_power <= q <= max_short_power.
ShortScaled scale_short(std::uint64_t x, int binary_exponent, int q) {
  const ShortPower& power = short_power_of_ten(q);
  const int shift = std::countl_zero(x);
  const Limb normalised = x << shift;
  Limb low_high = 0;
  const Limb m0 = limb::multiply(normalised, power.low, low_high);
  Limb high_high = 0;
  const Limb high_low = limb::multiply(normalised, power.high, high_high);
  Limb carry = 0;
  const Limb m1 = limb::add_carry(high_low, low_high, carry);
  ShortScaled scaled{{m0, m1, high_high + carry},
                     -(binary_exponent - shift + power.binary_exponent),
                     power.exact ? 0 : normalised};
  return scaled;
}

// The integers of the internal functions below are single words with one value set aside for
// "none" (an integer part beyond the word, an undecided rounding): results held in registers,
// where a std::optional would go through memory.
constexpr std::uint64_t none = ~std::uint64_t{0};

// floor(M / 2^s); none when it does not fit in 64 bits (or is the largest word).
std::uint64_t integer_part(const ShortScaled& v) {
  const int s = v.fraction_bits;
  if (s >= 192) return 0;
  if (s >= 128) return v.m[2] >> (s - 128);
  if (s < 64) return none;
  const int r = s - 64;
  if (r == 0) return v.m[2] == 0 ? v.m[1] : none;
  if ((v.m[2] >> r) != 0) return none;
  return (v.m[1] >> r) | (v.m[2] << (64 - r));
}

// -1, 0 or 1 as a < b, a == b, a > b for three-limb integers.
int compare(const std::array<Limb, 3>& a, const std::array<Limb, 3>& b) {
  for (int i = 2; i >= 0; --i) {
    const auto index = static_cast<std::size_t>(i);
    if (a[index] != b[index]) return a[index] < b[index] ? -1 : 1;
  }
  return 0;
}

// The fraction f = M mod 2^s and the half h = 2^(s-1), for 65 <= s <= 192.
struct FractionAndHalf {
  std::array<Limb, 3> fraction;
  std::array<Limb, 3> half;
};

FractionAndHalf fraction_and_half(const ShortScaled& v) {
  const int s = v.fraction_bits;
  FractionAndHalf out{v.m, {0, 0, 0}};
  for (std::size_t i = 0; i < 3; ++i) {
    const int low_bit = 64 * static_cast<int>(i);
    if (s <= low_bit) {
      out.fraction[i] = 0;
    } else if (s < low_bit + 64) {
      out.fraction[i] &= (Limb{1} << (s - low_bit)) - 1;
    }
  }
  const int half_bit = s - 1;
  out.half[static_cast<std::size_t>(half_bit / 64)] = Limb{1} << (half_bit % 64);
  return out;
}

// f + error <= h, with f < 2^s and error < 2^64.
bool below_half_with_error(std::array<Limb, 3> fraction, Limb error,
                           const std::array<Limb, 3>& half) {
  Limb carry = 0;
  fraction[0] = limb::add_carry(fraction[0], error, carry);
  fraction[1] = limb::add_carry(fraction[1], 0, carry);
  fraction[2] = limb::add_carry(fraction[2], 0, carry);
  return carry == 0 && compare(fraction, half) <= 0;
}

// rounding() where the half bit lies in the top limb, 128 < s < 192, as it does for the digits of
// every field of fewer than 19 digits: f is t 2^128 + M1 2^64 + M0 with t the top limb's r = s -
// 128 fraction bits, and h is 2^(r-1) 2^128. f + x <= h follows from t + 1 < 2^(r-1), or from t + 1
// = 2^(r-1) with M1 below its largest value (f + x < t 2^128 + (M1 + 2) 2^64 <= h).
Decision rounding_in_top_limb(const ShortScaled& v, std::uint64_t integer) {
  const int r = v.fraction_bits - 128;
  const Limb top = v.m[2] & ((Limb{1} << r) - 1);
  const Limb half = Limb{1} << (r - 1);
  const bool rest_zero = (v.m[1] | v.m[0]) == 0;
  if (top > half || (top == half && !rest_zero)) return Decision::up;
  if (v.error == 0) {
    if (top < half) return Decision::down;
    return (integer & 1) != 0 ? Decision::up : Decision::down;
  }
  if (top + 1 < half || (top + 1 == half && v.m[1] != ~Limb{0})) return Decision::down;
  return Decision::undecided;
}

// Whether V / 2^s rounds down or up from floor(M / 2^s) = integer (see the top of this file).
Decision rounding(const ShortScaled& v, std::uint64_t integer) {
  if (v.fraction_bits > 128 && v.fraction_bits < 192) return rounding_in_top_limb(v, integer);
  if (v.fraction_bits > 192) return Decision::down;
  if (v.fraction_bits < 65) return Decision::undecided;  // the argument needs x < 2^64 <= h
  const FractionAndHalf parts = fraction_and_half(v);
  const int order = compare(parts.fraction, parts.half);
  if (order > 0) return Decision::up;
  if (v.error == 0) {
    if (order < 0) return Decision::down;
    return (integer & 1) != 0 ? Decision::up : Decision::down;
  }
  return below_half_with_error(parts.fraction, v.error, parts.half) ? Decision::down
                                                                    : Decision::undecided;
}

// round(V / 2^s), none when undecided or beyond 64 bits.
std::uint64_t rounded(const ShortScaled& v) {
  const std::uint64_t integer = integer_part(v);
  if (integer == none) return none;
  const Decision decision = rounding(v, integer);
  if (decision == Decision::undecided) return none;
  return decision == Decision::down ? integer : integer + 1;  // none when it would carry out
}

// A finite non-zero value within the binary64 range, with a significand of one limb.
bool in_short_range(const RealParts& value) {
  if (value.significand.high != 0) return false;
  const int leading_bit = value.exponent + bit_width(value.significand) - 1;
  return leading_bit >= binary64_format.subnormal_exponent() &&
         leading_bit <= binary64_format.max_exponent;
}

bool in_table(std::int64_t q) {
  return q >= min_short_power && q <= max_short_power;
}

// round(V / (10 2^s)) from the integer part N = floor(M / 2^s) = 10 q + r: the last digit r and the
// fraction f below it decide. r >= 6 rounds up and r <= 3 down, whatever the error. r = 5 rounds
// up when f > 0, or when P is inexact (then V > M); with f = 0 and P exact it is a tie, to even.
// r = 4 rounds down when f + x <= 2^s, where V stays below (N + 1) 2^s; otherwise undecided.
Decision tenth_rounding(const ShortScaled& v, std::uint64_t q, std::uint64_t r) {
  if (r != 4 && r != 5) return r > 5 ? Decision::up : Decision::down;
  const FractionAndHalf parts = fraction_and_half(v);
  if (r == 5) {
    const bool fraction_zero = (parts.fraction[0] | parts.fraction[1] | parts.fraction[2]) == 0;
    if (!fraction_zero || v.error != 0) return Decision::up;
    return (q & 1) != 0 ? Decision::up : Decision::down;
  }
  if (v.error == 0) return Decision::down;
  // 2^s is twice the half; s <= 191 here, as N >= 10^count >= 10.
  std::array<Limb, 3> unit = parts.half;
  Limb carry = 0;
  for (Limb& limb : unit) limb = limb::add_carry(limb, limb, carry);
  return below_half_with_error(parts.fraction, v.error, unit) ? Decision::down
                                                              : Decision::undecided;
}

// With k = count - d' the scaled value lies in [10^(count-1), 10^(count+1)): its integer part has
// count digits when the estimate d' is the value's number of integer digits (seven times in ten),
// and count + 1 when it is one short; then the last digit is dropped, rounded with what lies below
// it. M is never above V, so an integer part below 10^count while V is at least 10^count 2^s (V
// within 2^-63 of a unit above it) rounds up to 10^count, read as 10^(count-1) one place higher:
// the same digits and exponent as V's own.
// Digits none when undecided.
ShortDecimal significant_fast(const RealParts& value, int count) {
  const int k = count - decimal_estimate(value);
  if (!in_table(k)) return {none, 0};
  const ShortScaled scaled = scale_short(value.significand.low, value.exponent, k);
  std::uint64_t digits = integer_part(scaled);
  if (digits == none || scaled.fraction_bits < 65) return {none, 0};
  const auto index = static_cast<std::size_t>(count);
  int exponent = count - k;
  Decision decision = Decision::undecided;
  if (digits < powers_of_ten[index]) {
    decision = rounding(scaled, digits);
  } else {
    const std::uint64_t last = digits % 10;
    digits /= 10;
    ++exponent;
    decision = tenth_rounding(scaled, digits, last);
  }
  if (decision == Decision::undecided) return {none, 0};
  if (decision == Decision::up) ++digits;
  if (digits == powers_of_ten[index]) return ShortDecimal{powers_of_ten[index - 1], exponent + 1};
  return ShortDecimal{digits, exponent};
}

ShortDecimal from_digit_string(const DecimalDigits& decimal) {
  std::uint64_t value = 0;
  for (const char c : decimal.digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
  return {value, decimal.exponent};
}

bool is_short_format(const BinaryFormat& format) {
  return format.precision <= binary64_format.precision &&
         format.min_exponent >= binary64_format.min_exponent &&
         format.max_exponent <= binary64_format.max_exponent;
}

// The rounding of digits * 10^exponent to the quantum 2^e: the quotient q, none when undecided.
struct ShortQuotient {
  std::uint64_t q;
  int e;
};

ShortQuotient nearest_short(std::uint64_t digits, std::int64_t exponent,
                            const BinaryFormat& format) {
  ShortScaled scaled = scale_short(digits, 0, static_cast<int>(exponent));
  // The quantum 2^e from M's leading bit; where V's lies one higher, a decided rounding on the
  // finer grid is the carry into that power of two, which finish_binary renormalises.
  const int leading = 191 - std::countl_zero(scaled.m[2]) - scaled.fraction_bits;
  const int e = std::max(leading - format.precision + 1, format.subnormal_exponent());
  scaled.fraction_bits += e;
  return {rounded(scaled), e};
}

bool takes_short_number(std::uint64_t digits, std::int64_t exponent, const BinaryFormat& format) {
  return digits != 0 && is_short_format(format) && in_table(exponent);
}

}  // namespace

FastAttempt<ShortDecimal> short_significant_fast(const RealParts& value, int count) {
  REPR_ASSERT(count >= 1 && count <= max_short_digits && is_finite_nonzero(value));
  if (!in_short_range(value)) return {};
  const ShortDecimal digits = significant_fast(value, count);
  if (digits.digits == none) return {true, std::nullopt};
  return {true, digits};
}

FastAttempt<std::uint64_t> short_fixed_fast(const RealParts& value, int after_point) {
  REPR_ASSERT(after_point >= 0 && is_finite_nonzero(value));
  const std::int64_t digit_bound = fixed_digit_bound(value, after_point);
  if (!in_short_range(value) || digit_bound < 0 || digit_bound > max_short_digits + 1) return {};
  const std::uint64_t n = rounded(scale_short(value.significand.low, value.exponent, after_point));
  if (n == none) return {true, std::nullopt};
  return {true, n};
}

FastAttempt<BinaryConversion> short_nearest_fast(bool negative, std::uint64_t digits,
                                                 std::int64_t exponent,
                                                 const BinaryFormat& format) {
  if (!takes_short_number(digits, exponent, format)) return {};
  const ShortQuotient rounded = nearest_short(digits, exponent, format);
  if (rounded.q == none) return {true, std::nullopt};
  return {true, finish_binary(Uint128{0, rounded.q}, rounded.e, format, negative)};
}

ShortDecimal to_significant_integer(const RealParts& value, int count) {
  REPR_ASSERT(count >= 1 && count <= max_short_digits);
  if (!is_finite_nonzero(value)) return {};
  if (in_short_range(value)) {
    const ShortDecimal fast = significant_fast(value, count);
    if (fast.digits != none) return fast;
  }
  return from_digit_string(to_significant_digits(value, count));
}

std::optional<std::uint64_t> to_fixed_integer(const RealParts& value, int after_point) {
  REPR_ASSERT(after_point >= 0);
  if (!is_finite_nonzero(value)) return 0;
  const std::int64_t digit_bound = fixed_digit_bound(value, after_point);
  if (digit_bound > max_short_digits + 1) return std::nullopt;
  if (digit_bound < 0) return 0;  // |value| * 10^after_point < 1/10
  if (in_short_range(value)) {
    const std::uint64_t n =
        rounded(scale_short(value.significand.low, value.exponent, after_point));
    if (n != none) return n;
  }
  // Below 10^19 the general path's digits fit the word; up to 10^20 they may not.
  if (digit_bound > max_short_digits) return std::nullopt;
  return from_digit_string(to_fixed_digits(value, after_point)).digits;
}

BinaryConversion to_nearest_binary(bool negative, std::uint64_t digits, std::int64_t exponent,
                                   const BinaryFormat& format) {
  if (takes_short_number(digits, exponent, format)) {
    const ShortQuotient rounded = nearest_short(digits, exponent, format);
    if (rounded.q != none) {
      return finish_binary(Uint128{0, rounded.q}, rounded.e, format, negative);
    }
  }
  const std::string text = std::to_string(digits);
  return to_nearest_binary(DecimalNumber{negative, text, exponent}, format);
}

}  // namespace repr
