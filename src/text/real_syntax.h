#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/items.h"

namespace repr {

// Statuses of a free-form read that asks for one.
inline constexpr int status_ok = 0;
inline constexpr int status_end_of_source = -1;
inline constexpr int status_syntax_error = 59;
inline constexpr int status_conversion_error = 64;

// A real value as written in free form, before it is converted to a kind.
struct RealText {
  enum class Form { number, infinity, nan };
  Form form = Form::number;
  bool negative = false;
  bool plus_sign = false;     // written with a leading "+"
  std::string digits;         // number: every digit written, the point taken out
  std::int64_t exponent = 0;  // number: value = digits * 10^exponent (saturated far beyond range)
};

// Reads the real value syntax: an optional sign; digits with an optional decimal point and an
// optional exponent (a letter E, D or Q and a signed integer, or a bare sign and digits); or an
// infinity ("inf", "infinity") or a NaN ("nan", "nan(...)" of letters, digits and underscores).
// Letters are taken in either case. Returns status_ok, status_syntax_error for a character that no
// number can hold, or status_conversion_error for text that starts like an infinity or a NaN
// without being one.
int parse_real_text(std::string_view value, RealText& out);

// Converts a value into a real target (float*, double* or Binary128*) to the nearest value of its
// kind; a magnitude beyond the largest finite value is status_conversion_error and leaves the
// target unchanged, as does any other error. A NaN is the quiet NaN with only the top bit of its
// significand field set, negative unless written with "+".
int convert_real(std::string_view value, const ReadTarget& target);

// Converts a value into a signed 32-bit integer: digits with an optional sign directly (beyond the
// range is status_conversion_error); any real form through binary64, truncated toward zero, with
// -2147483648 for a result out of range, an infinity or a NaN.
int convert_integer(std::string_view value, std::int32_t& target);

}  // namespace repr
