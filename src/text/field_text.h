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
    char* out = chars_.data() + size_;
    size_ += count;
    if (count > max_uint64_digits) {
      const int zeros = count - max_uint64_digits;
      std::memset(out, '0', static_cast<std::size_t>(zeros));
      out += zeros;
      count = max_uint64_digits;
    }
    std::array<char, max_uint64_digits> all;
    if (count <= 4) {
      put_four(all.data() + 16, static_cast<std::uint32_t>(value));
    } else {
      // Three groups split independently, so that their divisions do not wait on each other.
      constexpr std::uint64_t ten_to_8 = 100000000;
      put_four(all.data(), static_cast<std::uint32_t>(value / (ten_to_8 * ten_to_8)));
      put_eight(all.data() + 4, static_cast<std::uint32_t>(value / ten_to_8 % ten_to_8));
      put_eight(all.data() + 12, static_cast<std::uint32_t>(value % ten_to_8));
    }
    std::memcpy(out, all.data() + (max_uint64_digits - count), static_cast<std::size_t>(count));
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

  static constexpr int max_uint64_digits = 20;

  static void put_pair(char* out, std::uint32_t value) {
    out[0] = digit_pairs[2 * value];
    out[1] = digit_pairs[2 * value + 1];
  }
  // Four digits of value < 10^4; eight of value < 10^8.
  static void put_four(char* out, std::uint32_t value) {
    put_pair(out, value / 100);
    put_pair(out + 2, value % 100);
  }
  static void put_eight(char* out, std::uint32_t value) {
    put_four(out, value / 10000);
    put_four(out + 4, value % 10000);
  }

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
