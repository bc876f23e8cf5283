#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "numeric/assert.h"

namespace repr {

// The characters of one field, written in place: the caller knows the text's length before it
// writes it, so the text is written right-justified from the start, between the leading blanks and
// any trailing ones. `Chars` holds them: a std::array on the stack, copied out once at the end,
// for the usual narrow fields, or the std::string that becomes the field for wider ones. Use
// write_field below, which picks one by the width.
template <typename Chars>
class BasicFieldText {
 public:
  static constexpr bool is_wide = std::is_same_v<Chars, std::string>;

  // A field of w columns that will hold a text of `length` characters followed by trailing_blanks
  // blanks. Requires length + trailing_blanks <= w, and w <= the array's size for an array.
  BasicFieldText(int w, int length, int trailing_blanks = 0) : w_(w), end_(w - trailing_blanks) {
    REPR_ASSERT(length >= 0 && trailing_blanks >= 0 && length + trailing_blanks <= w);
    if constexpr (is_wide) {
      chars_.assign(static_cast<std::size_t>(w), ' ');
    } else {
      REPR_ASSERT(static_cast<std::size_t>(w) <= chars_.size());
      chars_.fill(' ');
    }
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
    REPR_ASSERT(count >= 0 && point_before >= -1 && point_before <= count &&
                size_ + length <= end_);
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

  // The same for digits given as characters, however many: exactly `count` digits, the given
  // ones preceded by zeros (count >= digits.size()), with the point as above.
  void put_digits(std::string_view digits, int count, int point_before = -1) {
    const int zeros = count - static_cast<int>(digits.size());
    REPR_ASSERT(zeros >= 0 && point_before >= -1 && point_before <= count);
    const int point_at = point_before >= 0 ? count - point_before : -1;
    for (int i = 0; i < count; ++i) {
      if (i == point_at) put('.');
      put(i < zeros ? '0' : digits[static_cast<std::size_t>(i - zeros)]);
    }
    if (point_at == count) put('.');
  }

  // The whole field: the text between its blanks. Requires the text to be complete; a wide field
  // is moved out of the object, so this is the last call.
  std::string take_field() {
    REPR_ASSERT(size_ == end_);
    if constexpr (is_wide) {
      return std::move(chars_);
    } else {
      return std::string(chars_.data(), static_cast<std::size_t>(w_));
    }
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

  Chars chars_;
  int w_;
  int end_;
  int size_ = 0;
};

// Fields up to this width are laid out in an array on the stack, wider ones in the field's own
// string. Every real field the dialogue writes fits (the widest, the free-form binary128 field, has
// 43 columns: free_form.cpp); the DirectField cases of tests/text/render_real_test.cpp write texts
// of exactly 64 and 65 columns on either side of the switch.
inline constexpr int narrow_field_columns = 64;
using NarrowFieldText = BasicFieldText<std::array<char, narrow_field_columns>>;
using WideFieldText = BasicFieldText<std::string>;

// The field of w columns holding a text of `length` characters and then trailing_blanks blanks,
// the text written by write(text), a generic callable given the field's text.
template <typename Write>
std::string write_field(int w, int length, int trailing_blanks, Write write) {
  if (w <= narrow_field_columns) {
    NarrowFieldText text(w, length, trailing_blanks);
    write(text);
    return text.take_field();
  }
  WideFieldText text(w, length, trailing_blanks);
  write(text);
  return text.take_field();
}

}  // namespace repr
