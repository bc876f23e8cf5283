#pragma once

// Decimal digit strings handled the long way, for the tests' references: the explorer's own
// arithmetic is what they check.

#include <algorithm>
#include <string>

#include "numeric/decimal_conversion.h"

namespace repr::testing {

// -1, 0 or 1 as the positive decimals 0.digits * 10^exponent (first digit not 0) compare.
inline int compare_decimals(DecimalDigits a, DecimalDigits b) {
  for (DecimalDigits* d : {&a, &b}) d->digits.erase(d->digits.find_last_not_of('0') + 1);
  if (a.exponent != b.exponent) return a.exponent < b.exponent ? -1 : 1;
  const std::size_t length = std::max(a.digits.size(), b.digits.size());
  a.digits.resize(length, '0');
  b.digits.resize(length, '0');
  const int order = a.digits.compare(b.digits);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// The decimal with as many digits one unit in the last place above (step 1) or below (step -1),
// its first digit kept not 0 (1000 less one unit is 999 of the next lower exponent).
inline DecimalDigits one_unit(DecimalDigits d, int step) {
  std::string& s = d.digits;
  std::size_t i = s.size();
  if (step > 0) {
    while (i > 0 && s[i - 1] == '9') s[--i] = '0';
    if (i == 0) {
      s.insert(s.begin(), '1');
      s.pop_back();
      ++d.exponent;
    } else {
      ++s[i - 1];
    }
    return d;
  }
  while (i > 0 && s[i - 1] == '0') s[--i] = '9';
  --s[i - 1];
  if (s[0] == '0') {
    s.erase(0, 1);
    s.push_back('9');
    --d.exponent;
  }
  return d;
}

}  // namespace repr::testing
