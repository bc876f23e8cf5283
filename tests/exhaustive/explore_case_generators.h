#pragma once

// The cases of the explorer's checks in any format, each found from its case number alone, so that
// any range of case numbers can be run, resumed and repeated.

#include <cstdint>
#include <vector>

#include "exhaustive/explore_checks.h"
#include "exhaustive/format_reference.h"
#include "numeric/binary_format.h"

namespace repr::exhaustive {

// Values: the slot n % (binades + 1) is a binade (normal ones by exponent, then the subnormal ones
// by their number of bits) or, the last one, zero; the kind (n / slots) % 4 takes a random
// significand of the binade, its lowest (a power of two, where the spacing below is half that
// above; the smallest subnormal; the smallest normal), its highest (the largest subnormal, the
// largest finite value) or another random one; (n / slots / 4) % 2 is the sign. One pass covers
// every slot, kind and sign.
std::uint64_t value_pass(const BinaryFormat& format);
void value_case(const BinaryFormat& format, std::uint64_t case_number, FormatValue& out);

// Patterns: the case number is a bit pattern (taken modulo 2^storage bits) of a format of at most
// 32 bits; false for an infinity or a NaN, which are no values for the checks.
std::uint64_t pattern_pass(const BinaryFormat& format);
bool pattern_case(const BinaryFormat& format, std::uint64_t case_number, FormatValue& out);

// A random decimal text of 1 to 40 significant digits, in one of four forms (0.ddd e x, ddd e x,
// d.dd E x, plain), whose leading digit has a decimal exponent drawn evenly from a range a little
// wider than the format's, from below half the smallest subnormal to beyond the overflow
// threshold.
TypedCase random_text_case(const BinaryFormat& format, std::uint64_t case_number);

// A text at or next to the midpoint between a random value of the binade n % binades and its upper
// neighbour, by the kind (n / binades) % 4: the exact midpoint (a tie: the even neighbour must
// win), the midpoint followed by zeros and a 1 (just above), the midpoint one unit less in its last
// digit followed by nines (just below), or the midpoint cut to 17 to 40 digits, with one unit added
// to the last one or not (near it on either side). The sign is random. One pass covers every binade
// and kind.
std::uint64_t midpoint_pass(const BinaryFormat& format);
TypedCase midpoint_case(const BinaryFormat& format, std::uint64_t case_number);

// The texts at the edges of the range with the rounding the rule demands, both signs: the overflow
// threshold (the largest finite value plus half an ulp) exactly, a hair above and a hair below it;
// the largest finite value; half the smallest subnormal exactly, a hair above and below; the
// smallest subnormal; the midpoints below the smallest normal and between the two smallest
// subnormals, exactly and a hair either side; numbers far beyond both ends; zero.
std::vector<TypedCase> threshold_cases(const BinaryFormat& format);

// The texts around a value x of the format: `shortest`, its shortest text (no digits for a zero),
// then the exact midpoints between x and its neighbours of the same sign, each a tie: the one
// below (none for a zero; half the smallest subnormal for the smallest one) and the one above (the
// overflow threshold for the largest finite value). The case number picks the written forms.
std::vector<TypedCase> texts_around(const BinaryFormat& format, std::uint64_t case_number,
                                    const FormatValue& x, const SignificantDigits& shortest);

}  // namespace repr::exhaustive
