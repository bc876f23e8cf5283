#include "explore/plain_decimal.h"

#include <algorithm>
#include <array>

#include "numeric/assert.h"
#include "numeric/decimal_digits.h"

namespace repr {

namespace {

// A plain text taken apart: the integer digits without leading zeros (none for a zero integer
// part) and the fraction digits without trailing zeros.
struct PlainParts {
  bool negative = false;
  std::string_view integer;
  std::string_view fraction;
};

PlainParts parts_of(std::string_view text) {
  PlainParts x;
  if (!text.empty() && text.front() == '-') {
    x.negative = true;
    text.remove_prefix(1);
  }
  const std::size_t point = text.find('.');
  x.integer = text.substr(0, point);
  if (point != std::string_view::npos) x.fraction = text.substr(point + 1);
  x.integer.remove_prefix(std::min(x.integer.find_first_not_of('0'), x.integer.size()));
  x.fraction = x.fraction.substr(0, x.fraction.find_last_not_of('0') + 1);
  return x;
}

bool is_zero(const PlainParts& x) {
  return x.integer.empty() && x.fraction.empty();
}

// The digits of |x| with `integer_width` integer digits and `fraction_width` fraction digits,
// padded with zeros on both sides.
std::string digits_on_grid(const PlainParts& x, std::size_t integer_width,
                           std::size_t fraction_width) {
  REPR_ASSERT(integer_width >= x.integer.size() && fraction_width >= x.fraction.size());
  std::string digits(integer_width - x.integer.size(), '0');
  digits.reserve(integer_width + fraction_width);
  digits.append(x.integer).append(x.fraction);
  digits.append(fraction_width - x.fraction.size(), '0');
  return digits;
}

// The plain text of (-1)^negative * digits / 10^fraction_width.
std::string written(bool negative, std::string_view digits, std::size_t fraction_width) {
  REPR_ASSERT(fraction_width <= digits.size());
  PlainParts x;
  x.integer = digits.substr(0, digits.size() - fraction_width);
  x.fraction = digits.substr(x.integer.size());
  x.integer.remove_prefix(std::min(x.integer.find_first_not_of('0'), x.integer.size()));
  x.fraction = x.fraction.substr(0, x.fraction.find_last_not_of('0') + 1);
  if (is_zero(x)) return "0";
  std::string text = negative ? "-" : "";
  text.reserve(x.integer.size() + x.fraction.size() + 3);
  text.append(x.integer.empty() ? "0" : x.integer);
  if (!x.fraction.empty()) text.append(".").append(x.fraction);
  return text;
}

// into += addend, digit strings of one length whose sum fits it.
void add_digits(std::string& into, std::string_view addend) {
  REPR_ASSERT(into.size() == addend.size());
  int carry = 0;
  for (std::size_t i = into.size(); i-- > 0;) {
    const int sum = (into[i] - '0') + (addend[i] - '0') + carry;
    carry = sum >= 10 ? 1 : 0;
    into[i] = static_cast<char>('0' + sum - 10 * carry);
  }
  REPR_ASSERT(carry == 0);
}

// from -= subtrahend, digit strings of one length with from >= subtrahend.
void subtract_digits(std::string& from, std::string_view subtrahend) {
  REPR_ASSERT(from.size() == subtrahend.size() && from >= subtrahend);
  int borrow = 0;
  for (std::size_t i = from.size(); i-- > 0;) {
    const int difference = (from[i] - '0') - (subtrahend[i] - '0') - borrow;
    borrow = difference < 0 ? 1 : 0;
    from[i] = static_cast<char>('0' + difference + 10 * borrow);
  }
}

std::string signed_sum(const PlainParts& a, const PlainParts& b) {
  // One more integer digit than either has, for a carry.
  const std::size_t integer_width = std::max(a.integer.size(), b.integer.size()) + 1;
  const std::size_t fraction_width = std::max(a.fraction.size(), b.fraction.size());
  std::string x = digits_on_grid(a, integer_width, fraction_width);
  std::string y = digits_on_grid(b, integer_width, fraction_width);
  if (a.negative == b.negative) {
    add_digits(x, y);
    return written(a.negative, x, fraction_width);
  }
  // Digit strings of one length compare as their numbers do.
  if (x >= y) {
    subtract_digits(x, y);
    return written(a.negative, x, fraction_width);
  }
  subtract_digits(y, x);
  return written(b.negative, y, fraction_width);
}

}  // namespace

std::string plain_sum(std::string_view a, std::string_view b) {
  return signed_sum(parts_of(a), parts_of(b));
}

std::string plain_difference(std::string_view a, std::string_view b) {
  PlainParts negated_b = parts_of(b);
  negated_b.negative = !negated_b.negative;
  return signed_sum(parts_of(a), negated_b);
}

std::string plain_half(std::string_view x) {
  const PlainParts parts = parts_of(x);
  // One more fraction digit: an odd last digit leaves a half, 5 in the next place.
  const std::size_t fraction_width = parts.fraction.size() + 1;
  std::string digits = digits_on_grid(parts, parts.integer.size(), fraction_width);
  int remainder = 0;
  for (char& digit : digits) {
    const int value = remainder * 10 + (digit - '0');
    digit = static_cast<char>('0' + value / 2);
    remainder = value % 2;
  }
  return written(parts.negative, digits, fraction_width);
}

std::string plain_product(std::string_view a, std::string_view b) {
  const PlainParts x = parts_of(a);
  const PlainParts y = parts_of(b);
  if (is_zero(x) || is_zero(y)) return "0";
  const std::string x_digits = digits_on_grid(x, x.integer.size(), x.fraction.size());
  const std::string y_digits = digits_on_grid(y, y.integer.size(), y.fraction.size());
  const std::size_t fraction_width = x.fraction.size() + y.fraction.size();
  std::string digits = decimal_product(x_digits, y_digits);
  // At least one integer digit, so that the point falls within the digits.
  if (digits.size() <= fraction_width) digits.insert(0, fraction_width + 1 - digits.size(), '0');
  return written(x.negative != y.negative, digits, fraction_width);
}

namespace {

std::string power_of_two_digits(std::int64_t exponent) {
  if (exponent >= 0) return decimal_power(2, static_cast<std::uint32_t>(exponent));
  // 2^-n = 5^n / 10^n.
  const auto n = static_cast<std::size_t>(-exponent);
  const std::string digits = decimal_power(5, static_cast<std::uint32_t>(n));
  return "0." + std::string(n - digits.size(), '0') + digits;
}

}  // namespace

std::string plain_power_of_two(std::int64_t exponent) {
  // Far from 1 a power has up to hundreds of thousands of digits, squared up in decimal, and the
  // explorations of one value and of the texts around it ask for the same two (its ulp, and the
  // inverse that gives the error in ulps) again and again: the last two made are kept.
  constexpr std::int64_t worth_keeping = 1000;  // nearer 1, powering is cheap enough
  if (exponent > -worth_keeping && exponent < worth_keeping) return power_of_two_digits(exponent);
  struct Kept {
    std::int64_t exponent = 0;
    std::string digits;
  };
  thread_local std::array<Kept, 2> kept;
  thread_local std::size_t older = 0;
  for (const Kept& power : kept) {
    if (!power.digits.empty() && power.exponent == exponent) return power.digits;
  }
  Kept& replaced = kept[older];
  older = 1 - older;
  replaced = {exponent, power_of_two_digits(exponent)};
  return replaced.digits;
}

int plain_compare(std::string_view a, std::string_view b) {
  const PlainParts x = parts_of(a);
  const PlainParts y = parts_of(b);
  const bool x_negative = x.negative && !is_zero(x);
  const bool y_negative = y.negative && !is_zero(y);
  if (x_negative != y_negative) return x_negative ? -1 : 1;
  // Integers without leading zeros compare by length first; fractions without trailing zeros
  // compare as strings, a prefix being the smaller.
  int order = x.integer.size() != y.integer.size() ? (x.integer.size() < y.integer.size() ? -1 : 1)
                                                   : x.integer.compare(y.integer);
  if (order == 0) order = x.fraction.compare(y.fraction);
  order = order < 0 ? -1 : order > 0 ? 1 : 0;
  return x_negative ? -order : order;
}

}  // namespace repr
