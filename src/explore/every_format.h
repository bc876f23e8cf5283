#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "explore/exploration.h"

namespace repr {

// Faces of the explorer that look at more than one exploration at a time: one value in every
// named format, side by side, and every code of a small format.

// The named formats from the widest down: by the width of a code, then by precision (binary256,
// binary128, x87, binary64, binary32, tf32, binary16, bfloat16, then the 8-, 6- and 4-bit
// formats).
std::vector<ExploreFormat> formats_widest_first();

// A typed value in one format: its exploration, or the format's refusal of it (an infinity in a
// format with none, a NaN in a format with none, an error too long to write out).
struct FormatRow {
  ExploreFormat format;
  std::variant<Exploration, ExploreRefusal> result;
};

// A typed value in every named format: the text as given, blanks around it removed, and its rows
// in formats_widest_first's order.
struct EveryFormat {
  std::string text;
  std::vector<FormatRow> rows;
};

// `input` explored in every named format. A bit pattern belongs to one format and is refused
// whole (bits_in_all), as is a text that no format can read (the widest format's refusal).
std::variant<EveryFormat, ExploreRefusal> explore_all(std::string_view input);

// The widest format whose codes code_table lists: 256 codes.
inline constexpr int table_bits_most = 8;

// Why `format` has no table of its codes (table_too_wide), or none when it has one.
std::optional<ExploreRefusal> table_refusal(const ExploreFormat& format);

// Every code of `format`, from 0 up, explored as bits; a format wider than table_bits_most is
// refused (table_too_wide).
std::variant<std::vector<Exploration>, ExploreRefusal> code_table(const ExploreFormat& format);

}  // namespace repr
