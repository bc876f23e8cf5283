#include "explore/catalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>


namespace repr {
namespace {

using Json = nlohmann::json;

const std::map<std::string, std::set<std::string>> plural_forms = {{"en", {"one", "other"}},
                                                                   {"ro", {"one", "few", "other"}}};

bool is_plural(const Json& node) {
  return node.is_object() && node.contains("plural");
}

std::set<std::string> placeholders(const std::string& message) {
  std::set<std::string> names;
  for (const MessagePiece& piece : message_pieces(message)) {
    if (piece.placeholder) names.insert(piece.text);
  }
  return names;
}

// Every message of a catalogue by its dotted path: a string, or a plural object.
void collect_messages(const Json& node, const std::string& path,
                      std::map<std::string, const Json*>& messages) {
  if (node.is_object() && !is_plural(node)) {
    for (const auto& [name, child] : node.items()) {
      collect_messages(child, path.empty() ? name : path + "." + name, messages);
    }
  } else {
    messages[path] = &node;
  }
}

struct Language {
  std::string code;
  Json words;
  std::map<std::string, const Json*> messages;
};

std::vector<Language> languages() {
  std::vector<Language> all;
  for (const CatalogueSource& source : catalogue_sources()) {
    all.push_back({std::string(source.language), Json::parse(source.json), {}});
  }
  for (Language& language : all) collect_messages(language.words, "", language.messages);
  return all;
}

// The names a message's placeholders and its plural count use, over all its forms.
std::set<std::string> names_used(const Json& message) {
  if (message.is_string()) return placeholders(message.get<std::string>());
  std::set<std::string> names = {message["plural"].get<std::string>()};
  for (const auto& [form, text] : message.items()) {
    if (form == "plural") continue;
    names.merge(placeholders(text.get<std::string>()));
  }
  return names;
}

TEST(Catalogue, BothLanguagesHaveTheSameMessagesWithTheSamePlaceholders) {
  const std::vector<Language> all = languages();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].code, "en");
  EXPECT_EQ(all[1].code, "ro");
  for (const Language& language : all) EXPECT_EQ(language.words["language"], language.code);
  const Language& english = all[0];
  const Language& romanian = all[1];
  for (const auto& [key, message] : english.messages) {
    if (!romanian.messages.contains(key)) {
      ADD_FAILURE() << key << " is missing in ro";
    } else if (key != "language") {
      EXPECT_EQ(names_used(*message), names_used(*romanian.messages.at(key))) << key;
    }
  }
  for (const auto& [key, message] : romanian.messages) {
    EXPECT_TRUE(english.messages.contains(key)) << key << " is missing in en";
  }
}

TEST(Catalogue, EveryPluralMessageHasTheFormsOfItsLanguage) {
  for (const Language& language : languages()) {
    for (const auto& [key, message] : language.messages) {
      if (message->is_string()) continue;
      ASSERT_TRUE(is_plural(*message)) << language.code << " " << key;
      std::set<std::string> forms;
      for (const auto& [form, text] : message->items()) {
        if (form != "plural") forms.insert(form);
        EXPECT_TRUE(text.is_string()) << language.code << " " << key << "." << form;
      }
      EXPECT_EQ(forms, plural_forms.at(language.code)) << language.code << " " << key;
    }
  }
}

TEST(Catalogue, RomanianWritesSAndTWithTheCommaBelow) {
  for (const CatalogueSource& source : catalogue_sources()) {
    for (const std::string_view cedilla : {"\u015f", "\u0163", "\u015e", "\u0162"}) {
      EXPECT_EQ(source.json.find(cedilla), std::string_view::npos)
          << source.language << " has " << cedilla;
    }
  }
}

TEST(Catalogue, PluralCategoriesFollowEachLanguagesRules) {
  struct Case {
    std::int64_t n;
    std::string_view english, romanian;
  };
  const Case cases[] = {
      {0, "other", "few"},       {1, "one", "one"},       {2, "other", "few"},
      {19, "other", "few"},      {20, "other", "other"},  {101, "other", "few"},
      {119, "other", "few"},     {120, "other", "other"}, {1000, "other", "other"},
      {16496, "other", "other"}, {16519, "other", "few"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(plural_category("en", c.n), c.english) << c.n;
    EXPECT_EQ(plural_category("ro", c.n), c.romanian) << c.n;
  }
}

TEST(Catalogue, EveryMessageRendersWithItsPlaceholdersFilled) {
  for (const Language& language : languages()) {
    const Catalogue words = *Catalogue::of(language.code);
    for (const auto& [key, message] : language.messages) {
      if (key == "language") continue;
      const std::set<std::string> names = names_used(*message);  // the parameters' names view it
      for (const std::int64_t count : {0, 1, 2, 20, 101}) {
        MessageParameters parameters;
        for (const std::string& name : names) {
          if (is_plural(*message) && name == (*message)["plural"]) {
            parameters.emplace_back(name, count);
          } else {
            parameters.emplace_back(name, "<" + name + ">");
          }
        }
        std::string said;
        EXPECT_NO_THROW(said = words.say(key, parameters)) << language.code << " " << key;
        EXPECT_EQ(said.find_first_of("{}"), std::string::npos) << language.code << " " << key;
      }
    }
  }
}

TEST(Catalogue, SaysWhatItHolds) {
  const Catalogue words = *Catalogue::of("ro");
  EXPECT_EQ(words.say("explore.precision", {{"precision", 24}}),
            "p = 24 de biți (cu bitul implicit)");
  EXPECT_EQ(words.say("explore.precision", {{"precision", 113}}),
            "p = 113 biți (cu bitul implicit)");
  EXPECT_FALSE(Catalogue::of("fr"));
  EXPECT_THROW(words.say("reason.no_such_key"), std::invalid_argument);
  EXPECT_THROW(words.say("reason"), std::invalid_argument) << "a section is no message";
  EXPECT_THROW(words.say("reason.exact"), std::invalid_argument) << "{format} has no parameter";
  EXPECT_THROW(words.say("explore.precision", {{"precision", "24"}}), std::invalid_argument)
      << "a count that is no number";
  EXPECT_THROW(message_pieces("a {b"), std::invalid_argument);
  EXPECT_THROW(message_pieces("a } b"), std::invalid_argument);
  const std::vector<MessagePiece> pieces = message_pieces("{{x}} = {x}");
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].text, "{x} = ");
  EXPECT_EQ(pieces[1].text, "x");
  EXPECT_TRUE(pieces[1].placeholder);
}

}  // namespace
}  // namespace repr
