#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "numeric/assert.h"

namespace repr {

// The characters of one short field, gathered on the stack and turned into one std::string at the
// end. Callers check that their text fits `capacity` before they write it and take the string path
// otherwise.
class FieldText {
 public:
  static constexpr int capacity = 64;

  int size() const { return size_; }

  void put(char c) {
    REPR_ASSERT(size_ < capacity);
    chars_[static_cast<std::size_t>(size_++)] = c;
  }

  // Exactly `count` decimal digits of `value`, with leading zeros; value < 10^count.
  void put_digits(std::uint64_t value, int count) {
    REPR_ASSERT(count >= 0 && size_ + count <= capacity);
    size_ += count;
    char* digit = chars_.data() + size_;
    for (; count >= 2; count -= 2) {
      const std::size_t pair = 2 * static_cast<std::size_t>(value % 100);
      value /= 100;
      digit -= 2;
      digit[0] = digit_pairs[pair];
      digit[1] = digit_pairs[pair + 1];
    }
    if (count == 1) *--digit = static_cast<char>('0' + value % 10);
  }

  // A decimal point before the last `after` characters, which move one place on.
  void insert_point(int after) {
    REPR_ASSERT(after >= 0 && after <= size_ && size_ < capacity);
    char* point = chars_.data() + size_ - after;
    std::memmove(point + 1, point, static_cast<std::size_t>(after));
    *point = '.';
    ++size_;
  }

  // The text right-justified in w - trailing_blanks columns and followed by trailing_blanks
  // blanks; those columns are asterisks when the text does not fit them. Requires
  // 0 <= trailing_blanks <= w.
  std::string justified(int w, int trailing_blanks = 0) const {
    REPR_ASSERT(trailing_blanks >= 0 && trailing_blanks <= w);
    const int columns = w - trailing_blanks;
    std::string field(static_cast<std::size_t>(w), ' ');
    if (size_ > columns) {
      field.replace(0, static_cast<std::size_t>(columns), static_cast<std::size_t>(columns), '*');
    } else {
      std::memcpy(field.data() + (columns - size_), chars_.data(), static_cast<std::size_t>(size_));
    }
    return field;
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

  std::array<char, capacity> chars_;
  int size_ = 0;
};

// The count of decimal digits of a value, 0 for 0.
inline int decimal_digit_count(std::uint64_t value) {
  int count = 0;
  for (; value >= 100; value /= 100) count += 2;
  return count + (value >= 10 ? 2 : value > 0 ? 1 : 0);
}

}  // namespace repr
