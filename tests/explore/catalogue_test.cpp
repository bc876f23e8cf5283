#include "explore/catalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "explore/exploration.h"
#include "explore/explore_json.h"
#include "explore/explore_text.h"
#include "explore/working_text.h"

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

// The keys of the sections the explorer's enumerations word, and nothing else (the rounding
// decisions of the working too).
TEST(Catalogue, TheExplorersKeysAreItsSections) {
  std::map<std::string, std::set<std::string>> expected;
  for (int i = 0; i <= static_cast<int>(ValueClass::signaling_nan); ++i) {
    expected["class"].insert(std::string(key_name(static_cast<ValueClass>(i))));
  }
  for (int i = 0; i <= static_cast<int>(Rounding::underflow); ++i) {
    expected["rounding"].insert(std::string(key_name(static_cast<Rounding>(i))));
  }
  for (int i = 0; i <= static_cast<int>(ReasonKey::underflow); ++i) {
    expected["reason"].insert(std::string(key_name(static_cast<ReasonKey>(i))));
  }
  for (int i = 0; i <= static_cast<int>(RefusalKey::unknown_format); ++i) {
    expected["refusal"].insert(std::string(key_name(static_cast<RefusalKey>(i))));
  }
  expected["refusal"].insert("text_cut");
  std::set<std::string> decisions;
  for (int i = 0; i <= static_cast<int>(RoundingDecision::underflow); ++i) {
    decisions.insert(std::string(key_name(static_cast<RoundingDecision>(i))));
  }
  for (const Language& language : languages()) {
    for (const auto& [section, keys] : expected) {
      std::set<std::string> present;
      for (const auto& [key, message] : language.words[section].items()) present.insert(key);
      EXPECT_EQ(present, keys) << language.code << " " << section;
    }
    std::set<std::string> worded;
    for (const auto& [key, message] : language.words["steps"]["decision"].items()) {
      worded.insert(key);
    }
    EXPECT_EQ(worded, decisions) << language.code << " steps.decision";
  }
}

// What the explorer says, produced as it is and worded in each language: every reason, every
// refusal (a cut text among them) and the blocks of each class and each format's limits. A
// message that names a parameter the explorer does not give would throw.
TEST(Catalogue, WordsEverythingTheExplorerSays) {
  const std::pair<std::string_view, std::string_view> inputs[] = {
      {"binary64", "1"},
      {"binary64", "-inf"},
      {"binary64", "nan"},
      {"binary16", "65519.99"},
      {"binary64", "0.1"},
      {"binary16", "2049"},
      {"binary16", "65520"},
      {"binary16", "-1e-30"},
      {"binary16", "0x7c01"},
      {"binary16", "0x0001"},
      {"binary64", ""},
      {"binary64", "0x"},
      {"binary64", "0x1g"},
      {"binary16", "0x12345"},
      {"binary64", "1x"},
      {"binary64", "1e"},
      {"binary64", "nan("},
      {"binary64", "1e60000"},
      {"binary64", "1e99999999999999999999"},
  };
  const std::string long_inputs[] = {"1." + std::string(12000, '3'), std::string(200, '9') + "x"};
  std::set<std::string> said_keys;
  for (const Language& language : languages()) {
    const Catalogue words = *Catalogue::of(language.code);
    const auto word = [&](std::string_view format, std::string_view input) {
      const auto result = explore(*find_explore_format(format), input);
      if (const auto* refusal = std::get_if<ExploreRefusal>(&result)) {
        said_keys.insert("refusal." + std::string(key_name(refusal->key)));
        EXPECT_NO_THROW((void)refusal_text(*refusal, words)) << language.code << " " << input;
        return;
      }
      const Exploration& e = std::get<Exploration>(result);
      if (e.typed) said_keys.insert("reason." + std::string(key_name(e.typed->reason.key)));
      EXPECT_NO_THROW((void)exploration_text(e, words)) << language.code << " " << input;
    };
    for (const auto& [format, input] : inputs) word(format, input);
    for (const std::string& input : long_inputs) word("binary64", input);
    said_keys.insert("refusal.unknown_format");
    EXPECT_NO_THROW((void)refusal_text(unknown_format_refusal("binary8"), words));
    for (const ExploreFormat& format : explore_formats) {
      EXPECT_NO_THROW((void)format_text(format_facts(format), words)) << format.name;
    }
  }
  for (const Language& language : languages()) {
    for (const auto& [key, message] : language.messages) {
      if (key.starts_with("reason.") ||
          (key.starts_with("refusal.") && key != "refusal.text_cut")) {
        EXPECT_TRUE(said_keys.contains(key)) << key << " was not said by any input here";
      }
    }
  }
}

// The working of values that take every branch of its text, worded in each language, folded and
// whole: a message that names a parameter the text does not give would throw.
TEST(Catalogue, WordsEveryWorking) {
  const std::pair<std::string_view, std::string_view> inputs[] = {
      {"binary32", "-12.375"},     // exact, both runs whole, an expansion that ends
      {"binary32", "0.1"},         // up, a doubling run folded, a period written out
      {"binary32", "1e-40"},       // a subnormal, a period too long to write out
      {"binary32", "1e-50"},       // the leading 1 below the guard bit: an underflow
      {"binary16", "2049"},        // a tie, down
      {"binary16", "2047.5"},      // a tie, up, and a carry
      {"binary16", "0.00006101"},  // a subnormal carried into the smallest normal
      {"binary16", "65520"},       // an overflow after the carry
      {"binary16", "33554432.5"},  // the fraction not needed
      {"binary16", "1"},           // the point stays
      {"binary64", "1e-30"},       // a period longer than a count holds
      {"binary128", "1e700"},      // a run too long to show whole
      {"binary64", "-0"},         {"binary64", "-inf"},   {"binary64", "nan"},
      {"binary16", "0x7d00"},  // the bits of each class
      {"binary16", "0x0001"},     {"binary16", "0x0000"}, {"binary16", "0xfc00"},
  };
  for (const Language& language : languages()) {
    const Catalogue words = *Catalogue::of(language.code);
    for (const auto& [format_name, input] : inputs) {
      const ExploreFormat format = *find_explore_format(format_name);
      const Exploration e = std::get<Exploration>(explore(format, input));
      const Working working = work_conversion(format, e);
      for (const WorkingDetail detail : {WorkingDetail::folded, WorkingDetail::all_steps}) {
        std::string text;
        EXPECT_NO_THROW(text = working_text(format, e, working, words, detail))
            << language.code << " " << input;
        EXPECT_FALSE(text.empty());
      }
    }
  }
}

}  // namespace
}  // namespace repr
