#pragma once

#include <cstdint>

#include "numeric/big_uint.h"

namespace repr {

// The exact path of both conversions, on big integers: slower than the fast path, but with no
// error to bound. It decides the cases the fast path leaves undecided and those beyond its limits.

// round(a * 2^shift / b), to nearest, ties to even; requires b > 0.
BigUint round_quotient(BigUint a, BigUint b, std::int64_t shift);

// x * 5^n for n >= 0.
BigUint times_power_of_5(BigUint x, std::int64_t n);

// round(m * 2^e * 10^k) exactly.
BigUint round_scaled(const BigUint& m, std::int64_t e, std::int64_t k);

}  // namespace repr
