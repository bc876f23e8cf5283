/*
 * Builds the texts of Iw and Bw.m fields and pads a text to a width. integer_field and bits_field
 * first build a digit string. They hand it to right_justified, which pads it with blanks or fills
 * the field with asterisks, unless w is 0, when the digits are the field.
 */
#include "text/fields.h"

#include "numeric/assert.h"
#include "numeric/bit_cast.h"

namespace repr {

std::string_view without_trailing_blanks(std::string_view text) {
  // All blanks, and the empty text, give an empty view, since no non-blank character is found.
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string right_justified(std::string_view text, int w) {
  REPR_ASSERT(w >= 0);
  const auto width = static_cast<std::size_t>(w);
  // A text wider than the field never appears cut: "12345" in 3 columns gives "***".
  if (text.size() > width) return std::string(width, '*');
  std::string field(width - text.size(), ' ');
  field.append(text);
  return field;
}

std::string integer_field(std::int64_t value, int w) {
  REPR_ASSERT(w >= 0);
  // Work on the magnitude as unsigned so that the most negative value is exact.
  std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::string digits;
  // do-while, so that 0 still yields the single digit "0".
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + magnitude % 10));
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) digits.insert(digits.begin(), '-');
  return w == 0 ? digits : right_justified(digits, w);
}

namespace {

// The storage bits of a real and their count.
struct StorageBits {
  Uint128 bits;
  int count;
};

StorageBits storage_bits(const RealValue& value) {
  if (const auto* single = std::get_if<float>(&value)) {
    return {Uint128{0, bit_cast<std::uint32_t>(*single)}, binary32_format.storage_bits()};
  }
  if (const auto* dbl = std::get_if<double>(&value)) {
    return {Uint128{0, bit_cast<std::uint64_t>(*dbl)}, binary64_format.storage_bits()};
  }
  const auto& quad = std::get<Binary128>(value);
  return {Uint128{quad.high, quad.low}, binary128_format.storage_bits()};
}

}  // namespace

std::string bits_field(const RealValue& value, int w, int m) {
  REPR_ASSERT(w >= 0 && m >= 0);
  const StorageBits storage = storage_bits(value);
  // The digit count is the larger of the significant bit count and m: 1.0f has storage 0x3F800000,
  // 30 significant bits, so with m = 1 the field has 30 digits.
  const int top = bit_width(storage.bits) - 1;
  const int digit_count = top + 1 > m ? top + 1 : m;
  std::string digits;
  digits.reserve(static_cast<std::size_t>(digit_count));
  for (int index = digit_count - 1; index >= 0; --index) {
    // Positions past the kind's storage width are written as leading zeros when m asks for more
    // digits.
    digits.push_back(index < storage.count && bit_is_set(storage.bits, index) ? '1' : '0');
  }
  return w == 0 ? digits : right_justified(digits, w);
}

}  // namespace repr
