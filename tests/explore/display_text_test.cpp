#include "explore/display_text.h"

#include <gtest/gtest.h>

#include <string>

namespace repr {
namespace {

TEST(DisplayText, ShowsPrintableTextAsItIsAndEscapesTheRest) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"0.1e-3", "0.1e-3"},
      {"", ""},
      {"a\"b\\c", "a\\\"b\\\\c"},
      // Letters of any script, and characters beyond U+FFFF, are shown.
      {"\xc8\x99\xc8\x9b \xc2\xbd \xe2\x80\xa6 \xf0\x9f\x98\x80", "șț ½ … 😀"},
      // Controls: C0, DEL and C1 (U+0085).
      {"1\t2\n\x1b[2J\x7f\xc2\x85", "1\\u{0009}2\\u{000a}\\u{001b}[2J\\u{007f}\\u{0085}"},
      {std::string("a\0b", 3), "a\\u{0000}b"},
      // Bidirectional controls and the line and paragraph separators.
      {"\xe2\x80\xae"
       "abc\xe2\x81\xa6\xd8\x9c\xe2\x80\x8e\xe2\x80\xa8",
       "\\u{202e}abc\\u{2066}\\u{061c}\\u{200e}\\u{2028}"},
      // Bytes that are not UTF-8: a stray continuation byte, a lead byte cut short, an overlong
      // form, a surrogate and a code point beyond U+10FFFF are each escaped byte by byte.
      {"\xff\x80", "\\xff\\x80"},
      {"\xe2\x82"
       "1",
       "\\xe2\\x821"},
      {"\xc0\xaf", "\\xc0\\xaf"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
  };
  for (const Case& c : cases) {
    const DisplayText shown = display_text(c.text);
    EXPECT_EQ(shown.text, c.shown) << c.shown;
    EXPECT_FALSE(shown.cut_length) << c.shown;
  }
}

TEST(DisplayText, ALongTextKeepsItsStartAndItsEnd) {
  struct Case {
    std::string text;
    std::string shown;
    std::optional<std::int64_t> cut_length;
  };
  const std::string sixty(display_most, '7');
  const std::string a_breve = "\xc4\x83";  // ă: two bytes, one character
  std::string breves;
  for (int i = 0; i < 70; ++i) breves += a_breve;
  std::string head_breves, tail_breves;
  for (std::size_t i = 0; i < display_head; ++i) head_breves += a_breve;
  for (std::size_t i = 0; i < display_tail; ++i) tail_breves += a_breve;
  const Case cases[] = {
      {sixty, sixty, std::nullopt},
      {"1" + sixty,
       "1" + std::string(display_head - 1, '7') + "\u2026" + std::string(display_tail, '7'), 61},
      // Characters are counted, not bytes; an invalid byte counts as one.
      {breves, head_breves + "\u2026" + tail_breves, 70},
      {std::string(30, '\xff') + std::string(31, 'x'),
       [] {
         std::string shown;
         for (int i = 0; i < 30; ++i) shown += "\\xff";
         return shown + std::string(10, 'x') + "\u2026" + std::string(19, 'x');
       }(),
       61},
  };
  for (const Case& c : cases) {
    const DisplayText shown = display_text(c.text);
    EXPECT_EQ(shown.text, c.shown);
    EXPECT_EQ(shown.cut_length, c.cut_length);
  }
}

TEST(DisplayText, CountsCharacters) {
  EXPECT_EQ(character_count(""), 0);
  EXPECT_EQ(character_count("\xc8\x99"
                            "a\xf0\x9f\x98\x80\xff"),
            4);
  EXPECT_EQ(character_length("\xf0\x9f\x98\x80", 0), 4u);
  EXPECT_EQ(character_length("\xf0\x9f\x98", 0), 1u) << "a sequence cut short";
}

}  // namespace
}  // namespace repr
