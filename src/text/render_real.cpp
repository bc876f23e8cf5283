#include "text/render_real.h"

#include <cstdlib>
#include <optional>
#include <utility>

#include "numeric/assert.h"
#include "numeric/decimal_conversion.h"
#include "numeric/real_parts.h"
#include "numeric/short_conversion.h"
#include "text/field_text.h"
#include "text/fields.h"

namespace repr {

namespace {

std::string asterisks(int w) {
  return std::string(static_cast<std::size_t>(w), '*');
}

// Infinity and NaN: "Infinity" (or "Inf" when the field is too narrow) with "-" for a negative
// infinity, and "NaN" without a sign. Exponent forms start the text after one blank and pad it on
// the right; the fixed form right-justifies it.
std::string special_field(const RealParts& parts, char letter, int w) {
  const bool is_nan = parts.real_class == RealClass::nan;
  const std::string sign = (!is_nan && parts.negative) ? "-" : "";
  const std::string full = is_nan ? "NaN" : sign + "Infinity";
  const std::string abbreviated = is_nan ? "NaN" : sign + "Inf";
  const auto width = static_cast<std::size_t>(w);
  if (letter != 'F') {
    for (const std::string& text : {full, abbreviated}) {
      if (text.size() + 1 <= width) return " " + text + std::string(width - text.size() - 1, ' ');
    }
  }
  for (const std::string& text : {full, abbreviated}) {
    if (text.size() <= width) return right_justified(text, w);
  }
  return asterisks(w);
}

// The exponent field: the letter, the sign and two digits up to 99; the sign and three digits up to
// 999; the sign and four digits beyond. Empty when the exponent has more than four digits.
std::string exponent_text(int exponent, char letter) {
  const int magnitude = std::abs(exponent);
  const char sign = exponent < 0 ? '-' : '+';
  std::string digits = std::to_string(magnitude);
  if (magnitude <= 99) return std::string{letter, sign} + (magnitude < 10 ? "0" : "") + digits;
  if (magnitude <= 9999) return sign + digits;
  return {};
}

// The exponent field's columns: 4 up to 999 (with the letter up to 99), 5 up to 9999; 0 beyond,
// where the field is asterisks.
int exponent_columns(int exponent) {
  const int magnitude = std::abs(exponent);
  if (magnitude <= 999) return 4;
  return magnitude <= 9999 ? 5 : 0;
}

// The exponent field of exponent_text, for an exponent that has one.
void put_exponent(FieldText& text, int exponent, char letter) {
  const int magnitude = std::abs(exponent);
  if (magnitude <= 99) text.put(letter);
  text.put(exponent < 0 ? '-' : '+');
  const int digit_count = magnitude <= 99 ? 2 : magnitude <= 999 ? 3 : 4;
  text.put_digits(static_cast<std::uint64_t>(magnitude), digit_count);
}

// The exponent form when its digits fit one integer (significant <= max_short_digits) and the
// field fits FieldText: the same text as long_exponent_form, built without strings.
std::string short_exponent_form(const RealParts& parts, char letter, int w, int k,
                                int significant) {
  const bool zero = parts.real_class == RealClass::zero;
  const ShortDecimal rounded = zero ? ShortDecimal{} : to_significant_integer(parts, significant);
  const int exponent = zero ? 0 : rounded.exponent - k;
  const int exponent_width = exponent_columns(exponent);
  if (exponent_width == 0) return asterisks(w);
  const bool minus = parts.negative && !zero;
  const int zeros_after_point = k < 0 ? -k : 0;
  // Without the optional 0 that stands before the point when k <= 0.
  const int shortest = (minus ? 1 : 0) + significant + 1 + zeros_after_point + exponent_width;
  if (shortest > w) return asterisks(w);
  const bool leading_zero = k <= 0 && shortest + 1 <= w;
  FieldText text(w, shortest + (leading_zero ? 1 : 0));
  if (minus) text.put('-');
  if (leading_zero) text.put('0');
  if (k > 0) {
    text.put_digits(rounded.digits, significant, significant - k);
  } else {
    text.put('.');
    text.put_digits(0, zeros_after_point);
    text.put_digits(rounded.digits, significant);
  }
  put_exponent(text, exponent, letter);
  return text.field();
}

// The exponent form of any digit count, through the digits as a string.
std::string long_exponent_form(const RealParts& parts, char letter, int w, int k, int significant) {
  const bool zero = parts.real_class == RealClass::zero;
  std::string digits(static_cast<std::size_t>(significant), '0');
  int exponent = 0;
  if (!zero) {
    DecimalDigits rounded = to_significant_digits(parts, significant);
    digits = std::move(rounded.digits);
    exponent = rounded.exponent - k;
  }
  const std::string exponent_field = exponent_text(exponent, letter);
  if (exponent_field.empty()) return asterisks(w);
  const std::string sign = (parts.negative && !zero) ? "-" : "";
  const auto before_point = static_cast<std::size_t>(k > 0 ? k : 0);
  std::string mantissa = k > 0 ? digits.substr(0, before_point) : "0";
  mantissa += '.';
  if (k < 0) mantissa.append(static_cast<std::size_t>(-k), '0');
  mantissa += digits.substr(before_point);
  std::string text = sign + mantissa + exponent_field;
  if (text.size() > static_cast<std::size_t>(w) && k <= 0) {
    text = sign + mantissa.substr(1) + exponent_field;  // drop the optional leading 0
  }
  return right_justified(text, w);
}

std::string exponent_form(const RealParts& parts, char letter, int w, int d, int k) {
  const int significant = k > 0 ? d + 1 : d + k;
  if (significant < 1 || k > d + 1) return asterisks(w);
  if (significant <= max_short_digits && w <= FieldText::capacity) {
    return short_exponent_form(parts, letter, w, k, significant);
  }
  return long_exponent_form(parts, letter, w, k, significant);
}

// True when the fixed-point text of the value certainly needs more than w columns, so that the
// field is asterisks whatever its digits; it spares converting values too large for the field.
// The text holds at least the integer part's digits, the point and d digits after it.
bool certainly_too_wide(const RealParts& parts, int w, int d, int k) {
  const long top_bit = bit_width(parts.significand) - 1L + parts.exponent;
  if (top_bit < 0) return false;
  // 30102/100000 is just below log10(2), so this is a lower bound on the digits of 2^top_bit.
  const long integer_digits = top_bit * 30102L / 100000L + 1 + k;
  return integer_digits > 0 && integer_digits + 1 + d > w;
}

// The fixed form from N = round(|value| * 10^(d + k)) when the field fits FieldText: the same
// text as long_fixed_form, built without strings.
std::string short_fixed_form(bool negative, std::uint64_t scaled, int w, int d) {
  const int digit_count = decimal_digit_count(scaled);
  const int shown = digit_count > d + 1 ? digit_count : d + 1;  // with the zeros before N
  const bool minus = negative && scaled != 0;
  const int longest = (minus ? 1 : 0) + shown + 1;
  const bool integer_is_zero = digit_count <= d;
  const bool leading_zero = !integer_is_zero || longest <= w;
  const int length = leading_zero ? longest : longest - 1;
  if (length > w) return asterisks(w);
  FieldText text(w, length);
  if (minus) text.put('-');
  if (leading_zero) {
    text.put_digits(scaled, shown, d);
  } else {
    text.put('.');
    text.put_digits(scaled, d);
  }
  return text.field();
}

// The fixed form of any digit count, through the digits as a string.
std::string long_fixed_form(const RealParts& parts, int w, int d, int after_point) {
  const bool zero = parts.real_class == RealClass::zero;
  std::string digits = zero ? std::string() : to_fixed_digits(parts, after_point).digits;
  const auto decimals = static_cast<std::size_t>(d);
  if (digits.size() < decimals + 1) digits.insert(0, decimals + 1 - digits.size(), '0');
  const std::string integer_part = digits.substr(0, digits.size() - decimals);
  const std::string fraction = digits.substr(digits.size() - decimals);
  const bool all_zero = digits.find_first_not_of('0') == std::string::npos;
  const std::string sign = (parts.negative && !all_zero) ? "-" : "";
  std::string text = sign + integer_part + "." + fraction;
  if (text.size() > static_cast<std::size_t>(w) && integer_part == "0") {
    text = sign + "." + fraction;  // drop the optional leading 0
  }
  return right_justified(text, w);
}

std::string fixed_form(const RealParts& parts, int w, int d, int k) {
  const int after_point = d + k;
  if (after_point < 0) return asterisks(w);
  const bool zero = parts.real_class == RealClass::zero;
  if (!zero && certainly_too_wide(parts, w, d, k)) return asterisks(w);
  const std::optional<std::uint64_t> scaled =
      zero ? std::optional<std::uint64_t>(0) : to_fixed_integer(parts, after_point);
  if (scaled && w <= FieldText::capacity) return short_fixed_form(parts.negative, *scaled, w, d);
  return long_fixed_form(parts, w, d, after_point);
}

}  // namespace

std::string render_real(const RealValue& value, char letter, int w, int d, int k) {
  REPR_ASSERT(letter == 'E' || letter == 'D' || letter == 'F');
  REPR_ASSERT(w >= 0 && d >= 0);
  const RealParts parts = decompose(value);
  if (parts.real_class == RealClass::infinity || parts.real_class == RealClass::nan) {
    return special_field(parts, letter, w);
  }
  if (letter == 'F') return fixed_form(parts, w, d, k);
  return exponent_form(parts, letter, w, d, k);
}

}  // namespace repr
