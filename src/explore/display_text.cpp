/*
 * Decodes UTF-8 one character at a time, with each malformed byte counting as one character, and
 * builds a message's form of a user's text. display_text counts characters, cuts a long text at
 * character indices, then escapes each kept part through append_shown. Because escaping comes
 * after the cut, an escape is never split, and the limits count characters of the text rather than
 * of its escapes.
 */
#include "explore/display_text.h"

namespace repr {

namespace {

unsigned byte_at(std::string_view text, std::size_t index) {
  // Goes through unsigned char so that bytes from 0x80 up stay positive where char is signed.
  return static_cast<unsigned char>(text[index]);
}

// A well-formed sequence by its first byte (RFC 3629): its length, the bits of the code point the
// first byte holds, and the range of the second byte, which rules out the overlong forms, the
// surrogates and the values beyond U+10FFFF. Length 0 for a byte that starts no sequence.
struct SequenceShape {
  std::size_t length = 0;
  char32_t lead_bits = 0;
  unsigned second_low = 0x80;
  unsigned second_high = 0xbf;
};

// 0xc0, 0xc1 and 0xf5..0xff start no sequence. 0xe0 needs a second byte of at least 0xa0, so E0 80
// 80 (an overlong U+0000) is malformed. 0xed stops at 0x9f, which leaves out U+D800..U+DFFF, and
// 0xf4 stops at 0x8f, which caps the value at U+10FFFF.
SequenceShape sequence_shape(unsigned lead) {
  if (lead < 0x80) return {1, lead};
  if (lead >= 0xc2 && lead <= 0xdf) return {2, lead & 0x1fu};
  if (lead >= 0xe0 && lead <= 0xef) {
    return {3, lead & 0x0fu, lead == 0xe0 ? 0xa0u : 0x80u, lead == 0xed ? 0x9fu : 0xbfu};
  }
  if (lead >= 0xf0 && lead <= 0xf4) {
    return {4, lead & 0x07u, lead == 0xf0 ? 0x90u : 0x80u, lead == 0xf4 ? 0x8fu : 0xbfu};
  }
  return {};
}

struct Decoded {
  std::size_t length = 1;
  char32_t code_point = 0;
  bool well_formed = false;
};

Decoded decode_at(std::string_view text, std::size_t index) {
  const SequenceShape shape = sequence_shape(byte_at(text, index));
  // The default Decoded is one malformed byte, so a bad lead byte, or a sequence cut off by the
  // text's end, advances by exactly one byte.
  if (shape.length == 0 || index + shape.length > text.size()) return {};
  char32_t code_point = shape.lead_bits;
  for (std::size_t i = 1; i < shape.length; ++i) {
    const unsigned byte = byte_at(text, index + i);
    const unsigned low = i == 1 ? shape.second_low : 0x80u;
    const unsigned high = i == 1 ? shape.second_high : 0xbfu;
    if (byte < low || byte > high) return {};
    // E2 82 AC gives lead bits 0x2, then 0x82, then 0x20ac.
    code_point = (code_point << 6) | (byte & 0x3fu);
  }
  return {shape.length, code_point, true};
}

bool is_hidden_control(char32_t c) {
  return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x061c || c == 0x200e || c == 0x200f ||
         (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069) || c == 0x2028 || c == 0x2029;
}

void append_hex(std::string& out, std::uint32_t value, int digits) {
  static constexpr char hex_digits[] = "0123456789abcdef";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
    out += hex_digits[(value >> shift) & 0xf];
}

// Appends the character at byte `index` as it is shown and returns the index after it.
std::size_t append_shown(std::string& out, std::string_view text, std::size_t index) {
  const Decoded c = decode_at(text, index);
  if (!c.well_formed) {
    out += "\\x";
    append_hex(out, byte_at(text, index), 2);
  } else if (is_hidden_control(c.code_point)) {
    out += "\\u{";
    append_hex(out, static_cast<std::uint32_t>(c.code_point), 4);
    out += '}';
  } else if (c.code_point == '"' || c.code_point == '\\') {
    out += '\\';
    out += static_cast<char>(c.code_point);
  } else {
    out.append(text, index, c.length);
  }
  return index + c.length;
}

std::string escaped(std::string_view text) {
  std::string out;
  for (std::size_t index = 0; index < text.size();) index = append_shown(out, text, index);
  return out;
}

// The byte index of the character numbered `count` from 0 (the text's size past its end).
std::size_t byte_index_of(std::string_view text, std::int64_t count) {
  std::size_t index = 0;
  for (; count > 0 && index < text.size(); --count) index += character_length(text, index);
  return index;
}

}  // namespace

std::size_t character_length(std::string_view text, std::size_t index) {
  return decode_at(text, index).length;
}

std::int64_t character_count(std::string_view text) {
  std::int64_t count = 0;
  for (std::size_t index = 0; index < text.size(); index += character_length(text, index)) ++count;
  return count;
}

DisplayText display_text(std::string_view text) {
  const std::int64_t count = character_count(text);
  // Sixty characters are shown whole. A text of 100 keeps characters 0..39 and 81..99 (100 − 19),
  // 59 in all around the ellipsis, with cut_length 100.
  if (count <= static_cast<std::int64_t>(display_most)) return {escaped(text), std::nullopt};
  const std::size_t head_end = byte_index_of(text, display_head);
  const std::size_t tail_start =
      byte_index_of(text, count - static_cast<std::int64_t>(display_tail));
  return {escaped(text.substr(0, head_end)) + "\u2026" + escaped(text.substr(tail_start)), count};
}

MessageParameters text_parameters(std::string_view text) {
  DisplayText shown = display_text(text);
  MessageParameters parameters{{"text", std::move(shown.text)}};
  if (shown.cut_length) parameters.push_back({"text_length", *shown.cut_length});
  return parameters;
}

MessageParameters character_parameters(std::string_view text, std::size_t index) {
  const std::string_view character = text.substr(index, character_length(text, index));
  // In "aé!" the "!" starts at byte 3, after two characters, so its position is 3.
  return {{"character", display_text(character).text},
          {"position", character_count(text.substr(0, index)) + 1}};
}

}  // namespace repr
