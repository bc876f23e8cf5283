/*
 * Arithmetic on WideInt, a fixed-capacity little-endian array of limbs with a count of the limbs
 * in use. at() asserts every index against wide_capacity, so growth past it fails the assertion.
 * multiply and shifted_right trim zero top limbs, and compare relies on that when it orders by
 * size.
 */
#include "numeric/wide_int.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "numeric/assert.h"

namespace repr {

using limb::Limb;

namespace {

Limb& at(WideInt& x, int index) {
  REPR_ASSERT(index >= 0 && index < wide_capacity);
  return x.limbs[static_cast<std::size_t>(index)];
}

Limb at(const WideInt& x, int index) {
  REPR_ASSERT(index >= 0 && index < wide_capacity);
  return x.limbs[static_cast<std::size_t>(index)];
}

void trim(WideInt& x) {
  while (x.size > 0 && at(x, x.size - 1) == 0) --x.size;
}

}  // namespace

// Skips zero top limbs itself, so untrimmed input works; one limb holding 5 gives 64 - 61 = 3.
int bit_length(const Limb* limbs, int size) {
  while (size > 0 && limbs[size - 1] == 0) --size;
  if (size == 0) return 0;
  return 64 * size - std::countl_zero(limbs[size - 1]);
}

int bit_length(const WideInt& x) {
  return bit_length(x.limbs.data(), x.size);
}

bool bit_at(const WideInt& x, int position) {
  // Positions outside the limbs in use read as zero.
  if (position < 0 || position >= 64 * x.size) return false;
  return ((at(x, position / 64) >> (position % 64)) & 1u) != 0;
}

// Checks the inclusive bit range from..to; limbs beyond size read as zero. A mask of one whole
// limb is special-cased because shifting by 64 is undefined. For from = 3 and to = 5 within limb
// 0, the mask is 0b111000.
bool bits_all(const WideInt& x, int from, int to, bool value) {
  REPR_ASSERT(from >= 0 && from <= to);
  for (int limb_index = from / 64; limb_index <= to / 64; ++limb_index) {
    const int low = std::max(from, 64 * limb_index) - 64 * limb_index;
    const int high = std::min(to, 64 * limb_index + 63) - 64 * limb_index;
    const Limb mask = (high - low == 63) ? ~Limb{0} : (((Limb{1} << (high - low + 1)) - 1) << low);
    const Limb word = limb_index < x.size ? at(x, limb_index) : 0;
    if ((word & mask) != (value ? mask : 0)) return false;
  }
  return true;
}

WideInt multiply(const Limb* a, int a_size, const Limb* b, int b_size) {
  REPR_ASSERT(a_size >= 0 && b_size >= 0 && a_size + b_size <= wide_capacity);
  WideInt product;
  product.size = a_size + b_size;
  for (int i = 0; i < a_size; ++i) {
    Limb carry = 0;
    for (int j = 0; j < b_size; ++j) {
      Limb high;
      Limb low = limb::multiply(a[i], b[j], high);
      low += carry;
      // Cannot overflow: a limb product plus a carry is at most 2^128 - 1.
      high += static_cast<Limb>(low < carry);
      Limb& slot = at(product, i + j);
      slot += low;
      // slot < low detects the wrap of slot += low; the sum still fits, since (2^64-1)^2 +
      // 2(2^64-1) = 2^128 - 1.
      carry = high + static_cast<Limb>(slot < low);
    }
    // Plain assignment suffices because no earlier row wrote this limb.
    at(product, i + b_size) = carry;
  }
  trim(product);
  return product;
}

void multiply_small(WideInt& x, Limb factor) {
  Limb carry = 0;
  for (int i = 0; i < x.size; ++i) {
    Limb high;
    const Limb low = limb::multiply(at(x, i), factor, high);
    at(x, i) = low + carry;
    carry = high + static_cast<Limb>(low + carry < low);
  }
  if (carry != 0) at(x, x.size++) = carry;
}

void add_one(WideInt& x) {
  for (int i = 0; i < x.size; ++i) {
    if (++at(x, i) != 0) return;
  }
  // Reached when every limb wrapped to zero or x had no limbs, so a new top limb 1 is appended.
  at(x, x.size++) = 1;
}

WideInt shifted_right(const WideInt& x, int shift) {
  REPR_ASSERT(shift >= 0);
  WideInt result;
  const int whole = shift / 64;
  const int partial = shift % 64;
  for (int i = whole; i < x.size; ++i) {
    Limb word = at(x, i) >> partial;
    // The partial != 0 guard avoids a shift by 64.
    if (partial != 0 && i + 1 < x.size) word |= at(x, i + 1) << (64 - partial);
    at(result, result.size++) = word;
  }
  trim(result);
  return result;
}

int compare(const WideInt& a, const WideInt& b) {
  if (a.size != b.size) return a.size < b.size ? -1 : 1;
  for (int i = a.size; i-- > 0;) {
    const Limb x = at(a, i);
    const Limb y = at(b, i);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// Multiplies by decimal_limb_base once per full group of decimal_digits_per_limb digits, then by
// 10 raised to the leftover; a leftover of 2 multiplies by 100, and a leftover of 0 by 1.
WideInt power_of_ten(int n) {
  REPR_ASSERT(n >= 0 && n <= max_fast_output_digits);
  WideInt power;
  power.limbs[0] = 1;
  power.size = 1;
  for (; n >= limb::decimal_digits_per_limb; n -= limb::decimal_digits_per_limb) {
    multiply_small(power, limb::decimal_limb_base);
  }
  Limb rest = 1;
  for (; n > 0; --n) rest *= 10;
  multiply_small(power, rest);
  return power;
}

}  // namespace repr
