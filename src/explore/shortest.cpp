#include "explore/shortest.h"

#include <optional>

#include "explore/wide_conversion.h"
#include "numeric/assert.h"
#include "numeric/decimal_powers.h"
#include "numeric/short_conversion.h"

namespace repr {

namespace {

// Significant digits that always read back: 10^(n-1) > 2^p, so that the decimal spacing is below
// the binary spacing everywhere (17 for binary64, 36 for binary128).
int sufficient_digits(const BinaryFormat& format) {
  return floor_log10_pow2(format.precision) + 2;
}

// Candidates of up to 19 digits take the conversions whose decimal side is one 64-bit integer;
// their results are those of the general ones, found faster.
bool reads_back(const DecimalDigits& candidate, const RealParts& value,
                const BinaryFormat& format) {
  const auto count = static_cast<std::int64_t>(candidate.digits.size());
  const std::int64_t exponent = candidate.exponent - count;
  BinaryConversion read;
  if (count <= max_short_digits) {
    std::uint64_t digits = 0;
    for (const char c : candidate.digits)
      digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
    read = to_nearest_binary(value.negative, digits, exponent, format);
  } else {
    read = to_nearest_binary(DecimalNumber{value.negative, candidate.digits, exponent}, format);
  }
  return !read.overflow && read.value == value;
}

bool reads_back(const DecimalDigits& candidate, const CodeParts& value,
                const BinaryFormat& format) {
  const auto count = static_cast<std::int64_t>(candidate.digits.size());
  const CodeConversion read = to_nearest_code(
      DecimalNumber{value.negative, candidate.digits, candidate.exponent - count}, format);
  return !read.overflow && read.value == value;
}

DecimalDigits rounded_to(const RealParts& value, const BinaryFormat& /*format*/, int count) {
  if (count > max_short_digits) return to_significant_digits(value, count);
  const ShortDecimal rounded = to_significant_integer(value, count);
  return DecimalDigits{std::to_string(rounded.digits), rounded.exponent};
}

DecimalDigits rounded_to(const CodeParts& value, const BinaryFormat& format, int count) {
  return significant_digits(value, format, count);
}

bool is_power_of_two(Uint128 x, int exponent) {
  return x == power_of_two(exponent);
}

bool is_power_of_two(const Uint256& x, int exponent) {
  return x == Uint256::power_of_two(exponent);
}

// The decimal of as many digits one unit in the last place above.
DecimalDigits unit_above(DecimalDigits decimal) {
  std::string& digits = decimal.digits;
  std::size_t i = digits.size();
  while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
  if (i == 0) {
    digits.insert(digits.begin(), '1');
    digits.pop_back();
    ++decimal.exponent;
  } else {
    ++digits[i - 1];
  }
  return decimal;
}

// At a power of two above the smallest normal value the spacing below is half the spacing above,
// so the values that read back lie closer on the lower side: the nearest decimal of n digits may
// fall short below while the next one above still reads back.
template <class Parts>
bool narrower_below(const Parts& value, const BinaryFormat& format) {
  return value.real_class == RealClass::normal &&
         is_power_of_two(value.significand, format.precision - 1) &&
         value.exponent > format.subnormal_exponent();
}

// The decimal of `count` digits that reads back and lies closest to the value, if there is one.
// The values that read back form an interval around the value; on the side where it is not the
// narrower one, the nearest decimal is in it if any decimal of that side is.
template <class Parts>
std::optional<DecimalDigits> reading_back(const Parts& value, const BinaryFormat& format,
                                          int count) {
  DecimalDigits nearest = rounded_to(value, format, count);
  if (reads_back(nearest, value, format)) return nearest;
  if (narrower_below(value, format)) {
    DecimalDigits above = unit_above(std::move(nearest));
    if (reads_back(above, value, format)) return above;
  }
  return std::nullopt;
}

std::string exponent_text(int exponent) {
  return std::string(exponent < 0 ? "e-" : "e+") +
         std::to_string(exponent < 0 ? -exponent : exponent);
}

// 0.digits * 10^exponent as a browser writes a number.
std::string decimal_text(const std::string& digits, int exponent) {
  const auto count = static_cast<int>(digits.size());
  const auto point = static_cast<std::size_t>(exponent > 0 ? exponent : 0);
  std::string text;
  if (exponent >= count && exponent <= 21) {
    text = digits;
    text.append(point - digits.size(), '0');
  } else if (exponent > 0 && exponent <= 21) {
    text.append(digits, 0, point).append(".").append(digits, point);
  } else if (exponent > -6 && exponent <= 0) {
    text.append("0.").append(static_cast<std::size_t>(-exponent), '0').append(digits);
  } else {
    text.append(digits, 0, 1);
    if (count > 1) text.append(".").append(digits, 1);
    text += exponent_text(exponent - 1);
  }
  return text;
}

template <class Parts>
DecimalDigits fewest_digits(const Parts& value, const BinaryFormat& format) {
  REPR_ASSERT(is_finite_nonzero(value));
  // A decimal of n digits that reads back gives one of n + 1 (a zero appended): reading back is
  // monotonic in the count, so a bisection finds the fewest.
  int low = 1;
  int high = sufficient_digits(format);
  std::optional<DecimalDigits> best = reading_back(value, format, high);
  REPR_ASSERT(best.has_value());
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (std::optional<DecimalDigits> found = reading_back(value, format, middle)) {
      best = std::move(found);
      high = middle;
    } else {
      low = middle + 1;
    }
  }
  best->digits.erase(best->digits.find_last_not_of('0') + 1);
  return *best;
}

template <class Parts>
std::string text_of(const Parts& value, const BinaryFormat& format) {
  const std::string sign = value.negative ? "-" : "";
  switch (value.real_class) {
    case RealClass::zero:
      return sign + "0";
    case RealClass::infinity:
      return sign + "inf";
    case RealClass::nan:
      return sign + "nan";
    case RealClass::subnormal:
    case RealClass::normal:
      break;
  }
  const DecimalDigits digits = fewest_digits(value, format);
  return sign + decimal_text(digits.digits, digits.exponent);
}

}  // namespace

DecimalDigits shortest_digits(const RealParts& value, const BinaryFormat& format) {
  return fewest_digits(value, format);
}

DecimalDigits shortest_digits(const CodeParts& value, const BinaryFormat& format) {
  if (!is_wide(format)) return fewest_digits(real_parts(value), format);
  return fewest_digits(value, format);
}

std::string shortest_text(const RealParts& value, const BinaryFormat& format) {
  return text_of(value, format);
}

std::string shortest_text(const CodeParts& value, const BinaryFormat& format) {
  if (!is_wide(format)) return text_of(real_parts(value), format);
  return text_of(value, format);
}

}  // namespace repr
