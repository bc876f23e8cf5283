#pragma once

#include "numeric/binary_format.h"
#include "numeric/decimal_conversion.h"
#include "numeric/uint128.h"

namespace repr {

// The value q * 2^e of `format` with the sign `negative`, for the quotient q <= 2^p of a rounding
// to the quantum 2^e (2^p carries into the next binade) and e >= the subnormal exponent
// Emin - p + 1: a zero, a subnormal, a normal value, or the overflow to infinity beyond Emax.
BinaryConversion finish_binary(Uint128 q, int e, const BinaryFormat& format, bool negative);

}  // namespace repr
