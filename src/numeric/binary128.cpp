#include "numeric/binary128.h"

#include <cstdint>
#include <utility>

#include "numeric/assert.h"
#include "numeric/binary_format.h"
#include "numeric/limb_arith.h"
#include "numeric/uint128.h"

// Software IEEE 754 binary128 arithmetic over 64-bit words. Every finite operand is unpacked into
// a sign, a 113-bit significand with its leading bit at bit 112 (subnormals are normalised, so the
// internal exponent range is wider than the format's) and the power of two of its last bit. An
// operation computes the exact result, or enough of it plus a sticky bit, and a single rounding
// routine turns that into the nearest representable value (ties to even), producing subnormals,
// zeros and infinities where the exponent leaves the format's range.
//
// NaNs: an operation with a NaN operand returns that NaN with the quiet bit set, keeping its sign
// and payload; when both operands are NaNs the first one wins. An invalid operation (inf - inf,
// 0 * inf, 0 / 0, inf / inf) returns the positive quiet NaN with an empty payload.

namespace repr {
namespace {

constexpr const BinaryFormat& format = binary128_format;
constexpr int significand_field_bits = format.significand_field_bits();  // 112
constexpr int exponent_bias = format.bias();
constexpr std::int32_t min_normal_exponent = format.min_exponent;
constexpr std::int32_t max_exponent = format.max_exponent;
constexpr auto exponent_field_all_ones =
    static_cast<std::uint32_t>(format.exponent_field_all_ones());
// The high storage word holds the sign bit, the exponent field and the top of the significand
// field; the low word holds the rest of the significand field.
constexpr int high_field_bits = significand_field_bits - 64;  // 48
constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;
constexpr std::uint64_t quiet_bit = std::uint64_t{1} << (high_field_bits - 1);
constexpr std::uint64_t high_fraction_mask = (std::uint64_t{1} << high_field_bits) - 1;
static_assert(1 + format.exponent_bits + high_field_bits == 64);

// Shifts right by count >= 0 and ORs every bit shifted out into bit 0 (the sticky bit), so that
// rounding still sees that the discarded part was not zero.
Uint128 shift_right_sticky(Uint128 x, int count) {
  REPR_ASSERT(count >= 0);
  if (count == 0) return x;
  if (count >= 128) return {0, is_zero(x) ? 0u : 1u};
  Uint128 result = shift_right(x, count);
  if (!is_zero(subtract(x, shift_left(result, count)))) result.low |= 1;
  return result;
}

Uint128 multiply_words(std::uint64_t a, std::uint64_t b) {
  Uint128 product;
  product.low = limb::multiply(a, b, product.high);
  return product;
}

// The upper 128 bits of the 256-bit product a * b, with bit 0 set when the lower 128 bits are
// not all zero.
Uint128 multiply_high_sticky(Uint128 a, Uint128 b) {
  const Uint128 low_low = multiply_words(a.low, b.low);
  const Uint128 low_high = multiply_words(a.low, b.high);
  const Uint128 high_low = multiply_words(a.high, b.low);
  const Uint128 high_high = multiply_words(a.high, b.high);
  const Uint128 cross = add(low_high, high_low);
  const std::uint64_t cross_carry = is_less(cross, low_high) ? 1 : 0;
  const std::uint64_t word1 = low_low.high + cross.low;
  const std::uint64_t word1_carry = word1 < low_low.high ? 1 : 0;
  Uint128 upper = add(high_high, Uint128{cross_carry, cross.high});
  upper = add(upper, Uint128{0, word1_carry});
  if ((word1 | low_low.low) != 0) upper.low |= 1;
  return upper;
}

// ---- Storage bits ------------------------------------------------------------------------------

bool is_negative(Binary128 x) {
  return (x.high & sign_bit) != 0;
}

std::uint32_t exponent_field(Binary128 x) {
  return static_cast<std::uint32_t>(x.high >> high_field_bits) & exponent_field_all_ones;
}

Uint128 significand_field(Binary128 x) {
  return {x.high & high_fraction_mask, x.low};
}

bool is_nan(Binary128 x) {
  return exponent_field(x) == exponent_field_all_ones && !is_zero(significand_field(x));
}

Binary128 quieted(Binary128 nan) {
  return {nan.high | quiet_bit, nan.low};
}

// The NaN operand to return, the first one preferred; the caller knows that one of them is a NaN.
Binary128 propagate_nan(Binary128 a, Binary128 b) {
  return quieted(is_nan(a) ? a : b);
}

constexpr Binary128 default_nan{
    (std::uint64_t{exponent_field_all_ones} << high_field_bits) | quiet_bit, 0};

Binary128 signed_zero(bool negative) {
  return {negative ? sign_bit : 0, 0};
}

Binary128 signed_infinity(bool negative) {
  return {(negative ? sign_bit : 0) | (std::uint64_t{exponent_field_all_ones} << high_field_bits),
          0};
}

// sign | exponent field | significand field; field_bits may carry into the exponent field (a
// subnormal significand rounded up to 2^112 becomes the smallest normal this way).
Binary128 assemble(bool negative, std::uint32_t exponent_field, Uint128 field_bits) {
  return {(negative ? sign_bit : 0) + (std::uint64_t{exponent_field} << high_field_bits) +
              field_bits.high,
          field_bits.low};
}

enum class Kind { zero, finite, infinity, nan };

// A value split for arithmetic: a finite non-zero magnitude is significand * 2^exponent with
// 2^112 <= significand < 2^113.
struct Unpacked {
  bool negative = false;
  Kind kind = Kind::zero;
  std::int32_t exponent = 0;
  Uint128 significand;
};

Unpacked unpack(Binary128 x) {
  Unpacked result;
  result.negative = is_negative(x);
  const std::uint32_t field = exponent_field(x);
  const Uint128 fraction = significand_field(x);
  if (field == exponent_field_all_ones) {
    result.kind = is_zero(fraction) ? Kind::infinity : Kind::nan;
  } else if (field == 0) {
    if (is_zero(fraction)) return result;
    const int shift = significand_field_bits + 1 - bit_width(fraction);
    result.kind = Kind::finite;
    result.significand = shift_left(fraction, shift);
    result.exponent = min_normal_exponent - significand_field_bits - shift;
  } else {
    result.kind = Kind::finite;
    result.significand = {fraction.high | (high_fraction_mask + 1), fraction.low};
    result.exponent = static_cast<std::int32_t>(field) - exponent_bias - significand_field_bits;
  }
  return result;
}

// Rounds significand * 2^exponent to the nearest binary128 value, ties to even. The significand
// is non-zero; its bit 0 may be a sticky bit standing for discarded lower bits, in which case its
// leading bit must be at position 125 or above so that normalising keeps the sticky bit below the
// rounding position.
Binary128 round_and_pack(bool negative, std::int32_t exponent, Uint128 significand) {
  // Normalise: leading bit at position 127, whose weight is 2^leading_exponent.
  const int width = bit_width(significand);
  std::int32_t leading_exponent = exponent + width - 1;
  Uint128 bits = shift_left(significand, 128 - width);
  const bool tiny = leading_exponent < min_normal_exponent;
  if (tiny) bits = shift_right_sticky(bits, min_normal_exponent - leading_exponent);

  // Keep bits 127..15 (113 bits); bits 14..0 decide the rounding, bit 14 being the half.
  constexpr int dropped_bits = 128 - (significand_field_bits + 1);
  constexpr std::uint64_t half = std::uint64_t{1} << (dropped_bits - 1);
  const std::uint64_t remainder = bits.low & ((half << 1) - 1);
  Uint128 kept = shift_right(bits, dropped_bits);
  if (remainder > half || (remainder == half && (kept.low & 1) != 0)) {
    kept = add(kept, Uint128{0, 1});
  }
  if (tiny) return assemble(negative, 0, kept);

  if (bit_is_set(kept, significand_field_bits + 1)) {  // rounded up to 2^113
    kept = shift_right(kept, 1);
    ++leading_exponent;
  }
  if (leading_exponent > max_exponent) return signed_infinity(negative);
  kept.high &= high_fraction_mask;
  return assemble(negative, static_cast<std::uint32_t>(leading_exponent + exponent_bias), kept);
}

// ---- Finite non-zero operations ----------------------------------------------------------------

bool magnitude_less(const Unpacked& a, const Unpacked& b) {
  if (a.exponent != b.exponent) return a.exponent < b.exponent;
  return is_less(a.significand, b.significand);
}

Binary128 add_finite(Unpacked a, Unpacked b) {
  if (magnitude_less(a, b)) std::swap(a, b);
  // 14 spare bits below the larger significand hold the guard bits and the sticky bit; bit 127
  // stays free for the carry of a sum.
  constexpr int guard_bits = 14;
  const Uint128 larger = shift_left(a.significand, guard_bits);
  const Uint128 smaller =
      shift_right_sticky(shift_left(b.significand, guard_bits), a.exponent - b.exponent);
  const Uint128 result =
      a.negative == b.negative ? add(larger, smaller) : subtract(larger, smaller);
  if (is_zero(result)) return signed_zero(false);  // exact cancellation gives +0
  return round_and_pack(a.negative, a.exponent - guard_bits, result);
}

Binary128 multiply_finite(const Unpacked& a, const Unpacked& b) {
  // With both leading bits at 127 the product's leading bit is at 254 or 255 of 256.
  constexpr int align = 127 - significand_field_bits;
  const Uint128 upper =
      multiply_high_sticky(shift_left(a.significand, align), shift_left(b.significand, align));
  return round_and_pack(a.negative != b.negative, a.exponent + b.exponent - 2 * align + 128, upper);
}

Binary128 divide_finite(const Unpacked& a, const Unpacked& b) {
  // Restoring division: quotient = floor(a.significand / b.significand * 2^127), one bit per step.
  // The quotient lies in (2^126, 2^128), and the remainder stays below 2 * b.significand < 2^114.
  Uint128 remainder = a.significand;
  Uint128 quotient;
  for (int step = 0; step < 128; ++step) {
    quotient = shift_left(quotient, 1);
    if (!is_less(remainder, b.significand)) {
      remainder = subtract(remainder, b.significand);
      quotient.low |= 1;
    }
    remainder = shift_left(remainder, 1);
  }
  if (!is_zero(remainder)) quotient.low |= 1;
  return round_and_pack(a.negative != b.negative, a.exponent - b.exponent - 127, quotient);
}

bool is_any_zero(Binary128 x) {
  return ((x.high & ~sign_bit) | x.low) == 0;
}

Binary128 negated(Binary128 x) {
  return {x.high ^ sign_bit, x.low};
}

Binary128 pow_positive(Binary128 power, std::uint32_t n) {
  while ((n & 1) == 0) {
    power = b128_mul(power, power);
    n >>= 1;
  }
  Binary128 result = power;
  for (n >>= 1; n != 0; n >>= 1) {
    power = b128_mul(power, power);
    if ((n & 1) != 0) result = b128_mul(result, power);
  }
  return result;
}

}  // namespace

Binary128 b128_from_int64(std::int64_t n) {
  if (n == 0) return signed_zero(false);
  const bool negative = n < 0;
  // Unsigned negation is exact for INT64_MIN as well.
  // cppcheck-suppress redundantAssignment ; false positive: `negative` is read, never reassigned
  const std::uint64_t magnitude =
      negative ? std::uint64_t{0} - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  return round_and_pack(negative, 0, Uint128{0, magnitude});
}

Binary128 b128_add(Binary128 a, Binary128 b) {
  const Unpacked x = unpack(a);
  const Unpacked y = unpack(b);
  if (x.kind == Kind::nan || y.kind == Kind::nan) return propagate_nan(a, b);
  if (x.kind == Kind::infinity) {
    if (y.kind == Kind::infinity && x.negative != y.negative) return default_nan;
    return a;
  }
  if (y.kind == Kind::infinity) return b;
  if (x.kind == Kind::zero) {
    return y.kind == Kind::zero ? signed_zero(x.negative && y.negative) : b;
  }
  if (y.kind == Kind::zero) return a;
  return add_finite(x, y);
}

Binary128 b128_mul(Binary128 a, Binary128 b) {
  const Unpacked x = unpack(a);
  const Unpacked y = unpack(b);
  if (x.kind == Kind::nan || y.kind == Kind::nan) return propagate_nan(a, b);
  const bool negative = x.negative != y.negative;
  if (x.kind == Kind::infinity || y.kind == Kind::infinity) {
    if (x.kind == Kind::zero || y.kind == Kind::zero) return default_nan;
    return signed_infinity(negative);
  }
  if (x.kind == Kind::zero || y.kind == Kind::zero) return signed_zero(negative);
  return multiply_finite(x, y);
}

Binary128 b128_div(Binary128 a, Binary128 b) {
  const Unpacked x = unpack(a);
  const Unpacked y = unpack(b);
  if (x.kind == Kind::nan || y.kind == Kind::nan) return propagate_nan(a, b);
  const bool negative = x.negative != y.negative;
  if (x.kind == Kind::infinity) {
    return y.kind == Kind::infinity ? default_nan : signed_infinity(negative);
  }
  if (x.kind == Kind::zero) return y.kind == Kind::zero ? default_nan : signed_zero(negative);
  if (y.kind == Kind::infinity) return signed_zero(negative);
  if (y.kind == Kind::zero) return signed_infinity(negative);
  return divide_finite(x, y);
}

Binary128 b128_pow_int(Binary128 base, std::int32_t n) {
  if (n == 0) return b128_one;
  const bool odd = (n & 1) != 0;
  if (base == b128_one) return b128_one;
  if (base == negated(b128_one)) return odd ? base : b128_one;
  if (is_any_zero(base)) {
    const bool negative = is_negative(base) && odd;
    return n > 0 ? signed_zero(negative) : signed_infinity(negative);
  }
  if (n == 1) return is_nan(base) ? quieted(base) : base;
  // Taking the reciprocal first keeps 2^-16494 reachable: 2^16494 itself would overflow.
  // The magnitude is computed unsigned, so INT32_MIN is fine.
  std::uint32_t magnitude = static_cast<std::uint32_t>(n);
  if (n < 0) {
    base = b128_div(b128_one, base);
    magnitude = std::uint32_t{0} - magnitude;
  }
  return pow_positive(base, magnitude);
}

Binary128 b128_fraction(Binary128 x) {
  const Unpacked parts = unpack(x);
  if (parts.kind == Kind::nan) return quieted(x);
  if (parts.kind != Kind::finite) return x;
  // The leading bit at 112 gets weight 2^-1: 0.5 <= |f| < 1.
  return round_and_pack(parts.negative, -(significand_field_bits + 1), parts.significand);
}

}  // namespace repr
