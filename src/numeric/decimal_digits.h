#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace repr {

// Products and powers of integers written as decimal digit strings, computed in decimal: in groups
// of nine digits, whose products fit 64 bits. A number wanted in decimal is thus never converted
// from binary, a conversion that costs long divisions and 128-bit products (compiler-runtime calls
// in WebAssembly, which has no wide multiply) where these take 64-bit multiplications only.
//
// Digit strings are of '0'..'9', most significant first; leading zeros are allowed in the operands
// and the empty string is zero. Results have no leading zeros, and zero is "0".

// a * b: in time proportional to the product of the lengths for short operands, and by Karatsuba's
// method (about the 1.6th power of the length) for long ones.
std::string decimal_product(std::string_view a, std::string_view b);

// base^exponent for 2 <= base <= 10, by squaring: time about that of the last square.
std::string decimal_power(std::uint32_t base, std::uint32_t exponent);

}  // namespace repr
