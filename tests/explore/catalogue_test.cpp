/*
 * Checks the message catalogues against each other and against the code that uses them. Each
 * language's catalogue source is parsed into JSON and flattened into a map from dotted path to
 * message node. The English and Romanian maps are then compared with each other and with the
 * plural forms each language needs. Rendering goes through Catalogue::say and through the
 * explorer's and practice's text functions. Enumeration keys must match catalogue sections. Every
 * reason, refusal, diagnosis and request key must actually be produced by driving the explorer and
 * the practice checker. Each test rebuilds its languages with languages(), so no state passes
 * between tests.
 */
#include "explore/catalogue.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "explore/answer_reading.h"
#include "explore/every_format.h"
#include "explore/every_format_text.h"
#include "explore/exploration.h"
#include "explore/explore_json.h"
#include "explore/explore_text.h"
#include "explore/practice.h"
#include "explore/practice_text.h"
#include "explore/working_text.h"

namespace repr {
namespace {

using Json = nlohmann::json;

// The forms each language's plural object must carry besides its "plural" member, keyed by
// language code. The test compares these sets exactly, so an extra form fails as much as a missing
// one, and at() throws for a code that is not listed here.
const std::map<std::string, std::set<std::string>> plural_forms = {{"en", {"one", "other"}},
                                                                   {"ro", {"one", "few", "other"}}};

// A plural message is an object with a "plural" member naming its count parameter;
// collect_messages treats any other object as a section to descend into.
bool is_plural(const Json& node) {
  return node.is_object() && node.contains("plural");
}

// Collects only the placeholder pieces of message_pieces, so repeated names collapse to one.
// Doubled braces come back as literal text and are not counted, and unbalanced braces throw
// invalid_argument from here.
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
  // Descends through sections, joining names with dots, so {"explore":{"precision":…}} yields
  // "explore.precision". The empty root path keeps a leading dot off, and strings, plural objects
  // and any other non-object all end the descent as messages.
  if (node.is_object() && !is_plural(node)) {
    for (const auto& [name, child] : node.items()) {
      collect_messages(child, path.empty() ? name : path + "." + name, messages);
    }
  } else {
    messages[path] = &node;
  }
}

// Holds one language's parsed catalogue; messages points into this element's own words. A copied
// Language would therefore keep pointers into the original's JSON, which is why the tests only
// take references to the elements.
struct Language {
  std::string code;
  Json words;
  std::map<std::string, const Json*> messages;
};

std::vector<Language> languages() {
  std::vector<Language> all;
  for (const CatalogueSource& source : catalogue_sources()) {
    // Json::parse throws on malformed catalogue text, which fails whichever test called
    // languages().
    all.push_back({std::string(source.language), Json::parse(source.json), {}});
  }
  // The messages are collected only after every language has been pushed, because a push_back that
  // reallocates would move the Json objects and leave earlier pointers dangling.
  for (Language& language : all) collect_messages(language.words, "", language.messages);
  return all;
}

// The names a message's placeholders and its plural count use, over all its forms.
std::set<std::string> names_used(const Json& message) {
  // A plural message yields its count name plus the placeholders of every form. For example
  // {"plural":"n","one":"{n} bit","other":"{n} bits"} gives {"n"}, and get<std::string> throws on
  // a form that is not a string.
  if (message.is_string()) return placeholders(message.get<std::string>());
  std::set<std::string> names = {message["plural"].get<std::string>()};
  for (const auto& [form, text] : message.items()) {
    if (form == "plural") continue;
    // merge moves over only the names not already present, so a name used in several forms counts
    // once.
    names.merge(placeholders(text.get<std::string>()));
  }
  return names;
}

TEST(Catalogue, BothLanguagesHaveTheSameMessagesWithTheSamePlaceholders) {
  const std::vector<Language> all = languages();
  // The catalogue sources must come in this order, en then ro, because english and romanian below
  // are taken by index.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].code, "en");
  EXPECT_EQ(all[1].code, "ro");
  for (const Language& language : all) EXPECT_EQ(language.words["language"], language.code);
  const Language& english = all[0];
  const Language& romanian = all[1];
  for (const auto& [key, message] : english.messages) {
    // ADD_FAILURE rather than an assertion, so that every missing key is reported in one run.
    if (!romanian.messages.contains(key)) {
      ADD_FAILURE() << key << " is missing in ro";
    } else if (key != "language") {
      // The count parameter of a plural takes part in this comparison, so both languages must give
      // it the same name.
      EXPECT_EQ(names_used(*message), names_used(*romanian.messages.at(key))) << key;
    }
  }
  // The reverse pass catches keys that exist only in Romanian.
  for (const auto& [key, message] : romanian.messages) {
    EXPECT_TRUE(english.messages.contains(key)) << key << " is missing in en";
  }
}

TEST(Catalogue, EveryPluralMessageHasTheFormsOfItsLanguage) {
  for (const Language& language : languages()) {
    for (const auto& [key, message] : language.messages) {
      // Any message that is not a string must be a plural object; a number or an array found here
      // stops this test at once.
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
    // These escapes are S and T with a cedilla, in lower and upper case. Romanian writes them with
    // a comma below (U+0219, U+021B), and the check covers every source, English included.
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
  // English gives "one" only for 1. The Romanian cases give "few" for 0 and for other numbers
  // whose last two digits are 1 to 19: 101 and 119 are few, 120 is other, 16519 is few (19) and
  // 16496 is other (96).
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
    // Catalogue::of returns an empty result for an unknown code (see "fr" below), so it is
    // dereferenced here only for codes that languages() found.
    const Catalogue words = *Catalogue::of(language.code);
    for (const auto& [key, message] : language.messages) {
      if (key == "language") continue;
      const std::set<std::string> names = names_used(*message);  // the parameters' names view it
      // These counts reach every Romanian form: 1 is one, 0, 2 and 101 are few, and 20 is other.
      for (const std::int64_t count : {0, 1, 2, 20, 101}) {
        MessageParameters parameters;
        for (const std::string& name : names) {
          // Only the member named by "plural" gets an integer; every other placeholder gets its
          // own name in angle brackets, which is enough to show that it was filled.
          if (is_plural(*message) && name == (*message)["plural"]) {
            parameters.emplace_back(name, count);
          } else {
            parameters.emplace_back(name, "<" + name + ">");
          }
        }
        std::string said;
        EXPECT_NO_THROW(said = words.say(key, parameters)) << language.code << " " << key;
        // No brace may survive rendering, so an unfilled placeholder fails here, and so would a
        // catalogue text that writes a literal brace through the doubled-brace escape.
        EXPECT_EQ(said.find_first_of("{}"), std::string::npos) << language.code << " " << key;
      }
    }
  }
}

TEST(Catalogue, SaysWhatItHolds) {
  const Catalogue words = *Catalogue::of("ro");
  // 24 ends in 24, Romanian "other", which puts "de" before the noun; 113 ends in 13, "few", which
  // does not.
  EXPECT_EQ(words.say("explore.precision", {{"precision", 24}}),
            "p = 24 de biți (cu bitul implicit)");
  EXPECT_EQ(words.say("explore.precision", {{"precision", 113}}),
            "p = 113 biți (cu bitul implicit)");
  EXPECT_FALSE(Catalogue::of("fr"));
  // say throws invalid_argument for an unknown key, for a section, for a placeholder given no
  // parameter and for a count given as a string.
  EXPECT_THROW(words.say("reason.no_such_key"), std::invalid_argument);
  EXPECT_THROW(words.say("reason"), std::invalid_argument) << "a section is no message";
  EXPECT_THROW(words.say("reason.exact"), std::invalid_argument) << "{format} has no parameter";
  EXPECT_THROW(words.say("explore.precision", {{"precision", "24"}}), std::invalid_argument)
      << "a count that is no number";
  EXPECT_THROW(message_pieces("a {b"), std::invalid_argument);
  EXPECT_THROW(message_pieces("a } b"), std::invalid_argument);
  // A doubled brace is an escape for a literal one and is joined with the surrounding text, so
  // "{{x}} = " becomes one text piece "{x} = " before the placeholder x.
  const std::vector<MessagePiece> pieces = message_pieces("{{x}} = {x}");
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].text, "{x} = ");
  EXPECT_EQ(pieces[1].text, "x");
  EXPECT_TRUE(pieces[1].placeholder);
}

// The keys of the sections the explorer's enumerations word, and nothing else (the rounding
// decisions of the working too).
TEST(Catalogue, TheExplorersKeysAreItsSections) {
  // Each section's expected keys come from walking the enumeration from 0 up to its named last
  // member. This assumes the enumerators are contiguous from 0, and an enumerator added after the
  // named one is missed until the loop bound is changed.
  std::map<std::string, std::set<std::string>> expected;
  for (int i = 0; i <= static_cast<int>(ValueClass::pseudo_nan); ++i) {
    expected["class"].insert(std::string(key_name(static_cast<ValueClass>(i))));
  }
  for (int i = 0; i <= static_cast<int>(Rounding::underflow); ++i) {
    expected["rounding"].insert(std::string(key_name(static_cast<Rounding>(i))));
  }
  for (int i = 0; i <= static_cast<int>(ReasonKey::overflow_saturated_no_nan); ++i) {
    expected["reason"].insert(std::string(key_name(static_cast<ReasonKey>(i))));
  }
  for (int i = 0; i <= static_cast<int>(RefusalKey::table_too_wide); ++i) {
    expected["refusal"].insert(std::string(key_name(static_cast<RefusalKey>(i))));
  }
  // "text_cut" is a refusal the catalogue words but RefusalKey does not hold in its range, so it
  // is added by hand.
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
    // The rounding decisions are nested one level deeper, under steps.decision, and are compared
    // on their own.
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
      {"float6_e3m2fn", "0x7f"},  // wider than 6 bits
      {"e4m3", "inf"},
      {"e2m1", "nan"},
      {"e4m3", "1000"},  // saturated, and the NaN named
      {"e2m1", "-100"},  // saturated, with no NaN
  };
  // These long texts are the cut text that the test's description names, given to binary64.
  const std::string long_inputs[] = {"1." + std::string(12000, '3'), std::string(200, '9') + "x"};
  // Keys are gathered across both languages and checked after the loop, so each input only has to
  // produce a key once.
  std::set<std::string> said_keys;
  for (const Language& language : languages()) {
    const Catalogue words = *Catalogue::of(language.code);
    const auto word = [&](std::string_view format, std::string_view input) {
      // explore returns either a refusal or an exploration. A refusal records its key and is
      // rendered, while an exploration records its reason only when it was typed, since only
      // e.typed carries one.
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
    // Format names that read_explore_format must refuse; if one were accepted, the assertion stops
    // the test.
    for (const std::string_view name : {"binary8", "e1m3", "e4m3b-20000"}) {
      const auto read = read_explore_format(name);
      ASSERT_TRUE(std::holds_alternative<ExploreRefusal>(read)) << name;
      const auto& refusal = std::get<ExploreRefusal>(read);
      said_keys.insert("refusal." + std::string(key_name(refusal.key)));
      EXPECT_NO_THROW((void)refusal_text(refusal, words)) << name;
    }
    for (const ExploreFormat& format : explore_formats) {
      EXPECT_NO_THROW((void)format_text(format_facts(format), words)) << format.name;
    }
    // The faces of every format: a bit pattern has no row in each, and a 16-bit format no table.
    for (const auto& refused : {std::get<ExploreRefusal>(explore_all("0x3c00")),
                                std::get<ExploreRefusal>(code_table(explore_formats[0]))}) {
      // The std::get calls in the list above throw bad_variant_access if either call stops
      // refusing.
      said_keys.insert("refusal." + std::string(key_name(refused.key)));
      EXPECT_NO_THROW((void)refusal_text(refused, words)) << key_name(refused.key);
    }
    EXPECT_NO_THROW((void)formats_text(words)) << language.code;
    for (const std::string_view input : {"-0.1", "1e10", "-1e10", "inf", "nan", "1e-30"}) {
      // Each of these inputs must be accepted by every format, since std::get throws otherwise.
      const auto every = std::get<EveryFormat>(explore_all(input));
      EXPECT_NO_THROW((void)every_format_text(every, words)) << language.code << " " << input;
    }
    const ExploreFormat e4m3 = *find_explore_format("e4m3");
    // e4m3 is narrow enough for code_table to return a row for each code instead of refusing.
    const auto codes = std::get<std::vector<Exploration>>(code_table(e4m3));
    EXPECT_NO_THROW((void)code_table_text(e4m3, codes, words)) << language.code;
  }
  for (const Language& language : languages()) {
    for (const auto& [key, message] : language.messages) {
      // Every reason key and every refusal key except text_cut must have come from some input
      // above. A new key therefore needs an input added to inputs here.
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
      {"binary64", "-0"},
      {"binary64", "-inf"},
      {"binary64", "nan"},
      {"binary16", "0x7d00"},  // the bits of each class
      {"binary16", "0x0001"},
      {"binary16", "0x0000"},
      {"binary16", "0xfc00"},
      {"e4m3", "465"},   // rounds to the NaN code: saturated
      {"e2m1", "-7"},    // a tie past the largest value: saturated, no NaN
      {"e4m3", "0xff"},  // the one NaN
      {"x87", "-12.375"},
      {"x87", "0x00008000000000000000"},  // J stored; a pseudo-denormal
      {"x87", "0x7fff0000000000000000"},  // a pseudo-infinity
  };
  for (const Language& language : languages()) {
    const Catalogue words = *Catalogue::of(language.code);
    for (const auto& [format_name, input] : inputs) {
      const ExploreFormat format = *find_explore_format(format_name);
      // Every input in the list must be accepted by explore, since std::get throws on a refusal.
      const Exploration e = std::get<Exploration>(explore(format, input));
      const Working working = work_conversion(format, e);
      // Both the folded and the full working are rendered, and neither may come out empty.
      for (const WorkingDetail detail : {WorkingDetail::folded, WorkingDetail::all_steps}) {
        std::string text;
        EXPECT_NO_THROW(text = working_text(format, e, working, words, detail))
            << language.code << " " << input;
        EXPECT_FALSE(text.empty());
      }
    }
  }
}

// The keys of an enumeration of the practice, from its first member to `last`.
template <typename Key>
std::set<std::string> keys_up_to(Key last) {
  // Relies on the same contiguous numbering from 0 as the section test, with last included.
  std::set<std::string> keys;
  for (int i = 0; i <= static_cast<int>(last); ++i) {
    keys.insert(std::string(key_name(static_cast<Key>(i))));
  }
  return keys;
}

std::set<std::string> keys_of(const Json& section) {
  std::set<std::string> keys;
  for (const auto& [key, message] : section.items()) keys.insert(key);
  return keys;
}

// The practice's sections word its enumerations' keys, and nothing else.
TEST(Catalogue, ThePracticesKeysAreItsSections) {
  // Each LimitQuantity key is expected both as itself and with "_negative" appended, except nan,
  // which has no negative entry.
  std::set<std::string> quantities;
  for (const std::string& key : keys_up_to(LimitQuantity::nan)) {
    quantities.insert(key);
    if (key != "nan") quantities.insert(key + "_negative");
  }
  for (const Language& language : languages()) {
    const Json& practice = language.words["practice"];
    EXPECT_EQ(keys_of(practice["kind"]), keys_up_to(ExerciseKind::mixed)) << language.code;
    EXPECT_EQ(keys_of(practice["verdict"]), keys_up_to(Verdict::refused)) << language.code;
    EXPECT_EQ(keys_of(practice["diagnosis"]), keys_up_to(DiagnosisKey::error_reversed));
    EXPECT_EQ(keys_of(practice["refusal"]), keys_up_to(AnswerRefusalKey::unknown_word));
    EXPECT_EQ(keys_of(practice["request"]), keys_up_to(RequestRefusalKey::no_field));
    EXPECT_EQ(keys_of(practice["step"]), keys_up_to(HintStep::neighbours));
    EXPECT_EQ(keys_of(practice["quantity"]), quantities) << language.code;
  }
}

// Every word the practice shows for an answer is read back by the checker as its key, in both
// languages: a student may copy the word of the sheet's choices.
TEST(Catalogue, ThePracticesWordsAreReadBackAsTheirKeys) {
  // Each section of practice.word paired with the AnswerKind that read_word_answer uses to read
  // it.
  const std::pair<std::string_view, AnswerKind> sections[] = {{"class", AnswerKind::class_name},
                                                              {"yes_no", AnswerKind::yes_no},
                                                              {"direction", AnswerKind::direction},
                                                              {"sign", AnswerKind::sign}};
  for (const Language& language : languages()) {
    for (const auto& [section, kind] : sections) {
      for (const auto& [key, word] : language.words["practice"]["word"][section].items()) {
        // read_word_answer holds a std::string key when it reads the word; the word a sheet shows
        // for a key must come back as exactly that key.
        const auto read = read_word_answer(word.get<std::string>(), kind);
        ASSERT_TRUE(std::holds_alternative<std::string>(read)) << language.code << " " << word;
        EXPECT_EQ(std::get<std::string>(read), key) << language.code << " " << word;
      }
    }
  }
}

// What the practice says, produced as it is and worded in each language: the sheet, the key and
// the results of sets of every kind and level, the hint of every field, every diagnosis and
// refusal the checker gives; a message that names a parameter the practice does not give would
// throw, and every key of the section must have been said.
TEST(Catalogue, WordsEverythingThePracticeSays) {
  const ExploreFormat binary32 = *find_explore_format("binary32");
  const ExploreFormat binary16 = *find_explore_format("binary16");
  struct Answer {
    Exercise exercise;
    std::string field, text;
    GivenAnswers given = {};
  };
  // One encoding exercise shared by most answers, so the many diagnoses and refusals come from
  // varying only the field and the text.
  const Exercise zero_point_one = exercise_of(ExerciseKind::encode, binary32, "0.1");
  // Each answer gives an exercise, the field name, the typed text and the fields already given.
  // The hex answers pass S, Exp and T so that the checker can weigh the hex against them.
  const std::vector<Answer> answers = {
      {zero_point_one, "T", "10011001100110011001100"},
      {zero_point_one, "T", "110011001100110011001101"},
      {zero_point_one, "T", "1"},
      {zero_point_one, "T", "2"},
      {zero_point_one, "T", ""},
      {zero_point_one, "Exp", "11111100"},
      {zero_point_one, "Exp", "00000000"},
      {zero_point_one, "S", "1"},
      {zero_point_one, "hex", "0x3g"},
      {zero_point_one, "hex", "1", {{"S", "0"}, {"Exp", "01111011"}, {"T", "0"}}},
      {zero_point_one,
       "hex",
       "0x7e4ccccd",
       {{"S", "0"}, {"Exp", "11111100"}, {"T", "10011001100110011001101"}}},
      {zero_point_one,
       "hex",
       "0x12345678",
       {{"S", "0"}, {"Exp", "11111100"}, {"T", "10011001100110011001101"}}},
      {exercise_of(ExerciseKind::encode, binary32, "1023.99999"), "Exp", "10001000"},
      {exercise_of(ExerciseKind::decode, binary32, "0x3dcccccd"), "value", "0.1"},
      {exercise_of(ExerciseKind::decode, binary32, "0x3dcccccd"), "value", "0.1x"},
      {exercise_of(ExerciseKind::decode, binary32, "0x3dcccccd"), "value", "1e"},
      {exercise_of(ExerciseKind::decode, binary32, "0x3dcccccd"), "value",
       "1." + std::string(12000, '3')},
      {exercise_of(ExerciseKind::decode, binary32, "0x3dcccccd"), "class", std::string(100, 'n')},
      {exercise_of(ExerciseKind::neighbours, binary32, "1"), "down", "1.00000011920928955078125"},
      {exercise_of(ExerciseKind::neighbours, binary32, "1"), "ulp", "2^-24"},
      {exercise_of(ExerciseKind::rounding, binary32, "-0.1"), "direction", "down"},
      {exercise_of(ExerciseKind::rounding, binary32, "-0.1"), "error_sign", "positive"},
  };
  // Filled across both languages and checked after the loop, like said_keys in the explorer test.
  std::set<std::string> said;
  for (const Language& language : languages()) {
    const Catalogue words = *Catalogue::of(language.code);
    for (const Answer& answer : answers) {
      const AnswerCheck check =
          check_answer(answer.exercise, answer.field, answer.text, answer.given);
      if (check.diagnosis) {
        said.insert("practice.diagnosis." + std::string(key_name(check.diagnosis->key)));
        EXPECT_NO_THROW((void)diagnosis_text(*check.diagnosis, words)) << answer.text;
      }
      if (check.refusal) {
        said.insert("practice.refusal." + std::string(key_name(check.refusal->key)));
        EXPECT_NO_THROW((void)answer_refusal_text(*check.refusal, words)) << answer.text;
      }
    }
    // Each query must be refused by parse_practice_request, because std::get throws if one is
    // accepted.
    for (const std::string_view query : {"kind=malformed", "kind", "x=1", "kind=encode&kind=encode",
                                         "format=binary8", "level=9", "seed=x", "count=0"}) {
      const auto parsed = parse_practice_request(query);
      const auto& refusal = std::get<RequestRefusal>(parsed);
      said.insert("practice.request." + std::string(key_name(refusal.key)));
      EXPECT_NO_THROW((void)request_refusal_text(refusal, words)) << query;
    }
    // These two refusals are built by hand with the parameters their messages name, since the
    // queries above do not produce them.
    for (const RequestRefusal& refusal :
         {RequestRefusal{RequestRefusalKey::no_exercise, {{"number", 11}, {"count", 10}}},
          RequestRefusal{RequestRefusalKey::no_field, {{"field", "Z"}}}}) {
      said.insert("practice.request." + std::string(key_name(refusal.key)));
      EXPECT_NO_THROW((void)request_refusal_text(refusal, words));
    }
    // Level 2 is given binary16 and the others binary32, with 12 exercises per level, so the
    // sheet, the key and the results are rendered for each level.
    for (const int level : {1, 2, 3}) {
      PracticeRequest request;
      request.format = level == 2 ? binary16 : binary32;
      request.level = level;
      request.count = 12;
      const std::vector<Exercise> exercises = make_exercises(request);
      EXPECT_NO_THROW((void)practice_sheet(request, exercises, words));
      EXPECT_NO_THROW((void)practice_key(request, exercises, words));
      std::vector<std::vector<FieldOutcome>> outcomes;
      for (const Exercise& exercise : exercises) {
        std::vector<FieldOutcome> fields;
        for (const ExerciseField& field : exercise.fields) {
          EXPECT_NO_THROW((void)hint_text(exercise, field_hint(exercise, field.key), words));
          // Checking each field's own answer gives the outcome practice_results expects: one row
          // per exercise, with one entry per field.
          fields.push_back({field.answer, check_answer(exercise, field.key, field.answer)});
        }
        outcomes.push_back(std::move(fields));
      }
      EXPECT_NO_THROW((void)practice_results(request, exercises, outcomes, words));
    }
  }
  for (const Language& language : languages()) {
    for (const auto& [key, message] : language.messages) {
      // Every diagnosis, answer refusal and request refusal key in either catalogue must have been
      // produced above.
      const bool said_by_checks = key.starts_with("practice.diagnosis.") ||
                                  key.starts_with("practice.refusal.") ||
                                  key.starts_with("practice.request.");
      if (said_by_checks) {
        EXPECT_TRUE(said.contains(key)) << key << " was not said here";
      }
    }
  }
}

}  // namespace
}  // namespace repr
