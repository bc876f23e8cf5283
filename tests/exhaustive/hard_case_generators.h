#pragma once

// Hard cases of decimal conversion for binary64 and binary128, each found from its case number
// alone, so that any range of case numbers can be run, resumed and repeated.

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "exhaustive/exact_binary.h"

namespace repr::exhaustive {

// The significands of one binade, [low, high), and their exponent: the normal binades of every
// exponent, then the subnormal ones, whose significands have 1 to p - 1 bits.
struct Binade {
  Mpz low;
  Mpz high;
  long exponent = 0;
};
long binade_count(const BinaryFormat& format);
void binade_of(const BinaryFormat& format, long index, Binade& out);

// A significand of the binade drawn from two 64-bit random words.
void random_significand(const Binade& binade, std::mt19937_64& rng, Mpz& out);

// A value of the binade whose decimal expansion at the unit 10^unit_exponent comes as close to a
// rounding boundary (half a unit) as the continued fraction of 2^exponent / 10^unit_exponent
// allows from a starting significand. distance_bits tells how close: the distance to the boundary
// is below 2^-distance_bits units (INT_MAX when the value lies on the boundary).
struct BoundaryCase {
  ExactBinary value;
  long unit_exponent = 0;
  int digit_count = 0;  // the significant digits whose rounding is hard
  int distance_bits = 0;
  int achievable_bits = 0;  // what the binade surely lets some significand reach, less a margin
};
// Case number -> binade, digit count 1 to 40, unit and start.
void boundary_case(const BinaryFormat& format, std::uint64_t case_number, BoundaryCase& out);

// A decimal text within a relative 10^-30 of the midpoint between a value of the binade and its
// upper neighbour: the midpoint rounded to 32 to 36 digits, a tail of zeros and a final non-zero
// digit.
std::string midpoint_text(const BinaryFormat& format, std::uint64_t case_number);

// A number of at most 19 digits next to the midpoint between a value of the binade and its upper
// neighbour: the midpoint rounded to 15 to 19 significant digits, then one unit up or down in its
// last digit or left as it is, so that the fast conversions of short numbers meet the closest
// numbers they can be given. value = digits * 10^exponent.
struct ShortNumber {
  bool negative = false;
  std::uint64_t digits = 0;
  long exponent = 0;
};
ShortNumber short_midpoint_number(const BinaryFormat& format, std::uint64_t case_number);

// The extremes of the format: values whose digits are checked at 1 to 40 significant digits, and
// decimal texts at the edges of underflow and overflow.
struct Extremes {
  std::vector<std::unique_ptr<ExactBinary>> values;
  std::vector<std::string> texts;
};
Extremes extremes_of(const BinaryFormat& format);

}  // namespace repr::exhaustive
