#pragma once

#include <optional>
#include <string>

#include "explore/catalogue.h"
#include "explore/exploration.h"

namespace repr {

// An exploration as a block of lines for a reader, worded from `words`: a title (the typed text,
// or the bits), then one labelled line per quantity, every line ended by "\n". The labels are
// padded to one column, wide enough for the language's longest label.
std::string exploration_text(const Exploration& exploration, const Catalogue& words);

// The constants and exact limits of a format, as a block of lines.
std::string format_text(const FormatFacts& facts, const Catalogue& words);

// The value, or the catalogue's word for none when there is none (an exact value or ulp of
// infinity, the error of an exact value in ulps).
std::string or_none(const std::optional<std::string>& value, const Catalogue& words);

// The key "SECTION.NAME" of a catalogue's message.
std::string message_key(std::string_view section, std::string_view name);

// `text` followed by blanks up to `width` characters (a word may hold ă or ț: two bytes, one
// column), as the faces' columns line up.
std::string padded(std::string text, std::int64_t width);

// A refusal as one sentence (no line end), and the text's length after it when its display form
// was cut.
std::string refusal_text(const ExploreRefusal& refusal, const Catalogue& words);

// The message at `key` about a text refused, followed, when the text's display form was cut (its
// parameters hold "text_length"), by the sentence that says so.
std::string refused_text_sentence(const Catalogue& words, const std::string& key,
                                  const MessageParameters& parameters);

}  // namespace repr
