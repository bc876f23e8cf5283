#pragma once

#include <cstdint>

namespace repr {

// The character classes shared by the readers of text: the line-format parser, free-form input and
// the value syntax. A character read from a CharSource comes as an int (the end of a line is
// negative), which is_digit takes as it is.
constexpr bool is_digit(int c) {
  return c >= '0' && c <= '9';
}

// The count of decimal digits of a value, 0 for 0: the one digit counter of the layers above
// numeric (representation's digit_count builds on it).
constexpr int decimal_digit_count(std::uint64_t value) {
  int count = 0;
  for (; value >= 100; value /= 100) count += 2;
  return count + (value >= 10 ? 2 : value > 0 ? 1 : 0);
}

// A letter in upper case; any other character as it is.
constexpr char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace repr
