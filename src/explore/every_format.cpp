/*
 * Explores one text in each named format, and lists every code of a small format; both are built
 * on explore and explore_bits. explore_all keeps a refusal that depends on the format as that
 * format's row, while any other refusal ends it at once.
 */
#include "explore/every_format.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "explore/display_text.h"

namespace repr {

namespace {

// A refusal that depends on the format the value goes into, rather than on the text alone.
bool refused_by_format(RefusalKey key) {
  // An infinity, a NaN or an error too long to write out depends on the format. Any other refusal
  // concerns the text itself and would recur in every format.
  return key == RefusalKey::no_infinity || key == RefusalKey::no_nan ||
         key == RefusalKey::too_long_exact;
}

}  // namespace

std::vector<ExploreFormat> formats_widest_first() {
  std::vector<ExploreFormat> formats(std::begin(explore_formats), std::end(explore_formats));
  // stable_sort keeps explore_formats' order among formats of equal width and precision.
  std::stable_sort(formats.begin(), formats.end(), [](const auto& a, const auto& b) {
    if (a.storage_bits() != b.storage_bits()) return a.storage_bits() > b.storage_bits();
    return a.format.precision > b.format.precision;
  });
  return formats;
}

std::variant<EveryFormat, ExploreRefusal> explore_all(std::string_view input) {
  const std::string_view text = without_blanks(input);
  if (is_bit_pattern(text)) {
    return message_about_text(RefusalKey::bits_in_all, text);
  }
  EveryFormat every{std::string(text), {}};
  for (const ExploreFormat& format : formats_widest_first()) {
    std::variant<Exploration, ExploreRefusal> result = explore(format, input);
    if (const auto* refusal = std::get_if<ExploreRefusal>(&result)) {
      // The first format to give a text-level refusal decides the result, and the rows gathered so
      // far are dropped.
      if (!refused_by_format(refusal->key)) return *refusal;
    }
    every.rows.push_back(FormatRow{format, std::move(result)});
  }
  return every;
}

std::optional<ExploreRefusal> table_refusal(const ExploreFormat& format) {
  const int width = format.storage_bits();
  if (width <= table_bits_most) return std::nullopt;
  return ExploreRefusal{RefusalKey::table_too_wide,
                        {{"format", format.name},
                         {"width", std::int64_t{width}},
                         {"most", std::int64_t{table_bits_most}}}};
}

std::variant<std::vector<Exploration>, ExploreRefusal> code_table(const ExploreFormat& format) {
  if (std::optional<ExploreRefusal> refusal = table_refusal(format)) return std::move(*refusal);
  const int width = format.storage_bits();
  std::vector<Exploration> codes;
  // This gives at most 2^8 = 256 codes; the width check above also keeps the shift well inside 64
  // bits.
  for (std::uint64_t code = 0; code < (std::uint64_t{1} << width); ++code) {
    codes.push_back(explore_bits(format, Uint128{0, code}));
  }
  return codes;
}

}  // namespace repr
