#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/items.h"

namespace repr {

// The text up to and including its last character that is not a blank (code 32).
std::string_view without_trailing_blanks(std::string_view text);

// `text` right-justified in w columns, or w asterisks when it does not fit. Requires w >= 0, as for
// every width below.
std::string right_justified(std::string_view text, int w);

// Iw: the decimal digits of the integer (at least one), "-" before a negative one, right-justified
// in w columns; w = 0 makes the field exactly as wide as the digits and sign.
std::string integer_field(std::int64_t value, int w);

// Bw.m: the storage bits of a real read as one unsigned number (the sign bit most significant), in
// base 2 without leading zeros but with at least m (>= 0) digits, right-justified in w columns;
// w = 0 makes the field exactly as wide as the digits.
std::string bits_field(const RealValue& value, int w, int m);

}  // namespace repr
