#include "text/render_real.h"

#include <cstdlib>
#include <optional>
#include <string_view>

#include "numeric/assert.h"
#include "numeric/decimal_conversion.h"
#include "numeric/real_parts.h"
#include "numeric/short_conversion.h"
#include "text/characters.h"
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

// The exponent field's columns: the letter, the sign and two digits up to 99; the sign and three
// digits up to 999; the sign and four digits up to 9999. 0 beyond, where the field is asterisks.
int exponent_columns(int exponent) {
  const int magnitude = std::abs(exponent);
  if (magnitude <= 999) return 4;
  return magnitude <= 9999 ? 5 : 0;
}

// The exponent field, for an exponent that has one.
template <typename Text>
void put_exponent(Text& text, int exponent, char letter) {
  const int magnitude = std::abs(exponent);
  if (magnitude <= 99) text.put(letter);
  text.put(exponent < 0 ? '-' : '+');
  const int digit_count = magnitude <= 99 ? 2 : magnitude <= 999 ? 3 : 4;
  text.put_digits(static_cast<std::uint64_t>(magnitude), digit_count);
}

// The exponent form of `significant` rounded digits (an integer, or characters when they are too
// many for one), the field's exponent already reduced by k: the sign, the k digits before the
// point, or "0." (the 0 only when there is room) and -k zeros before them, then the exponent.
template <typename Digits>
std::string exponent_layout(bool minus, Digits digits, int significant, int exponent, char letter,
                            int w, int k) {
  const int exponent_width = exponent_columns(exponent);
  if (exponent_width == 0) return asterisks(w);
  const int zeros_after_point = k < 0 ? -k : 0;
  // Without the optional 0 that stands before the point when k <= 0.
  const int shortest = (minus ? 1 : 0) + significant + 1 + zeros_after_point + exponent_width;
  if (shortest > w) return asterisks(w);
  const bool leading_zero = k <= 0 && shortest + 1 <= w;
  return write_field(w, shortest + (leading_zero ? 1 : 0), 0, [&](auto& text) {
    if (minus) text.put('-');
    if (leading_zero) text.put('0');
    if (k > 0) {
      text.put_digits(digits, significant, significant - k);
    } else {
      text.put('.');
      text.put_digits(std::uint64_t{0}, zeros_after_point);
      text.put_digits(digits, significant);
    }
    put_exponent(text, exponent, letter);
  });
}

std::string exponent_form(const RealParts& parts, char letter, int w, int d, int k) {
  const int significant = k > 0 ? d + 1 : d + k;
  if (significant < 1 || k > d + 1) return asterisks(w);
  if (parts.real_class == RealClass::zero) {
    return exponent_layout(false, std::uint64_t{0}, significant, 0, letter, w, k);
  }
  if (significant <= max_short_digits) {
    const ShortDecimal rounded = to_significant_integer(parts, significant);
    return exponent_layout(parts.negative, rounded.digits, significant, rounded.exponent - k,
                           letter, w, k);
  }
  const DecimalDigits rounded = to_significant_digits(parts, significant);
  return exponent_layout(parts.negative, std::string_view(rounded.digits), significant,
                         rounded.exponent - k, letter, w, k);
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

int digit_count_of(std::uint64_t scaled) {
  return decimal_digit_count(scaled);
}
int digit_count_of(std::string_view scaled) {
  return static_cast<int>(scaled.size());
}

// The fixed form of N = round(|value| * 10^(d + k)) (an integer, or characters without leading
// zeros when N is too large for one): the sign when N is not 0, N's digits with zeros before them
// up to d + 1 and the point before the last d, without the integer part's single 0 when the field
// has no room for it.
template <typename Digits>
std::string fixed_layout(bool negative, Digits scaled, int w, int d) {
  const int digit_count = digit_count_of(scaled);
  const int shown = digit_count > d + 1 ? digit_count : d + 1;  // with the zeros before N
  const bool minus = negative && digit_count > 0;
  const int longest = (minus ? 1 : 0) + shown + 1;
  const bool integer_is_zero = digit_count <= d;
  const bool leading_zero = !integer_is_zero || longest <= w;
  const int length = leading_zero ? longest : longest - 1;
  if (length > w) return asterisks(w);
  return write_field(w, length, 0, [&](auto& text) {
    if (minus) text.put('-');
    if (leading_zero) {
      text.put_digits(scaled, shown, d);
    } else {
      text.put('.');
      text.put_digits(scaled, d);
    }
  });
}

std::string fixed_form(const RealParts& parts, int w, int d, int k) {
  const int after_point = d + k;
  if (after_point < 0) return asterisks(w);
  if (parts.real_class == RealClass::zero) return fixed_layout(false, std::uint64_t{0}, w, d);
  if (certainly_too_wide(parts, w, d, k)) return asterisks(w);
  if (const std::optional<std::uint64_t> scaled = to_fixed_integer(parts, after_point)) {
    return fixed_layout(parts.negative, *scaled, w, d);
  }
  const DecimalDigits scaled = to_fixed_digits(parts, after_point);
  REPR_ASSERT(scaled.digits.empty() || scaled.digits.front() != '0');
  return fixed_layout(parts.negative, std::string_view(scaled.digits), w, d);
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
