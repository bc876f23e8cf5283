#include <gtest/gtest.h>

#include "numeric/decimal_conversion.h"

namespace repr {
namespace {

#if REPR_ASSERTIONS
// In the builds that check contracts, a broken one stops the run and names the condition.
TEST(AssertionsDeathTest, ABrokenContractStopsTheRunAndNamesIt) {
  RealParts one;
  one.real_class = RealClass::normal;
  one.significand = Uint128{0, 1};
  EXPECT_DEATH(to_significant_digits(one, 0), "assertion failed: count >= 1");
  EXPECT_DEATH(to_fixed_digits(one, -1), "assertion failed: after_point >= 0");
}
#endif

}  // namespace
}  // namespace repr
