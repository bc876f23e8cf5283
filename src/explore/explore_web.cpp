// The explorer's entries for the page (the browser edition): the page's panel calls these through
// the module and reads JSON: keys and numbers, which the page words from the same catalogue as
// repr-explore (src/explore/words/). The tool's module exports them all; the practice's module
// (practice_web.cpp) the formats and the working, for its hints. Each module's list of exports
// (cmake/web.cmake) chooses: the optimiser drops an entry a module does not export, and the code
// only it calls.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "explore/every_format.h"
#include "explore/exploration.h"
#include "explore/explore_json.h"
#include "explore/web_answer.h"
#include "explore/worked_conversion.h"

namespace {

// The JSON of the format `name`'s constants and exact limits, or of its refusal.
std::string limits_json(const char* name) {
  const auto format = repr::read_explore_format(name);
  if (const auto* refusal = std::get_if<repr::ExploreRefusal>(&format)) {
    return repr::refusal_json(*refusal);
  }
  return repr::format_json(repr::format_facts(std::get<repr::ExploreFormat>(format)));
}

// The exploration of `input` in the format `format_name`, given to `answer_of`, or the JSON of the
// refusal of the format or the input.
template <class Answer>
std::string explored(const char* format_name, const char* input, const Answer& answer_of) {
  const auto read = repr::read_explore_format(format_name);
  if (const auto* refusal = std::get_if<repr::ExploreRefusal>(&read)) {
    return repr::refusal_json(*refusal);
  }
  const auto& format = std::get<repr::ExploreFormat>(read);
  const auto result = repr::explore(format, input);
  if (const auto* refusal = std::get_if<repr::ExploreRefusal>(&result)) {
    return repr::refusal_json(*refusal);
  }
  return answer_of(format, std::get<repr::Exploration>(result));
}

std::string every_format_answer(const char* input) {
  const auto every = repr::explore_all(input);
  if (const auto* refusal = std::get_if<repr::ExploreRefusal>(&every)) {
    return repr::refusal_json(*refusal);
  }
  return repr::every_format_json(std::get<repr::EveryFormat>(every));
}

std::string code_table_answer(const char* format_name) {
  const auto read = repr::read_explore_format(format_name);
  if (const auto* refusal = std::get_if<repr::ExploreRefusal>(&read)) {
    return repr::refusal_json(*refusal);
  }
  const auto codes = repr::code_table(std::get<repr::ExploreFormat>(read));
  if (const auto* refusal = std::get_if<repr::ExploreRefusal>(&codes)) {
    return repr::refusal_json(*refusal);
  }
  return repr::code_table_json(std::get<std::vector<repr::Exploration>>(codes));
}

// Steps of the run `run` of the working, as many as asked and the run has from `start` on: none
// for a run that is not "division" or "doubling" or that the value does not have.
std::string steps_range(const repr::ExploreFormat& format, const repr::Exploration& exploration,
                        std::string_view run, int start, int count) {
  const std::int64_t from = std::max(start, 0);
  const std::int64_t taken = std::clamp<std::int64_t>(count, 0, repr::max_steps_range);
  if (run != "division" && run != "doubling") {
    return repr::steps_range_json(run, from, std::vector<repr::DivisionStep>{});
  }
  return repr::steps_range_json(run, from,
                                repr::work_steps_range(format, exploration, run, from, taken));
}

}  // namespace

extern "C" {

// The formats the explorer knows, their constants and fields (see formats_json).
const char* repr_formats_json() {
  return repr::web_answer(repr::formats_json());
}

// One exploration of `input` (a value text or "0x" bits) in the format `format_name`, as the JSON
// object of repr-explore --json, or {"refused": {"key": ..., ...}}.
const char* repr_explore_json(const char* format_name, const char* input) {
  return repr::web_answer(explored(format_name, input, [](const auto&, const auto& exploration) {
    return repr::exploration_json(exploration);
  }));
}

// The constants and exact limits of the format `format_name`, as repr-explore --json --limits
// writes them, or {"refused": {"key": "unknown_format", ...}}. Computed only when asked:
// binary128's take 16496 characters of arithmetic.
const char* repr_limits_json(const char* format_name) {
  return repr::web_answer(limits_json(format_name));
}

// The exploration with its working, "steps" (repr-explore --steps --json), or the refusal.
const char* repr_working_json(const char* format_name, const char* input) {
  return repr::web_answer(
      explored(format_name, input, [](const auto& format, const auto& exploration) {
        return repr::exploration_json(exploration, repr::work_conversion(format, exploration));
      }));
}

// Steps [start, start + count) of the run "division" or "doubling" of the working of `input` (count
// at most 1000, the range cut to the run): {"run", "start", "steps": [...]}, or the refusal.
const char* repr_steps_range_json(const char* format_name, const char* input, const char* run,
                                  int start, int count) {
  return repr::web_answer(
      explored(format_name, input, [&](const auto& format, const auto& exploration) {
        return steps_range(format, exploration, run, start, count);
      }));
}

// `input` (a value text) in every named format, the widest first, as repr-explore --format all
// --json writes it: {"text", "formats": [...]}, a format that refuses the value with its
// {"refused": ...}; or the refusal of the text itself (a bit pattern, a text that is no value).
const char* repr_every_format_json(const char* input) {
  return repr::web_answer(every_format_answer(input));
}

// Every code of the format `format_name`, of at most 8 bits, as repr-explore --table --json
// writes them, or the refusal of the name or of a wider format (table_too_wide).
const char* repr_code_table_json(const char* format_name) {
  return repr::web_answer(code_table_answer(format_name));
}

// The named formats with their other names and exact largest values (repr-explore --formats
// --json).
const char* repr_formats_list_json() {
  return repr::web_answer(repr::formats_list_json());
}
}
