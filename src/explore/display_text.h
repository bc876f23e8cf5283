#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

}  // namespace repr
