#pragma once

#include <string>

#include "text/items.h"

namespace repr {

// The characters of one real field: exponent form (letter 'E' or 'D') or fixed-point form ('F'),
// w columns, d digits after the decimal point, scale factor k. Every digit is the correctly rounded
// digit of the exact binary value. A field too narrow for its value is w asterisks. Requires
// w >= 0 and d >= 0.
std::string render_real(const RealValue& value, char letter, int w, int d, int k);

}  // namespace repr
