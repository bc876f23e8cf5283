/*
 * Checks decompose, which splits a float, double or Binary128 into sign, class, a two-word integer
 * significand and a binary exponent, and the compose functions that rebuild encodings from those
 * parts. Table cases pin each class at its extremes, one test pins how NaNs are rebuilt, and a
 * seeded random test requires compose to undo decompose for non-NaN encodings.
 */
#include "numeric/real_parts.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "numeric/oracle_support.h"

namespace repr {
namespace {

using testing::bits_of;
using testing::double_from_bits;
using testing::float_from_bits;

struct DecomposeCase {
  std::uint64_t bits;
  RealParts parts;
};

// Normals carry the hidden bit with exponent equal to the biased exponent minus 1075, so 1.0 is
// 2^52 times 2^-52 and the largest finite value is 0x1FFFFFFFFFFFFF times 2^971; subnormals and
// the smallest normal share exponent 1 - 1075 = -1074; NaN keeps its payload in the significand
// while infinity and zeros leave it empty.
TEST(RealParts, DecomposesBinary64Classes) {
  const DecomposeCase cases[] = {
      {0x0000000000000000u, {false, RealClass::zero, {}, 0}},
      {0x8000000000000000u, {true, RealClass::zero, {}, 0}},
      {0x3FF0000000000000u, {false, RealClass::normal, {0, std::uint64_t{1} << 52}, -52}},
      {0xC008000000000000u, {true, RealClass::normal, {0, std::uint64_t{3} << 51}, -51}},
      {0x0000000000000001u, {false, RealClass::subnormal, {0, 1}, -1074}},
      {0x000FFFFFFFFFFFFFu, {false, RealClass::subnormal, {0, 0xFFFFFFFFFFFFFu}, -1074}},
      {0x0010000000000000u, {false, RealClass::normal, {0, std::uint64_t{1} << 52}, -1074}},
      {0x7FEFFFFFFFFFFFFFu, {false, RealClass::normal, {0, 0x1FFFFFFFFFFFFFu}, 971}},
      {0xFFF0000000000000u, {true, RealClass::infinity, {}, 0}},
      {0x7FF0000000000123u, {false, RealClass::nan, {0, 0x123}, 0}},
  };
  for (const DecomposeCase& c : cases) {
    EXPECT_EQ(decompose(double_from_bits(c.bits)), c.parts) << std::hex << c.bits;
  }
}

TEST(RealParts, DecomposesBinary32AndBinary128Extremes) {
  EXPECT_EQ(decompose(float_from_bits(0x00000001u)),
            (RealParts{false, RealClass::subnormal, {0, 1}, -149}));
  EXPECT_EQ(decompose(float_from_bits(0xFF7FFFFFu)),
            (RealParts{true, RealClass::normal, {0, 0xFFFFFFu}, 104}));
  EXPECT_EQ(decompose(Binary128{0, 1}), (RealParts{false, RealClass::subnormal, {0, 1}, -16494}));
  // The binary128 significand spans both words: the hidden bit 2^112 sits at bit 48 of the high
  // word, and the largest exponent is 32766 - 16383 - 112 = 16271.
  EXPECT_EQ(decompose(Binary128{0x7FFEFFFFFFFFFFFFu, ~std::uint64_t{0}}),
            (RealParts{false, RealClass::normal, {0x1FFFFFFFFFFFFu, ~std::uint64_t{0}}, 16271}));
  EXPECT_EQ(decompose(b128_one),
            (RealParts{false, RealClass::normal, {std::uint64_t{1} << 48, 0}, -112}));
  EXPECT_EQ(decompose(Binary128{0xFFFF000000000000u, 0}).real_class, RealClass::infinity);
}

TEST(RealParts, ComposedNanIsTheQuietNanWithTheSign) {
  // The payload 5 is dropped: each composed NaN is the quiet NaN with only the sign taken from the
  // parts.
  RealParts nan{true, RealClass::nan, {0, 5}, 0};
  EXPECT_EQ(bits_of(compose_binary32(nan)), 0xFFC00000u);
  EXPECT_EQ(bits_of(compose_binary64(nan)), 0xFFF8000000000000u);
  EXPECT_EQ(compose_binary128(nan), (Binary128{0xFFFF800000000000u, 0}));
  nan.negative = false;
  EXPECT_EQ(bits_of(compose_binary32(nan)), 0x7FC00000u);
  EXPECT_EQ(bits_of(compose_binary64(nan)), 0x7FF8000000000000u);
  EXPECT_EQ(compose_binary128(nan), (Binary128{0x7FFF800000000000u, 0}));
}

// Every non-NaN encoding survives decompose then compose unchanged.
TEST(RealParts, RandomEncodingsRoundTrip) {
  std::mt19937_64 rng(5);
  for (int i = 0; i < 30000; ++i) {
    const auto bits32 = static_cast<std::uint32_t>(rng());
    // With the sign masked off, magnitudes above the infinity encoding are NaNs, which the round
    // trip does not keep, so they are skipped.
    if ((bits32 & 0x7FFFFFFFu) <= 0x7F800000u) {
      ASSERT_EQ(bits_of(compose_binary32(decompose(float_from_bits(bits32)))), bits32);
    }
    const std::uint64_t bits64 = rng();
    if ((bits64 & 0x7FFFFFFFFFFFFFFFu) <= 0x7FF0000000000000u) {
      ASSERT_EQ(bits_of(compose_binary64(decompose(double_from_bits(bits64)))), bits64);
    }
    // Bias the exponent field of half the binary128 samples towards zero (subnormals, zeros) and
    // all ones (infinities).
    Binary128 x{rng(), rng()};
    if (i % 4 == 1) x.high &= 0x8000FFFFFFFFFFFFu;
    // This forces an all-ones exponent with a zero low word; unless the random high fraction is
    // zero the result is a NaN and the filter below skips it.
    if (i % 4 == 2) x = Binary128{x.high | 0x7FFF000000000000u, 0};
    if (i % 8 == 3) x.low = 0, x.high &= 0x8000000000000000u;
    // Keeps finite values and infinities, whose fraction is zero in both words.
    if ((x.high >> 48 & 0x7FFF) != 0x7FFF || ((x.high & 0xFFFFFFFFFFFFu) == 0 && x.low == 0)) {
      ASSERT_EQ(compose_binary128(decompose(x)), x);
    }
  }
}

}  // namespace
}  // namespace repr
