#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "explore/message.h"

namespace repr {

// A user's text as a message shows it, made once here so that every face shows it alike and
// nothing typed can act on a terminal or a page: the text may hold any bytes.
//
// A character is a well-formed UTF-8 sequence, or a single byte that does not start one (each such
// byte counts as one character). Shown as they are, except:
// - a byte that is not part of a well-formed sequence: \xhh;
// - a control character (U+0000..U+001F, DEL, U+0080..U+009F), a bidirectional control (U+061C,
//   U+200E, U+200F, U+202A..U+202E, U+2066..U+2069), which could reorder what follows it, and the
//   line and paragraph separators (U+2028, U+2029): \u{hhhh};
// - a quotation mark and a backslash: \" and \\.
// A text of more than display_most characters keeps its first display_head and its last
// display_tail characters with "…" between them, and gives its length.
inline constexpr std::size_t display_most = 60;
inline constexpr std::size_t display_head = 40;
inline constexpr std::size_t display_tail = 19;

struct DisplayText {
  std::string text;
  std::optional<std::int64_t> cut_length;  // the text's length in characters, when it was cut
};

DisplayText display_text(std::string_view text);

// The byte length of the character that starts at byte `index` (1 for a byte that starts no
// well-formed sequence).
std::size_t character_length(std::string_view text, std::size_t index);

// The number of characters in `text`.
std::int64_t character_count(std::string_view text);

// What a message about a text names of it: "text", its display form, and "text_length", its
// length in characters, when that form is cut.
MessageParameters text_parameters(std::string_view text);

// What a message about the character that starts at byte `index` of `text` names of it:
// "character", its display form, and "position", its place counted in characters from 1.
MessageParameters character_parameters(std::string_view text, std::size_t index);

// A message of `key` about a text: the text's parameters, then `more`.
template <typename Key>
KeyedMessage<Key> message_about_text(Key key, std::string_view text, MessageParameters more = {}) {
  MessageParameters parameters = text_parameters(text);
  for (MessageParameter& parameter : more) parameters.push_back(std::move(parameter));
  return {key, std::move(parameters)};
}

// A message of `key` about the character at byte `index` of a text.
template <typename Key>
KeyedMessage<Key> message_about_character(Key key, std::string_view text, std::size_t index) {
  return message_about_text(key, text, character_parameters(text, index));
}

}  // namespace repr
