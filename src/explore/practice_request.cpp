// The request of a set of exercises: its parts read from a link's query or the command line's
// options, and the keys of the practice's enumerations.

#include <array>
#include <limits>

#include <algorithm>

#include "explore/display_text.h"
#include "explore/practice.h"
#include "numeric/assert.h"

namespace repr {

namespace {

// Each table here is indexed by its enumeration's value, so its entries must keep the enumerators'
// order; these keys are also the words a query uses, such as kind=encode.
constexpr std::string_view kind_keys[] = {"encode",   "decode", "neighbours",
                                          "rounding", "limits", "mixed"};
constexpr std::string_view answer_kind_keys[] = {"bit",   "bits",   "hex",       "value",
                                                 "class", "yes_no", "direction", "sign"};
// The word tables have no enumeration behind them; word_keys hands them out, and their order is
// the order in which a field's choices are listed.
constexpr std::string_view class_word_keys[] = {"zero", "subnormal", "normal", "infinity", "nan"};
constexpr std::string_view yes_no_word_keys[] = {"yes", "no"};
constexpr std::string_view direction_word_keys[] = {"up", "down", "none"};
constexpr std::string_view sign_word_keys[] = {"positive", "negative", "zero"};
constexpr std::string_view quantity_keys[] = {"largest", "smallest_normal", "smallest_subnormal",
                                              "zero",    "infinity",        "nan"};
// Read by key_name(RequestRefusalKey); request_refusal_text builds the message key "request.<key>"
// from it.
constexpr std::string_view request_refusal_keys[] = {
    "malformed", "unknown_name", "repeated", "unknown_kind", "unknown_format",
    "level",     "seed",         "count",    "no_exercise",  "no_field"};
constexpr std::string_view verdict_keys[] = {"right", "wrong", "refused"};
constexpr std::string_view diagnosis_keys[] = {"wrong",
                                               "width",
                                               "sign",
                                               "bias_missing",
                                               "cut_not_rounded",
                                               "implicit_bit_stored",
                                               "carry_missed",
                                               "hex_from_fields",
                                               "hex_from_wrong_fields",
                                               "not_exact",
                                               "swapped",
                                               "gap_toward_zero",
                                               "direction_of_value",
                                               "error_reversed"};
constexpr std::string_view answer_refusal_keys[] = {
    "empty",           "bits_character", "hex_character", "value_character", "value_incomplete",
    "too_many_digits", "unknown_word"};
constexpr std::string_view hint_step_keys[] = {
    "sign",   "integer", "fraction", "normalisation", "rounding",  "biased_exponent",
    "fields", "check",   "directed", "decoding",      "neighbours"};

// Each assert ties a table's length to its enumeration's last enumerator plus one, so adding an
// enumerator without a key fails to compile; only the count is checked, not the order.
static_assert(std::size(kind_keys) == static_cast<std::size_t>(ExerciseKind::mixed) + 1);
static_assert(std::size(answer_kind_keys) == static_cast<std::size_t>(AnswerKind::sign) + 1);
static_assert(std::size(quantity_keys) == static_cast<std::size_t>(LimitQuantity::nan) + 1);
static_assert(std::size(request_refusal_keys) ==
              static_cast<std::size_t>(RequestRefusalKey::no_field) + 1);
static_assert(std::size(verdict_keys) == static_cast<std::size_t>(Verdict::refused) + 1);
static_assert(std::size(diagnosis_keys) ==
              static_cast<std::size_t>(DiagnosisKey::error_reversed) + 1);
static_assert(std::size(answer_refusal_keys) ==
              static_cast<std::size_t>(AnswerRefusalKey::unknown_word) + 1);
static_assert(std::size(hint_step_keys) == static_cast<std::size_t>(HintStep::neighbours) + 1);

// The enumerator's value is the index; an out-of-range value stops at the assertion instead of
// reading past the table.
template <typename Key, std::size_t count>
std::string_view key_in(const std::string_view (&names)[count], Key key) {
  const auto index = static_cast<std::size_t>(key);
  REPR_ASSERT(index < count);
  return names[index];
}

std::string shown(std::string_view text) {
  return display_text(text).text;
}

RequestRefusal refusal(RequestRefusalKey key, MessageParameters parameters) {
  return {key, std::move(parameters)};
}

// A whole number of decimal digits alone (no sign, no blank) up to `most`, or none.
std::optional<std::uint64_t> whole_number(std::string_view text, std::uint64_t most) {
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // value * 10 + digit <= most holds exactly when value <= (most - digit) / 10; e.g. most 255
    // with "256": at the last digit 25 > (255 - 6) / 10 = 24, refused. Testing digit > most first
    // keeps most - digit from wrapping when most is below 9.
    if (digit > most || value > (most - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// A linear search whose index becomes the enumerator, so it relies on kind_keys keeping
// ExerciseKind's order; "mixed" is accepted like the rest.
std::optional<RequestRefusal> set_kind(PracticeRequest& request, std::string_view value) {
  for (std::size_t i = 0; i < std::size(kind_keys); ++i) {
    if (value == kind_keys[i]) {
      request.kind = static_cast<ExerciseKind>(i);
      return std::nullopt;
    }
  }
  return refusal(RequestRefusalKey::unknown_kind, {{"kind", shown(value)}});
}

// A name that names a format is still refused unless that format is among course_formats.
std::optional<RequestRefusal> set_format(PracticeRequest& request, std::string_view value) {
  // Exercises are made in the formats of the course, which follow IEEE 754's rules.
  const std::optional<ExploreFormat> format = find_explore_format(value);
  const auto course = course_formats();
  if (!format || std::find(course.begin(), course.end(), *format) == course.end()) {
    return refusal(RequestRefusalKey::unknown_format, {{"format", shown(value)}});
  }
  request.format = *format;
  return std::nullopt;
}

std::optional<RequestRefusal> set_level(PracticeRequest& request, std::string_view value) {
  const std::optional<std::uint64_t> level = whole_number(value, practice_levels);
  // whole_number lets 0 through, so the level is refused unless it lies in 1..practice_levels;
  // "most" goes into the message.
  if (!level || *level == 0) {
    return refusal(RequestRefusalKey::level,
                   {{"level", shown(value)}, {"most", std::int64_t{practice_levels}}});
  }
  request.level = static_cast<int>(*level);
  return std::nullopt;
}

// Any 64-bit value is a seed, 0 included; a longer number such as 18446744073709551616 overflows
// the check and is refused.
std::optional<RequestRefusal> set_seed(PracticeRequest& request, std::string_view value) {
  const std::optional<std::uint64_t> seed =
      whole_number(value, std::numeric_limits<std::uint64_t>::max());
  if (!seed) return refusal(RequestRefusalKey::seed, {{"seed", shown(value)}});
  request.seed = *seed;
  return std::nullopt;
}

std::optional<RequestRefusal> set_count(PracticeRequest& request, std::string_view value) {
  const std::optional<std::uint64_t> count = whole_number(value, most_exercises);
  // As for the level: 1..most_exercises, zero refused here.
  if (!count || *count == 0) {
    return refusal(RequestRefusalKey::count,
                   {{"count", shown(value)}, {"most", std::int64_t{most_exercises}}});
  }
  request.count = static_cast<int>(*count);
  return std::nullopt;
}

// The position of a name here is its slot in parse_practice_request's seen array; the list must
// name the same parts that set_request_part dispatches.
constexpr std::array<std::string_view, 5> part_names = {"kind", "format", "level", "seed", "count"};

}  // namespace

std::string_view key_name(ExerciseKind kind) {
  return key_in(kind_keys, kind);
}
std::string_view key_name(AnswerKind kind) {
  return key_in(answer_kind_keys, kind);
}
// Bits, hex and value fields get an empty span, which practice_text's is_word reads as "not a word
// field".
std::span<const std::string_view> word_keys(AnswerKind kind) {
  switch (kind) {
    case AnswerKind::class_name:
      return class_word_keys;
    case AnswerKind::yes_no:
      return yes_no_word_keys;
    case AnswerKind::direction:
      return direction_word_keys;
    case AnswerKind::sign:
      return sign_word_keys;
    default:
      return {};
  }
}
std::string_view key_name(LimitQuantity quantity) {
  return key_in(quantity_keys, quantity);
}
std::string_view key_name(RequestRefusalKey key) {
  return key_in(request_refusal_keys, key);
}
std::string_view key_name(Verdict verdict) {
  return key_in(verdict_keys, verdict);
}
std::string_view key_name(DiagnosisKey key) {
  return key_in(diagnosis_keys, key);
}
std::string_view key_name(AnswerRefusalKey key) {
  return key_in(answer_refusal_keys, key);
}
std::string_view key_name(HintStep step) {
  return key_in(hint_step_keys, step);
}

// The value reaches the setter as typed, with no decoding; any other name is refused and shown
// back in the message.
std::optional<RequestRefusal> set_request_part(PracticeRequest& request, std::string_view name,
                                               std::string_view value) {
  if (name == "kind") return set_kind(request, value);
  if (name == "format") return set_format(request, value);
  if (name == "level") return set_level(request, value);
  if (name == "seed") return set_seed(request, value);
  if (name == "count") return set_count(request, value);
  return refusal(RequestRefusalKey::unknown_name, {{"name", shown(name)}});
}

// Parts split on '&'; empty parts are skipped, so "kind=encode&&seed=1" is read. Only the first
// '=' splits a part, so a value may contain '='. Parts not given keep PracticeRequest's defaults,
// and the first refusal ends the parse.
std::variant<PracticeRequest, RequestRefusal> parse_practice_request(std::string_view query) {
  PracticeRequest request;
  std::array<bool, part_names.size()> seen{};
  while (!query.empty()) {
    const std::size_t end = query.find('&');
    const std::string_view part = query.substr(0, end);
    // Without a further '&' the rest is empty and the loop ends after this part.
    query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
    if (part.empty()) continue;
    const std::size_t equals = part.find('=');
    if (equals == std::string_view::npos) {
      return refusal(RequestRefusalKey::malformed, {{"text", shown(part)}});
    }
    const std::string_view name = part.substr(0, equals);
    // An unknown name matches no slot here and is refused afterwards by set_request_part; a known
    // name seen twice is refused before its value is read.
    for (std::size_t i = 0; i < part_names.size(); ++i) {
      if (name != part_names[i]) continue;
      if (seen[i]) return refusal(RequestRefusalKey::repeated, {{"name", shown(name)}});
      seen[i] = true;
    }
    if (auto refused = set_request_part(request, name, part.substr(equals + 1))) {
      return std::move(*refused);
    }
  }
  return request;
}

// Writes all five parts under part_names' names and in their order; the heading prints this as the
// set's request line.
std::string request_query(const PracticeRequest& request) {
  return "kind=" + std::string(key_name(request.kind)) +
         "&format=" + std::string(request.format.name) + "&level=" + std::to_string(request.level) +
         "&seed=" + std::to_string(request.seed) + "&count=" + std::to_string(request.count);
}

}  // namespace repr
