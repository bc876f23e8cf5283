#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/limb_arith.h"

namespace repr {

// An arbitrary-precision unsigned integer: 64-bit limbs, least significant first, no leading zero
// limbs (zero has no limbs). Exactly what the decimal conversion needs: products, powers of five
// and ten, shifts, comparison, division with remainder, and decimal digits in both directions.
class BigUint {
 public:
  using Limb = limb::Limb;

  BigUint() = default;
  explicit BigUint(std::uint64_t value);
  BigUint(std::uint64_t high, std::uint64_t low);

  static BigUint power_of_5(std::uint32_t n);
  static BigUint power_of_10(std::uint32_t n);
  // The integer written by a string of '0'..'9' (leading zeros allowed; empty gives 0).
  static BigUint from_decimal(std::string_view digits);

  bool is_zero() const { return limbs_.empty(); }
  std::size_t limb_count() const { return limbs_.size(); }
  Limb limb(std::size_t index) const { return index < limbs_.size() ? limbs_[index] : 0; }
  const std::vector<Limb>& limbs() const { return limbs_; }
  // Number of significant bits (0 for zero).
  std::size_t bit_length() const;
  bool bit(std::size_t index) const;
  // True when bits [0, count) are all zero.
  bool low_bits_zero(std::size_t count) const;

  void multiply_small(Limb factor);
  void add_small(Limb addend);
  void add(const BigUint& addend);
  // Requires *this >= subtrahend.
  void subtract(const BigUint& subtrahend);
  void shift_left(std::size_t bits);
  void shift_right(std::size_t bits);
  // Remainder of the division by a single non-zero limb, which becomes the quotient.
  Limb divide_small(Limb divisor);

  friend BigUint operator*(const BigUint& a, const BigUint& b);
  friend int compare(const BigUint& a, const BigUint& b);  // -1, 0 or 1
  friend bool operator==(const BigUint& a, const BigUint& b) = default;

  // Quotient and remainder of a non-zero divisor.
  struct Division;
  static Division divide(const BigUint& dividend, const BigUint& divisor);

  // Decimal digits, most significant first, without leading zeros ("0" for zero).
  std::string to_decimal() const;

 private:
  explicit BigUint(std::vector<Limb> limbs) : limbs_(std::move(limbs)) { trim(); }
  void trim();
  BigUint squared() const;

  std::vector<Limb> limbs_;
};

struct BigUint::Division {
  BigUint quotient;
  BigUint remainder;
};

// Appends the decimal digits of the integer held in `count` little-endian limbs (no leading zeros;
// nothing for zero). The limbs are used as scratch space and left holding zero.
void append_decimal_digits(limb::Limb* limbs, std::size_t count, std::string& out);

}  // namespace repr
