#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace repr {

// Exact arithmetic on numbers written in plain positional notation, as plain_text writes them
// (exact_decimal.h): an optional "-", the integer digits, and "." with the fraction digits when
// the fraction is not zero. The numbers of one exploration are all small multiples of one power of
// two: once that power is written out, the rest follow from its digits in time linear in their
// length, where converting each from binary again would take time quadratic in it.
//
// The operands may carry leading zeros in the integer part and trailing zeros in the fraction, and
// "-0" is read as zero; every result is written without them, and a zero result is "0".

std::string plain_sum(std::string_view a, std::string_view b);
std::string plain_difference(std::string_view a, std::string_view b);  // a - b
std::string plain_half(std::string_view x);
// a * b in time proportional to the product of their lengths: for a long number and a short one.
std::string plain_product(std::string_view a, std::string_view b);
// 2^exponent for |exponent| < 2^32, its digits computed in decimal.
std::string plain_power_of_two(std::int64_t exponent);
// -1, 0 or 1 as a < b, a = b, a > b.
int plain_compare(std::string_view a, std::string_view b);

}  // namespace repr
