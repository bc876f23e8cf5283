#pragma once

#include <string>

#include "explore/exploration.h"
#include "explore/practice_random.h"

namespace repr {

// The numbers of the exercises, drawn from an exercise's stream for each level. Every text is exact
// as written: its digits are computed from integers (a significand and a power of two, or chosen
// decimal digits), never from a floating-point number.
//
// Level 1: values of the format with few significant bits (6 in the 16-bit formats, 8 elsewhere)
//          in the normal range, with short texts (-12.375, 0.15625, 83.5).
// Level 2: texts with an integer part below 1000 and 1 to 4 digits after the point that are not
//          values of the format (0.1, 0.3, 83.135, -128.4875), in the normal range.
// Level 3: the edges: subnormals, ties (an odd integer in [2^p, 2^(p+1)), and halves of the units
//          of nearby binades), carries into the exponent (2^k less a decimal smaller than half
//          the gap below 2^k), overflow (65520 in binary16) and underflow.

// The explorations below are of texts or bits the generator made, which the explorer always takes.
Exploration explored(const ExploreFormat& format, const std::string& input);

// A level-1 value as its decimal text.
std::string few_bits_text(const ExploreFormat& format, PracticeStream& stream);
// A level-2 text.
std::string rounded_text(const ExploreFormat& format, PracticeStream& stream);
// A level-3 text: a subnormal, a tie, a carry, an overflow or an underflow.
std::string edge_text(const ExploreFormat& format, PracticeStream& stream);
// A short text for the rounding exercises of level 1: one or two significant digits, below 100,
// a value of the format or not at even odds.
std::string short_text(const ExploreFormat& format, PracticeStream& stream);

// Bits of the edge of the format for decoding: a zero, a subnormal, an infinity, a NaN, the largest
// finite value or the smallest normal one, of either sign.
Uint128 edge_bits_to_decode(const ExploreFormat& format, PracticeStream& stream);
// A value of the format at an edge of its spacing, for the neighbours: a zero, the smallest or
// another subnormal, the smallest normal value, a power of two, the largest finite value, of
// either sign.
Uint128 edge_bits_for_neighbours(const ExploreFormat& format, PracticeStream& stream);

}  // namespace repr
