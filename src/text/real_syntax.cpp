#include "text/real_syntax.h"

#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "numeric/decimal_conversion.h"
#include "numeric/real_parts.h"
#include "numeric/short_conversion.h"
#include "text/characters.h"

namespace repr {

namespace {

unsigned digit_value(char digit) {
  return static_cast<unsigned>(digit - '0');
}
bool is_exponent_letter(char c) {
  return c == 'E' || c == 'D' || c == 'Q';
}

bool is_nan_payload_char(char c) {
  return is_digit(c) || (upper(c) >= 'A' && upper(c) <= 'Z') || c == '_';
}

// A written exponent stops growing here, far beyond any exponent that can matter.
constexpr std::int64_t exponent_saturation = std::int64_t{1} << 40;

std::int64_t add_exponent_digit(std::int64_t exponent, char digit) {
  return exponent >= exponent_saturation ? exponent_saturation : exponent * 10 + (digit - '0');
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
int store(const BinaryConversion& conversion, Real& target, Real (*compose)(const RealParts&)) {
  if (conversion.overflow) return status_conversion_error;
  target = compose(conversion.value);
  return status_ok;
}

// ---- Numbers of at most 19 significant digits into binary32 and binary64 ------------------------

// A number whose significant digits fit one integer: magnitude = digits * 10^exponent.
// Eight characters as one 64-bit word, the first in the lowest byte (one load on the usual
// little-endian machines; the shifts keep it right on any other).
std::uint64_t eight_characters(const char* text) {
  std::uint64_t word = 0;
  for (int i = 7; i >= 0; --i) word = (word << 8) | static_cast<unsigned char>(text[i]);
  return word;
}

constexpr std::uint64_t each_byte(std::uint64_t byte) {
  return byte * 0x0101010101010101u;
}

// True when the eight characters are all '0'..'9' (0x30..0x39): every byte's high half is 3, and
// stays 3 when 6 is added to the byte (0x3A..0x3F would become 0x40..0x45). Once every byte is
// 0x3X, adding 6 carries into no neighbour.
bool all_eight_digits(const char* text) {
  const std::uint64_t word = eight_characters(text);
  const std::uint64_t high_halves = each_byte(0xF0);
  return (word & high_halves) == each_byte(0x30) &&
         ((word + each_byte(0x06)) & high_halves) == each_byte(0x30);
}

// The value of eight digit characters, three multiplications in all: bytes hold digits
// d0 (first) .. d7; first every even byte becomes the pair 10 d(2j) + d(2j+1), then every 16-bit
// lane pair of those the four digits 100 p + p', then the two 32-bit halves the whole 10^4 q + q'.
// No step carries out of its lane: 99, 9999 and 99999999 fit 8, 16 and 32 bits.
std::uint64_t value_of_eight_digits(const char* text) {
  std::uint64_t word = eight_characters(text) - each_byte(0x30);
  word = (word * 10 + (word >> 8)) & 0x00FF00FF00FF00FFu;
  word = (word * 100 + (word >> 16)) & 0x0000FFFF0000FFFFu;
  return (word * 10000 + (word >> 32)) & 0xFFFFFFFFu;
}

struct ShortNumber {
  bool negative = false;
  std::uint64_t digits = 0;
  std::int64_t exponent = 0;
};

// The targets that take ShortNumbers; binary128 targets keep the general path.
bool takes_short_numbers(const ReadTarget& target) {
  return std::holds_alternative<float*>(target) || std::holds_alternative<double*>(target);
}

int store_short(const ShortNumber& number, const ReadTarget& target) {
  // A zero's exponent does not matter; 0 keeps it far from any limit.
  const std::int64_t exponent = number.digits == 0 ? 0 : number.exponent;
  if (auto* const* single = std::get_if<float*>(&target)) {
    return store(to_nearest_binary(number.negative, number.digits, exponent, binary32_format),
                 **single, compose_binary32);
  }
  return store(to_nearest_binary(number.negative, number.digits, exponent, binary64_format),
               *std::get<double*>(target), compose_binary64);
}

// The significant digits of a RealText number as one integer, when they fit one.
std::optional<ShortNumber> short_number(const RealText& text) {
  if (text.form != RealText::Form::number || text.digits.size() > max_short_digits) {
    return std::nullopt;
  }
  ShortNumber number{text.negative, 0, text.exponent};
  for (const char c : text.digits) number.digits = number.digits * 10 + digit_value(c);
  return number;
}

// Reads a whole value written in the plain number syntax that RealTextBuilder takes (sign, digits
// with an optional point, optional exponent) when it has at most max_short_digits significant
// digits and an exponent of at most max_written_exponent. Anything else is none, left to the
// builder: longer numbers, infinities and NaNs, syntax errors and huge exponents, so that their
// statuses and results stay the builder's.
class ShortNumberScanner {
 public:
  explicit ShortNumberScanner(std::string_view text)
      : next_(text.data()), end_(text.data() + text.size()) {}

  std::optional<ShortNumber> scan() {
    take_sign();
    if (!take_mantissa()) return std::nullopt;
    if (next_ != end_ && !take_exponent()) return std::nullopt;
    return number_;
  }

 private:
  static constexpr std::int64_t max_written_exponent = 999999999;
  const char* next_;
  const char* end_;
  ShortNumber number_;
  int significant_ = 0;

  bool at_digit() const { return next_ != end_ && is_digit(*next_); }
  bool at(char c) const { return next_ != end_ && *next_ == c; }
  bool at_sign() const { return at('+') || at('-'); }

  void take_sign() {
    if (!at_sign()) return;
    number_.negative = *next_ == '-';
    ++next_;
  }

  // Digits, adding significant ones to the integer; false past max_short_digits of them. Counts
  // the digits taken in `count`.
  bool take_digits(std::int64_t& count) {
    const char* const start = next_;
    if (number_.digits == 0) {
      while (at('0')) ++next_;  // leading zeros
    }
    // Past `room` more digits the number is no longer short.
    const std::ptrdiff_t room = max_short_digits - significant_;
    const char* const stop = end_ - next_ > room ? next_ + room : end_;
    const char* const first = next_;
    std::uint64_t digits = number_.digits;
    for (; stop - next_ >= 8 && all_eight_digits(next_); next_ += 8) {
      digits = digits * 100000000 + value_of_eight_digits(next_);
    }
    for (; next_ != stop && is_digit(*next_); ++next_) digits = digits * 10 + digit_value(*next_);
    if (at_digit()) return false;
    number_.digits = digits;
    significant_ += static_cast<int>(next_ - first);
    count = next_ - start;
    return true;
  }

  // Digits with an optional point: at least one digit.
  bool take_mantissa() {
    std::int64_t integer_digits = 0;
    std::int64_t fraction_digits = 0;
    if (!take_digits(integer_digits)) return false;
    if (at('.')) {
      ++next_;
      if (!take_digits(fraction_digits)) return false;
    }
    number_.exponent = -fraction_digits;
    return integer_digits + fraction_digits > 0;
  }

  // A letter E, D or Q with an optional sign, or a bare sign; then digits up to the end.
  bool take_exponent() {
    if (is_exponent_letter(upper(*next_))) {
      ++next_;
    } else if (!at_sign()) {
      return false;
    }
    const bool negative = at('-');
    if (at_sign()) ++next_;
    if (!at_digit()) return false;
    std::int64_t written = 0;
    for (; at_digit(); ++next_) {
      written = written * 10 + digit_value(*next_);
      if (written > max_written_exponent) return false;
    }
    number_.exponent += negative ? -written : written;
    return next_ == end_;
  }
};

// Sign and digits alone: the exact integer, beyond the 32-bit range a conversion error.
int convert_integer_digits(const RealText& text, std::int32_t& target) {
  constexpr std::size_t longest = 10;  // digits of 2147483648
  if (text.exponent != 0 || text.digits.size() > longest) return status_conversion_error;
  const std::int64_t limit = text.negative ? std::int64_t{2147483648} : std::int64_t{2147483647};
  std::int64_t magnitude = 0;
  for (const char c : text.digits) magnitude = magnitude * 10 + (c - '0');
  if (magnitude > limit) return status_conversion_error;
  target = static_cast<std::int32_t>(text.negative ? -magnitude : magnitude);
  return status_ok;
}

std::int32_t truncate_to_int32(double value) {
  constexpr std::int32_t out_of_range = std::numeric_limits<std::int32_t>::min();
  if (std::isnan(value) || value <= -2147483649.0 || value >= 2147483648.0) return out_of_range;
  return static_cast<std::int32_t>(std::trunc(value));
}

}  // namespace

// ---- RealTextBuilder ----------------------------------------------------------------------------

inline void RealTextBuilder::add_digit(char c) {
  any_digit_ = true;
  const std::size_t kept = text_.digits.size();
  if (kept >= kept_digits) {
    dropped_nonzero_ = dropped_nonzero_ || c != '0';
    if (!seen_point_) ++digit_shift_;
    return;
  }
  if (seen_point_) --digit_shift_;
  if (c != '0' || kept != 0) text_.digits.push_back(c);  // leading zeros are not kept
}

void RealTextBuilder::add(char c) {
  if (part_ == Part::mantissa && is_digit(c)) return add_digit(c);  // the common case first
  switch (part_) {
    case Part::start:
      add_at_start(c);
      break;
    case Part::after_sign:
      add_after_sign(c);
      break;
    case Part::mantissa:
      add_to_mantissa(c);
      break;
    case Part::exponent_letter:
    case Part::exponent_sign:
    case Part::exponent_digits:
      add_to_exponent(c);
      break;
    case Part::special_word:
    case Part::nan_payload:
    case Part::nan_closed:
      add_to_special(c);
      break;
    case Part::failed:
      break;
  }
}

void RealTextBuilder::fail(int status) {
  part_ = Part::failed;
  failure_ = status;
}

void RealTextBuilder::add_at_start(char c) {
  part_ = Part::after_sign;
  if (c == '+' || c == '-') {
    text_.negative = c == '-';
    text_.plus_sign = c == '+';
    return;
  }
  add_after_sign(c);
}

// The first character of the body decides between a number and an infinity or NaN word.
void RealTextBuilder::add_after_sign(char c) {
  const char letter = upper(c);
  if (letter == 'I' || letter == 'N') {
    part_ = Part::special_word;
    special_word_ = letter == 'I' ? "INFINITY" : "NAN";
    special_matched_ = 1;
    return;
  }
  if (!is_digit(c) && c != '.') return fail(status_syntax_error);
  part_ = Part::mantissa;
  add_to_mantissa(c);
}

void RealTextBuilder::add_to_mantissa(char c) {
  if (is_digit(c)) return add_digit(c);
  if (c == '.' && !seen_point_) {
    seen_point_ = true;
    return;
  }
  if (!any_digit_) return fail(status_syntax_error);  // a lone sign or point is no number
  if (is_exponent_letter(upper(c))) {
    part_ = Part::exponent_letter;
  } else if (c == '+' || c == '-') {
    part_ = Part::exponent_sign;
    exponent_negative_ = c == '-';
  } else {
    fail(status_syntax_error);
  }
}

// An exponent: a letter then an optional sign, or a bare sign; then at least one digit.
void RealTextBuilder::add_to_exponent(char c) {
  if (is_digit(c)) {
    part_ = Part::exponent_digits;
    if (written_exponent_ >= exponent_saturation) text_.exponent_saturated = true;
    written_exponent_ = add_exponent_digit(written_exponent_, c);
  } else if (part_ == Part::exponent_letter && (c == '+' || c == '-')) {
    part_ = Part::exponent_sign;
    exponent_negative_ = c == '-';
  } else {
    fail(status_syntax_error);
  }
}

// "inf", "infinity", "nan" or "nan(payload)": any other text that starts with I or N is a
// conversion error.
void RealTextBuilder::add_to_special(char c) {
  if (part_ == Part::special_word) {
    if (special_matched_ < special_word_.size() && upper(c) == special_word_[special_matched_]) {
      ++special_matched_;
    } else if (special_word_ == "NAN" && special_matched_ == 3 && c == '(') {
      part_ = Part::nan_payload;
    } else {
      fail(status_conversion_error);
    }
  } else if (part_ == Part::nan_payload && c == ')') {
    part_ = Part::nan_closed;
  } else if (part_ != Part::nan_payload || !is_nan_payload_char(c)) {
    fail(status_conversion_error);
  }
}

int RealTextBuilder::finish(RealText& out) {
  const int status =
      part_ == Part::special_word || part_ == Part::nan_payload || part_ == Part::nan_closed
          ? finish_special()
          : finish_number();
  out = std::move(text_);
  return status;
}

int RealTextBuilder::finish_number() {
  if (part_ == Part::failed) return failure_;
  if (part_ != Part::exponent_digits && (part_ != Part::mantissa || !any_digit_)) {
    return status_syntax_error;  // nothing, a lone sign or point, or an exponent without digits
  }
  text_.only_digits = part_ == Part::mantissa && !seen_point_;
  if (dropped_nonzero_) {
    text_.digits.push_back('1');
    --digit_shift_;
  }
  text_.exponent = (exponent_negative_ ? -written_exponent_ : written_exponent_) + digit_shift_;
  return status_ok;
}

int RealTextBuilder::finish_special() {
  if (part_ == Part::nan_payload) return status_conversion_error;
  if (special_word_ == "NAN" && (special_matched_ == 3 || part_ == Part::nan_closed)) {
    text_.form = RealText::Form::nan;
    return status_ok;
  }
  if (special_word_ == "INFINITY" && (special_matched_ == 3 || special_matched_ == 8)) {
    text_.form = RealText::Form::infinity;
    return status_ok;
  }
  return status_conversion_error;
}

// ---- Conversions --------------------------------------------------------------------------------

int parse_real_text(std::string_view value, RealText& out) {
  RealTextBuilder builder;
  for (const char c : value) builder.add(c);
  return builder.finish(out);
}

int convert_real(std::string_view value, const ReadTarget& target) {
  if (takes_short_numbers(target)) {
    if (const std::optional<ShortNumber> number = ShortNumberScanner(value).scan()) {
      return store_short(*number, target);
    }
  }
  RealText text;
  const int status = parse_real_text(value, text);
  return status == status_ok ? convert_real(text, target) : status;
}

int convert_real(const RealText& text, const ReadTarget& target) {
  if (takes_short_numbers(target)) {
    if (const std::optional<ShortNumber> number = short_number(text)) {
      return store_short(*number, target);
    }
  }
  if (auto* const* single = std::get_if<float*>(&target)) {
    return store(to_binary(text, binary32_format), **single, compose_binary32);
  }
  if (auto* const* dbl = std::get_if<double*>(&target)) {
    return store(to_binary(text, binary64_format), **dbl, compose_binary64);
  }
  return store(to_binary(text, binary128_format), *std::get<Binary128*>(target), compose_binary128);
}

int convert_integer(std::string_view value, std::int32_t& target) {
  RealText text;
  const int status = parse_real_text(value, text);
  return status == status_ok ? convert_integer(text, target) : status;
}

int convert_integer(const RealText& text, std::int32_t& target) {
  if (text.form == RealText::Form::number && text.only_digits) {
    return convert_integer_digits(text, target);
  }
  // Beyond the binary64 range the value is an infinity here, which the truncation turns into the
  // out-of-range result like any other.
  target = truncate_to_int32(compose_binary64(to_binary(text, binary64_format).value));
  return status_ok;
}

}  // namespace repr
