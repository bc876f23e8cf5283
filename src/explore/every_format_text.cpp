/*
 * Turns the explorer's multi-format results into text worded from a Catalogue. formats_text lists
 * the named formats by family, every_format_text writes one table row per format followed by each
 * format's exact numbers, and code_table_text tabulates a small format's codes. Tables go through
 * Columns, which measures cells in characters rather than bytes so that words with non-ASCII
 * letters still line up.
 */
#include "explore/every_format_text.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "explore/display_text.h"
#include "explore/explore_text.h"
#include "explore/format_codes.h"

namespace repr {

namespace {

// Rows of cells in columns two blanks apart, each line indented by two blanks. A row's last cell
// is not padded and does not widen its column, so that a row can end early with a long cell (a
// refusal's sentence) and no line has trailing blanks.
class Columns {
 public:
  void add(std::vector<std::string> cells) {
    for (std::size_t i = 0; i + 1 < cells.size(); ++i) {
      if (widths_.size() <= i) widths_.push_back(0);
      // Widths count characters rather than bytes, so a label with two-byte letters is measured as
      // it is shown.
      widths_[i] = std::max(widths_[i], character_count(cells[i]));
    }
    rows_.push_back(std::move(cells));
  }

  std::string text() const {
    std::string out;
    for (const auto& cells : rows_) {
      std::string line = "  ";
      // A two-cell refusal row pads only its format name to the first column and lets the sentence
      // run on; every row needs at least one cell for back().
      for (std::size_t i = 0; i + 1 < cells.size(); ++i) line += padded(cells[i], widths_[i] + 2);
      out += line + cells.back() + "\n";
    }
    return out;
  }

 private:
  std::vector<std::int64_t> widths_;
  std::vector<std::vector<std::string>> rows_;
};

// ---- --formats

std::string aliases_of(std::string_view name) {
  // Aliases are joined with ", " in format_aliases' order; the result is empty when the format has
  // none, which leaves out the aliases line.
  std::string list;
  for (const FormatAlias& alias : format_aliases()) {
    if (alias.name != name) continue;
    if (!list.empty()) list += ", ";
    list += alias.alias;
  }
  return list;
}

// The largest finite value in full where it is short (65504, not the shortest text 65500 that
// reads back to it), else its shortest text: binary64's has 309 digits.
constexpr std::size_t largest_in_full_most = 40;

std::string largest_text(const ExploreFormat& format, const FormatFacts& facts) {
  // binary16's "65504" is 5 characters and is shown in full; binary64's 309 digits exceed 40, so
  // the shortest text of its largest finite code is shown instead.
  if (facts.largest.size() <= largest_in_full_most) return facts.largest;
  return explore_bits(format, code_of(format, largest_finite_bits(format))).shortest;
}

// The lines that describe a format, its name first and the others under the same column.
std::vector<std::string> format_lines(const ExploreFormat& format, const Catalogue& words) {
  const FormatFacts facts = format_facts(format);
  std::vector<std::string> lines;
  if (const std::string aliases = aliases_of(format.name); !aliases.empty()) {
    lines.push_back(words.say("explore.formats.aliases", {{"aliases", aliases}}));
  }
  // A format with an explicit integer bit takes its own wording of the fields.
  lines.push_back(
      words.say(format.explicit_integer_bit ? "explore.fields_integer" : "explore.fields",
                {{"exponent_bits", facts.exponent_bits},
                 {"significand_field_bits", facts.significand_field_bits},
                 {"storage_bits", facts.storage_bits}}));
  lines.push_back(words.say("explore.formats.constants", {{"precision", facts.precision},
                                                          {"emin", facts.min_exponent},
                                                          {"emax", facts.max_exponent},
                                                          {"bias", facts.bias}}));
  // The wording of the special codes is chosen by a key built from the format's special_codes
  // name, then placed into the largest line.
  const std::string special =
      words.say(message_key("explore.formats.special", key_name(format.special_codes)));
  lines.push_back(words.say("explore.formats.largest",
                            {{"special", special}, {"largest", largest_text(format, facts)}}));
  return lines;
}

std::string own_formats_text(const Catalogue& words) {
  return words.say("explore.formats.own",
                   {{"exponent_least", std::int64_t{own_exponent_bits_least}},
                    {"exponent_most", std::int64_t{own_exponent_bits_most}},
                    {"fraction_least", std::int64_t{own_fraction_bits_least}},
                    {"fraction_most", std::int64_t{own_fraction_bits_most}},
                    {"emin_least", binary128_format.min_exponent},
                    {"emax_most", binary128_format.max_exponent}});
}

// ---- --format all

std::string rounding_cell(const TypedValue& typed, const Catalogue& words) {
  // Overflow cases are named in place of a rounding direction; a value with no rounding shows the
  // catalogue's none.
  switch (typed.reason.key) {
    case ReasonKey::overflow:
      return words.say("explore.all.overflow_infinity");
    case ReasonKey::overflow_saturated:
    case ReasonKey::overflow_saturated_no_nan:
      return words.say("explore.all.overflow_saturated");
    default:
      break;
  }
  if (!typed.rounding) return words.say("explore.none");
  return words.say(message_key("rounding", key_name(*typed.rounding)));
}

std::vector<std::string> row_cells(const FormatRow& row, const Catalogue& words) {
  if (const auto* refusal = std::get_if<ExploreRefusal>(&row.result)) {
    // A refused format gets two cells, its name and the refusal's sentence; an explored one gets
    // five, matching the header row.
    return {row.format.name, refusal_text(*refusal, words)};
  }
  const Exploration& e = std::get<Exploration>(row.result);
  const TypedValue& typed = *e.typed;
  return {row.format.name, e.shortest, or_none(typed.relative_error, words),
          or_none(typed.error_ulps, words), rounding_cell(typed, words)};
}

// A format's exact numbers under its name: they run to thousands of digits in the wide formats
// and would leave no table readable, so they stand apart from it, one labelled line each.
std::string exact_lines(const Exploration& e, const Catalogue& words) {
  // The width is one more than the longest of the three labels in characters, so every value
  // starts one blank after the longest label whatever the language.
  const std::int64_t width = 1 + std::max({character_count(words.say("explore.label.exact")),
                                           character_count(words.say("explore.label.error")),
                                           character_count(words.say("explore.label.ulp"))});
  const auto line = [&](std::string_view label, const std::string& value) {
    return std::string("    ").append(
               padded(words.say(message_key("explore.label", label)), width)) +
           value + "\n";
  };
  std::string text = std::string("  ").append(e.format.name).append("\n");
  text += line("exact", or_none(e.exact, words));
  // The error line appears only when the typed value has an error to state.
  if (e.typed->error) {
    text += line("error", words.say("explore.error", {{"error", *e.typed->error}}));
  }
  return text + line("ulp", or_none(e.ulp, words));
}

// ---- --table

std::vector<std::string> code_cells(const Exploration& e, const Catalogue& words) {
  // Seven cells in the order of code_table_text's header: bits, S, Exp, T, class, exact, shortest.
  return {e.hex,
          e.sign_field,
          e.exponent_field,
          e.significand_field,
          words.say(message_key("class", key_name(e.value_class))),
          or_none(e.exact, words),
          e.shortest};
}

}  // namespace

std::string formats_text(const Catalogue& words) {
  // Measured over every format rather than per family, so names line up across the whole list.
  std::int64_t name_width = 0;
  for (const ExploreFormat& format : explore_formats) {
    name_width = std::max(name_width, character_count(format.name));
  }
  std::string text;
  std::optional<FormatFamily> family;
  for (const ExploreFormat& format : explore_formats) {
    // A heading is written each time the family changes, with a blank line before every heading
    // but the first; a family that recurs after another gets a second heading.
    if (format.family != family) {
      if (family) text += "\n";
      family = format.family;
      text += words.say(message_key("explore.formats.family", key_name(format.family))) + "\n";
    }
    std::string name = format.name;
    for (const std::string& line : format_lines(format, words)) {
      text.append("  ").append(padded(name, name_width + 2)).append(line).append("\n");
      // The name goes on the first line only; later lines get blanks of the same width.
      name.clear();
    }
  }
  return text.append("\n").append(own_formats_text(words));
}

std::string every_format_text(const EveryFormat& every, const Catalogue& words) {
  Columns table;
  table.add({words.say("explore.all.format"), words.say("explore.label.shortest"),
             words.say("explore.label.relative"), words.say("explore.label.in_ulps"),
             words.say("explore.label.rounding")});
  for (const FormatRow& row : every.rows) table.add(row_cells(row, words));
  std::string text = words.say("explore.all.title", {{"text", every.text}}) + "\n" + table.text();
  for (const FormatRow& row : every.rows) {
    if (const auto* e = std::get_if<Exploration>(&row.result)) {
      // Refused formats have no exact numbers and get no block here.
      text.append("\n").append(exact_lines(*e, words));
    }
  }
  return text;
}

std::string code_table_text(const ExploreFormat& format, const std::vector<Exploration>& codes,
                            const Catalogue& words) {
  Columns table;
  // The field headings S, Exp and T are written as they are, not taken from the catalogue.
  table.add({words.say("explore.label.bits"), "S", "Exp", "T", words.say("explore.label.class"),
             words.say("explore.label.exact"), words.say("explore.label.shortest")});
  for (const Exploration& e : codes) table.add(code_cells(e, words));
  return words.say("explore.table.title", {{"format", format.name}}) + "\n" + table.text();
}

}  // namespace repr
