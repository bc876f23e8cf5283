#include "representation/field_layout.h"

namespace repr {

const FieldLayout& field_layout(RealKind kind) {
  switch (kind) {
    case 8:
      return binary64_layout;
    case 16:
      return binary128_layout;
    default:
      return binary32_layout;
  }
}

std::int32_t digit_count(std::int32_t n) {
  // Work on the magnitude as unsigned so that the most negative value is exact.
  std::uint32_t magnitude =
      n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
  std::int32_t count = n < 0 ? 2 : 1;
  while (magnitude >= 10) {
    magnitude /= 10;
    ++count;
  }
  return count;
}

}  // namespace repr
