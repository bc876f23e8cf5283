/*
 * Tests the library's software binary128 arithmetic in two ways. First, tables of hand-built edge
 * cases are compared bit for bit through their hex spelling. Second, when the compiler offers
 * __float128, random operands are run through the compiler's own operations and the results
 * compared. Encodings are assembled from a sign, a 15-bit exponent field and a 112-bit fraction
 * split into 48 high and 64 low bits. OperandSource draws every operand from one seeded
 * mt19937_64, so each run repeats exactly, and run_cases stops a randomized test after ten
 * disagreements.
 */
#include "numeric/binary128.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <string>

#if defined(REPR_HAVE_QUADMATH)
#include <quadmath.h>
#endif

namespace repr {
namespace {

// Sign bit: bit 63 of the high word.
constexpr std::uint64_t kSign = std::uint64_t{1} << 63;
// Top fraction bit (bit 47 of the high word); a NaN with this bit set is quiet, one with it clear
// is signalling.
constexpr std::uint64_t kQuiet = std::uint64_t{1} << 47;
// The high word's low 48 bits hold the top of the 112-bit fraction; the low word holds the
// remaining 64.
constexpr std::uint64_t kHighFraction = (std::uint64_t{1} << 48) - 1;
// All-ones exponent field, used by infinities and NaNs; fields 1 to 0x7FFE are normal and 0 is
// zero or subnormal.
constexpr std::uint32_t kMaxField = 0x7FFF;

// The exponent field is shifted in unmasked, so callers must keep it at or below 0x7FFF or it
// spills into the sign bit; only fraction_high is masked. Example: field 16382 with zero fraction
// is 2^(16382-16383) = 0.5.
Binary128 from_fields(bool negative, std::uint32_t exponent_field, std::uint64_t fraction_high,
                      std::uint64_t fraction_low) {
  return {(negative ? kSign : 0) | (std::uint64_t{exponent_field} << 48) |
              (fraction_high & kHighFraction),
          fraction_low};
}

std::uint32_t field_of(Binary128 x) {
  // Shifts out the 48 fraction bits and masks off the sign, leaving the 15-bit field.
  return static_cast<std::uint32_t>(x.high >> 48) & kMaxField;
}

bool is_nan(Binary128 x) {
  // An all-ones field with a zero fraction is an infinity, so the fraction must also be nonzero.
  return field_of(x) == kMaxField && ((x.high & kHighFraction) | x.low) != 0;
}

bool is_quiet_nan(Binary128 x) {
  return is_nan(x) && (x.high & kQuiet) != 0;
}

std::string hex(Binary128 x) {
  // Two 16-digit words, an underscore and the terminator need 34 bytes; comparing these strings
  // makes gtest print readable bits on a mismatch.
  char text[48];
  std::snprintf(text, sizeof text, "%016llx_%016llx", static_cast<unsigned long long>(x.high),
                static_cast<unsigned long long>(x.low));
  return text;
}

Binary128 neg(Binary128 x) {
  // Flips only the sign bit, so it also turns +0 into -0 and changes a NaN's sign.
  return {x.high ^ kSign, x.low};
}

const Binary128 kPlusZero{};
const Binary128 kMinusZero = from_fields(true, 0, 0, 0);
const Binary128 kInfinity = from_fields(false, kMaxField, 0, 0);
const Binary128 kMinusInfinity = from_fields(true, kMaxField, 0, 0);
const Binary128 kMinSubnormal = from_fields(false, 0, 0, 1);
const Binary128 kMaxSubnormal = from_fields(false, 0, kHighFraction, ~std::uint64_t{0});
const Binary128 kMinNormal = from_fields(false, 1, 0, 0);
const Binary128 kMaxFinite = from_fields(false, kMaxField - 1, kHighFraction, ~std::uint64_t{0});
// Field 16382 is the bias minus one: 2^-1.
const Binary128 kHalf = from_fields(false, 16382, 0, 0);
// Field 16384 means 2^1, and fraction bit 47 adds one half: 1.5 * 2 = 3.
const Binary128 kThree = from_fields(false, 16384, std::uint64_t{1} << 47, 0);
const Binary128 kQuietNan = from_fields(false, kMaxField, kQuiet | 0x1234, 0x5678);
const Binary128 kOtherQuietNan = from_fields(true, kMaxField, kQuiet, 0x9);
// Quiet bit clear with a nonzero payload: a signalling NaN whose payload 0x42/0x77 the tests
// expect to survive quieting.
const Binary128 kSignallingNan = from_fields(true, kMaxField, 0x42, 0x77);

// Bits of 2^n for -16494 <= n <= 16383, built from the encoding rules alone.
Binary128 power_of_two(int n) {
  // Normal range: the field is n plus the bias, e.g. n = 0 gives field 16383.
  if (n >= -16382) return from_fields(false, static_cast<std::uint32_t>(n + 16383), 0, 0);
  // A subnormal is fraction * 2^-16494, so 2^n sits at fraction bit n + 16494; n = -16494 gives
  // bit 0 (the smallest subnormal), n = -16383 gives bit 111, which is bit 47 of the high word.
  const int bit = n + 16494;  // position in the significand field
  return bit >= 64 ? from_fields(false, 0, std::uint64_t{1} << (bit - 64), 0)
                   : from_fields(false, 0, 0, std::uint64_t{1} << bit);
}

// ---- Edge cases with known bits
// ------------------------------------------------------------------

struct EdgeCase {
  // Label streamed with a mismatch so the failing row can be found.
  const char* what;
  Binary128 actual;
  Binary128 expected;
};

// Uses EXPECT rather than ASSERT so every row of the table is checked and reported, not just the
// first failure.
void expect_table(const EdgeCase* begin, const EdgeCase* end) {
  for (const EdgeCase* c = begin; c != end; ++c) {
    EXPECT_EQ(hex(c->actual), hex(c->expected)) << c->what;
  }
}

TEST(Binary128EdgeCases, ConversionAndAddition) {
  // One ulp above 1: the lowest fraction bit is 2^-112 at exponent 0.
  const Binary128 one_plus_ulp = from_fields(false, 16383, 0, 1);
  // 2^63 - 1 needs 63 significant bits, well under 113, so it converts exactly: field 16445 =
  // 16383 + 62, with the 62 bits after the leading one filling the 48 high bits and the top 14 of
  // the low word.
  const EdgeCase cases[] = {
      {"from_int64(0) is +0", b128_from_int64(0), kPlusZero},
      {"from_int64(1)", b128_from_int64(1), b128_one},
      {"from_int64(-1)", b128_from_int64(-1), neg(b128_one)},
      {"from_int64(2^63 - 1) exact", b128_from_int64(std::numeric_limits<std::int64_t>::max()),
       from_fields(false, 16445, kHighFraction, 0xFFFC000000000000u)},
      {"from_int64(INT64_MIN)", b128_from_int64(std::numeric_limits<std::int64_t>::min()),
       from_fields(true, 16446, 0, 0)},
      {"1 + 2^-112 exact", b128_add(b128_one, power_of_two(-112)), one_plus_ulp},
      {"1 + 2^-113 ties to even (down)", b128_add(b128_one, power_of_two(-113)), b128_one},
      {"(1 + 2^-112) + 2^-113 ties to even (up)", b128_add(one_plus_ulp, power_of_two(-113)),
       from_fields(false, 16383, 0, 2)},
      {"x + (-x) is +0", b128_add(kThree, neg(kThree)), kPlusZero},
      {"(-x) + x is +0", b128_add(neg(kThree), kThree), kPlusZero},
      {"(-0) + (-0) is -0", b128_add(kMinusZero, kMinusZero), kMinusZero},
      {"(+0) + (-0) is +0", b128_add(kPlusZero, kMinusZero), kPlusZero},
      {"-0 + x is x", b128_add(kMinusZero, kMinSubnormal), kMinSubnormal},
      {"subnormal sum reaches the normal range", b128_add(kMaxSubnormal, kMinSubnormal),
       kMinNormal},
      {"min normal - min subnormal is subnormal", b128_add(kMinNormal, neg(kMinSubnormal)),
       kMaxSubnormal},
      {"max + max overflows", b128_add(kMaxFinite, kMaxFinite), kInfinity},
      {"inf + finite", b128_add(kMinusInfinity, kMaxFinite), kMinusInfinity},
      {"NaN operand propagates quiet with its payload", b128_add(b128_one, kSignallingNan),
       from_fields(true, kMaxField, kQuiet | 0x42, 0x77)},
      {"first NaN operand preferred", b128_add(kQuietNan, kOtherQuietNan), kQuietNan},
  };
  expect_table(std::begin(cases), std::end(cases));
  // Invalid operations are checked only for a quiet NaN, not for particular payload bits.
  EXPECT_TRUE(is_quiet_nan(b128_add(kInfinity, kMinusInfinity))) << "inf - inf";
}

TEST(Binary128EdgeCases, MultiplicationAndDivision) {
  // Half of the smallest subnormal is an exact tie between zero and it, so round-to-even gives a
  // zero that keeps the operand's sign. 1/3 is expected as field 16381 (2^-2) with the repeating
  // 0101 fraction, i.e. 1.0101... * 2^-2.
  const EdgeCase cases[] = {
      {"min normal * 0.5 is exact subnormal", b128_mul(kMinNormal, kHalf),
       from_fields(false, 0, std::uint64_t{1} << 47, 0)},
      {"min subnormal * 0.5 ties to +0", b128_mul(kMinSubnormal, kHalf), kPlusZero},
      {"-min subnormal * 0.5 ties to -0", b128_mul(neg(kMinSubnormal), kHalf), kMinusZero},
      {"min subnormal * 1.5 ties to even 2",
       b128_mul(kMinSubnormal, from_fields(false, 16383, std::uint64_t{1} << 47, 0)),
       from_fields(false, 0, 0, 2)},
      {"(1 + 2^-112) * (1.5 + 2^-112) is just above a tie, the excess in the last bits",
       b128_mul(from_fields(false, 16383, 0, 1),
                from_fields(false, 16383, std::uint64_t{1} << 47, 1)),
       from_fields(false, 16383, std::uint64_t{1} << 47, 3)},
      {"min subnormal * 3 exact", b128_mul(kMinSubnormal, kThree), from_fields(false, 0, 0, 3)},
      {"max * 2 overflows", b128_mul(kMaxFinite, b128_two), kInfinity},
      {"-max * 2 overflows to -inf", b128_mul(neg(kMaxFinite), b128_two), kMinusInfinity},
      {"-0 * 5 is -0", b128_mul(kMinusZero, b128_from_int64(5)), kMinusZero},
      {"-inf * -2 is +inf", b128_mul(kMinusInfinity, neg(b128_two)), kInfinity},
      {"1 / 3", b128_div(b128_one, kThree),
       from_fields(false, 16381, 0x555555555555u, 0x5555555555555555u)},
      {"1 / +0 is +inf", b128_div(b128_one, kPlusZero), kInfinity},
      {"1 / -0 is -inf", b128_div(b128_one, kMinusZero), kMinusInfinity},
      {"-1 / +0 is -inf", b128_div(neg(b128_one), kPlusZero), kMinusInfinity},
      {"1 / -inf is -0", b128_div(b128_one, kMinusInfinity), kMinusZero},
      {"min subnormal / 2 ties to +0", b128_div(kMinSubnormal, b128_two), kPlusZero},
      {"1 / min subnormal overflows", b128_div(b128_one, kMinSubnormal), kInfinity},
      {"min normal / 2^112 is min subnormal", b128_div(kMinNormal, power_of_two(112)),
       kMinSubnormal},
      {"NaN / NaN keeps the first", b128_div(kOtherQuietNan, kQuietNan), kOtherQuietNan},
  };
  expect_table(std::begin(cases), std::end(cases));
  EXPECT_TRUE(is_quiet_nan(b128_mul(kPlusZero, kMinusInfinity))) << "0 * inf";
  EXPECT_TRUE(is_quiet_nan(b128_div(kMinusZero, kPlusZero))) << "0 / 0";
  EXPECT_TRUE(is_quiet_nan(b128_div(kInfinity, kMinusInfinity))) << "inf / inf";
}

TEST(Binary128EdgeCases, PowIntCaseOrder) {
  // INT32_MIN has no int32 negation, so rows using it check that negative exponents are handled
  // without overflow.
  constexpr std::int32_t kMinN = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMaxN = std::numeric_limits<std::int32_t>::max();
  const Binary128 minus_one = neg(b128_one);
  // Row order follows the precedence of special cases: n = 0 gives 1 even for NaN, infinity and
  // zero; a base of ±1 is decided by parity before any range check; signed zeros give infinities
  // for negative odd and even n.
  const EdgeCase cases[] = {
      {"NaN^0 is 1", b128_pow_int(kSignallingNan, 0), b128_one},
      {"0^0 is 1", b128_pow_int(kMinusZero, 0), b128_one},
      {"inf^0 is 1", b128_pow_int(kInfinity, 0), b128_one},
      {"1^INT32_MIN is 1", b128_pow_int(b128_one, kMinN), b128_one},
      {"(-1)^3 is -1", b128_pow_int(minus_one, 3), minus_one},
      {"(-1)^-3 is -1", b128_pow_int(minus_one, -3), minus_one},
      {"(-1)^INT32_MAX is -1", b128_pow_int(minus_one, kMaxN), minus_one},
      {"(-1)^INT32_MIN is 1", b128_pow_int(minus_one, kMinN), b128_one},
      {"(-0)^-3 is -inf", b128_pow_int(kMinusZero, -3), kMinusInfinity},
      {"(+0)^-2 is +inf", b128_pow_int(kPlusZero, -2), kInfinity},
      {"(-0)^-2 is +inf", b128_pow_int(kMinusZero, -2), kInfinity},
      {"(+0)^-3 is +inf", b128_pow_int(kPlusZero, -3), kInfinity},
      {"(-0)^3 is -0", b128_pow_int(kMinusZero, 3), kMinusZero},
      {"(-0)^4 is +0", b128_pow_int(kMinusZero, 4), kPlusZero},
      {"(-0)^INT32_MIN is +inf", b128_pow_int(kMinusZero, kMinN), kInfinity},
      {"signalling NaN^1 comes back quiet", b128_pow_int(kSignallingNan, 1),
       from_fields(true, kMaxField, kQuiet | 0x42, 0x77)},
      {"subnormal^1 is itself", b128_pow_int(kMaxSubnormal, 1), kMaxSubnormal},
      {"2^-112", b128_pow_int(b128_two, -112), from_fields(false, 16271, 0, 0)},
      {"2^-16494 is the smallest subnormal", b128_pow_int(b128_two, -16494), kMinSubnormal},
      {"2^-16495 ties to +0", b128_pow_int(b128_two, -16495), kPlusZero},
      {"2^16383", b128_pow_int(b128_two, 16383), from_fields(false, 32766, 0, 0)},
      {"2^16384 overflows", b128_pow_int(b128_two, 16384), kInfinity},
      {"2^INT32_MIN underflows", b128_pow_int(b128_two, kMinN), kPlusZero},
      {"0.5^INT32_MIN overflows", b128_pow_int(kHalf, kMinN), kInfinity},
      {"(-2)^-3 is -0.125", b128_pow_int(neg(b128_two), -3), neg(power_of_two(-3))},
      {"(-inf)^-3 is -0", b128_pow_int(kMinusInfinity, -3), kMinusZero},
      {"(-inf)^2 is +inf", b128_pow_int(kMinusInfinity, 2), kInfinity},
      {"3^39 exact", b128_pow_int(kThree, 39), b128_from_int64(4052555153018976267)},
  };
  expect_table(std::begin(cases), std::end(cases));
  EXPECT_TRUE(is_quiet_nan(b128_pow_int(kSignallingNan, -1))) << "NaN^-1";
  EXPECT_TRUE(is_quiet_nan(b128_pow_int(kQuietNan, 5))) << "NaN^5";
}

TEST(Binary128EdgeCases, Fraction) {
  // The expected results follow frexp: a mantissa in [0.5, 1) keeping the sign. -2.5 gives field
  // 16382 with fraction bit 46 (0.25): 1.25 * 0.5 = 0.625.
  const EdgeCase cases[] = {
      {"1.0 gives 0.5", b128_fraction(b128_one), kHalf},
      {"-2.5 gives -0.625", b128_fraction(b128_div(b128_from_int64(-5), b128_two)),
       from_fields(true, 16382, std::uint64_t{1} << 46, 0)},
      {"2^-16494 gives 0.5", b128_fraction(kMinSubnormal), kHalf},
      {"max subnormal", b128_fraction(kMaxSubnormal),
       from_fields(false, 16382, kHighFraction, ~std::uint64_t{1})},
      {"max finite", b128_fraction(kMaxFinite),
       from_fields(false, 16382, kHighFraction, ~std::uint64_t{0})},
      {"-0 unchanged", b128_fraction(kMinusZero), kMinusZero},
      {"-inf unchanged", b128_fraction(kMinusInfinity), kMinusInfinity},
      {"signalling NaN comes back quiet", b128_fraction(kSignallingNan),
       from_fields(true, kMaxField, kQuiet | 0x42, 0x77)},
  };
  expect_table(std::begin(cases), std::end(cases));
}

// Every representable power of two, normal and subnormal, must come out exact; the loop stops
// after ten mismatches to keep the log short.
TEST(Binary128Exactness, EveryPowerOfTwoInRange) {
  int failures = 0;
  for (int n = -16494; n <= 16383 && failures < 10; ++n) {
    const Binary128 actual = b128_pow_int(b128_two, n);
    if (actual == power_of_two(n)) continue;
    ADD_FAILURE() << "2^" << n << " gave " << hex(actual) << ", expected " << hex(power_of_two(n));
    ++failures;
  }
}

// ---- Differential tests against the compiler's binary128 type
// --------------------------------------

#if defined(REPR_HAVE_FLOAT128)
__extension__ typedef __float128 f128;

// to_f128 and from_f128 copy exactly 16 bytes, so the type must be that size.
static_assert(sizeof(f128) == 16);

// The in-memory order of the two 64-bit halves follows the machine's byte order.
f128 to_f128(Binary128 x) {
  // On a little-endian machine the low word comes first in memory.
  std::uint64_t words[2];
  if constexpr (std::endian::native == std::endian::little) {
    words[0] = x.low;
    words[1] = x.high;
  } else {
    words[0] = x.high;
    words[1] = x.low;
  }
  f128 result;
  std::memcpy(&result, words, sizeof result);
  return result;
}

// Inverse of to_f128: the same word order, read back.
Binary128 from_f128(f128 x) {
  std::uint64_t words[2];
  std::memcpy(words, &x, sizeof words);
  if constexpr (std::endian::native == std::endian::little) return {words[1], words[0]};
  return {words[0], words[1]};
}

// Random operands over the whole format: every exponent field equally likely, short significands
// (so that exact results and ties occur), subnormals of every width, and the landmark values
// (zeros, infinities, NaNs, range limits).
class OperandSource {
 public:
  // A fixed seed makes every operand sequence reproducible.
  explicit OperandSource(std::uint64_t seed) : random_(seed) {}

  Binary128 any() {
    // One draw in 16 is a landmark and one a subnormal; the rest pick any field including 0 and
    // 0x7FFF, so random zeros, subnormals, infinities and NaNs also appear.
    switch (below(16)) {
      case 0:
        return landmark();
      case 1:
        return subnormal();
      default:
        return with_field(below(2) != 0, static_cast<std::uint32_t>(below(kMaxField + 1)));
    }
  }

  // An operand a few exponents from x, its leading fraction bits shared with x, either sign:
  // sums cancel and shift by every distance around the precision.
  Binary128 near_for_add(Binary128 x) {
    // A quarter of the time the distance reaches ±120, beyond the 113-bit precision so one operand
    // can vanish in rounding; otherwise ±3, where cancellation is strongest.
    const int distance =
        below(4) == 0 ? static_cast<int>(below(241)) - 120 : static_cast<int>(below(7)) - 3;
    const std::int64_t field = static_cast<std::int64_t>(field_of(x)) + distance;
    // Fields that are negative or all ones are not normal targets, so a fresh independent operand
    // is drawn instead.
    if (field < 0 || field >= kMaxField) return any();
    Binary128 partner = with_field(below(2) != 0, static_cast<std::uint32_t>(field));
    const int shared = static_cast<int>(below(113));  // leading fraction bits copied from x
    const Binary128 mask = top_bits(shared);
    // The mask covers only fraction bits, so the partner keeps its own sign and exponent field
    // while its leading fraction bits equal x's.
    partner.high =
        (partner.high & ~(mask.high & kHighFraction)) | (x.high & mask.high & kHighFraction);
    partner.low = (partner.low & ~mask.low) | (x.low & mask.low);
    return partner;
  }

  // An operand that puts x * partner (or x / partner) near the bottom of the subnormal range or
  // near overflow.
  Binary128 near_for_product(Binary128 x, bool quotient) {
    // Unbiased exponent of x, meaningful only when x is normal.
    const std::int64_t x_exponent = static_cast<std::int64_t>(field_of(x)) - 16383;
    // Either a product exponent from -16382 down to -16501, reaching below the smallest subnormal,
    // or 16380 to 16384, straddling the largest exponent 16383.
    const std::int64_t target = below(2) == 0 ? -16382 - static_cast<std::int64_t>(below(120))
                                              : 16380 + static_cast<std::int64_t>(below(5));
    // For a product the exponents add, so partner = target - x; for a quotient they subtract, so
    // partner = x - target.
    const std::int64_t exponent = quotient ? x_exponent - target : target - x_exponent;
    const std::int64_t field = exponent + 16383;
    // Field 0 (zero or subnormal) has no usable unbiased exponent, and a partner outside the
    // normal fields cannot be built, so both fall back to any().
    if (field_of(x) == 0 || field < 1 || field >= kMaxField) return any();
    return with_field(below(2) != 0, static_cast<std::uint32_t>(field));
  }

  std::int32_t exponent_for_pow() {
    // A quarter full-range int32 values (including the extremes), a quarter within ±10000, half
    // within ±40 where results often stay finite.
    switch (below(4)) {
      case 0:
        return static_cast<std::int32_t>(random_());
      case 1:
        return static_cast<std::int32_t>(below(20001)) - 10000;
      default:
        return static_cast<std::int32_t>(below(81)) - 40;
    }
  }

  // Bases whose powers stay finite for many steps: exponent field 16382 or 16383.
  Binary128 near_one() {
    // Field 16382 spans [0.5, 1) and 16383 spans [1, 2).
    return with_field(below(2) != 0, 16382 + static_cast<std::uint32_t>(below(2)));
  }

  std::int64_t int64() {
    // A random right shift of 0 to 63 bits spreads magnitudes over every bit length.
    const std::int64_t n = static_cast<std::int64_t>(random_() >> below(64));
    // INT64_MIN is never negated, since its negation overflows.
    return below(2) != 0 && n != std::numeric_limits<std::int64_t>::min() ? -n : n;
  }

  // bound must be nonzero.
  std::uint64_t below(std::uint64_t bound) { return random_() % bound; }

 private:
  Binary128 with_field(bool negative, std::uint32_t field) {
    Binary128 fraction{random_(), random_()};
    // One draw in three truncates the significand so exact results and ties are common.
    if (below(3) == 0) {  // a short significand
      const Binary128 mask = top_bits(static_cast<int>(below(113)));
      fraction = {fraction.high & mask.high, fraction.low & mask.low};
    }
    return from_fields(negative, field, fraction.high, fraction.low);
  }

  Binary128 subnormal() {
    // Shifting right by 0 to 111 bits gives subnormals of every width.
    const int shift = static_cast<int>(below(112));
    std::uint64_t high = random_() & kHighFraction, low = random_();
    if (shift >= 64) {
      low = high >> (shift - 64);
      high = 0;
    } else if (shift > 0) {
      low = (low >> shift) | (high << (64 - shift));
      high >>= shift;
    }
    // Or-ing in 1 keeps the fraction nonzero, so the result is always subnormal, never zero.
    return from_fields(below(2) != 0, 0, high, low | 1);
  }

  Binary128 landmark() {
    const Binary128 values[] = {
        kPlusZero,  kInfinity, kMinSubnormal, kMaxSubnormal,  kMinNormal,
        kMaxFinite, b128_one,  kQuietNan,     kSignallingNan, from_fields(false, kMaxField, 0, 1)};
    const Binary128 value = values[below(std::size(values))];
    return below(2) != 0 ? neg(value) : value;
  }

  // A significand-field mask of its `count` leading bits.
  static Binary128 top_bits(int count) {
    // For count up to 48 the mask lies in the high word: count = 3 keeps bits 47..45 of
    // kHighFraction.
    if (count == 0) return {0, 0};
    if (count <= 48) return {kHighFraction & ~(kHighFraction >> count), 0};
    // Handled apart because count = 112 would shift the low word by 64, which is undefined for a
    // 64-bit type.
    if (count == 112) return {kHighFraction, ~std::uint64_t{0}};
    // Example count = 50: all 48 high bits plus the top 2 of the low word, ~(~0 >> 2).
    return {kHighFraction, ~(~std::uint64_t{0} >> (count - 48))};
  }

  // One engine feeds every draw, so the order of calls fixes the operands a seed produces.
  std::mt19937_64 random_;
};

::testing::AssertionResult agrees(Binary128 ours, f128 reference) {
  // When the reference is a NaN, any quiet NaN passes; payload bits are not compared.
  const Binary128 expected = from_f128(reference);
  if (is_nan(expected)) {
    if (is_quiet_nan(ours)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << hex(ours) << ", expected a quiet NaN";
  }
  if (ours == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << hex(ours) << ", expected " << hex(expected);
}

// Runs `count` cases, reporting at most ten disagreements.
template <typename Case>
void run_cases(int count, Case&& one_case) {
  int failures = 0;
  // Each call runs one case and returns whether it agreed; the loop stops after ten failures.
  for (int i = 0; i < count && failures < 10; ++i) {
    if (!one_case()) ++failures;
  }
}

template <typename Ours, typename Reference, typename Partner>
void compare_binary(const char* name, std::uint64_t seed, int count, Ours ours, Reference reference,
                    Partner partner) {
  OperandSource source(seed);
  run_cases(count, [&] {
    const Binary128 a = source.any();
    // Half the second operands are independent, half are built from a by the partner strategy; a
    // is drawn first, so the draw order stays fixed.
    const Binary128 b = source.below(2) == 0 ? source.any() : partner(source, a);
    const auto result = agrees(ours(a, b), reference(to_f128(a), to_f128(b)));
    EXPECT_TRUE(result) << name << "(" << hex(a) << ", " << hex(b) << ")";
    return static_cast<bool>(result);
  });
}

TEST(Binary128Differential, Add) {
  // Each test has its own seed, so their operand streams differ.
  compare_binary(
      "add", 0x5EED0001, 200000, b128_add, [](f128 a, f128 b) { return a + b; },
      [](OperandSource& s, Binary128 a) { return s.near_for_add(a); });
}

TEST(Binary128Differential, Mul) {
  compare_binary(
      "mul", 0x5EED0002, 200000, b128_mul, [](f128 a, f128 b) { return a * b; },
      [](OperandSource& s, Binary128 a) { return s.near_for_product(a, false); });
}

TEST(Binary128Differential, Div) {
  compare_binary(
      "div", 0x5EED0003, 100000, b128_div, [](f128 a, f128 b) { return a / b; },
      [](OperandSource& s, Binary128 a) { return s.near_for_product(a, true); });
}

TEST(Binary128Differential, FromInt64) {
  OperandSource source(0x5EED0004);
  run_cases(20000, [&] {
    const std::int64_t n = source.int64();
    // An int64 has at most 63 magnitude bits, so the compiler's conversion is exact and serves as
    // the reference.
    const auto result = agrees(b128_from_int64(n), static_cast<f128>(n));
    EXPECT_TRUE(result) << "from_int64(" << n << ")";
    return static_cast<bool>(result);
  });
}

// The same binary powering, with 1/base first for a negative exponent, in the compiler's type.
f128 reference_pow(f128 base, std::int32_t n) {
  // n = 0 returns 1 for every base, matching the table's NaN^0, 0^0 and inf^0 rows.
  if (n == 0) return 1;
  // Converting INT32_MIN gives 2^31 as unsigned, and 0u - magnitude negates modulo 2^32, so the
  // magnitude of n is always correct.
  std::uint32_t magnitude = static_cast<std::uint32_t>(n);
  if (n < 0) {
    base = 1 / base;
    magnitude = 0u - magnitude;
  }
  f128 power = base;
  // Squares past the trailing zero bits so result starts at the lowest set bit. Example n = 6: one
  // squaring gives base^2 and magnitude 3; then power becomes base^4 and result base^6.
  for (; (magnitude & 1) == 0; magnitude >>= 1) power *= power;
  f128 result = power;
  // The order of multiplications fixes the roundings, so bit-exact agreement depends on the same
  // sequence of steps.
  for (magnitude >>= 1; magnitude != 0; magnitude >>= 1) {
    power *= power;
    if ((magnitude & 1) != 0) result *= power;
  }
  return result;
}

TEST(Binary128Differential, PowInt) {
  OperandSource source(0x5EED0005);
  run_cases(20000, [&] {
    // Half the bases come from near_one, whose powers stay finite long enough to test rounding
    // rather than only overflow.
    const Binary128 base = source.below(2) == 0 ? source.any() : source.near_one();
    const std::int32_t n = source.exponent_for_pow();
    const auto result = agrees(b128_pow_int(base, n), reference_pow(to_f128(base), n));
    EXPECT_TRUE(result) << "pow_int(" << hex(base) << ", " << n << ")";
    return static_cast<bool>(result);
  });
}

#if defined(REPR_HAVE_QUADMATH)
TEST(Binary128Differential, Fraction) {
  OperandSource source(0x5EED0006);
  run_cases(100000, [&] {
    const Binary128 x = source.any();
    int exponent = 0;
    // frexpq's exponent output is discarded; only the mantissa is compared.
    const auto result = agrees(b128_fraction(x), frexpq(to_f128(x), &exponent));
    EXPECT_TRUE(result) << "fraction(" << hex(x) << ")";
    return static_cast<bool>(result);
  });
}
#else
TEST(Binary128Differential, Fraction) {
  // Without libquadmath there is no frexpq reference, so the test is skipped.
  GTEST_SKIP() << "no libquadmath on this platform";
}
#endif

#else
TEST(Binary128Differential, AllOperations) {
  // Without __float128 there is no reference type, so none of the differential tests run.
  GTEST_SKIP() << "no __float128 on this compiler";
}
#endif

}  // namespace
}  // namespace repr
