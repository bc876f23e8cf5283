#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "numeric/binary128.h"
#include "numeric/real_parts.h"

namespace repr {

// A real of one of the three kinds, always converted in its own width.
using RealValue = std::variant<float, double, Binary128>;

// The neutral view of a real of any kind, from which its digits are produced.
inline RealParts decompose(const RealValue& value) {
  return std::visit([](const auto& real) { return decompose(real); }, value);
}

// One item of a write statement: a text, an integer or a real.
using WriteItem =
    std::variant<std::string_view, std::int32_t, std::int64_t, float, double, Binary128>;

// One target of a read statement. A text target is a std::string whose size is its fixed length.
using ReadTarget =
    std::variant<std::string*, std::int32_t*, std::int64_t*, float*, double*, Binary128*>;

}  // namespace repr
