#pragma once

// The checks of the explorer in any format against MPFR and GMP: what it lays open for a value of
// the format, and what it says of a typed decimal text (its exact value, where it was stored, the
// error and the rounding). Each runs under the format's FormatRange.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "exhaustive/campaign.h"
#include "exhaustive/format_reference.h"
#include "explore/exploration.h"
#include "explore/explore_format.h"

namespace repr::exhaustive {

enum ExploreCaseCheck {
  exact_check,           // every digit of the value, against GMP
  shortest_round_trip,   // the shortest text read by MPFR gives the value back
  shortest_minimal,      // no decimal of one digit fewer, just below or above, reads back
  shortest_closest,      // of the decimals of its digit count that read back, the closest
  next_down_check,       // the neighbour below: bits, exact value, and its shortest text reads back
  next_up_check,         // the neighbour above
  ulp_check,             // the gap to the next value away from zero
  typed_exact_check,     // the typed text's exact value
  stored_check,          // the value stored for the text: the nearest, ties to even
  error_check,           // stored minus typed, exactly
  error_ulps_check,      // the error over the stored value's ulp, exactly
  relative_error_check,  // the error over the typed value, rounded to 17 significant digits
  rounding_check,        // exact, up, down, overflow or underflow
  candidates_check,      // the two values around the typed one, their midpoint, tie and choice
  threshold_rule,        // at the edges of the range, the rounding the rule of IEEE 754 demands
  long_text_refused,     // a text of more significant digits than the explorer keeps is refused
  explore_case_check_count
};
inline constexpr std::string_view explore_case_check_names[explore_case_check_count] = {
    "exact",
    "shortest_round_trip",
    "shortest_minimal",
    "shortest_closest",
    "next_down",
    "next_up",
    "ulp",
    "typed_exact",
    "stored",
    "error",
    "error_ulps",
    "relative_error",
    "rounding",
    "candidates",
    "threshold_rule",
    "long_text_refused"};

// The explorer's view of x, a value of the format.
void check_value(const ExploreFormat& format, std::uint64_t case_number, const FormatValue& x,
                 Checker& checker);

// A decimal text typed into the explorer, with the number it writes: digits * 10^exponent. The
// text must be readable by MPFR as well (a point, an "e" exponent, no other letter).
struct TypedCase {
  std::string text;
  bool negative = false;
  std::string digits;
  long exponent = 0;
  // The rounding IEEE 754 demands for the text (exact, up, down, overflow, underflow), for the
  // cases at the edges of the range whose outcome the rule fixes; empty otherwise.
  std::string rule;
};

void check_typed(const ExploreFormat& format, std::uint64_t case_number, const TypedCase& typed,
                 Checker& checker);

// The explorer keeps RealTextBuilder::kept_digits significant digits, enough for every midpoint of
// binary128 but not for those of binary256 far from 1, whose texts it refuses: for a text of more,
// checks as `check` that `result` is that refusal and returns true.
bool checked_as_too_long(const TypedCase& typed,
                         const std::variant<Exploration, ExploreRefusal>& result, int check,
                         std::uint64_t case_number, Checker& checker);

}  // namespace repr::exhaustive
