#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "numeric/binary_format.h"

namespace repr {

// A format the explorer knows, with the name a user gives it. Beside the three formats of the
// dialogue it has two 16-bit ones that students meet in graphics and machine learning: binary16
// (IEEE 754 half precision) and bfloat16, the upper half of a binary32 (its 8 exponent bits and a
// precision of 8).
struct ExploreFormat {
  std::string_view name;
  BinaryFormat format;
};

inline constexpr BinaryFormat binary16_format = interchange_format(16, 5);
inline constexpr BinaryFormat bfloat16_format = interchange_format(16, 8);
static_assert(binary16_format == BinaryFormat{11, -14, 15, 5});
static_assert(bfloat16_format == BinaryFormat{8, -126, 127, 8});

inline constexpr ExploreFormat explore_formats[] = {{"binary16", binary16_format},
                                                    {"bfloat16", bfloat16_format},
                                                    {"binary32", binary32_format},
                                                    {"binary64", binary64_format},
                                                    {"binary128", binary128_format}};

// The format of that name, or none.
std::optional<ExploreFormat> find_explore_format(std::string_view name);

}  // namespace repr
