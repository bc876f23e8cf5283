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
  // The kind (4, 8, 16) of repr's dialogue that stores values in this format, none for a format
  // the dialogue does not have.
  std::optional<int> dialogue_kind;
};

inline constexpr BinaryFormat binary16_format = interchange_format(16, 5);
inline constexpr BinaryFormat bfloat16_format = interchange_format(16, 8);
static_assert(binary16_format == BinaryFormat{11, -14, 15, 5});
static_assert(bfloat16_format == BinaryFormat{8, -126, 127, 8});

inline constexpr ExploreFormat explore_formats[] = {{"binary16", binary16_format, std::nullopt},
                                                    {"bfloat16", bfloat16_format, std::nullopt},
                                                    {"binary32", binary32_format, 4},
                                                    {"binary64", binary64_format, 8},
                                                    {"binary128", binary128_format, 16}};

// The format of that name, or none.
std::optional<ExploreFormat> find_explore_format(std::string_view name);

}  // namespace repr
