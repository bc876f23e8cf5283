// Fuzz target: the explorer's input, any bytes, in a format chosen by the first byte.
//
// Checks, for every input:
// - it is explored or refused, never more: a refusal's JSON reads back with its key, and every text
//   it names is valid UTF-8 free of controls and bidirectional controls (its display form);
// - an exploration is whole: its hex has the format's width, its binary is the hex's bits and the
//   fields are the binary cut at the format's widths;
// - the exact value and the shortest text of a finite value, explored in turn, give the same bits;
//   the exact one is stored exactly;
// - a typed number that was rounded lies between its two candidates, on the chosen one's side of
//   the midpoint (an overflow at or beyond the midpoint past the largest finite value);
// - the JSON of it reads back as JSON.
// Any failed check prints what was seen to standard error and aborts.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "explore/exact_decimal.h"
#include "explore/exploration.h"
#include "explore/explore_json.h"

namespace {

using repr::Exploration;
using repr::ExploreFormat;
using repr::ExploreRefusal;

[[noreturn]] void fail(const char* what, std::string_view input, const std::string& seen) {
  std::fprintf(stderr, "explore_fuzzer: %s\n  input (%zu bytes): %.*s\n  seen: %s\n", what,
               input.size(), static_cast<int>(input.size() < 200 ? input.size() : 200),
               input.data(), seen.c_str());
  std::abort();
}

void check_whole(const ExploreFormat& format, const Exploration& e, std::string_view input) {
  const auto width = static_cast<std::size_t>(format.format.storage_bits());
  if (e.hex.size() != 2 + width / 4 || e.binary.size() != width) fail("width", input, e.hex);
  std::string binary;
  for (std::size_t i = 2; i < e.hex.size(); ++i) {
    const int digit = std::stoi(std::string(1, e.hex[i]), nullptr, 16);
    for (int bit = 3; bit >= 0; --bit) binary += ((digit >> bit) & 1) != 0 ? '1' : '0';
  }
  if (binary != e.binary) fail("binary differs from hex", input, e.hex + " " + e.binary);
  if (e.sign_field + e.exponent_field + e.significand_field != e.binary ||
      e.exponent_field.size() != static_cast<std::size_t>(format.format.exponent_bits)) {
    fail("fields", input, e.binary);
  }
}

Exploration explored_again(const ExploreFormat& format, const std::string& text,
                           std::string_view input) {
  auto again = repr::explore(format, text);
  if (auto* refusal = std::get_if<ExploreRefusal>(&again)) {
    fail("a text the explorer wrote was refused", input,
         text + ": " + repr::refusal_json(*refusal));
  }
  return std::get<Exploration>(again);
}

void check_round_trips(const ExploreFormat& format, const Exploration& e, std::string_view input) {
  if (!e.exact) return;
  const Exploration exact = explored_again(format, *e.exact, input);
  if (exact.hex != e.hex || exact.typed->rounding != repr::Rounding::exact) {
    fail("the exact value does not give the bits back exactly", input, *e.exact);
  }
  if (explored_again(format, e.shortest, input).hex != e.hex) {
    fail("the shortest text does not read back", input, e.shortest);
  }
}

repr::ExactDecimal decimal(const std::string& text) {
  const bool negative = text.front() == '-';
  const std::string_view digits_text = std::string_view(text).substr(negative ? 1 : 0);
  const std::size_t point = digits_text.find('.');
  std::string digits(digits_text.substr(0, point));
  std::int64_t exponent = 0;
  if (point != std::string_view::npos) {
    digits += digits_text.substr(point + 1);
    exponent = -static_cast<std::int64_t>(digits_text.size() - point - 1);
  }
  return repr::exact_value(negative, digits, exponent);
}

void check_candidates(const Exploration& e, std::string_view input) {
  if (!e.typed || !e.typed->candidates) return;
  const repr::RoundingCandidates& c = *e.typed->candidates;
  const repr::ExactDecimal typed = decimal(*e.typed->typed_exact);
  const repr::ExactDecimal below = decimal(c.below.exact);
  const repr::ExactDecimal above = decimal(c.above.exact);
  const int to_midpoint = repr::compare(typed, decimal(c.midpoint));
  bool consistent = false;
  if (e.typed->rounding == repr::Rounding::overflow) {
    // The largest finite value and the power of two past it: the typed value lies at or beyond
    // their midpoint, where overflow begins, on the infinity's side.
    consistent =
        c.chose_above ? to_midpoint >= 0 && !c.above.bits : to_midpoint <= 0 && !c.below.bits;
  } else {
    const bool between = repr::compare(below, typed) < 0 && repr::compare(typed, above) < 0;
    consistent = between && (c.tie ? to_midpoint == 0 : (to_midpoint > 0) == c.chose_above);
  }
  if (!consistent)
    fail("candidates", input, c.below.exact + " " + c.midpoint + " " + c.above.exact);
}

// A display form holds no byte that could act on a terminal or reorder a line.
bool is_shown_safely(const std::string& text) {
  try {
    (void)nlohmann::json(text).dump();  // throws for text that is not valid UTF-8
  } catch (const nlohmann::json::type_error&) {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const bool c1 =
        byte == 0xc2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xa0;
    if (byte < 0x20 || byte == 0x7f || c1) return false;
    for (const std::string_view bidi :
         {"\u061c", "\u200e", "\u200f", "\u202a", "\u202b", "\u202c", "\u202d", "\u202e", "\u2066",
          "\u2067", "\u2068", "\u2069"}) {
      if (std::string_view(text).substr(i).starts_with(bidi)) return false;
    }
  }
  return true;
}

void check_refusal(const ExploreRefusal& refusal, std::string_view input) {
  const auto json = nlohmann::json::parse(repr::refusal_json(refusal), nullptr, false);
  if (json.is_discarded() || json["refused"]["key"] != repr::key_name(refusal.key)) {
    fail("JSON of a refusal", input, repr::refusal_json(refusal));
  }
  for (const repr::MessageParameter& parameter : refusal.parameters) {
    if (!parameter.is_number && !is_shown_safely(parameter.text)) {
      fail("a refusal shows a text unsafely", input, parameter.text);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const ExploreFormat& format = repr::explore_formats[data[0] % std::size(repr::explore_formats)];
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto result = repr::explore(format, input);
  if (const auto* refusal = std::get_if<ExploreRefusal>(&result)) {
    check_refusal(*refusal, input);
    return 0;
  }
  const Exploration& e = std::get<Exploration>(result);
  check_whole(format, e, input);
  check_round_trips(format, e, input);
  check_candidates(e, input);
  const auto json = nlohmann::json::parse(repr::exploration_json(e), nullptr, false);
  if (json.is_discarded() || json["hex"] != e.hex) fail("JSON", input, repr::exploration_json(e));
  return 0;
}
