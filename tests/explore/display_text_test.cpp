#include "explore/display_text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace repr {
namespace {

// The cases of display_text_cases.json, which the page's display form (web/src/display_text.js,
// tests/web/display_text.test.mjs) must show alike: text, shown, and text_length where the text
// is cut.
TEST(DisplayText, ShowsTheCasesThePageShowsAlike) {
  std::ifstream file(REPR_DISPLAY_TEXT_CASES);
  ASSERT_TRUE(file) << REPR_DISPLAY_TEXT_CASES;
  const nlohmann::json cases = nlohmann::json::parse(file);
  ASSERT_FALSE(cases.empty());
  for (const nlohmann::json& c : cases) {
    const std::string about = c.at("about").get<std::string>();
    const DisplayText shown = display_text(c.at("text").get<std::string>());
    EXPECT_EQ(shown.text, c.at("shown").get<std::string>()) << about;
    const std::optional<std::int64_t> length =
        c.contains("text_length") ? std::optional(c.at("text_length").get<std::int64_t>())
                                  : std::nullopt;
    EXPECT_EQ(shown.cut_length, length) << about;
  }
}

// Bytes that are not UTF-8, which the page's texts cannot hold: a stray continuation byte, a lead
// byte cut short, an overlong form, a surrogate and a code point beyond U+10FFFF are each escaped
// byte by byte, and each counts as one character.
TEST(DisplayText, EscapesBytesThatAreNotUtf8) {
  struct Case {
    std::string text;
    std::string shown;
    std::optional<std::int64_t> cut_length;
  };
  const Case cases[] = {
      {"\xff\x80", "\\xff\\x80", std::nullopt},
      {"\xe2\x82"
       "1",
       "\\xe2\\x821", std::nullopt},
      {"\xc0\xaf", "\\xc0\\xaf", std::nullopt},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80", std::nullopt},
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80", std::nullopt},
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
    EXPECT_EQ(shown.cut_length, c.cut_length) << c.shown;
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
