/*
 * Implements BigUint's limb arithmetic. Mutating members keep the limb vector free of zero top
 * limbs, either through trim() or by pushing only non-zero carries, so compare can order values by
 * limb count first. Multiplication is schoolbook, and powers of ten are powers of five shifted
 * left by n bits. Division uses divide_small for one-limb divisors and normalised long division
 * otherwise. Decimal output divides repeatedly by 10^9 for small numbers; large numbers are first
 * split in halves by squared powers, so that long division does the quadratic work.
 */
#include "numeric/big_uint.h"

#include <algorithm>
#include <bit>
#include <utility>

#include "numeric/assert.h"

namespace repr {

using limb::Limb;

// Zero keeps an empty limb vector, the form that is_zero and compare rely on.
BigUint::BigUint(std::uint64_t value) {
  if (value != 0) limbs_.push_back(value);
}

// Limbs are stored low first. trim drops a zero high word, or both words for zero, so (0, 5)
// leaves one limb.
BigUint::BigUint(std::uint64_t high, std::uint64_t low) : limbs_{low, high} {
  trim();
}

void BigUint::trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

std::size_t BigUint::bit_length() const {
  if (limbs_.empty()) return 0;
  // The limbs below the top one count in full, and the top limb adds 64 minus its leading zeros:
  // limbs {x, 1} give 128 - 63 = 65.
  return 64 * limbs_.size() - static_cast<std::size_t>(std::countl_zero(limbs_.back()));
}

bool BigUint::bit(std::size_t index) const {
  // An index past the top reads as zero through limb(), so any index is accepted.
  return ((limb(index / 64) >> (index % 64)) & 1u) != 0;
}

bool BigUint::low_bits_zero(std::size_t count) const {
  // The whole limbs inside the range are capped at the limb count, because bits above the number
  // are zero anyway.
  const std::size_t whole = std::min(count / 64, limbs_.size());
  for (std::size_t i = 0; i < whole; ++i) {
    if (limbs_[i] != 0) return false;
  }
  const std::size_t partial = count % 64;
  if (count / 64 >= limbs_.size() || partial == 0) return true;
  // Masks the low bits of the limb where the range ends: count 70 tests the low 6 bits of limb 1.
  return (limbs_[count / 64] & ((Limb{1} << partial) - 1)) == 0;
}

void BigUint::multiply_small(Limb factor) {
  Limb carry = 0;
  for (Limb& digit : limbs_) {
    Limb high;
    const Limb low = limb::multiply(digit, factor, high);
    digit = low + carry;
    // digit < low means that adding the carry wrapped. A 64-by-64 product's high word is at most
    // 2^64 - 2, so adding one cannot overflow.
    carry = high + static_cast<Limb>(digit < low);
  }
  if (carry != 0) limbs_.push_back(carry);
  // A zero factor leaves zero limbs; clearing them keeps zero as the empty vector.
  if (factor == 0) limbs_.clear();
}

void BigUint::add_small(Limb addend) {
  for (Limb& digit : limbs_) {
    digit += addend;
    // No wraparound means the higher limbs are unchanged. A zero addend returns at the first limb.
    if (digit >= addend) return;
    addend = 1;
  }
  // This is reached when every limb wrapped or the number was empty. In that case the carry, or
  // the addend itself on zero, becomes the new top limb.
  if (addend != 0) limbs_.push_back(addend);
}

void BigUint::add(const BigUint& addend) {
  // Widening first lets the loop read the addend's missing high limbs as zero through limb().
  if (limbs_.size() < addend.limbs_.size()) limbs_.resize(addend.limbs_.size(), 0);
  Limb carry = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    limbs_[i] = limb::add_carry(limbs_[i], addend.limb(i), carry);
    // Past the addend's limbs with no carry, nothing above changes.
    if (carry == 0 && i >= addend.limbs_.size()) return;
  }
  if (carry != 0) limbs_.push_back(carry);
}

void BigUint::subtract(const BigUint& subtrahend) {
  REPR_ASSERT(compare(*this, subtrahend) >= 0);
  Limb borrow = 0;
  for (std::size_t i = 0; i < limbs_.size(); ++i) {
    limbs_[i] = limb::sub_borrow(limbs_[i], subtrahend.limb(i), borrow);
    // Past the subtrahend with no borrow pending, the higher limbs stay as they are.
    if (borrow == 0 && i >= subtrahend.limbs_.size()) break;
  }
  // Subtraction can clear top limbs: 2^64 - 1 leaves one limb.
  trim();
}

void BigUint::shift_left(std::size_t bits) {
  // Zero must stay empty; otherwise the zero limbs inserted below would become its only limbs.
  if (limbs_.empty()) return;
  const std::size_t whole = bits / 64;
  const int partial = static_cast<int>(bits % 64);
  if (partial != 0) {
    Limb spill = 0;
    for (Limb& digit : limbs_) {
      // partial is 1..63 here, so neither shift reaches 64. The top bits of each limb move into
      // the next limb.
      const Limb next = digit >> (64 - partial);
      digit = (digit << partial) | spill;
      spill = next;
    }
    if (spill != 0) limbs_.push_back(spill);
  }
  // The whole-limb part inserts zero limbs at the bottom: 70 bits become one zero limb plus a
  // 6-bit shift.
  limbs_.insert(limbs_.begin(), whole, 0);
}

void BigUint::shift_right(std::size_t bits) {
  const std::size_t whole = bits / 64;
  if (whole >= limbs_.size()) {
    limbs_.clear();
    return;
  }
  limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(whole));
  const int partial = static_cast<int>(bits % 64);
  if (partial != 0) {
    for (std::size_t i = 0; i + 1 < limbs_.size(); ++i) {
      // Each limb keeps its own high bits and takes the low bits of the limb above it.
      limbs_[i] = (limbs_[i] >> partial) | (limbs_[i + 1] << (64 - partial));
    }
    limbs_.back() >>= partial;
  }
  trim();
}

Limb BigUint::divide_small(Limb divisor) {
  REPR_ASSERT(divisor != 0);
  Limb remainder = 0;
  for (std::size_t i = limbs_.size(); i-- > 0;) {
    // Works from the top limb down on the two-limb value remainder:limb. Because remainder <
    // divisor, each quotient limb fits in 64 bits.
    limbs_[i] = limb::divide(remainder, limbs_[i], divisor, remainder);
  }
  trim();
  return remainder;
}

BigUint operator*(const BigUint& a, const BigUint& b) {
  if (a.is_zero() || b.is_zero()) return BigUint();
  // The product has at most the two operands' combined length; trimming removes an unused top
  // limb.
  std::vector<Limb> product(a.limbs_.size() + b.limbs_.size(), 0);
  for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
    Limb carry = 0;
    const Limb factor = a.limbs_[i];
    for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
      Limb high;
      Limb low = limb::multiply(factor, b.limbs_[j], high);
      low += carry;
      high += static_cast<Limb>(low < carry);
      Limb& slot = product[i + j];
      slot += low;
      // A product plus two limbs stays below 2^128, so the running carry never overflows.
      carry = high + static_cast<Limb>(slot < low);
    }
    // Earlier rows never wrote this slot, so the last carry is stored rather than added.
    product[i + b.limbs_.size()] = carry;
  }
  return BigUint(std::move(product));
}

BigUint BigUint::squared() const {
  return *this * *this;
}

int compare(const BigUint& a, const BigUint& b) {
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
  for (std::size_t i = a.limbs_.size(); i-- > 0;) {
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
  }
  return 0;
}

BigUint BigUint::power_of_5(std::uint32_t n) {
  // Left-to-right binary powering from the top set bit of n: one squaring per further bit, one
  // small product per set bit.
  BigUint result(1);
  // n = 0 gives position -1 and returns 1. For n = 6 (binary 110) the steps are 5, then 25 × 5 =
  // 125, then 125² = 15625 = 5^6.
  for (int position = 31 - std::countl_zero(n); position >= 0; --position) {
    // Only the first step sees 1, so skipping its squaring changes nothing.
    if (result != BigUint(1)) result = result.squared();
    if (((n >> position) & 1u) != 0) result.multiply_small(5);
  }
  return result;
}

BigUint BigUint::power_of_10(std::uint32_t n) {
  BigUint result = power_of_5(n);
  // 10^n = 5^n * 2^n, so the factor 2^n is a shift.
  result.shift_left(n);
  return result;
}

BigUint BigUint::from_decimal(std::string_view digits) {
  constexpr std::size_t chunk = limb::decimal_digits_per_limb;
  constexpr Limb chunk_scale = limb::decimal_limb_base;
  BigUint result;
  std::size_t position = 0;
  std::size_t first = digits.size() % chunk;
  // The short leading chunk makes every later chunk full. A length divisible by the chunk size
  // therefore starts with a full chunk.
  if (first == 0) first = chunk;
  while (position < digits.size()) {
    const std::size_t length = position == 0 ? first : chunk;
    Limb value = 0;
    for (std::size_t i = 0; i < length; ++i) {
      value = value * 10 + static_cast<Limb>(digits[position + i] - '0');
    }
    Limb scale = 1;
    for (std::size_t i = 0; i < length; ++i) scale *= 10;
    // Each chunk scales the total by 10^length before its value is added. Digits are not checked
    // to lie in '0'..'9'.
    result.multiply_small(length == chunk ? chunk_scale : scale);
    result.add_small(value);
    position += length;
  }
  return result;
}

BigUint::Division BigUint::divide(const BigUint& dividend, const BigUint& divisor) {
  REPR_ASSERT(!divisor.is_zero());
  // A smaller dividend is its own remainder, with a zero quotient.
  if (compare(dividend, divisor) < 0) return {BigUint(), dividend};
  if (divisor.limbs_.size() == 1) {
    Division result{dividend, BigUint()};
    result.remainder = BigUint(result.quotient.divide_small(divisor.limbs_[0]));
    return result;
  }
  // Schoolbook long division in base 2^64 with the divisor normalised so that its top limb has its
  // top bit set: each quotient limb estimated from the top two limbs, refined with the third, is
  // then at most one too large, corrected by adding the divisor back.
  const int shift = std::countl_zero(divisor.limbs_.back());
  BigUint v = divisor;
  v.shift_left(static_cast<std::size_t>(shift));
  std::vector<Limb> u = dividend.limbs_;
  // The extra limb takes the bits shifted out of the top and supplies u[j + n] for the first step.
  u.push_back(0);
  if (shift != 0) {
    for (std::size_t i = u.size() - 1; i > 0; --i) {
      // The dividend gets the same shift as the divisor, so the quotient is unchanged. Going from
      // the top down reads each u[i - 1] before that limb is shifted.
      u[i] = (u[i] << shift) | (u[i - 1] >> (64 - shift));
    }
    u[0] <<= shift;
  }
  const std::size_t n = v.limbs_.size();
  // n >= 2 here because one-limb divisors returned earlier. u has one more limb than the dividend,
  // so m >= 1.
  const std::size_t m = u.size() - n;
  const Limb v_top = v.limbs_[n - 1];
  const Limb v_next = v.limbs_[n - 2];
  std::vector<Limb> quotient(m, 0);
  for (std::size_t j = m; j-- > 0;) {
    Limb q_hat = ~Limb{0};
    Limb r_hat = 0;
    bool r_hat_fits = true;
    // Below v_top, the two-word estimate fits a limb; otherwise q_hat starts at the largest limb.
    if (u[j + n] < v_top) {
      q_hat = limb::divide(u[j + n], u[j + n - 1], v_top, r_hat);
    } else {
      r_hat = u[j + n - 1] + v_top;  // (u[j+n] * 2^64 + u[j+n-1]) - q_hat * v_top
      // A wrapped sum means r_hat >= 2^64. Then q_hat * v_next < 2^128 cannot exceed r_hat * 2^64,
      // so the refinement is skipped.
      r_hat_fits = r_hat >= v_top;
    }
    while (r_hat_fits) {
      Limb product_high;
      const Limb product_low = limb::multiply(q_hat, v_next, product_high);
      // Stops once q_hat * v_next <= r_hat * 2^64 + u[j + n - 2].
      if (product_high < r_hat || (product_high == r_hat && product_low <= u[j + n - 2])) break;
      --q_hat;
      r_hat += v_top;
      r_hat_fits = r_hat >= v_top;
    }
    Limb carry = 0;
    Limb borrow = 0;
    for (std::size_t i = 0; i < n; ++i) {
      Limb high;
      Limb low = limb::multiply(q_hat, v.limbs_[i], high);
      low += carry;
      carry = high + static_cast<Limb>(low < carry);
      // Subtracts q_hat * v from the window u[j..j+n] in one pass, keeping the product carry and
      // the subtraction borrow separate.
      u[i + j] = limb::sub_borrow(u[i + j], low, borrow);
    }
    u[j + n] = limb::sub_borrow(u[j + n], carry, borrow);
    // A final borrow means q_hat was one too large. Adding v back undoes it, and the last carry
    // cancels the wrap in the top word.
    if (borrow != 0) {
      --q_hat;
      Limb add_back = 0;
      for (std::size_t i = 0; i < n; ++i)
        u[i + j] = limb::add_carry(u[i + j], v.limbs_[i], add_back);
      u[j + n] += add_back;
    }
    quotient[j] = q_hat;
  }
  // The remainder sits in the low n limbs, still scaled by 2^shift.
  u.resize(n);
  BigUint remainder(std::move(u));
  remainder.shift_right(static_cast<std::size_t>(shift));
  return {BigUint(std::move(quotient)), std::move(remainder)};
}

namespace {

constexpr Limb nine_digits = 1'000'000'000u;

// Divides the limbs in place by 10^9 and returns the remainder. Each limb is taken in two 32-bit
// halves so that every partial dividend fits in 64 bits and the compiler turns the division by the
// constant into a multiplication.
Limb divide_by_nine_digits(Limb* limbs, std::size_t count) {
  Limb remainder = 0;
  for (std::size_t i = count; i-- > 0;) {
    // remainder < 10^9 < 2^30, so each partial dividend stays below 2^62 and each half-quotient
    // fits in 32 bits.
    const Limb upper = (remainder << 32) | (limbs[i] >> 32);
    const Limb upper_quotient = upper / nine_digits;
    remainder = upper - upper_quotient * nine_digits;
    const Limb lower = (remainder << 32) | (limbs[i] & 0xFFFFFFFFu);
    const Limb lower_quotient = lower / nine_digits;
    remainder = lower - lower_quotient * nine_digits;
    limbs[i] = (upper_quotient << 32) | lower_quotient;
  }
  return remainder;
}

void append_limb_digits(Limb value, std::string& out) {
  char buffer[20];  // the digits of 2^64 - 1
  int length = 0;
  do {
    REPR_ASSERT(length < static_cast<int>(sizeof buffer));
    buffer[length++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (length > 0) out.push_back(buffer[--length]);
}

}  // namespace

void append_decimal_digits(Limb* limbs, std::size_t count, std::string& out) {
  while (count > 0 && limbs[count - 1] == 0) --count;
  // Zero writes nothing, which is why to_decimal spells out "0".
  if (count == 0) return;
  if (count == 1) {
    append_limb_digits(limbs[0], out);
    limbs[0] = 0;
    return;
  }
  std::vector<std::uint32_t> groups;  // base 10^9, least significant first
  // 10^9 > 2^29, so there are at most count * 64 / 29 + 1 groups.
  groups.reserve(count * 64 / 29 + 1);
  while (count > 1) {
    groups.push_back(static_cast<std::uint32_t>(divide_by_nine_digits(limbs, count)));
    // The top limb shrinks with each division; dropping it once it is zero ends the loop at one
    // limb.
    if (limbs[count - 1] == 0) --count;
  }
  // limbs[0] holds the leading digits, written unpadded. Each later group is padded to nine
  // digits, so 42 becomes 000000042.
  append_limb_digits(limbs[0], out);
  limbs[0] = 0;
  for (std::size_t i = groups.size(); i-- > 0;) {
    char buffer[9];  // one group of nine digits
    std::uint32_t group = groups[i];
    REPR_ASSERT(group < nine_digits);
    for (int d = 8; d >= 0; --d) {
      buffer[d] = static_cast<char>('0' + group % 10);
      group /= 10;
    }
    out.append(buffer, 9);
  }
}

namespace {

// Below this size the digits come from repeated division by 10^9; above it the number is split in
// halves by powers 10^(19 2^level), so that the quadratic work is done by long division, which
// costs one multiply-add per limb pair instead of two dependent divisions per limb and pass.
constexpr std::size_t linear_conversion_limbs = 24;

void append_padded(const BigUint& x, std::size_t width, std::string& out) {
  // Copies the limbs because append_decimal_digits uses them as scratch and zeroes them.
  std::vector<Limb> scratch = x.limbs();
  std::string digits;
  append_decimal_digits(scratch.data(), scratch.size(), digits);
  if (width > digits.size()) out.append(width - digits.size(), '0');
  out += digits;
}

// Appends x (< powers[level + 1]) padded with leading zeros to `width` digits (0: no padding).
void append_split(const BigUint& x, std::size_t width, const std::vector<BigUint>& powers,
                  std::size_t level, std::string& out) {
  if (x.limb_count() <= linear_conversion_limbs) {
    append_padded(x, width, out);
    return;
  }
  // powers[level] has low_width digits, so every remainder below it is padded to exactly that
  // width.
  const std::size_t low_width = std::size_t{limb::decimal_digits_per_limb} << level;
  if (compare(x, powers[level]) < 0) {
    // Level 0 never recurses here: a value below powers[0] fits in one limb and took the linear
    // path.
    append_split(x, width, powers, level - 1, out);
    return;
  }
  const BigUint::Division halves = BigUint::divide(x, powers[level]);
  // The quotient carries the leading digits. Its padding shrinks by low_width, or stays 0 at the
  // top.
  append_split(halves.quotient, width > low_width ? width - low_width : 0, powers, level - 1, out);
  // Padding the remainder keeps the zeros between the two halves.
  append_split(halves.remainder, low_width, powers, level - 1, out);
}

}  // namespace

std::string BigUint::to_decimal() const {
  if (is_zero()) return "0";
  std::string out;
  if (limbs_.size() <= linear_conversion_limbs) {
    append_padded(*this, 0, out);
    return out;
  }
  std::vector<BigUint> powers{BigUint(limb::decimal_limb_base)};  // 10^(19 2^level)
  while (compare(powers.back(), *this) <= 0) powers.push_back(powers.back().squared());
  // Starts one level below the first power above the number. The loop pushed at least once,
  // because a number of more than 24 limbs exceeds powers[0].
  append_split(*this, 0, powers, powers.size() - 2, out);
  return out;
}

}  // namespace repr
