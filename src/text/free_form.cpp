#include "text/free_form.h"

#include <string>
#include <string_view>
#include <utility>

#include "numeric/assert.h"
#include "numeric/decimal_conversion.h"
#include "numeric/real_parts.h"
#include "numeric/short_conversion.h"
#include "text/characters.h"
#include "text/fatal_io_error.h"
#include "text/field_text.h"
#include "text/fields.h"
#include "text/render_real.h"

namespace repr {

namespace {

// ---- Reading ----------------------------------------------------------------------------------

// Skipped before a value; a carriage return inside a line is an ordinary character of a value.
bool skipped_before_value(int c) {
  return c == ' ' || c == '\t' || c == '\r' || c == CharSource::end_of_line;
}
bool ends_value(int c) {
  return c == ' ' || c == '\t' || c == ',' || c == '/' || c == CharSource::end_of_line ||
         c == CharSource::end_of_source;
}

struct ScannedValue {
  enum class Kind { value, null_value, slash, end_of_source, delimited_for_number };
  Kind kind = Kind::value;
  std::string chars;           // text target: the value's first characters, at most `keep` of them
  RealTextBuilder number;      // numeric target: the value's characters, read as they come
  bool line_finished = false;  // the value ended with its line: nothing is left to discard
};

// Finds and takes the next value of a source. A text target keeps at most `keep` of its
// characters; a numeric target feeds them to the number syntax, so that a value of any length
// takes bounded memory.
class ValueScanner {
 public:
  ValueScanner(CharSource& source, std::size_t keep, bool text_target)
      : source_(source), keep_(keep), text_target_(text_target) {}

  ScannedValue scan() {
    int c = source_.next();
    while (skipped_before_value(c)) c = source_.next();
    if (c == CharSource::end_of_source) return finished(ScannedValue::Kind::end_of_source);
    if (c == ',') return of_kind(ScannedValue::Kind::null_value);
    if (c == '/') return of_kind(ScannedValue::Kind::slash);
    if (is_digit(c)) {
      c = take_leading_digits(c);
      if (c == '*' && repeat_count_found_) {
        c = source_.next();
        if (ends_value(c)) return null_after_repeat(c);
      }
    }
    if ((c == '\'' || c == '"') && !taken_any_) return delimited(c);
    return undelimited(c);
  }

 private:
  CharSource& source_;
  std::size_t keep_;
  bool text_target_;
  ScannedValue value_;
  bool taken_any_ = false;
  bool repeat_count_found_ = false;

  ScannedValue of_kind(ScannedValue::Kind kind) {
    value_.kind = kind;
    return std::move(value_);
  }
  ScannedValue finished(ScannedValue::Kind kind) {
    value_.line_finished = true;
    return of_kind(kind);
  }
  void append(int c) {
    taken_any_ = true;
    if (!text_target_) {
      value_.number.add(static_cast<char>(c));
    } else if (value_.chars.size() < keep_) {
      value_.chars.push_back(static_cast<char>(c));
    }
  }

  // Digits that start a value; followed by "*" and not all zeros they are a repeat count. Returns
  // the character after the digits.
  int take_leading_digits(int c) {
    bool nonzero = false;
    while (is_digit(c)) {
      nonzero = nonzero || c != '0';
      append(c);
      c = source_.next();
    }
    if (c == '*' && nonzero) {
      repeat_count_found_ = true;
      taken_any_ = false;
      value_.chars.clear();
      value_.number = RealTextBuilder();
    }
    return c;
  }

  // "r*" followed by a separator: r null values.
  ScannedValue null_after_repeat(int c) {
    value_.line_finished = c == CharSource::end_of_line || c == CharSource::end_of_source;
    return of_kind(ScannedValue::Kind::null_value);
  }

  ScannedValue delimited(int delimiter) {
    if (!text_target_) return of_kind(ScannedValue::Kind::delimited_for_number);
    for (int c = source_.next();; c = source_.next()) {
      if (c == CharSource::end_of_source) return finished(ScannedValue::Kind::end_of_source);
      if (c == CharSource::end_of_line) continue;  // the value goes on on the next line
      if (c == delimiter) {
        c = source_.next();
        if (c != delimiter) {
          value_.line_finished = c == CharSource::end_of_line || c == CharSource::end_of_source;
          return of_kind(ScannedValue::Kind::value);
        }
      }
      append(c);
    }
  }

  ScannedValue undelimited(int c) {
    while (!ends_value(c)) {
      append(c);
      c = source_.next();
    }
    value_.line_finished = c == CharSource::end_of_line || c == CharSource::end_of_source;
    return of_kind(ScannedValue::Kind::value);
  }
};

int assign(ScannedValue& value, const ReadTarget& target) {
  if (auto* const* text = std::get_if<std::string*>(&target)) {
    std::string& out = **text;
    const std::size_t length = out.size();
    out = value.chars.substr(0, length);
    out.resize(length, ' ');
    return status_ok;
  }
  if (std::holds_alternative<std::int64_t*>(target)) {
    throw FatalIoError(exit_format_error, "free-form reading has no 64-bit integer targets");
  }
  RealText text;
  const int status = value.number.finish(text);
  if (status != status_ok) return status;
  if (auto* const* integer = std::get_if<std::int32_t*>(&target)) {
    return convert_integer(text, **integer);
  }
  return convert_real(text, target);
}

int read_status(CharSource& source, const ReadTarget& target) {
  const auto* text = std::get_if<std::string*>(&target);
  const std::size_t keep = text != nullptr ? (*text)->size() : 0;
  ScannedValue value = ValueScanner(source, keep, text != nullptr).scan();
  if (!value.line_finished) source.skip_line();
  switch (value.kind) {
    case ScannedValue::Kind::end_of_source:
      return status_end_of_source;
    case ScannedValue::Kind::null_value:
    case ScannedValue::Kind::slash:
      return status_ok;
    case ScannedValue::Kind::delimited_for_number:
      return status_syntax_error;
    default:
      return assign(value, target);
  }
}

[[noreturn]] void stop_run(int status, std::string_view source_name) {
  const std::string name(source_name);
  switch (status) {
    case status_end_of_source:
      throw FatalIoError(exit_end_of_input, "end of file while reading " + name);
    case status_syntax_error:
      throw FatalIoError(exit_syntax_error, "syntax error in free-form input from " + name);
    default:
      throw FatalIoError(exit_conversion_error, "conversion error in free-form input from " + name);
  }
}

// ---- Writing ----------------------------------------------------------------------------------

// The general layout of a kind, 1P,Gw.dEe: field width, significant digits and exponent digits.
struct GeneralLayout {
  int w;
  int d;
  int e;
};

// e is the digit count of the format's largest decimal exponent (38, 308 and 4932 for the three
// kinds), and w = d + e + 6: the E form's 0, point, d digits, letter, exponent sign and e digits,
// with a column for the value's sign and one blank. d (7, 15 and 33) is the dialogue's choice; the
// golden sessions (tests/e2e/golden/) pin the three layouts column by column.
constexpr GeneralLayout general_layout_of(const BinaryFormat& format, int d) {
  const int e =
      decimal_digit_count(static_cast<std::uint64_t>(floor_log10_pow2(format.max_exponent + 1)));
  return {d + e + 6, d, e};
}
constexpr GeneralLayout binary32_layout = general_layout_of(binary32_format, 7);
constexpr GeneralLayout binary64_layout = general_layout_of(binary64_format, 15);
constexpr GeneralLayout binary128_layout = general_layout_of(binary128_format, 33);
static_assert(binary32_layout.w == 15 && binary32_layout.e == 2);
static_assert(binary64_layout.w == 24 && binary64_layout.e == 3);
static_assert(binary128_layout.w == 43 && binary128_layout.e == 4);

GeneralLayout general_layout(const RealValue& value) {
  if (std::holds_alternative<float>(value)) return binary32_layout;
  if (std::holds_alternative<double>(value)) return binary64_layout;
  return binary128_layout;
}

// Fixed form of the general layout: the d significant digits (an integer, or characters when
// they are too many for one) with `exponent` of them before the point, or "0." when there are none
// (0 <= exponent <= d), right-justified in w - (e + 2) columns and followed by e + 2 blanks.
template <typename Digits>
std::string general_fixed(bool negative, Digits digits, int exponent, const GeneralLayout& layout) {
  REPR_ASSERT(exponent >= 0 && exponent <= layout.d);
  const bool leading_zero = exponent == 0;
  const int length = (negative ? 1 : 0) + (leading_zero ? 1 : 0) + layout.d + 1;
  const int trailing_blanks = layout.e + 2;
  if (length + trailing_blanks > layout.w) {
    return std::string(static_cast<std::size_t>(layout.w - trailing_blanks), '*') +
           std::string(static_cast<std::size_t>(trailing_blanks), ' ');
  }
  return write_field(layout.w, length, trailing_blanks, [&](auto& text) {
    if (negative) text.put('-');
    if (leading_zero) text.put('0');
    text.put_digits(digits, layout.d, layout.d - exponent);
  });
}

// Exponent form of the general layout from d + 1 digits: one digit before the point, d after it,
// the letter E, the sign and exactly e exponent digits.
template <typename Digits>
std::string general_exponent(bool negative, Digits digits, int exponent,
                             const GeneralLayout& layout) {
  const int magnitude = exponent < 0 ? -exponent : exponent;
  const int exponent_digits = decimal_digit_count(static_cast<std::uint64_t>(magnitude));
  const int length = (negative ? 1 : 0) + layout.d + 2 + 2 + layout.e;
  if (exponent_digits > layout.e || length > layout.w) {
    return std::string(static_cast<std::size_t>(layout.w), '*');
  }
  return write_field(layout.w, length, 0, [&](auto& text) {
    if (negative) text.put('-');
    text.put_digits(digits, layout.d + 1, layout.d);
    text.put('E');
    text.put(exponent < 0 ? '-' : '+');
    text.put_digits(static_cast<std::uint64_t>(magnitude), layout.e);
  });
}

std::uint64_t digits_of(const ShortDecimal& rounded) {
  return rounded.digits;
}
std::string_view digits_of(const DecimalDigits& rounded) {
  return rounded.digits;
}

// The general layout of a finite non-zero value, its digits rounded by `rounded_to`: d of them
// when the point falls among them or just before, else d + 1 for the exponent form.
template <typename RoundedTo>
std::string general_nonzero_field(const RealParts& parts, const GeneralLayout& layout,
                                  RoundedTo rounded_to) {
  const auto rounded = rounded_to(layout.d);
  if (rounded.exponent >= 0 && rounded.exponent <= layout.d) {
    return general_fixed(parts.negative, digits_of(rounded), rounded.exponent, layout);
  }
  const auto longer = rounded_to(layout.d + 1);
  return general_exponent(parts.negative, digits_of(longer), longer.exponent - 1, layout);
}

std::string general_field(const RealValue& value) {
  const GeneralLayout layout = general_layout(value);
  const RealParts parts = decompose(value);
  if (parts.real_class == RealClass::infinity || parts.real_class == RealClass::nan) {
    // The texts of the exponent form: " Infinity", " -Infinity", " NaN".
    return render_real(value, 'E', layout.w, layout.d, 1);
  }
  if (parts.real_class == RealClass::zero) {
    return general_exponent(false, std::uint64_t{0}, 0, layout);
  }
  if (layout.d + 1 <= max_short_digits) {
    return general_nonzero_field(parts, layout,
                                 [&](int count) { return to_significant_integer(parts, count); });
  }
  return general_nonzero_field(parts, layout,
                               [&](int count) { return to_significant_digits(parts, count); });
}

}  // namespace

int free_read(CharSource& source, const ReadTarget& target, OnFailure on_failure) {
  source.begin_read();
  const int status = read_status(source, target);
  if (status != status_ok && on_failure == OnFailure::stop_run) stop_run(status, source.name());
  return status;
}

std::string free_field(const WriteItem& item) {
  if (const auto* narrow = std::get_if<std::int32_t>(&item)) return integer_field(*narrow, 12);
  if (const auto* wide = std::get_if<std::int64_t>(&item)) return integer_field(*wide, 22);
  if (const auto* single = std::get_if<float>(&item)) return general_field(*single);
  if (const auto* dbl = std::get_if<double>(&item)) return general_field(*dbl);
  return general_field(std::get<Binary128>(item));
}

void free_write(Destination& destination, std::initializer_list<WriteItem> items) {
  free_write(destination, std::span<const WriteItem>(items.begin(), items.size()));
}

void free_write(Destination& destination, std::span<const WriteItem> items) {
  std::string line;
  bool first = true;
  for (const WriteItem& item : items) {
    if (const auto* text = std::get_if<std::string_view>(&item)) {
      if (first) line += ' ';
      line += *text;
    } else {
      line += free_field(item);
    }
    first = false;
  }
  destination.put_line(line, true);
}

}  // namespace repr
