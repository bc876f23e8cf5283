#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "explore/exploration.h"

namespace repr {

// The worked conversion of a value: what a student writes on paper to turn a decimal number into
// the bits of a binary format, and to read bits back as a value. It is data in the order of the
// paper (the faces word it from the catalogue's section "steps"); every number in it is exact,
// computed with integers, and its final bits are the exploration's.
//
// Encoding a typed number x, neither zero nor an infinity nor a NaN:
//   1. the sign;
//   2. the integer part into binary by repeated division by 2, the bits read from the last
//      remainder up;
//   3. the fraction f (0 <= f < 1) into binary by repeated doubling, each doubling's integer digit
//      the next bit, until the significand's p bits and the guard bit are there or the fraction is
//      0; with f = n / (2^a * 5^b) reduced, the expansion has a pre-period of a bits and a period
//      of ord(2 mod 5^b) = 4 * 5^(b-1) bits (none when b = 0: it ends);
//   4. normalisation: 1.f * 2^E, or below the normal range 0.f * 2^Emin (a subnormal);
//   5. rounding to nearest, ties to even, from the p kept bits, the guard bit and the sticky bit;
//   6. the biased exponent; 7. the fields S | Exp | T and the hexadecimal;
//   8. the check (the exploration's own exact value and error);
//   9. the other rounding-direction attributes of IEEE 754.
// Decoding any value: the fields, the class, E, the significand 1.T or 0.T and the value as a sum
// of powers of two.

// A step of the division of the integer part by 2: dividend = 2 * quotient + remainder.
struct DivisionStep {
  std::string dividend, quotient;  // decimal digits
  int remainder = 0;
};

// A step of the doubling of the fraction: doubled = 2 * fraction, bit its integer digit; the next
// step's fraction is doubled - bit. Plain decimals: "0.375", "0.75", "1.5", "1".
struct DoublingStep {
  std::string fraction, doubled;
  int bit = 0;
};

// A long run is folded: more than folded_run_length steps give their first and last
// folded_end_steps; work_steps_range gives any part of it.
inline constexpr std::int64_t folded_run_length = 12;
inline constexpr std::int64_t folded_end_steps = 5;
// The most steps work_steps_range gives at once.
inline constexpr std::int64_t max_steps_range = 1000;

template <class Step>
struct StepRun {
  std::int64_t count = 0;         // all the steps of the run
  std::vector<Step> first, last;  // all of them in `first` when count <= folded_run_length
};

// What rounding to nearest, ties to even, does to the magnitude:
//   exact      guard and sticky bits 0: nothing is lost
//   down       below half a unit of the last kept bit: the kept bits stay
//   up         above half a unit: one unit is added to them
//   tie_down   exactly half a unit and the last kept bit even (0): the kept bits stay
//   tie_up     exactly half a unit and the last kept bit odd (1): one unit is added
//   overflow   the rounded value is beyond the largest finite value, 2^(Emax+1) or more in IEEE
//              754's formats: an infinity, or where the format has none the largest finite value
//   underflow  the value is not zero and rounds to zero
enum class RoundingDecision { exact, down, up, tie_down, tie_up, overflow, underflow };
// "exact", "down", "up", "tie-down", "tie-up", "overflow", "underflow"
std::string_view key_name(RoundingDecision decision);

// The value rounded by the other rounding-direction attributes of IEEE 754, as hexadecimal bits
// (as Exploration::hex). On overflow each gives what IEEE 754 says: toward zero the largest finite
// magnitude, toward an infinity on the value's side that infinity and on the other side the
// largest finite magnitude, to nearest (ties away from zero) the infinity. A format with no
// infinity saturates: the largest finite magnitude in every direction.
struct DirectedResults {
  std::string toward_zero, toward_positive, toward_negative, nearest_away;
};

// The longest pre-period or period written out as bits.
inline constexpr std::int64_t max_expansion_bits = 1000;

struct EncodingWork {
  bool negative = false;
  bool zero = false;                   // a typed zero: nothing else is filled but the fields
  std::optional<std::string> special;  // "infinity" | "nan": nothing else is filled
  std::string integer;                 // decimal digits of the integer part ("0" if none)
  std::string integer_bits;            // its binary digits ("0" if none)
  StepRun<DivisionStep> division;
  std::string fraction;       // "0.xxx", or "0"
  std::string fraction_bits;  // the bits the doublings produced, in order (may be "")
  StepRun<DoublingStep> doubling;
  bool fraction_left = false;  // a fraction other than 0 is left after the doublings
  // The fraction's binary expansion as a whole; lengths in decimal (4 * 5^29 does not fit 64
  // bits), the bits themselves none when longer than max_expansion_bits.
  std::string preperiod_length = "0", period_length = "0";
  std::optional<std::string> preperiod, period;
  int exponent = 0;  // E of the leading 1 of the number
  bool subnormal = false;
  int subnormal_shift = 0;  // Emin - E when subnormal: the bits of precision lost
  std::string kept;         // the p kept bits, the implicit bit (0 for a subnormal) first
  int guard = 0, sticky = 0;
  RoundingDecision decision = RoundingDecision::exact;
  bool carry = false;   // rounding up made 1.11...1 into 10.00...0 (or 0.11...1 into 1.00...0)
  std::string rounded;  // the p bits after rounding, after a carry "100...0"
  std::uint32_t biased_exponent = 0;
  std::string biased_exponent_bits;                                // in the exponent field's width
  std::string sign_field, exponent_field, significand_field, hex;  // the exploration's
  std::string integer_field;                                       // and its J (x87)
  DirectedResults directed;
};

struct DecodingWork {
  int sign = 0;
  std::string exponent_field;
  std::uint32_t biased_exponent = 0;
  ValueClass value_class = ValueClass::zero;
  std::optional<int> exponent;  // E (Emin for a subnormal or a zero); none for an infinity or NaN
  std::string leading;          // the implicit bit, "1" or "0"; "" for an infinity or a NaN
  std::string integer_field;    // the x87's J, the leading bit stored; "" in the other formats
  std::string significand_field;
  std::vector<int> powers;  // the exponents of the significand's one bits, highest first
  bool quiet = false;       // a NaN's quiet bit (the first bit of T)
};

struct Working {
  std::optional<EncodingWork> encoding;  // none for an input given as bits
  DecodingWork decoding;
};

// The working of an exploration already made (explore() of `format` and the same input).
Working work_conversion(const ExploreFormat& format, const Exploration& exploration);

// Steps [start, start + count) of the run "division" or "doubling" of a typed number's working,
// cut to the run's steps (none for an input given as bits, a typed zero, an infinity or a NaN).
// Requires a run of that name, start >= 0 and 0 <= count <= max_steps_range.
using StepsRange = std::variant<std::vector<DivisionStep>, std::vector<DoublingStep>>;
StepsRange work_steps_range(const ExploreFormat& format, const Exploration& exploration,
                            std::string_view run, std::int64_t start, std::int64_t count);

}  // namespace repr
