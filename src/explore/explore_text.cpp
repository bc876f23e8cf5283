/*
 * Words explorations and format constants as aligned blocks of text for a reader, taking every
 * message from a Catalogue. A Lines object, built once per block, measures the longest label and
 * candidate name in the catalogue's language, then pads every label to the column that follows.
 * Each helper returns the lines for one quantity, and exploration_text joins them in display
 * order. Widths are counted in characters with character_count, so a label holding multibyte
 * letters still lines up.
 */
#include "explore/explore_text.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "explore/display_text.h"

namespace repr {

namespace {

// Every label that line() is called with should be listed here. A label left out is not measured,
// and if it is longer its value would run past the column.
constexpr std::string_view label_keys[] = {
    "bits",      "class",     "exponent", "significand", "exact",      "shortest",     "next_down",
    "next_up",   "ulp",       "typed",    "error",       "relative",   "in_ulps",      "rounding",
    "precision", "exponents", "fields",   "largest",     "min_normal", "min_subnormal"};
// The names measured for the candidates' column.
constexpr std::string_view candidate_keys[] = {"below", "midpoint", "above"};

// The widest of the words at section.KEY for each key.
template <std::size_t count>
std::int64_t widest(const Catalogue& words, std::string_view section,
                    const std::string_view (&keys)[count]) {
  // Widths are counted in characters rather than bytes.
  std::int64_t width = 0;
  for (const std::string_view name : keys) {
    width = std::max(width, character_count(words.say(message_key(section, name))));
  }
  return width;
}

// Lines of a block: "  label", padded to the value column, then the value. The column stands one
// blank past the longest label of the language, and the candidates' column two past theirs.
class Lines {
 public:
  // The label column is a two-blank indent, plus the widest label, plus one blank. For example, if
  // the widest label has 11 characters, values start at column 14. The candidates' column is the
  // widest candidate name plus two blanks.
  explicit Lines(const Catalogue& words)
      : words_(words),
        label_width_(2 + widest(words, "explore.label", label_keys) + 1),
        candidate_width_(widest(words, "explore.candidate", candidate_keys) + 2) {}

  std::string say(const std::string& message_key, const MessageParameters& parameters = {}) const {
    return words_.say(message_key, parameters);
  }

  // The label is looked up under "explore.label.", indented by two blanks and padded to the value
  // column.
  std::string line(std::string_view label, const std::string& value) const {
    return padded("  " + say(message_key("explore.label", label)), label_width_) + value + "\n";
  }

  // A continuation line: the value column alone.
  std::string more(const std::string& value) const {
    // Blanks the width of the label column, so the value lines up under the values above it.
    return padded("", label_width_) + value + "\n";
  }

  std::string or_none(const std::optional<std::string>& value) const {
    return repr::or_none(value, words_);
  }

  // "below", "midpoint" or "above", the bits (blank for the midpoint and for the power of two
  // beyond the format) and the exact value, in columns.
  std::string candidate_line(std::string_view candidate, const std::string& bits,
                             std::size_t hex_width, const std::string& exact) const {
    // The name is padded to the candidates' column, then name and bits together are padded to that
    // column plus the width of the hex. For example, with a column of 10 and hex of 6 characters,
    // "below" and its bits fill 16 columns, and the exact value follows after two blanks. For the
    // midpoint, whose bits are empty, this leaves blanks in their place.
    const std::string label =
        padded(say(message_key("explore.candidate", candidate)), candidate_width_);
    return more(padded(label + bits, candidate_width_ + static_cast<std::int64_t>(hex_width)) +
                "  " + exact);
  }

 private:
  const Catalogue& words_;
  std::int64_t label_width_;
  std::int64_t candidate_width_;
};

// The fields side by side, their names under them: S, Exp, the x87's J and T, each column as wide
// as the wider of its bits and its name.
std::string bit_lines(const Lines& lines, const Exploration& e) {
  // Each column is as wide as the wider of its bits and its name. For example, "Exp" over 5
  // exponent bits takes 5 columns, and "S" over one bit takes 1. Columns are separated by one
  // blank.
  std::vector<std::pair<std::string_view, const std::string*>> fields{{"S", &e.sign_field},
                                                                      {"Exp", &e.exponent_field}};
  if (!e.integer_field.empty()) fields.emplace_back("J", &e.integer_field);
  fields.emplace_back("T", &e.significand_field);
  std::string bits;
  std::string names;
  for (const auto& [name, field] : fields) {
    if (!bits.empty()) {
      bits += ' ';
      names += ' ';
    }
    const std::size_t width = std::max(name.size(), field->size());
    bits += *field + std::string(width - field->size(), ' ');
    names += std::string(name) + std::string(width - name.size(), ' ');
  }
  // Trailing blanks are removed from the last column. On an all-blank text, find_last_not_of
  // returns npos, and npos + 1 wraps to 0, which empties the text.
  const auto trimmed = [](std::string text) { return text.erase(text.find_last_not_of(' ') + 1); };
  return lines.more(trimmed(bits)) + lines.more(trimmed(names));
}

std::string class_line(const Lines& lines, const Exploration& e) {
  // The payload wording wraps the class's word, and then the sign wording wraps the result.
  std::string text = lines.say(message_key("class", key_name(e.value_class)));
  if (e.payload) text = lines.say("explore.payload", {{"class", text}, {"payload", *e.payload}});
  return lines.line(
      "class", lines.say(e.negative ? "explore.negative" : "explore.positive", {{"class", text}}));
}

std::string exponent_line(const Lines& lines, const Exploration& e) {
  // The exponent parameter is added only when the exploration has one.
  MessageParameters parameters{{"biased", std::int64_t{e.biased_exponent}}};
  if (e.exponent) parameters.push_back({"exponent", *e.exponent});
  // Normal values get the normal wording; zero and subnormal values share one wording; the classes
  // of an explicit integer bit get the field wording. Infinities, NaNs and any class not matched
  // break out to the special wording below.
  switch (e.value_class) {
    case ValueClass::normal:
      return lines.line("exponent", lines.say("explore.exponent_normal", parameters));
    case ValueClass::zero:
    case ValueClass::subnormal:
      return lines.line("exponent", lines.say("explore.exponent_subnormal", parameters));
    case ValueClass::infinity:
    case ValueClass::quiet_nan:
    case ValueClass::signaling_nan:
    case ValueClass::nan:
      break;
    case ValueClass::pseudo_denormal:
    case ValueClass::unnormal:
    case ValueClass::pseudo_infinity:
    case ValueClass::pseudo_nan:
      return lines.line("exponent", lines.say("explore.exponent_field", parameters));
  }
  return lines.line("exponent", lines.say("explore.exponent_special", parameters));
}

std::string significand_lines(const Lines& lines, const Exploration& e) {
  // An exploration without a significand gives no lines. With one, e.q is dereferenced, so q must
  // then be present too.
  if (!e.significand) return "";
  const MessageParameter q{"q", *e.q};
  const char* const wording =
      e.format.explicit_integer_bit ? "explore.significand_integer" : "explore.significand";
  return lines.line("significand", lines.say(wording, {{"significand", *e.significand}, q})) +
         lines.more(lines.say("explore.value_is", {q}));
}

// Gives the none word when there is no neighbour. Otherwise it writes the hex and shortest text,
// with the exact value on a continuation line when there is one.
std::string neighbour_lines(const Lines& lines, std::string_view label,
                            const std::optional<ValueSummary>& value) {
  if (!value) return lines.line(label, lines.say("explore.none"));
  std::string text = lines.line(label, value->hex + "  " + value->shortest);
  if (value->exact) text += lines.more("= " + *value->exact);
  return text;
}

// The candidates' bits are aligned to the width of this value's hex, and the midpoint's bits are
// left blank.
std::string rounding_lines(const Lines& lines, const Exploration& e, const TypedValue& typed) {
  if (!typed.rounding) return lines.line("rounding", lines.say("explore.none"));
  std::string text =
      lines.line("rounding", lines.say(message_key("rounding", key_name(*typed.rounding))));
  if (typed.candidates) {
    const RoundingCandidates& c = *typed.candidates;
    text += lines.candidate_line("below", c.below.hex, e.hex.size(), c.below.exact);
    text += lines.candidate_line("midpoint", "", e.hex.size(), c.midpoint);
    text += lines.candidate_line("above", c.above.hex, e.hex.size(), c.above.exact);
  }
  return text;
}

// When there is an error, error_ulps is dereferenced without a check, so it must be present too.
// The reason is always the last line, a continuation line with no label.
std::string typed_lines(const Lines& lines, const Exploration& e, const TypedValue& typed) {
  std::string text = lines.line("typed", typed.text);
  if (typed.typed_exact) text += lines.more("= " + *typed.typed_exact);
  if (typed.error) {
    text += lines.line("error", lines.say("explore.error", {{"error", *typed.error}}));
    text += lines.line("relative", lines.or_none(typed.relative_error));
    text += lines.line("in_ulps", *typed.error_ulps);
  }
  text += rounding_lines(lines, e, typed);
  return text + lines.more(lines.say(message_key("reason", key_name(typed.reason.key)),
                                     typed.reason.parameters));
}

}  // namespace

// The title names the typed text, or the hex when the input was given as bits.
std::string exploration_text(const Exploration& e, const Catalogue& words) {
  const Lines lines(words);
  std::string text = lines.say("explore.title", {{"text", e.typed ? e.typed->text : e.hex},
                                                 {"format", std::string(e.format.name)}}) +
                     "\n";
  text += lines.line("bits", e.hex);
  text += bit_lines(lines, e);
  text += class_line(lines, e);
  text += exponent_line(lines, e);
  text += significand_lines(lines, e);
  text += lines.line("exact", lines.or_none(e.exact));
  // An empty shortest text is shown as the none word.
  text += lines.line("shortest", e.shortest.empty() ? lines.say("explore.none") : e.shortest);
  text += neighbour_lines(lines, "next_down", e.next_down);
  text += neighbour_lines(lines, "next_up", e.next_up);
  text += lines.line("ulp", lines.or_none(e.ulp));
  if (e.typed) text += typed_lines(lines, e, *e.typed);
  return text;
}

// The precision and fields wordings change for a format with an explicit integer bit.
std::string format_text(const FormatFacts& f, const Catalogue& words) {
  const Lines lines(words);
  std::string text = std::string(f.name) + "\n";
  text += lines.line("precision", lines.say(f.explicit_integer_bit ? "explore.precision_integer"
                                                                   : "explore.precision",
                                            {{"precision", f.precision}}));
  text +=
      lines.line("exponents",
                 lines.say("explore.exponents",
                           {{"emin", f.min_exponent}, {"emax", f.max_exponent}, {"bias", f.bias}}));
  text += lines.line("fields",
                     lines.say(f.explicit_integer_bit ? "explore.fields_integer" : "explore.fields",
                               {{"exponent_bits", f.exponent_bits},
                                {"significand_field_bits", f.significand_field_bits},
                                {"storage_bits", f.storage_bits}}));
  text += lines.line("largest", f.largest);
  text += lines.line("min_normal", f.smallest_normal);
  text += lines.line("min_subnormal", f.smallest_subnormal);
  return text;
}

// Returns the value itself when present, otherwise the catalogue's word for none.
std::string or_none(const std::optional<std::string>& value, const Catalogue& words) {
  return value ? *value : words.say("explore.none");
}

// The section and name are joined with a dot, as in "explore.label.bits".
std::string message_key(std::string_view section, std::string_view name) {
  return std::string(section) + "." + std::string(name);
}

// Never truncates: a text already at or beyond `width` characters comes back unchanged.
std::string padded(std::string text, std::int64_t width) {
  const std::int64_t count = character_count(text);
  if (count < width) text.append(static_cast<std::size_t>(width - count), ' ');
  return text;
}

// A cut is signalled only by the presence of "text_length" among the parameters; its value is not
// read here.
std::string refused_text_sentence(const Catalogue& words, const std::string& key,
                                  const MessageParameters& parameters) {
  std::string text = words.say(key, parameters);
  if (find_parameter(parameters, "text_length") != nullptr) {
    text.append(" ").append(words.say("refusal.text_cut", parameters));
  }
  return text;
}

// The refusal's message is looked up under the "refusal" section, by the key's name.
std::string refusal_text(const ExploreRefusal& refusal, const Catalogue& words) {
  return refused_text_sentence(words, message_key("refusal", key_name(refusal.key)),
                               refusal.parameters);
}

}  // namespace repr
