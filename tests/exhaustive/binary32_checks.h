#pragma once

// The checks of one binary32 bit pattern: every binary32 field the tool prints and the conversion
// of decimal texts back to the value, each against a reference computed another way.

#include <cstdint>
#include <string_view>

#include "exhaustive/campaign.h"

namespace repr::exhaustive {

enum Binary32Check {
  echo_field,      // the free-form field of the value echo
  exponent_field,  // 1PE11.3, the banner's field, of the value
  fixed_field,     // F9.6, the field of Sig and Fr, of the value
  value_report,    // represent_value: console and report text, Sig, Fr and exponent lines included
  limits_banner,   // the banner of kind 4 (once per run)
  shortest_text,   // the shortest round-trip text, entered as the dialogue does, gives the value
  midpoint_text,   // the exact midpoint to the upper neighbour gives the even neighbour
  above_midpoint,  // the midpoint one unit up in its last digit gives the upper neighbour
  below_midpoint,  // the midpoint one unit down in its last digit gives the value
  binary32_check_count
};

inline constexpr std::string_view binary32_check_names[binary32_check_count] = {
    "echo_field",    "exponent_field", "fixed_field",    "value_report",  "limits_banner",
    "shortest_text", "midpoint_text",  "above_midpoint", "below_midpoint"};

void check_binary32_pattern(std::uint32_t bits, Checker& checker);
void check_binary32_banner(Checker& checker);

}  // namespace repr::exhaustive
