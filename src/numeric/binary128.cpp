#include "numeric/binary128.h"

#include <bit>
#include <cstdint>
#include <utility>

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

constexpr int kSignificandFieldBits = 112;
constexpr int kExponentBias = 16383;
constexpr std::int32_t kMinNormalExponent = -16382;
constexpr std::int32_t kMaxExponent = 16383;
constexpr std::uint32_t kExponentFieldAllOnes = 0x7FFF;
constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 47;  // top bit of the significand field
constexpr std::uint64_t kHighFractionMask = (std::uint64_t{1} << 48) - 1;

// An unsigned 128-bit integer in two 64-bit words: the working width of every significand.
struct Bits128 {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
};

bool is_zero(Bits128 x) {
  return (x.high | x.low) == 0;
}

bool is_less(Bits128 a, Bits128 b) {
  return a.high != b.high ? a.high < b.high : a.low < b.low;
}

int bit_width(Bits128 x) {
  return static_cast<int>(x.high != 0 ? 64 + std::bit_width(x.high) : std::bit_width(x.low));
}

bool bit_is_set(Bits128 x, int position) {
  return position >= 64 ? ((x.high >> (position - 64)) & 1) != 0 : ((x.low >> position) & 1) != 0;
}

Bits128 add(Bits128 a, Bits128 b) {
  const std::uint64_t low = a.low + b.low;
  return {a.high + b.high + (low < a.low ? 1 : 0), low};
}

Bits128 subtract(Bits128 a, Bits128 b) {
  return {a.high - b.high - (a.low < b.low ? 1 : 0), a.low - b.low};
}

// 0 <= count < 128.
Bits128 shift_left(Bits128 x, int count) {
  if (count == 0) return x;
  if (count >= 64) return {x.low << (count - 64), 0};
  return {(x.high << count) | (x.low >> (64 - count)), x.low << count};
}

// 0 <= count < 128.
Bits128 shift_right(Bits128 x, int count) {
  if (count == 0) return x;
  if (count >= 64) return {0, x.high >> (count - 64)};
  return {x.high >> count, (x.low >> count) | (x.high << (64 - count))};
}

// Shifts right by count >= 0 and ORs every bit shifted out into bit 0 (the sticky bit), so that
// rounding still sees that the discarded part was not zero.
Bits128 shift_right_sticky(Bits128 x, int count) {
  if (count == 0) return x;
  if (count >= 128) return {0, is_zero(x) ? 0u : 1u};
  Bits128 result = shift_right(x, count);
  if (!is_zero(subtract(x, shift_left(result, count)))) result.low |= 1;
  return result;
}

#if defined(__SIZEOF_INT128__) && !defined(REPR_PORTABLE_WIDE_ARITHMETIC)
__extension__ typedef unsigned __int128 NativeUint128;

Bits128 multiply_words(std::uint64_t a, std::uint64_t b) {
  const NativeUint128 product = static_cast<NativeUint128>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
}
#else
// Schoolbook product of the 32-bit halves; no partial sum can overflow 64 bits.
Bits128 multiply_words(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a_low = a & 0xFFFFFFFFu, a_high = a >> 32;
  const std::uint64_t b_low = b & 0xFFFFFFFFu, b_high = b >> 32;
  const std::uint64_t low_low = a_low * b_low;
  const std::uint64_t high_low = a_high * b_low;
  const std::uint64_t low_high = a_low * b_high;
  const std::uint64_t high_high = a_high * b_high;
  const std::uint64_t middle = (low_low >> 32) + (high_low & 0xFFFFFFFFu) + low_high;
  return {high_high + (high_low >> 32) + (middle >> 32), (middle << 32) | (low_low & 0xFFFFFFFFu)};
}
#endif

// The upper 128 bits of the 256-bit product a * b, with bit 0 set when the lower 128 bits are
// not all zero.
Bits128 multiply_high_sticky(Bits128 a, Bits128 b) {
  const Bits128 low_low = multiply_words(a.low, b.low);
  const Bits128 low_high = multiply_words(a.low, b.high);
  const Bits128 high_low = multiply_words(a.high, b.low);
  const Bits128 high_high = multiply_words(a.high, b.high);
  const Bits128 cross = add(low_high, high_low);
  const std::uint64_t cross_carry = is_less(cross, low_high) ? 1 : 0;
  const std::uint64_t word1 = low_low.high + cross.low;
  const std::uint64_t word1_carry = word1 < low_low.high ? 1 : 0;
  Bits128 upper = add(high_high, Bits128{cross_carry, cross.high});
  upper = add(upper, Bits128{0, word1_carry});
  if ((word1 | low_low.low) != 0) upper.low |= 1;
  return upper;
}

// ---- Storage bits ------------------------------------------------------------------------------

bool is_negative(Binary128 x) {
  return (x.high & kSignBit) != 0;
}

std::uint32_t exponent_field(Binary128 x) {
  return static_cast<std::uint32_t>(x.high >> 48) & kExponentFieldAllOnes;
}

Bits128 significand_field(Binary128 x) {
  return {x.high & kHighFractionMask, x.low};
}

bool is_nan(Binary128 x) {
  return exponent_field(x) == kExponentFieldAllOnes && !is_zero(significand_field(x));
}

Binary128 quieted(Binary128 nan) {
  return {nan.high | kQuietBit, nan.low};
}

// The NaN operand to return, the first one preferred; the caller knows that one of them is a NaN.
Binary128 propagate_nan(Binary128 a, Binary128 b) {
  return quieted(is_nan(a) ? a : b);
}

constexpr Binary128 kDefaultNan{(std::uint64_t{kExponentFieldAllOnes} << 48) | kQuietBit, 0};

Binary128 signed_zero(bool negative) {
  return {negative ? kSignBit : 0, 0};
}

Binary128 signed_infinity(bool negative) {
  return {(negative ? kSignBit : 0) | (std::uint64_t{kExponentFieldAllOnes} << 48), 0};
}

// sign | exponent field | significand field; field_bits may carry into the exponent field (a
// subnormal significand rounded up to 2^112 becomes the smallest normal this way).
Binary128 assemble(bool negative, std::uint32_t exponent_field, Bits128 field_bits) {
  return {(negative ? kSignBit : 0) + (std::uint64_t{exponent_field} << 48) + field_bits.high,
          field_bits.low};
}

enum class Kind { zero, finite, infinity, nan };

// A value split for arithmetic: a finite non-zero magnitude is significand * 2^exponent with
// 2^112 <= significand < 2^113.
struct Unpacked {
  bool negative = false;
  Kind kind = Kind::zero;
  std::int32_t exponent = 0;
  Bits128 significand;
};

Unpacked unpack(Binary128 x) {
  Unpacked result;
  result.negative = is_negative(x);
  const std::uint32_t field = exponent_field(x);
  const Bits128 fraction = significand_field(x);
  if (field == kExponentFieldAllOnes) {
    result.kind = is_zero(fraction) ? Kind::infinity : Kind::nan;
  } else if (field == 0) {
    if (is_zero(fraction)) return result;
    const int shift = kSignificandFieldBits + 1 - bit_width(fraction);
    result.kind = Kind::finite;
    result.significand = shift_left(fraction, shift);
    result.exponent = kMinNormalExponent - kSignificandFieldBits - shift;
  } else {
    result.kind = Kind::finite;
    result.significand = {fraction.high | (kHighFractionMask + 1), fraction.low};
    result.exponent = static_cast<std::int32_t>(field) - kExponentBias - kSignificandFieldBits;
  }
  return result;
}

// Rounds significand * 2^exponent to the nearest binary128 value, ties to even. The significand
// is non-zero; its bit 0 may be a sticky bit standing for discarded lower bits, in which case its
// leading bit must be at position 125 or above so that normalising keeps the sticky bit below the
// rounding position.
Binary128 round_and_pack(bool negative, std::int32_t exponent, Bits128 significand) {
  // Normalise: leading bit at position 127, whose weight is 2^leading_exponent.
  const int width = bit_width(significand);
  std::int32_t leading_exponent = exponent + width - 1;
  Bits128 bits = shift_left(significand, 128 - width);
  const bool tiny = leading_exponent < kMinNormalExponent;
  if (tiny) bits = shift_right_sticky(bits, kMinNormalExponent - leading_exponent);

  // Keep bits 127..15 (113 bits); bits 14..0 decide the rounding, bit 14 being the half.
  constexpr int kDropped = 128 - (kSignificandFieldBits + 1);
  constexpr std::uint64_t kHalf = std::uint64_t{1} << (kDropped - 1);
  const std::uint64_t remainder = bits.low & ((kHalf << 1) - 1);
  Bits128 kept = shift_right(bits, kDropped);
  if (remainder > kHalf || (remainder == kHalf && (kept.low & 1) != 0)) {
    kept = add(kept, Bits128{0, 1});
  }
  if (tiny) return assemble(negative, 0, kept);

  if (bit_is_set(kept, kSignificandFieldBits + 1)) {  // rounded up to 2^113
    kept = shift_right(kept, 1);
    ++leading_exponent;
  }
  if (leading_exponent > kMaxExponent) return signed_infinity(negative);
  kept.high &= kHighFractionMask;
  return assemble(negative, static_cast<std::uint32_t>(leading_exponent + kExponentBias), kept);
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
  constexpr int kGuardBits = 14;
  const Bits128 larger = shift_left(a.significand, kGuardBits);
  const Bits128 smaller =
      shift_right_sticky(shift_left(b.significand, kGuardBits), a.exponent - b.exponent);
  const Bits128 result =
      a.negative == b.negative ? add(larger, smaller) : subtract(larger, smaller);
  if (is_zero(result)) return signed_zero(false);  // exact cancellation gives +0
  return round_and_pack(a.negative, a.exponent - kGuardBits, result);
}

Binary128 multiply_finite(const Unpacked& a, const Unpacked& b) {
  // With both leading bits at 127 the product's leading bit is at 254 or 255 of 256.
  constexpr int kAlign = 127 - kSignificandFieldBits;
  const Bits128 upper =
      multiply_high_sticky(shift_left(a.significand, kAlign), shift_left(b.significand, kAlign));
  return round_and_pack(a.negative != b.negative, a.exponent + b.exponent - 2 * kAlign + 128,
                        upper);
}

Binary128 divide_finite(const Unpacked& a, const Unpacked& b) {
  // Restoring division: quotient = floor(a.significand / b.significand * 2^127), one bit per step.
  // The quotient lies in (2^126, 2^128), and the remainder stays below 2 * b.significand < 2^114.
  Bits128 remainder = a.significand;
  Bits128 quotient;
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
  return ((x.high & ~kSignBit) | x.low) == 0;
}

Binary128 negated(Binary128 x) {
  return {x.high ^ kSignBit, x.low};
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
  return round_and_pack(negative, 0, Bits128{0, magnitude});
}

Binary128 b128_add(Binary128 a, Binary128 b) {
  const Unpacked x = unpack(a);
  const Unpacked y = unpack(b);
  if (x.kind == Kind::nan || y.kind == Kind::nan) return propagate_nan(a, b);
  if (x.kind == Kind::infinity) {
    if (y.kind == Kind::infinity && x.negative != y.negative) return kDefaultNan;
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
    if (x.kind == Kind::zero || y.kind == Kind::zero) return kDefaultNan;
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
    return y.kind == Kind::infinity ? kDefaultNan : signed_infinity(negative);
  }
  if (x.kind == Kind::zero) return y.kind == Kind::zero ? kDefaultNan : signed_zero(negative);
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
  return round_and_pack(parts.negative, -(kSignificandFieldBits + 1), parts.significand);
}

}  // namespace repr
