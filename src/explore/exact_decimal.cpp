/*
 * Implements exact decimal arithmetic on signed values held as a BigUint magnitude over 10^scale.
 * Values come in from binary parts, from digits with a power of ten, or from plain text. Sums and
 * comparisons first bring both operands to the larger of their two scales. Results go out as plain
 * positional text, or as a quotient rounded to nearest with ties to even in scientific notation.
 * The text form of rounded_ratio first rounds bounds built from a few leading digits, and reads
 * both whole texts into big integers only when those bounds disagree.
 */
#include "explore/exact_decimal.h"

#include <algorithm>
#include <utility>

#include "numeric/assert.h"
#include "numeric/decimal_powers.h"
#include "numeric/exact_scaling.h"

namespace repr {

namespace {

// n must be non-negative; a zero n or a zero x returns x as it is, without building a power of
// ten.
BigUint times_power_of_10(const BigUint& x, std::int64_t n) {
  REPR_ASSERT(n >= 0);
  if (n == 0 || x.is_zero()) return x;
  return x * BigUint::power_of_10(static_cast<std::uint32_t>(n));
}

// The magnitude of x over 10^scale, for scale >= x.scale.
BigUint magnitude_at(const ExactDecimal& x, std::int64_t scale) {
  // Raising the scale multiplies the magnitude by 10 per step, so the value is unchanged: 0.125
  // (magnitude 125, scale 3) at scale 5 has magnitude 12500.
  return times_power_of_10(x.magnitude, scale - x.scale);
}

// a + b, or a - b when `subtract`: signed sums on one common scale.
ExactDecimal signed_sum(const ExactDecimal& a, const ExactDecimal& b, bool subtract) {
  const std::int64_t scale = std::max(a.scale, b.scale);
  BigUint x = magnitude_at(a, scale);
  BigUint y = magnitude_at(b, scale);
  // Subtracting flips the sign of b, so y_negative is the sign of the term actually added: for -1
  // - 2, y_negative is true, both signs match, and the magnitudes add to give -3.
  const bool y_negative = b.negative != subtract;
  ExactDecimal result;
  result.scale = scale;
  if (a.negative == y_negative) {
    x.add(y);
    result.negative = a.negative;
    result.magnitude = std::move(x);
  } else if (compare(x, y) >= 0) {
    x.subtract(y);
    result.negative = a.negative;
    result.magnitude = std::move(x);
  } else {
    y.subtract(x);
    result.negative = y_negative;
    result.magnitude = std::move(y);
  }
  if (result.magnitude.is_zero()) result.negative = false;
  return result;
}

// floor_log10_pow2 holds for |n| <= floor_log10_pow2_limit; beyond it the estimate below only
// needs to be near, and the search corrects it.
int log10_estimate(std::int64_t bits) {
  const std::int64_t limit = floor_log10_pow2_limit;
  const std::int64_t clamped = std::clamp(bits, -limit, limit);
  // Past the limit, each extra bit adds 0.3 of a decimal digit, roughly log10(2): 100 bits beyond
  // it add 30. The caller's search tolerates the drift.
  return floor_log10_pow2(static_cast<int>(clamped)) + static_cast<int>((bits - clamped) * 3 / 10);
}

// The first `count` significant digits of a plain text's magnitude, digits * 10^exponent, and
// whether digits other than zeros follow them (the magnitude is then below
// (digits + 1) * 10^exponent). A zero has no digits.
struct LeadingDigits {
  std::string digits;
  std::int64_t exponent = 0;
  bool cut = false;
};

// For "-0.01250" with count 2: all is "001250", first 2, last 4, significant 3, kept 2, and
// last_exponent is 1-4-1 = -4. The result is digits "12" with exponent -3 and cut true, since
// 0.0125 < 0.013.
LeadingDigits leading_digits(std::string_view text, std::size_t count) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  const std::size_t point = std::min(text.find('.'), text.size());
  std::string all(text.substr(0, point));
  if (point < text.size()) all.append(text.substr(point + 1));
  const std::size_t first = all.find_first_not_of('0');
  // All zeros, or no digits at all, give empty digits, exponent 0 and no cut.
  if (first == std::string::npos) return {};
  const std::size_t last = all.find_last_not_of('0');
  const std::size_t significant = last + 1 - first;
  const std::size_t kept = std::min(significant, count);
  // The exponent of the last kept digit: that of the text's last digit, raised by those dropped.
  const auto last_exponent = static_cast<std::int64_t>(point) - static_cast<std::int64_t>(last) - 1;
  return {all.substr(first, kept), last_exponent + static_cast<std::int64_t>(significant - kept),
          kept < significant};
}

// (digits + unit) * 10^(exponent - base) for exponent >= base, unit 0 or 1.
ExactDecimal leading_value(const LeadingDigits& x, bool unit, std::int64_t base) {
  ExactDecimal value;
  value.magnitude = BigUint::from_decimal(x.digits);
  // A unit of 1 raises the last kept digit by one, which turns the truncated digits into an upper
  // bound when cut is set.
  if (unit) value.magnitude.add_small(1);
  value.magnitude = times_power_of_10(value.magnitude, x.exponent - base);
  return value;
}

// For example, -17 gives "e-17" and 5 gives "e+5".
std::string exponent_suffix(std::int64_t exponent) {
  return std::string("e") + (exponent < 0 ? "-" : "+") +
         std::to_string(exponent < 0 ? -exponent : exponent);
}

}  // namespace

ExactDecimal exact_value(const RealParts& finite) {
  REPR_ASSERT(finite.real_class != RealClass::infinity && finite.real_class != RealClass::nan);
  ExactDecimal x;
  x.negative = finite.negative;
  x.magnitude = BigUint(finite.significand.high, finite.significand.low);
  // A zero returns before scaling and keeps its sign. Any other value is multiplied by 2^exponent.
  if (finite.real_class == RealClass::zero) return x;
  return times_power_of_two(std::move(x), finite.exponent);
}

ExactDecimal exact_value(bool negative, std::string_view digits, std::int64_t exponent) {
  ExactDecimal x;
  x.negative = negative;
  x.magnitude = BigUint::from_decimal(digits);
  // A non-negative exponent goes into the magnitude. A negative one becomes the scale: "125" with
  // exponent -3 is magnitude 125 at scale 3.
  if (exponent >= 0) {
    x.magnitude = times_power_of_10(x.magnitude, exponent);
  } else {
    x.scale = -exponent;
  }
  return x;
}

ExactDecimal read_plain_text(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  const std::size_t point = std::min(text.find('.'), text.size());
  std::string digits(text.substr(0, point));
  std::int64_t exponent = 0;
  if (point < text.size()) {
    digits.append(text.substr(point + 1));
    // The exponent is minus the number of digits after the point: "12.50" gives digits "1250" and
    // exponent -2.
    exponent = -static_cast<std::int64_t>(text.size() - point - 1);
  }
  return exact_value(negative, digits, exponent);
}

bool is_zero(const ExactDecimal& x) {
  return x.magnitude.is_zero();
}

ExactDecimal subtract(const ExactDecimal& a, const ExactDecimal& b) {
  return signed_sum(a, b, true);
}

ExactDecimal add(const ExactDecimal& a, const ExactDecimal& b) {
  return signed_sum(a, b, false);
}

ExactDecimal times_power_of_two(ExactDecimal x, std::int64_t n) {
  if (n >= 0) {
    x.magnitude.shift_left(static_cast<std::size_t>(n));
  } else {
    // 2^-m = 5^m / 10^m.
    x.magnitude = times_power_of_5(std::move(x.magnitude), -n);
    // Scaling by 5^m and raising the scale by m: 3 * 2^-2 becomes 75 at scale 2, or 0.75.
    x.scale -= n;
  }
  return x;
}

int compare(const ExactDecimal& a, const ExactDecimal& b) {
  // A negative zero counts as non-negative, so it compares equal to zero.
  const bool a_negative = a.negative && !is_zero(a);
  const bool b_negative = b.negative && !is_zero(b);
  if (a_negative != b_negative) return a_negative ? -1 : 1;
  const std::int64_t scale = std::max(a.scale, b.scale);
  const int magnitudes = compare(magnitude_at(a, scale), magnitude_at(b, scale));
  // When both are negative, the larger magnitude is the smaller number, so the order is flipped.
  return a_negative ? -magnitudes : magnitudes;
}

std::string plain_text(const ExactDecimal& x) {
  std::string digits = x.magnitude.to_decimal();
  const auto scale = static_cast<std::size_t>(x.scale);
  // The padding leaves at least one integer digit: magnitude 5 at scale 3 becomes "0005", which is
  // written as "0.005".
  if (digits.size() <= scale) digits.insert(0, scale + 1 - digits.size(), '0');
  std::string text = x.negative ? "-" : "";
  const std::size_t integer_digits = digits.size() - scale;
  text.append(digits, 0, integer_digits);
  const std::size_t last = digits.find_last_not_of('0');
  // The point is written only when some nonzero digit lies in the fraction, and the fraction stops
  // at its last nonzero digit.
  if (last != std::string::npos && last >= integer_digits) {
    text += '.';
    text.append(digits, integer_digits, last + 1 - integer_digits);
  }
  return text;
}

std::string plain_text(bool negative, std::string_view digits, std::int64_t exponent) {
  digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
  if (digits.empty()) return negative ? "-0" : "0";
  std::string text = negative ? "-" : "";
  if (exponent >= 0) {
    text.reserve(text.size() + digits.size() + static_cast<std::size_t>(exponent));
    text.append(digits).append(static_cast<std::size_t>(exponent), '0');
    return text;
  }
  // integer_digits may be zero or negative: "125" with exponent -5 gives -2. The text then becomes
  // "0", the point, two zeros and "125", which is "0.00125".
  const std::int64_t integer_digits = static_cast<std::int64_t>(digits.size()) + exponent;
  const std::size_t split = integer_digits > 0 ? static_cast<std::size_t>(integer_digits) : 0;
  text.append(split > 0 ? digits.substr(0, split) : "0");
  std::string_view fraction = digits.substr(split);
  // An all-zero fraction becomes empty here, because npos + 1 wraps to 0. So "1200" with exponent
  // -2 is written "12".
  fraction = fraction.substr(0, fraction.find_last_not_of('0') + 1);
  if (fraction.empty()) return text;
  text += '.';
  text.append(static_cast<std::size_t>(integer_digits < 0 ? -integer_digits : 0), '0');
  return text.append(fraction);
}

std::int64_t plain_length(std::int64_t digit_count, std::int64_t exponent) {
  if (exponent >= 0) return digit_count + exponent;
  // Three digits with exponent -5 give max(1, -2) = 1 integer digit, and 1 + 1 + 5 = 7 characters,
  // the length of "0.00125".
  const std::int64_t integer_digits = std::max<std::int64_t>(1, digit_count + exponent);
  return integer_digits + 1 - exponent;
}

std::string rounded_ratio(const ExactDecimal& a, const ExactDecimal& b, int digits) {
  REPR_ASSERT(!is_zero(b) && digits >= 1);
  if (is_zero(a)) return "0";
  // |a / b| = n / d.
  const BigUint n = times_power_of_10(a.magnitude, b.scale);
  const BigUint d = times_power_of_10(b.magnitude, a.scale);
  const BigUint low = BigUint::power_of_10(static_cast<std::uint32_t>(digits - 1));
  const BigUint high = BigUint::power_of_10(static_cast<std::uint32_t>(digits));
  // Find k with 10^(digits-1) <= n * 10^k / d < 10^digits, starting from the estimate of
  // log10(n / d) that the bit lengths give.
  std::int64_t k = digits - 1 -
                   log10_estimate(static_cast<std::int64_t>(n.bit_length()) -
                                  static_cast<std::int64_t>(d.bit_length()));
  // Each pass moves k by one until the quotient has exactly `digits` digits. Because the estimate
  // starts close, only a few passes are needed.
  for (;;) {
    const BigUint numerator = k >= 0 ? times_power_of_10(n, k) : n;
    const BigUint denominator = k >= 0 ? d : times_power_of_10(d, -k);
    BigUint::Division division = BigUint::divide(numerator, denominator);
    if (compare(division.quotient, high) >= 0) {
      --k;
      continue;
    }
    if (compare(division.quotient, low) < 0) {
      ++k;
      continue;
    }
    // Comparing twice the remainder with the denominator places the remainder against one half.
    // Above half rounds up; exactly half rounds up only when the quotient is odd, which gives ties
    // to even.
    BigUint twice_remainder = division.remainder;
    twice_remainder.shift_left(1);
    const int half = compare(twice_remainder, denominator);
    if (half > 0 || (half == 0 && division.quotient.bit(0))) division.quotient.add_small(1);
    // Rounding 99 up at two digits gives 100. That becomes 10 with k lowered by one, which raises
    // the printed exponent by one.
    if (division.quotient == high) {
      division.quotient = low;
      --k;
    }
    std::string significand = division.quotient.to_decimal();
    // The quotient is at least 10^(digits-1), so it always has a nonzero digit to stop at.
    significand.erase(significand.find_last_not_of('0') + 1);
    std::string text = significand.substr(0, 1);
    if (significand.size() > 1) text.append(".").append(significand, 1);
    // The quotient is about n/d * 10^k, and the printed form puts digits-1 of its digits after the
    // point, hence the exponent digits-1-k.
    return text + exponent_suffix(digits - 1 - k);
  }
}

std::string rounded_ratio(std::string_view a, std::string_view b, int digits) {
  // With 19 digits more than asked, the bounds below round alike unless a / b lies within about
  // 10^-18 of a unit in its last digit of a rounding boundary.
  const auto kept = static_cast<std::size_t>(digits) + 19;
  const LeadingDigits x = leading_digits(a, kept);
  const LeadingDigits y = leading_digits(b, kept);
  REPR_ASSERT(!y.digits.empty());
  if (x.digits.empty()) return "0";
  // Taking the smaller exponent as the base keeps both exponent-minus-base shifts non-negative.
  // With no cut on either side, the leading digits are the whole values.
  const std::int64_t base = std::min(x.exponent, y.exponent);
  if (!x.cut && !y.cut) {
    return rounded_ratio(leading_value(x, false, base), leading_value(y, false, base), digits);
  }
  // a / b lies between x / (y + cut) and (x + cut) / y; rounding is monotonic, so where both
  // bounds round to the same digits, a / b does too.
  std::string low =
      rounded_ratio(leading_value(x, false, base), leading_value(y, y.cut, base), digits);
  const std::string high =
      rounded_ratio(leading_value(x, x.cut, base), leading_value(y, false, base), digits);
  if (low == high) return low;
  // The bounds straddle a rounding boundary, so only the full exact texts can decide.
  return rounded_ratio(read_plain_text(a), read_plain_text(b), digits);
}

}  // namespace repr
