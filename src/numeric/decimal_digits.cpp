#include "numeric/decimal_digits.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <utility>
#include <vector>

#include "numeric/assert.h"

namespace repr {

namespace {

// A number in base 10^9, least significant group first, no leading zero groups (zero has none).
using Groups = std::vector<std::uint32_t>;

constexpr std::uint64_t group_base = 1'000'000'000;
constexpr std::size_t group_digits = 9;

void trim(Groups& x) {
  while (!x.empty() && x.back() == 0) x.pop_back();
}

Groups groups_of(std::string_view digits) {
  Groups groups;
  groups.reserve(digits.size() / group_digits + 1);
  for (std::size_t end = digits.size(); end > 0;) {
    const std::size_t begin = end > group_digits ? end - group_digits : 0;
    std::uint32_t group = 0;
    for (std::size_t i = begin; i < end; ++i) {
      group = group * 10 + static_cast<std::uint32_t>(digits[i] - '0');
    }
    groups.push_back(group);
    end = begin;
  }
  trim(groups);
  return groups;
}

std::string digits_of(const Groups& x) {
  if (x.empty()) return "0";
  std::string digits(x.size() * group_digits, '0');
  std::size_t end = digits.size();
  for (std::uint32_t group : x) {
    for (std::size_t i = 0; i < group_digits; ++i) {
      digits[--end] = static_cast<char>('0' + group % 10);
      group /= 10;
    }
  }
  digits.erase(0, digits.find_first_not_of('0'));
  return digits;
}

// high * 2^64 + low = quotient * 10^9 + remainder, for a quotient below 2^64 (high below 2^29):
// in two steps of 32 bits, each dividend below 2^64 (the second because its top part is a
// remainder, below 10^9 < 2^32).
std::uint64_t divide_by_group_base(std::uint64_t high, std::uint64_t low,
                                   std::uint32_t& remainder) {
  const std::uint64_t upper = (high << 32) | (low >> 32);
  const std::uint64_t lower = ((upper % group_base) << 32) | (low & 0xFFFFFFFFu);
  remainder = static_cast<std::uint32_t>(lower % group_base);
  return ((upper / group_base) << 32) + lower / group_base;
}

// Column by column: the products of a column, each at most (10^9 - 1)^2, are summed in a 64-bit
// word and a count of its wraps, and only the column's sum is divided by 10^9. With at most t
// products to a column, the carry into it is below t * 10^9 (by induction: the sum is then below
// t * (10^18 - 10^9)), so for operands of fewer than 2^32 groups (more than memory holds) the
// column's sum stays below 2^92 and the carry below 2^62.
struct ColumnSum {
  std::uint64_t low = 0;
  std::uint64_t wraps = 0;

  void add(std::uint64_t term) {
    low += term;
    wraps += low < term ? 1 : 0;
  }
};

// Adds x[i] * y[j - i] for first <= i < end to the column's sum. Each product is below 10^18, and
// sixteen of them below 2^64: they are added sixteen at a time before the wraps are counted.
void add_products(ColumnSum& sum, const std::uint32_t* x, const std::uint32_t* y, std::size_t j,
                  std::size_t first, std::size_t end) {
  constexpr std::size_t block = 16;
  for (std::size_t i = first; i < end;) {
    const std::size_t block_end = std::min(end, i + block);
    std::uint64_t partial = 0;
    for (; i < block_end; ++i) partial += std::uint64_t{x[i]} * y[j - i];
    sum.add(partial);
  }
}

// Writes the column's sum modulo 10^9 to `group` and returns the carry.
std::uint64_t close_column(ColumnSum sum, std::uint64_t carry, std::uint32_t& group) {
  sum.add(carry);
  return divide_by_group_base(sum.wraps, sum.low, group);
}

Groups with_last_carry(Groups result, std::uint64_t carry) {
  REPR_ASSERT(carry < group_base);
  result.back() = static_cast<std::uint32_t>(carry);
  trim(result);
  return result;
}

Groups schoolbook_product(const Groups& x, const Groups& y) {
  if (x.empty() || y.empty()) return {};
  Groups result(x.size() + y.size());
  std::uint64_t carry = 0;
  for (std::size_t k = 0; k + 1 < result.size(); ++k) {
    ColumnSum sum;
    const std::size_t first = k >= y.size() ? k + 1 - y.size() : 0;
    const std::size_t last = std::min(k, x.size() - 1);
    add_products(sum, x.data(), y.data(), k, first, last + 1);
    carry = close_column(sum, carry, result[k]);
  }
  return with_last_carry(std::move(result), carry);
}

// x * x with half the products: x[i] x[j] and x[j] x[i] are one product counted twice.
Groups schoolbook_square(const Groups& x) {
  if (x.empty()) return {};
  Groups result(2 * x.size());
  std::uint64_t carry = 0;
  for (std::size_t k = 0; k + 1 < result.size(); ++k) {
    ColumnSum sum;
    add_products(sum, x.data(), x.data(), k, k >= x.size() ? k + 1 - x.size() : 0, (k + 1) / 2);
    sum.wraps = (sum.wraps << 1) | (sum.low >> 63);
    sum.low <<= 1;
    if (k % 2 == 0) sum.add(std::uint64_t{x[k / 2]} * x[k / 2]);
    carry = close_column(sum, carry, result[k]);
  }
  return with_last_carry(std::move(result), carry);
}

// Karatsuba's method, for the long operands of numbers far from 1 (a binary256 value's exact
// error, of up to 180,000 digits, times a power of two of 79,000): with x = x1 B^m + x0 and
// y = y1 B^m + y0 (B = 10^9), x y = z2 B^2m + z1 B^m + z0 where z0 = x0 y0, z2 = x1 y1 and
// z1 = (x0 + x1)(y0 + y1) - z0 - z2, three half-length products in place of four. Below this many
// groups in the shorter operand, the column sums above. On the benchmark decimal_product (180,000
// by 79,000 digits, the machine shared), cutting over at 80, 160 and 320 groups took 49, 35 and
// 43 ms of CPU time, and 128 took 35.
constexpr std::size_t karatsuba_groups = 128;

Groups slice(const Groups& x, std::size_t begin, std::size_t end) {
  end = std::min(end, x.size());
  if (begin >= end) return {};
  Groups part(x.begin() + static_cast<std::ptrdiff_t>(begin),
              x.begin() + static_cast<std::ptrdiff_t>(end));
  trim(part);
  return part;
}

// acc += x B^shift, for an acc with room for the sum.
void add_shifted(Groups& acc, const Groups& x, std::size_t shift) {
  REPR_ASSERT(shift + x.size() <= acc.size());
  std::uint32_t carry = 0;
  std::size_t i = shift;
  for (const std::uint32_t group : x) {
    const std::uint32_t total = acc[i] + group + carry;  // below 2 * 10^9 + 1 < 2^32
    carry = total >= group_base ? 1 : 0;
    acc[i++] = total - (carry != 0 ? static_cast<std::uint32_t>(group_base) : 0);
  }
  for (; carry != 0; ++i) {
    REPR_ASSERT(i < acc.size());
    carry = ++acc[i] == group_base ? 1 : 0;
    if (carry != 0) acc[i] = 0;
  }
}

Groups plus(const Groups& x, const Groups& y) {
  Groups total(std::max(x.size(), y.size()) + 1, 0);
  add_shifted(total, x, 0);
  add_shifted(total, y, 0);
  trim(total);
  return total;
}

// x -= y, for x >= y.
void subtract(Groups& x, const Groups& y) {
  std::uint32_t borrow = 0;
  for (std::size_t i = 0; i < x.size() && (i < y.size() || borrow != 0); ++i) {
    const std::uint32_t taken = (i < y.size() ? y[i] : 0) + borrow;
    borrow = x[i] < taken ? 1 : 0;
    x[i] = x[i] + (borrow != 0 ? static_cast<std::uint32_t>(group_base) : 0) - taken;
  }
  REPR_ASSERT(borrow == 0);
  trim(x);
}

Groups joined(const Groups& z0, Groups z1, const Groups& z2, std::size_t m, std::size_t size) {
  subtract(z1, z0);
  subtract(z1, z2);
  Groups result(size + 1, 0);
  add_shifted(result, z0, 0);
  add_shifted(result, z1, m);
  add_shifted(result, z2, 2 * m);
  trim(result);
  return result;
}

Groups product(const Groups& x, const Groups& y);

// x much longer than y: x cut in pieces of y's length, each multiplied by y.
Groups product_by_pieces(const Groups& x, const Groups& y) {
  Groups result(x.size() + y.size() + 1, 0);
  for (std::size_t begin = 0; begin < x.size(); begin += y.size()) {
    add_shifted(result, product(slice(x, begin, begin + y.size()), y), begin);
  }
  trim(result);
  return result;
}

Groups product(const Groups& x, const Groups& y) {
  if (std::min(x.size(), y.size()) < karatsuba_groups) return schoolbook_product(x, y);
  if (x.size() >= 2 * y.size()) return product_by_pieces(x, y);
  if (y.size() >= 2 * x.size()) return product_by_pieces(y, x);
  const std::size_t m = (std::max(x.size(), y.size()) + 1) / 2;
  const Groups x0 = slice(x, 0, m);
  const Groups x1 = slice(x, m, x.size());
  const Groups y0 = slice(y, 0, m);
  const Groups y1 = slice(y, m, y.size());
  const Groups z0 = product(x0, y0);
  const Groups z2 = product(x1, y1);
  return joined(z0, product(plus(x0, x1), plus(y0, y1)), z2, m, x.size() + y.size());
}

Groups square(const Groups& x) {
  if (x.size() < karatsuba_groups) return schoolbook_square(x);
  const std::size_t m = (x.size() + 1) / 2;
  const Groups x0 = slice(x, 0, m);
  const Groups x1 = slice(x, m, x.size());
  return joined(square(x0), square(plus(x0, x1)), square(x1), m, 2 * x.size());
}

void multiply_small(Groups& x, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (std::uint32_t& group : x) {
    const std::uint64_t term = std::uint64_t{group} * factor + carry;
    group = static_cast<std::uint32_t>(term % group_base);
    carry = term / group_base;
  }
  while (carry != 0) {
    x.push_back(static_cast<std::uint32_t>(carry % group_base));
    carry /= group_base;
  }
}

}  // namespace

std::string decimal_product(std::string_view a, std::string_view b) {
  return digits_of(product(groups_of(a), groups_of(b)));
}

std::string decimal_power(std::uint32_t base, std::uint32_t exponent) {
  REPR_ASSERT(base >= 2 && base <= 10);
  // From the top bit of the exponent down: a square for each further bit, a small product for
  // each set bit.
  Groups power{1};
  for (int position = 31 - std::countl_zero(exponent); position >= 0; --position) {
    if (power.size() > 1 || power[0] != 1) power = square(power);
    if (((exponent >> position) & 1u) != 0) multiply_small(power, base);
  }
  return digits_of(power);
}

}  // namespace repr
