#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "numeric/assert.h"

namespace repr {

// The characters of one short field, written in place on the stack and turned into one
// std::string at the end: the caller knows the text's length before it writes it, so the text is
// written right-justified from the start, between the leading blanks and any trailing ones, and
// the field is copied out once. Fields wider than `capacity` take the string path.
class FieldText {
 public:
  static constexpr int capacity = 64;

  // A field of w columns that will hold a text of `length` characters followed by trailing_blanks
  // blanks. Requires length + trailing_blanks <= w <= capacity.
  FieldText(int w, int length, int trailing_blanks = 0) : w_(w), end_(w - trailing_blanks) {
    REPR_ASSERT(length >= 0 && trailing_blanks >= 0 && length + trailing_blanks <= w &&
                w <= capacity);
    chars_.fill(' ');
    size_ = end_ - length;
  }

  void put(char c) {
    REPR_ASSERT(size_ < end_);
    chars_[static_cast<std::size_t>(size_++)] = c;
  }

  // Exactly `count` decimal digits of `value`, with leading zeros (value < 10^count, or any value
  // when count exceeds its digits), and a decimal point before the last `point_before` of them
  // when point_before >= 0. The digits are written from the last one back, two at a time, eight
  // at a time apart from the rest so that the long division does not hold up the short ones.
  void put_digits(std::uint64_t value, int count, int point_before = -1) {
    const int length = count + (point_before >= 0 ? 1 : 0);
    REPR_ASSERT(count >= 0 && point_before <= count && size_ + length <= end_);
    BackwardDigits out{chars_.data() + size_ + length, point_before};
    size_ += length;
    if (point_before == 0) *--out.next = '.';
    constexpr std::uint64_t ten_to_8 = 100000000;
    for (; count > 8; count -= 8) {
      out.put_pairs(static_cast<std::uint32_t>(value % ten_to_8), 8);
      value /= ten_to_8;
    }
    out.put_pairs(static_cast<std::uint32_t>(value), count);
  }

  // The whole field: the text between its blanks. Requires the text to be complete.
  std::string field() const {
    REPR_ASSERT(size_ == end_);
    return std::string(chars_.data(), static_cast<std::size_t>(w_));
  }

 private:
  // "00" to "99": two digits per division by 100.
  static constexpr std::array<char, 200> digit_pairs = [] {
    std::array<char, 200> pairs{};
    for (std::size_t i = 0; i < 100; ++i) {
      pairs[2 * i] = static_cast<char>('0' + i / 10);
      pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return pairs;
  }();

  // Digits written backwards from `next`, with the decimal point once digits_to_point of them
  // are written.
  struct BackwardDigits {
    char* next;
    int digits_to_point;

    void put(char digit) {
      *--next = digit;
      if (--digits_to_point == 0) *--next = '.';
    }
    // The last `count` digits of value (count <= 8 and value < 10^8).
    void put_pairs(std::uint32_t value, int count) {
      for (; count >= 2; count -= 2) {
        const std::size_t pair = std::size_t{2} * (value % 100);
        value /= 100;
        put(digit_pairs[pair + 1]);
        put(digit_pairs[pair]);
      }
      if (count == 1) put(static_cast<char>('0' + value % 10));
    }
  };

  std::array<char, capacity> chars_;
  int w_;
  int end_;
  int size_ = 0;
};

// The count of decimal digits of a value, 0 for 0.
inline int decimal_digit_count(std::uint64_t value) {
  int count = 0;
  for (; value >= 100; value /= 100) count += 2;
  return count + (value >= 10 ? 2 : value > 0 ? 1 : 0);
}

}  // namespace repr
