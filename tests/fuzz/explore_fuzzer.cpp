// Fuzz target: the explorer's input, any bytes, in a format chosen by the first byte.
//
// Checks, for every input:
// - it is explored or refused, never more: a refusal's JSON reads back with its key, and every text
//   it names is valid UTF-8 free of controls and bidirectional controls (its display form);
// - an exploration is whole: its hex has the format's width, its binary is the hex's bits and the
//   fields are the binary cut at the format's widths;
// - the exact value and the shortest text of a finite value, explored in turn, give the same bits;
//   the exact one is stored exactly (where it has no more significant digits than a typed text may
//   have: a binary256 value far from 1 has more);
// - a typed number that was rounded lies between its two candidates, on the chosen one's side of
//   the midpoint (an overflow at or beyond the midpoint past the largest finite value);
// - the JSON of it reads back as JSON;
// - its worked conversion: a typed number's working has the exploration's fields and hex, its
//   results in the other rounding directions lie on either side of the typed number as their
//   directions say, and its folded runs of steps are the runs' first and last steps; a typed
//   infinity or NaN has no steps, bits no encoding; the decoding reads the exploration's fields.
// Any failed check prints what was seen to standard error and aborts.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "explore/exact_decimal.h"
#include "explore/exploration.h"
#include "explore/explore_json.h"
#include "explore/worked_conversion.h"
#include "text/real_syntax.h"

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
  const auto width = static_cast<std::size_t>(format.storage_bits());
  const std::size_t digits = (width + 3) / 4;
  if (e.hex.size() != 2 + digits || e.binary.size() != width) fail("width", input, e.hex);
  std::string binary;
  for (std::size_t i = 2; i < e.hex.size(); ++i) {
    const int digit = std::stoi(std::string(1, e.hex[i]), nullptr, 16);
    for (int bit = 3; bit >= 0; --bit) binary += ((digit >> bit) & 1) != 0 ? '1' : '0';
  }
  // The bits above the width in the first digit are 0.
  const std::size_t padding = 4 * digits - width;
  if (binary.find_first_not_of('0') < padding || binary.substr(padding) != e.binary) {
    fail("binary differs from hex", input, e.hex + " " + e.binary);
  }
  if (e.sign_field + e.exponent_field + e.integer_field + e.significand_field != e.binary ||
      e.exponent_field.size() != static_cast<std::size_t>(format.format.exponent_bits) ||
      e.integer_field.size() != (format.explicit_integer_bit ? 1u : 0u)) {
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

// The significant digits of a plain text: those from its first nonzero digit to its last.
std::size_t significant_digits(std::string_view plain) {
  const std::size_t first = plain.find_first_of("123456789");
  if (first == std::string_view::npos) return 0;
  const std::size_t last = plain.find_last_of("123456789");
  const std::size_t point = plain.find('.');
  const bool point_between = point != std::string_view::npos && point > first && point < last;
  return last + 1 - first - (point_between ? 1 : 0);
}

void check_round_trips(const ExploreFormat& format, const Exploration& e, std::string_view input) {
  if (!e.exact) return;
  // A value of binary256 far from 1 has more significant digits than a typed text may have.
  if (significant_digits(*e.exact) <= repr::RealTextBuilder::kept_digits) {
    const Exploration exact = explored_again(format, *e.exact, input);
    if (exact.hex != e.hex || exact.typed->rounding != repr::Rounding::exact) {
      fail("the exact value does not give the bits back exactly", input, *e.exact);
    }
  }
  if (e.shortest.empty() || explored_again(format, e.shortest, input).hex != e.hex) {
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
    // The largest finite value and the step past it (the power of two where the next binade would
    // start, or the top code a format keeps for its NaN): the typed value lies at or beyond their
    // midpoint, where overflow begins, on the side away from zero.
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

// The folded run shows the first and last steps of the whole run.
template <class Step>
void check_folded_run(const ExploreFormat& format, const Exploration& e, std::string_view run,
                      const repr::StepRun<Step>& steps, std::string_view input) {
  const auto same = [](const Step& a, const Step& b) {
    if constexpr (std::is_same_v<Step, repr::DivisionStep>) {
      return a.dividend == b.dividend && a.quotient == b.quotient && a.remainder == b.remainder;
    } else {
      return a.fraction == b.fraction && a.doubled == b.doubled && a.bit == b.bit;
    }
  };
  const auto matches = [&](const std::vector<Step>& shown, std::int64_t start) {
    if (shown.empty()) return true;
    const auto whole =
        repr::work_steps_range(format, e, run, start, static_cast<std::int64_t>(shown.size()));
    const auto* range = std::get_if<std::vector<Step>>(&whole);
    return range != nullptr &&
           std::equal(shown.begin(), shown.end(), range->begin(), range->end(), same);
  };
  const auto shown = static_cast<std::int64_t>(steps.first.size() + steps.last.size());
  const bool folded = !steps.last.empty();
  if ((folded ? shown >= steps.count : shown != steps.count) || !matches(steps.first, 0) ||
      !matches(steps.last, steps.count - static_cast<std::int64_t>(steps.last.size()))) {
    fail("a folded run of steps", input, std::string(run) + " " + std::to_string(steps.count));
  }
}

// The results in the other rounding directions bracket the typed number: toward -infinity and
// toward +infinity are the values on either side (two different ones unless it is exact, then
// the one stored), toward zero is the one nearer zero, and both roundings to nearest are one of
// the two.
void check_directed(const ExploreFormat& format, const Exploration& e,
                    const repr::EncodingWork& work, std::string_view input) {
  const repr::DirectedResults& d = work.directed;
  const std::string& nearer_zero = e.negative ? d.toward_positive : d.toward_negative;
  const auto either_side = [&d](const std::string& hex) {
    return hex == d.toward_negative || hex == d.toward_positive;
  };
  const bool exact = e.typed->rounding == repr::Rounding::exact;
  // Two different values unless the number is one of the format's, or it lies past the largest
  // finite value of a format with no infinity (a candidate without bits), where every direction
  // saturates.
  const auto& c = e.typed->candidates;
  const bool saturated = !format.has_infinities() && c && (!c->above.bits || !c->below.bits);
  const bool apart = d.toward_negative != d.toward_positive;
  if (d.toward_zero != nearer_zero || !either_side(e.hex) || !either_side(d.nearest_away) ||
      apart != !(exact || saturated)) {
    fail("directed roundings", input,
         e.hex + ": " + d.toward_zero + " " + d.toward_positive + " " + d.toward_negative + " " +
             d.nearest_away);
  }
}

void check_encoding(const ExploreFormat& format, const Exploration& e,
                    const std::optional<repr::EncodingWork>& encoding, std::string_view input) {
  if (!e.typed) {
    if (encoding) fail("bits with an encoding working", input, e.hex);
    return;
  }
  if (!encoding) fail("a typed value without an encoding working", input, e.hex);
  // A typed infinity or NaN has no exact value and no steps.
  if (encoding->special.has_value() != !e.typed->typed_exact) {
    fail("an infinity or a NaN typed as such, and only they, are special", input, e.hex);
  }
  if (encoding->special) return;
  if (encoding->hex != e.hex || encoding->sign_field != e.sign_field ||
      encoding->exponent_field != e.exponent_field ||
      encoding->significand_field != e.significand_field) {
    fail("the working's fields", input, encoding->hex + " " + e.hex);
  }
  check_directed(format, e, *encoding, input);
  if (encoding->zero) return;
  check_folded_run(format, e, "division", encoding->division, input);
  check_folded_run(format, e, "doubling", encoding->doubling, input);
}

void check_working(const ExploreFormat& format, const Exploration& e, std::string_view input) {
  const repr::Working working = repr::work_conversion(format, e);
  check_encoding(format, e, working.encoding, input);
  const repr::DecodingWork& decoding = working.decoding;
  if (decoding.exponent_field != e.exponent_field ||
      decoding.significand_field != e.significand_field || decoding.sign != (e.negative ? 1 : 0) ||
      decoding.value_class != e.value_class || decoding.exponent != e.exponent) {
    fail("the decoding's fields", input, e.hex);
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
  check_working(format, e, input);
  const auto json = nlohmann::json::parse(repr::exploration_json(e), nullptr, false);
  if (json.is_discarded() || json["hex"] != e.hex) fail("JSON", input, repr::exploration_json(e));
  return 0;
}
