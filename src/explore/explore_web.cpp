// The explorer's entries for the page (the browser edition): the page's panel calls these through
// the module and reads JSON: keys and numbers, which the page words from the same catalogue as
// repr-explore (src/explore/words/).

#include <emscripten/emscripten.h>

#include <optional>
#include <string>
#include <variant>

#include "explore/exploration.h"
#include "explore/explore_json.h"

namespace {

// The last answer; it stays valid until the next call, long enough for the page to decode it from
// the module's heap.
std::string answer;

const char* answered(std::string json) {
  answer = std::move(json);
  return answer.c_str();
}

// The JSON of the format `name`'s constants and exact limits, or of its refusal.
std::string limits_json(const char* name) {
  const std::optional<repr::ExploreFormat> format = repr::find_explore_format(name);
  if (!format) return repr::refusal_json(repr::unknown_format_refusal(name));
  return repr::format_json(repr::format_facts(*format));
}

}  // namespace

extern "C" {

// The formats the explorer knows, their constants and fields (see formats_json).
EMSCRIPTEN_KEEPALIVE const char* repr_formats_json() {
  return answered(repr::formats_json());
}

// One exploration of `input` (a value text or "0x" bits) in the format `format_name`, as the JSON
// object of repr-explore --json, or {"refused": {"key": ..., ...}}.
EMSCRIPTEN_KEEPALIVE const char* repr_explore_json(const char* format_name, const char* input) {
  const std::optional<repr::ExploreFormat> format = repr::find_explore_format(format_name);
  if (!format) return answered(repr::refusal_json(repr::unknown_format_refusal(format_name)));
  const auto result = repr::explore(*format, input);
  if (const auto* refusal = std::get_if<repr::ExploreRefusal>(&result)) {
    return answered(repr::refusal_json(*refusal));
  }
  return answered(repr::exploration_json(std::get<repr::Exploration>(result)));
}

// The constants and exact limits of the format `format_name`, as repr-explore --json --limits
// writes them, or {"refused": {"key": "unknown_format", ...}}. Computed only when asked:
// binary128's take 16496 characters of arithmetic.
EMSCRIPTEN_KEEPALIVE const char* repr_limits_json(const char* format_name) {
  return answered(limits_json(format_name));
}
}
