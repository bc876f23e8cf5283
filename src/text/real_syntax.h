#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "numeric/decimal_conversion.h"
#include "text/fatal_io_error.h"
#include "text/items.h"

namespace repr {

// Statuses of a free-form read that asks for one. An error's status is the number of the read
// error itself, the exit status of a run that it stops.
inline constexpr int status_ok = 0;
inline constexpr int status_end_of_source = -1;
inline constexpr int status_syntax_error = exit_syntax_error;
inline constexpr int status_conversion_error = exit_conversion_error;

// A real value as written in free form, before it is converted to a kind.
struct RealText {
  enum class Form { number, infinity, nan };
  Form form = Form::number;
  bool negative = false;
  bool plus_sign = false;  // written with a leading "+"
  // Number: written as digits alone (after the sign), with no point and no exponent.
  bool only_digits = false;
  // Number: the significant digits written, leading zeros left out (empty for zero). A long number
  // keeps only its first RealTextBuilder::kept_digits digits, followed by one "1" when any digit
  // dropped after them is not zero.
  std::string digits;
  std::int64_t exponent = 0;  // number: value = digits * 10^exponent (saturated far beyond range)
  // Number: the written exponent went past the saturation, so `exponent` stands for a larger one.
  bool exponent_saturated = false;
};

// Reads the real value syntax one character at a time, so that a number of any length takes the
// same bounded memory: an optional sign; digits with an optional decimal point and an optional
// exponent (a letter E, D or Q and a signed integer, or a bare sign and digits); or an infinity
// ("inf", "infinity") or a NaN ("nan", "nan(...)" of letters, digits and underscores). Letters are
// taken in either case.
class RealTextBuilder {
 public:
  // Significant digits kept: at least as many as any midpoint between two neighbouring values of
  // the widest format has (11,564), so that a number cut after them rounds like the whole number
  // as long as one nonzero digit stands for whatever nonzero digits were dropped. The margin of
  // 16 digits costs nothing but memory and guards the bound against an error by a digit or two.
  static constexpr std::size_t kept_digits =
      static_cast<std::size_t>(max_midpoint_digits(widest_format)) + 16;

  void add(char c);
  // True once a character has been added that no value can hold: the rest of the text cannot
  // mend it, so a reader can name the first character at fault.
  bool failed() const { return part_ == Part::failed; }
  // Once every character is added: status_ok, status_syntax_error for a character that no number
  // can hold, or status_conversion_error for text that starts like an infinity or a NaN without
  // being one. The text is complete only with status_ok.
  int finish(RealText& out);

 private:
  enum class Part {
    start,
    after_sign,
    mantissa,
    exponent_letter,
    exponent_sign,
    exponent_digits,
    special_word,
    nan_payload,
    nan_closed,
    failed
  };
  Part part_ = Part::start;
  int failure_ = status_ok;
  RealText text_;
  bool any_digit_ = false;
  bool seen_point_ = false;
  bool dropped_nonzero_ = false;
  // Added to the written exponent: dropped integer digits count up, kept digits after the point
  // and zeros after the point before the first significant digit count down.
  std::int64_t digit_shift_ = 0;
  bool exponent_negative_ = false;
  std::int64_t written_exponent_ = 0;
  std::string_view special_word_;
  std::size_t special_matched_ = 0;

  void fail(int status);
  void add_at_start(char c);
  void add_after_sign(char c);
  void add_to_mantissa(char c);
  void add_digit(char c);
  void add_to_exponent(char c);
  void add_to_special(char c);
  int finish_number();
  int finish_special();
};

// Reads a whole value with a RealTextBuilder.
int parse_real_text(std::string_view value, RealText& out);

// Converts a value into a real target (float*, double* or Binary128*) to the nearest value of its
// kind; a magnitude beyond the largest finite value is status_conversion_error and leaves the
// target unchanged, as does any other error. A NaN is the quiet NaN with only the top bit of its
// significand field set, negative unless written with "+".
int convert_real(std::string_view value, const ReadTarget& target);
int convert_real(const RealText& text, const ReadTarget& target);

// Converts a value into a signed 32-bit integer: digits with an optional sign directly (beyond the
// range is status_conversion_error); any real form through binary64, truncated toward zero, with
// -2147483648 for a result out of range, an infinity or a NaN.
int convert_integer(std::string_view value, std::int32_t& target);
int convert_integer(const RealText& text, std::int32_t& target);

}  // namespace repr
