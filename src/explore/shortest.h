#pragma once

#include <string>

#include "explore/format_codes.h"
#include "numeric/binary_format.h"
#include "numeric/decimal_conversion.h"
#include "numeric/real_parts.h"

namespace repr {

// The shortest decimal that reads back to a finite non-zero value of `format` (round to nearest,
// ties to even): the fewest significant digits, and of several with that many the one closest to
// the value (the one with an even last digit if two are equally close). The digits carry no
// trailing zero; magnitude = 0.digits * 10^exponent.
DecimalDigits shortest_digits(const RealParts& value, const BinaryFormat& format);
// The same for a value of any width: a wide format's by the exact conversions of
// wide_conversion.h, the others' as above.
DecimalDigits shortest_digits(const CodeParts& value, const BinaryFormat& format);

// The shortest text of any value: the digits above written as a browser writes a number (plain
// from 10^-6 up to 10^21, else "1.5e-10", "1e+21"), "0" and "-0" for the zeros, "inf", "-inf",
// "nan" and "-nan". The value syntax reads every one back.
std::string shortest_text(const RealParts& value, const BinaryFormat& format);
std::string shortest_text(const CodeParts& value, const BinaryFormat& format);

}  // namespace repr
