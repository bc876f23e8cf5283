#include "explore/explore_format.h"

namespace repr {

std::optional<ExploreFormat> find_explore_format(std::string_view name) {
  for (const ExploreFormat& format : explore_formats) {
    if (format.name == name) return format;
  }
  return std::nullopt;
}

}  // namespace repr
