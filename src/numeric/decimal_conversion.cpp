#include "numeric/decimal_conversion.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <optional>

#include "numeric/big_uint.h"
#include "numeric/decimal_powers.h"
#include "numeric/limb_arith.h"

namespace repr {

namespace {

using limb::Limb;

// ---------------------------------------------------------------------------------------------
// Fast path: the scaled value computed with a 256-bit power of ten and a rigorous error bound.
//
// To round x * 2^b * 10^k (x exact, at most two limbs) we form W = x * 5^r * P, where
// 10^k = 10^(28 i) * 5^r * 2^r and P is the 256-bit significand of the table entry for 10^(28 i).
// x * 5^r is exact, so the only error is that of P: |P - P_true| <= 1/2 with P >= 2^255, hence
// |W - W_true| = x 5^r |P - P_true| <= x 5^r P 2^-256 = W 2^-256 < 2^(bitlen(W) - 256). Everything
// is expressed in units of 2^-fraction_bits of the scaled value, so that W itself is the
// approximation and 2^error_log2 bounds its distance to the exact value. A rounding decision at
// some bit position is safe unless the exact value could lie on the other side of the midpoint,
// i.e. unless W is within the error bound of it; those rare cases (and exact ties when P is not
// exact) go to the exact path.
// ---------------------------------------------------------------------------------------------

constexpr int wide_capacity = 8;

struct WideInt {
  std::array<Limb, wide_capacity> limbs{};
  int size = 0;
};

int bit_length(const Limb* limbs, int size) {
  while (size > 0 && limbs[size - 1] == 0) --size;
  if (size == 0) return 0;
  return 64 * size - std::countl_zero(limbs[size - 1]);
}

int bit_length(const WideInt& x) {
  return bit_length(x.limbs.data(), x.size);
}

bool bit_at(const WideInt& x, int position) {
  if (position < 0 || position >= 64 * x.size) return false;
  return ((x.limbs[static_cast<std::size_t>(position / 64)] >> (position % 64)) & 1u) != 0;
}

// True when every bit in positions [from, to] of x equals `value` (bits above x are zeros).
bool bits_all(const WideInt& x, int from, int to, bool value) {
  for (int limb_index = from / 64; limb_index <= to / 64; ++limb_index) {
    const int low = std::max(from, 64 * limb_index) - 64 * limb_index;
    const int high = std::min(to, 64 * limb_index + 63) - 64 * limb_index;
    const Limb mask = (high - low == 63) ? ~Limb{0} : (((Limb{1} << (high - low + 1)) - 1) << low);
    const Limb word = limb_index < x.size ? x.limbs[static_cast<std::size_t>(limb_index)] : 0;
    if ((word & mask) != (value ? mask : 0)) return false;
  }
  return true;
}

WideInt multiply(const Limb* a, int a_size, const Limb* b, int b_size) {
  WideInt product;
  product.size = a_size + b_size;
  for (int i = 0; i < a_size; ++i) {
    Limb carry = 0;
    for (int j = 0; j < b_size; ++j) {
      Limb high;
      Limb low = limb::multiply(a[i], b[j], high);
      low += carry;
      high += static_cast<Limb>(low < carry);
      Limb& slot = product.limbs[static_cast<std::size_t>(i) + static_cast<std::size_t>(j)];
      slot += low;
      carry = high + static_cast<Limb>(slot < low);
    }
    product.limbs[static_cast<std::size_t>(i) + static_cast<std::size_t>(b_size)] = carry;
  }
  while (product.size > 0 && product.limbs[static_cast<std::size_t>(product.size - 1)] == 0) {
    --product.size;
  }
  return product;
}

void multiply_small(WideInt& x, Limb factor) {
  Limb carry = 0;
  for (int i = 0; i < x.size; ++i) {
    Limb high;
    const Limb low = limb::multiply(x.limbs[static_cast<std::size_t>(i)], factor, high);
    x.limbs[static_cast<std::size_t>(i)] = low + carry;
    carry = high + static_cast<Limb>(low + carry < low);
  }
  if (carry != 0) x.limbs[static_cast<std::size_t>(x.size++)] = carry;
}

void add_one(WideInt& x) {
  for (int i = 0; i < x.size; ++i) {
    if (++x.limbs[static_cast<std::size_t>(i)] != 0) return;
  }
  x.limbs[static_cast<std::size_t>(x.size++)] = 1;
}

WideInt shifted_right(const WideInt& x, int shift) {
  WideInt result;
  const int whole = shift / 64;
  const int partial = shift % 64;
  for (int i = whole; i < x.size; ++i) {
    Limb word = x.limbs[static_cast<std::size_t>(i)] >> partial;
    if (partial != 0 && i + 1 < x.size) {
      word |= x.limbs[static_cast<std::size_t>(i) + 1] << (64 - partial);
    }
    result.limbs[static_cast<std::size_t>(result.size++)] = word;
  }
  while (result.size > 0 && result.limbs[static_cast<std::size_t>(result.size - 1)] == 0) {
    --result.size;
  }
  return result;
}

int compare(const WideInt& a, const WideInt& b) {
  if (a.size != b.size) return a.size < b.size ? -1 : 1;
  for (int i = a.size; i-- > 0;) {
    const Limb x = a.limbs[static_cast<std::size_t>(i)];
    const Limb y = b.limbs[static_cast<std::size_t>(i)];
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// 10^n for 0 <= n <= 76.
WideInt power_of_ten(int n) {
  WideInt power;
  power.limbs[0] = 1;
  power.size = 1;
  for (; n >= 19; n -= 19) multiply_small(power, 10'000'000'000'000'000'000u);
  Limb rest = 1;
  for (; n > 0; --n) rest *= 10;
  multiply_small(power, rest);
  return power;
}

// W approximates the exact scaled value times 2^fraction_bits within 2^error_log2 (exact when
// error_log2 < 0).
struct ScaledValue {
  WideInt w;
  int fraction_bits = 0;
  int error_log2 = -1;
};

int floor_divide(std::int64_t a, int b) {
  std::int64_t q = a / b;
  if (a % b != 0 && a < 0) --q;
  return static_cast<int>(q);
}

// x * 2^binary_exponent * 10^k as a ScaledValue (fraction_bits may be negative for huge values);
// nullopt when k is beyond the table (use the exact path).
std::optional<ScaledValue> scale(const Limb* x, int x_size, int binary_exponent, std::int64_t k) {
  if (k < std::int64_t{min_power_index} * power_step ||
      k >= std::int64_t{max_power_index + 1} * power_step) {
    return std::nullopt;
  }
  const int index = floor_divide(k, power_step);
  const int r = static_cast<int>(k - std::int64_t{index} * power_step);
  const ScaledPower& power = scaled_power_of_ten(index);
  const Limb five_r = small_power_of_5(r);
  const WideInt x5 = multiply(x, x_size, &five_r, 1);
  ScaledValue value;
  value.w = multiply(x5.limbs.data(), x5.size, power.significand.data(), 4);
  value.fraction_bits = -(binary_exponent + r + power.binary_exponent);
  value.error_log2 = power.exact ? -1 : std::max(bit_length(value.w) - 256, 0);
  return value;
}

enum class Decision { down, up, undecided };

// Whether W / 2^shift rounds down or up (to nearest, ties to even) for every value within the
// error bound of W. With an error of at most 2^g, the exact value can only be on the other side of
// the midpoint (bit shift-1 set, lower bits zero) when bits [g+1, shift-2] of W all differ from the
// midpoint bit: that is the only undecided pattern.
Decision round_decision(const WideInt& w, int shift, int error_log2) {
  if (shift <= 0) return error_log2 < 0 ? Decision::down : Decision::undecided;
  const bool half = bit_at(w, shift - 1);
  if (error_log2 < 0) {
    if (!half) return Decision::down;
    if (shift >= 2 && !bits_all(w, 0, shift - 2, false)) return Decision::up;
    return bit_at(w, shift) ? Decision::up : Decision::down;
  }
  const int from = error_log2 + 1;
  const int to = shift - 2;
  if (from > to || bits_all(w, from, to, !half)) return Decision::undecided;
  return half ? Decision::up : Decision::down;
}

// ---------------------------------------------------------------------------------------------
// Exact path on big integers.
// ---------------------------------------------------------------------------------------------

// round(a * 2^shift / b), to nearest, ties to even, for b > 0.
BigUint round_quotient(BigUint a, BigUint b, std::int64_t shift) {
  const bool b_is_one = b == BigUint(1);
  if (shift >= 0) {
    a.shift_left(static_cast<std::size_t>(shift));
    if (b_is_one) return a;
  } else if (b_is_one) {
    const auto dropped = static_cast<std::size_t>(-shift);
    const bool half = a.bit(dropped - 1);
    const bool below_half_zero = a.low_bits_zero(dropped - 1);
    a.shift_right(dropped);
    if (half && (!below_half_zero || a.bit(0))) a.add_small(1);
    return a;
  } else {
    b.shift_left(static_cast<std::size_t>(-shift));
  }
  BigUint::Division division = BigUint::divide(a, b);
  division.remainder.shift_left(1);
  const int side = compare(division.remainder, b);
  if (side > 0 || (side == 0 && division.quotient.bit(0))) division.quotient.add_small(1);
  return division.quotient;
}

BigUint times_power_of_5(BigUint x, std::int64_t n) {
  if (n < power_step) {
    x.multiply_small(small_power_of_5(static_cast<int>(n)));
    return x;
  }
  return x * BigUint::power_of_5(static_cast<std::uint32_t>(n));
}

// round(m * 2^e * 10^k) exactly.
BigUint round_scaled(const BigUint& m, std::int64_t e, std::int64_t k) {
  const BigUint numerator = k > 0 ? times_power_of_5(m, k) : m;
  const BigUint denominator =
      k < 0 ? BigUint::power_of_5(static_cast<std::uint32_t>(-k)) : BigUint(1);
  return round_quotient(numerator, denominator, e + k);
}

// ---------------------------------------------------------------------------------------------
// Binary to decimal.
// ---------------------------------------------------------------------------------------------

// The most digits the fast path produces (its integer part must fit in four limbs).
constexpr int fast_digit_limit = 72;

bool is_finite_nonzero(const RealParts& value) {
  return value.real_class == RealClass::normal || value.real_class == RealClass::subnormal;
}

struct Significand {
  std::array<Limb, 2> limbs;
  int size;
  int bits;
};

Significand significand_of(const RealParts& value) {
  Significand s{
      {value.significand.low, value.significand.high}, value.significand.high != 0 ? 2 : 1, 0};
  s.bits = bit_length(s.limbs.data(), s.size);
  return s;
}

// d' with 10^(d'-1) <= |value| < 10^(d'+1): |value| lies in [2^g, 2^(g+1)) with g the position of
// its leading bit, and 10^floor(g log10 2) <= 2^g < 2^(g+1) < 10^(floor(g log10 2) + 2).
int decimal_estimate(const RealParts& value, const Significand& s) {
  return floor_log10_pow2(value.exponent + s.bits - 1) + 1;
}

DecimalDigits power_of_ten_digits(int count, std::int64_t exponent) {
  DecimalDigits out;
  out.digits.assign(static_cast<std::size_t>(count), '0');
  out.digits[0] = '1';
  out.exponent = static_cast<std::int32_t>(exponent);
  return out;
}

std::optional<DecimalDigits> significant_fast(const RealParts& value, const Significand& s,
                                              int count, int estimate) {
  // With k = count - d' - 1 the scaled value lies in [10^(count-2), 10^count); one more factor of
  // ten when it is below 10^(count-1). Near that boundary both choices round to the same digits.
  std::int64_t k = count - estimate - 1;
  std::optional<ScaledValue> scaled = scale(s.limbs.data(), s.size, value.exponent, k);
  if (!scaled || scaled->fraction_bits <= 0) return std::nullopt;
  WideInt integer = shifted_right(scaled->w, scaled->fraction_bits);
  if (compare(integer, power_of_ten(count - 1)) < 0) {
    multiply_small(scaled->w, 10);
    if (scaled->error_log2 >= 0) scaled->error_log2 += 4;
    ++k;
    integer = shifted_right(scaled->w, scaled->fraction_bits);
  }
  const Decision decision = round_decision(scaled->w, scaled->fraction_bits, scaled->error_log2);
  if (decision == Decision::undecided) return std::nullopt;
  if (decision == Decision::up) add_one(integer);
  if (compare(integer, power_of_ten(count)) == 0) return power_of_ten_digits(count, count - k + 1);
  DecimalDigits out;
  out.exponent = static_cast<std::int32_t>(count - k);
  append_decimal_digits(integer.limbs.data(), static_cast<std::size_t>(integer.size), out.digits);
  return out;
}

DecimalDigits significant_exact(const RealParts& value, const Significand& s, int count,
                                int estimate) {
  // With k = count - d' the exact scaled value lies in [10^(count-1), 10^(count+1)); a rounded
  // result above 10^count means the value has d' + 1 integer digits: one factor of ten less. A
  // result of exactly 10^count gives the same digits either way.
  const BigUint m(s.limbs[1], s.limbs[0]);
  std::int64_t k = count - estimate;
  BigUint rounded = round_scaled(m, value.exponent, k);
  const BigUint limit = BigUint::power_of_10(static_cast<std::uint32_t>(count));
  if (compare(rounded, limit) > 0) {
    --k;
    rounded = round_scaled(m, value.exponent, k);
  }
  if (rounded == limit) return power_of_ten_digits(count, count - k + 1);
  DecimalDigits out;
  out.digits = rounded.to_decimal();
  out.exponent = static_cast<std::int32_t>(count - k);
  return out;
}

std::optional<std::string> fixed_fast(const RealParts& value, const Significand& s,
                                      int after_point) {
  std::optional<ScaledValue> scaled = scale(s.limbs.data(), s.size, value.exponent, after_point);
  if (!scaled || scaled->fraction_bits <= 0) return std::nullopt;
  const Decision decision = round_decision(scaled->w, scaled->fraction_bits, scaled->error_log2);
  if (decision == Decision::undecided) return std::nullopt;
  WideInt integer = shifted_right(scaled->w, scaled->fraction_bits);
  if (decision == Decision::up) add_one(integer);
  std::string digits;
  append_decimal_digits(integer.limbs.data(), static_cast<std::size_t>(integer.size), digits);
  return digits;
}

std::string fixed_exact(const RealParts& value, const Significand& s, int after_point) {
  BigUint m(s.limbs[1], s.limbs[0]);
  if (value.exponent >= 0) {  // an integer: its digits followed by zeros, nothing to round
    m.shift_left(static_cast<std::size_t>(value.exponent));
    return m.to_decimal() + std::string(static_cast<std::size_t>(after_point), '0');
  }
  const BigUint rounded = round_scaled(m, value.exponent, after_point);
  return rounded.is_zero() ? std::string() : rounded.to_decimal();
}

// ---------------------------------------------------------------------------------------------
// Decimal to binary.
// ---------------------------------------------------------------------------------------------

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
  constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
  constexpr std::int64_t min = std::numeric_limits<std::int64_t>::min();
  if (b > 0 && a > max - b) return max;
  if (b < 0 && a < min - b) return min;
  return a + b;
}

BinaryConversion overflow_result(bool negative) {
  BinaryConversion result;
  result.value.negative = negative;
  result.value.real_class = RealClass::infinity;
  result.overflow = true;
  return result;
}

// The value q * 2^e of `format`, with q <= 2^p (2^p carries into the next binade) and e >= the
// subnormal exponent Emin - p + 1.
BinaryConversion finish(Uint128 q, int e, const BinaryFormat& format, bool negative) {
  const int p = format.precision;
  const auto bit = [](int position) {
    return position >= 64 ? Uint128{std::uint64_t{1} << (position - 64), 0}
                          : Uint128{0, std::uint64_t{1} << position};
  };
  if (q == bit(p)) {
    q = bit(p - 1);
    ++e;
  }
  BinaryConversion result;
  result.value.negative = negative;
  if (q == Uint128{}) return result;
  if (e + p - 1 > format.max_exponent) return overflow_result(negative);
  const Uint128 implicit = bit(p - 1);
  const bool normal = q.high > implicit.high || (q.high == implicit.high && q.low >= implicit.low);
  result.value.real_class = normal ? RealClass::normal : RealClass::subnormal;
  result.value.significand = q;
  result.value.exponent = e;
  return result;
}

// Up to 38 leading digits as an integer of at most two limbs.
Significand leading_integer(std::string_view digits) {
  auto parse = [](std::string_view part) {
    Limb value = 0;
    for (char c : part) value = value * 10 + static_cast<Limb>(c - '0');
    return value;
  };
  Significand x{{parse(digits.substr(0, 19)), 0}, 1, 0};
  if (digits.size() > 19) {
    const std::string_view rest = digits.substr(19);
    Limb multiplier = 1;
    for (std::size_t i = 0; i < rest.size(); ++i) multiplier *= 10;
    Limb high;
    const Limb low = limb::multiply(x.limbs[0], multiplier, high);
    const Limb addend = parse(rest);
    x.limbs[0] = low + addend;
    x.limbs[1] = high + static_cast<Limb>(x.limbs[0] < low);
    x.size = x.limbs[1] != 0 ? 2 : 1;
  }
  x.bits = bit_length(x.limbs.data(), x.size);
  return x;
}

constexpr std::size_t fast_digit_count = 38;

std::optional<BinaryConversion> nearest_fast(std::string_view digits, std::int64_t exponent,
                                             const BinaryFormat& format, bool negative) {
  const std::size_t taken = std::min(digits.size(), fast_digit_count);
  const Significand x = leading_integer(digits.substr(0, taken));
  const std::int64_t scale_exponent = exponent + static_cast<std::int64_t>(digits.size() - taken);
  std::optional<ScaledValue> scaled = scale(x.limbs.data(), x.size, 0, scale_exponent);
  if (!scaled) return std::nullopt;
  int error_log2 = scaled->error_log2;
  if (taken < digits.size()) {
    // The dropped digits (not all zero) add less than 10^scale_exponent, i.e. less than W / x
    // units, below 2^(bitlen(W) - bitlen(x) + 2) even counting the error of W.
    const int dropped_log2 = bit_length(scaled->w) - x.bits + 2;
    error_log2 = std::max(error_log2, dropped_log2) + 1;
  }
  const int p = format.precision;
  const int leading = bit_length(scaled->w) - 1 - scaled->fraction_bits;
  const int e = std::max(leading - p + 1, format.min_exponent - p + 1);
  const int shift = e + scaled->fraction_bits;
  const Decision decision = round_decision(scaled->w, shift, error_log2);
  if (decision == Decision::undecided) return std::nullopt;
  WideInt q = shifted_right(scaled->w, shift);
  if (decision == Decision::up) add_one(q);
  return finish(Uint128{q.limbs[1], q.limbs[0]}, e, format, negative);
}

BinaryConversion nearest_exact(std::string_view digits, std::int64_t exponent,
                               const BinaryFormat& format, bool negative) {
  // Every representable value and every midpoint between neighbours is a multiple of
  // 2^(Emin - p), hence of 10^grid with grid = Emin - p. Digits below 10^grid cannot move the
  // value across such a point: they are replaced by a single 5 one place lower, which lies
  // strictly between the same two multiples of 10^grid as the true value.
  const int p = format.precision;
  const std::int64_t grid = format.min_exponent - p;
  const std::int64_t kept = exponent + static_cast<std::int64_t>(digits.size()) - grid;
  BigUint d;
  if (kept < static_cast<std::int64_t>(digits.size())) {
    d = BigUint::from_decimal(digits.substr(0, static_cast<std::size_t>(kept)));
    d.multiply_small(10);
    d.add_small(5);
    exponent = grid - 1;
  } else {
    d = BigUint::from_decimal(digits);
  }
  const BigUint a = exponent > 0 ? times_power_of_5(d, exponent) : d;
  const BigUint b =
      exponent < 0 ? BigUint::power_of_5(static_cast<std::uint32_t>(-exponent)) : BigUint(1);
  // floor(log2(a / b)) is bitlen(a) - bitlen(b) or one less.
  std::int64_t leading =
      static_cast<std::int64_t>(a.bit_length()) - static_cast<std::int64_t>(b.bit_length());
  BigUint a_scaled = a;
  BigUint b_scaled = b;
  if (leading >= 0) {
    b_scaled.shift_left(static_cast<std::size_t>(leading));
  } else {
    a_scaled.shift_left(static_cast<std::size_t>(-leading));
  }
  if (compare(a_scaled, b_scaled) < 0) --leading;
  leading += exponent;
  const std::int64_t e = std::max<std::int64_t>(leading - p + 1, format.min_exponent - p + 1);
  if (e + p - 1 > format.max_exponent) return overflow_result(negative);
  const BigUint q = round_quotient(a, b, exponent - e);
  return finish(Uint128{q.limb(1), q.limb(0)}, static_cast<int>(e), format, negative);
}

}  // namespace

DecimalDigits to_significant_digits(const RealParts& value, int count) {
  count = std::max(count, 1);
  if (!is_finite_nonzero(value)) return DecimalDigits{std::string(count, '0'), 0};
  const Significand s = significand_of(value);
  const int estimate = decimal_estimate(value, s);
  if (count <= fast_digit_limit) {
    if (std::optional<DecimalDigits> digits = significant_fast(value, s, count, estimate)) {
      return *digits;
    }
  }
  return significant_exact(value, s, count, estimate);
}

DecimalDigits to_fixed_digits(const RealParts& value, int after_point) {
  after_point = std::max(after_point, 0);
  DecimalDigits out;
  out.exponent = -after_point;
  if (!is_finite_nonzero(value)) return out;
  const Significand s = significand_of(value);
  // |value| * 10^after_point < 10^digit_bound: nothing to print when that is at most 1/10.
  const std::int64_t digit_bound = std::int64_t{decimal_estimate(value, s)} + 1 + after_point;
  if (digit_bound < 0) return out;
  std::optional<std::string> digits;
  if (value.exponent < 0 && digit_bound <= fast_digit_limit) {
    digits = fixed_fast(value, s, after_point);
  }
  if (!digits) digits = fixed_exact(value, s, after_point);
  out.digits = std::move(*digits);
  out.exponent =
      static_cast<std::int32_t>(static_cast<std::int64_t>(out.digits.size()) - after_point);
  return out;
}

BinaryConversion to_nearest_binary(const DecimalNumber& number, const BinaryFormat& format) {
  std::string_view digits = number.digits;
  const std::size_t first = digits.find_first_not_of('0');
  BinaryConversion zero;
  zero.value.negative = number.negative;
  if (first == std::string_view::npos) return zero;
  const std::size_t last = digits.find_last_not_of('0');
  const auto trailing_zeros = static_cast<std::int64_t>(digits.size() - 1 - last);
  digits = digits.substr(first, last + 1 - first);
  const std::int64_t exponent = saturating_add(number.exponent, trailing_zeros);
  // The magnitude lies in [10^(length-1), 10^length).
  const std::int64_t length = saturating_add(exponent, static_cast<std::int64_t>(digits.size()));
  if (length >= floor_log10_pow2(format.max_exponent + 1) + 2) {
    return overflow_result(number.negative);  // at least 10^(length-1) > 2^(Emax+1)
  }
  if (length <= floor_log10_pow2(format.min_exponent - format.precision)) {
    return zero;  // at most 10^length <= 2^(Emin-p), half the smallest subnormal
  }
  if (std::optional<BinaryConversion> result =
          nearest_fast(digits, exponent, format, number.negative)) {
    return *result;
  }
  return nearest_exact(digits, exponent, format, number.negative);
}

}  // namespace repr
