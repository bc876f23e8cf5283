#include "representation/field_layout.h"

#include "numeric/assert.h"
#include "text/characters.h"

namespace repr {

std::optional<RealKind> real_kind(std::int32_t answer) {
  for (const RealKind kind : {RealKind::binary32, RealKind::binary64, RealKind::binary128}) {
    if (answer == static_cast<std::int32_t>(kind)) return kind;
  }
  return std::nullopt;
}

const FieldLayout& field_layout(RealKind kind) {
  switch (kind) {
    case RealKind::binary32:
      return binary32_layout;
    case RealKind::binary64:
      return binary64_layout;
    case RealKind::binary128:
      return binary128_layout;
  }
  unreachable();
}

std::int32_t digit_count(std::int32_t n) {
  // Work on the magnitude as unsigned so that the most negative value is exact; zero has a digit.
  const std::uint32_t magnitude =
      n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
  const int digits = decimal_digit_count(magnitude);
  return (n < 0 ? 1 : 0) + (digits > 0 ? digits : 1);
}

}  // namespace repr
