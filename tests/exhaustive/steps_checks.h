#pragma once

// The checks of the explorer's worked conversion (worked_conversion.h) in any format: what a
// student writes on paper to turn a decimal text into the format's bits, step by step, against
// MPFR and GMP computed another way. Each runs under the format's FormatRange.

#include <cstdint>
#include <string_view>

#include "exhaustive/campaign.h"
#include "exhaustive/explore_checks.h"
#include "exhaustive/format_reference.h"
#include "explore/explore_format.h"

namespace repr::exhaustive {

enum StepsCheck {
  steps_bits_check,    // the working's fields and hex are the exploration's
  guard_sticky_check,  // E, the kept bits, guard, sticky, the decision, the carry, the exponent
  parts_check,         // the integer part and the fraction in binary, their runs of steps
  period_check,        // the fraction's pre-period and period: their lengths and bits
  directed_check,      // toward zero, toward +infinity, toward -infinity, against MPFR
  nearest_away_check,  // to nearest, ties away from zero, against GMP rationals
  decoding_check,      // the stored bits read back: class, E, the significand, its powers of two
  steps_check_count
};
inline constexpr std::string_view steps_check_names[steps_check_count] = {
    "steps_bits", "guard_sticky_decision", "parts",   "period",
    "directed",   "nearest_away",          "decoding"};

// The working of a typed text.
void check_steps(const ExploreFormat& format, std::uint64_t case_number, const TypedCase& typed,
                 Checker& checker);

// The working of the texts around x (its shortest text and the midpoints to its neighbours) and
// the decoding of x given as bits.
void check_steps_around(const ExploreFormat& format, std::uint64_t case_number,
                        const FormatValue& x, Checker& checker);

// The decoding of a bit pattern that is no value: an infinity or a NaN.
void check_decoding_of_bits(const ExploreFormat& format, std::uint64_t case_number,
                            std::uint64_t bits, Checker& checker);

}  // namespace repr::exhaustive
