#include "text/real_syntax.h"

#include <cmath>
#include <limits>

#include "numeric/decimal_conversion.h"
#include "numeric/real_parts.h"

namespace repr {

namespace {

char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_exponent_letter(char c) {
  return c == 'E' || c == 'D' || c == 'Q';
}

bool equals_ignoring_case(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (upper(text[i]) != word[i]) return false;
  }
  return true;
}

bool is_nan_payload(std::string_view text) {
  for (const char c : text) {
    if (!is_digit(c) && !(upper(c) >= 'A' && upper(c) <= 'Z') && c != '_') return false;
  }
  return true;
}

// "inf", "infinity", "nan" or "nan(payload)" after the sign; anything else that starts with I or N
// is a conversion error.
int parse_special(std::string_view body, RealText& out) {
  if (equals_ignoring_case(body, "INF") || equals_ignoring_case(body, "INFINITY")) {
    out.form = RealText::Form::infinity;
    return status_ok;
  }
  const bool nan_prefix = body.size() >= 3 && equals_ignoring_case(body.substr(0, 3), "NAN");
  const std::string_view rest = nan_prefix ? body.substr(3) : std::string_view();
  if (nan_prefix &&
      (rest.empty() || (rest.size() >= 2 && rest.front() == '(' && rest.back() == ')' &&
                        is_nan_payload(rest.substr(1, rest.size() - 2))))) {
    out.form = RealText::Form::nan;
    return status_ok;
  }
  return status_conversion_error;
}

// Adds one exponent digit, saturating far beyond any exponent that can matter.
std::int64_t add_exponent_digit(std::int64_t exponent, char digit) {
  constexpr std::int64_t saturation = std::int64_t{1} << 40;
  return exponent >= saturation ? saturation : exponent * 10 + (digit - '0');
}

int parse_number(std::string_view body, RealText& out) {
  std::size_t i = 0;
  bool seen_point = false;
  std::int64_t digits_after_point = 0;
  for (; i < body.size(); ++i) {
    const char c = body[i];
    if (is_digit(c)) {
      out.digits.push_back(c);
      if (seen_point) ++digits_after_point;
    } else if (c == '.' && !seen_point) {
      seen_point = true;
    } else {
      break;
    }
  }
  if (out.digits.empty()) return status_syntax_error;  // a lone sign or point is no number
  std::int64_t exponent = 0;
  if (i < body.size()) {
    const bool letter = is_exponent_letter(upper(body[i]));
    if (letter) ++i;
    if (i == body.size()) return status_syntax_error;  // an exponent letter without digits
    bool exponent_negative = false;
    if (body[i] == '+' || body[i] == '-') {
      exponent_negative = body[i] == '-';
      ++i;
    } else if (!letter) {
      return status_syntax_error;
    }
    if (i == body.size()) return status_syntax_error;
    for (; i < body.size(); ++i) {
      if (!is_digit(body[i])) return status_syntax_error;
      exponent = add_exponent_digit(exponent, body[i]);
    }
    if (exponent_negative) exponent = -exponent;
  }
  out.exponent = exponent - digits_after_point;
  return status_ok;
}

BinaryConversion to_binary(const RealText& text, const BinaryFormat& format) {
  BinaryConversion result;
  result.value.negative = text.negative;
  switch (text.form) {
    case RealText::Form::infinity:
      result.value.real_class = RealClass::infinity;
      return result;
    case RealText::Form::nan:
      result.value.negative = !text.plus_sign;
      result.value.real_class = RealClass::nan;
      return result;
    default:
      return to_nearest_binary(DecimalNumber{text.negative, text.digits, text.exponent}, format);
  }
}

template <typename Real>
int store(const RealText& text, Real& target, const BinaryFormat& format,
          Real (*compose)(const RealParts&)) {
  const BinaryConversion conversion = to_binary(text, format);
  if (conversion.overflow) return status_conversion_error;
  target = compose(conversion.value);
  return status_ok;
}

bool only_sign_and_digits(std::string_view value) {
  std::size_t i = (!value.empty() && (value[0] == '+' || value[0] == '-')) ? 1 : 0;
  if (i == value.size()) return false;
  for (; i < value.size(); ++i) {
    if (!is_digit(value[i])) return false;
  }
  return true;
}

int convert_integer_digits(std::string_view value, std::int32_t& target) {
  const bool negative = value[0] == '-';
  const std::size_t first = (value[0] == '+' || value[0] == '-') ? 1 : 0;
  const std::int64_t limit = negative ? std::int64_t{2147483648} : std::int64_t{2147483647};
  std::int64_t magnitude = 0;
  for (std::size_t i = first; i < value.size(); ++i) {
    magnitude = magnitude * 10 + (value[i] - '0');
    if (magnitude > limit) return status_conversion_error;
  }
  target = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return status_ok;
}

std::int32_t truncate_to_int32(double value) {
  constexpr std::int32_t out_of_range = std::numeric_limits<std::int32_t>::min();
  if (std::isnan(value) || value <= -2147483649.0 || value >= 2147483648.0) return out_of_range;
  return static_cast<std::int32_t>(std::trunc(value));
}

}  // namespace

int parse_real_text(std::string_view value, RealText& out) {
  out = RealText{};
  std::string_view body = value;
  if (!body.empty() && (body[0] == '+' || body[0] == '-')) {
    out.negative = body[0] == '-';
    out.plus_sign = body[0] == '+';
    body.remove_prefix(1);
  }
  if (!body.empty() && (upper(body[0]) == 'I' || upper(body[0]) == 'N')) {
    return parse_special(body, out);
  }
  return parse_number(body, out);
}

int convert_real(std::string_view value, const ReadTarget& target) {
  RealText text;
  const int status = parse_real_text(value, text);
  if (status != status_ok) return status;
  if (auto* const* single = std::get_if<float*>(&target)) {
    return store(text, **single, binary32_format, compose_binary32);
  }
  if (auto* const* dbl = std::get_if<double*>(&target)) {
    return store(text, **dbl, binary64_format, compose_binary64);
  }
  return store(text, *std::get<Binary128*>(target), binary128_format, compose_binary128);
}

int convert_integer(std::string_view value, std::int32_t& target) {
  if (only_sign_and_digits(value)) return convert_integer_digits(value, target);
  RealText text;
  const int status = parse_real_text(value, text);
  if (status != status_ok) return status;
  // Beyond the binary64 range the value is an infinity here, which the truncation turns into the
  // out-of-range result like any other.
  target = truncate_to_int32(compose_binary64(to_binary(text, binary64_format).value));
  return status_ok;
}

}  // namespace repr
