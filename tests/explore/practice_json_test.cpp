// The practice's JSON for the page: the set without its answers, the check of one answer and the
// key.

#include "explore/practice_json.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "explore/practice.h"

namespace repr {
namespace {

using Json = nlohmann::json;

// Checks the three JSON documents the practice builds from a query string: the set a page shows,
// the verdict on one answer, and the key. Each test parses the returned text and compares whole
// nlohmann::json values, so the order of members does not matter but any extra or missing member
// fails. encode_set asks for two binary32 encode exercises with a fixed seed, so their inputs,
// 273.669 and -7.7, stay the same from run to run.
constexpr std::string_view encode_set = "kind=encode&format=binary32&level=2&seed=2026&count=2";

TEST(PracticeJson, TheSetNamesItsFieldsAndHoldsNoAnswer) {
  const Json set = Json::parse(practice_set_json(encode_set));
  // The request is echoed with the seed as a string, level and count as numbers, and the query as
  // given.
  EXPECT_EQ(set["request"],
            Json::parse(R"({"kind":"encode","format":"binary32","level":2,"seed":"2026","count":2,)"
                        R"("query":"kind=encode&format=binary32&level=2&seed=2026&count=2"})"));
  // ASSERT stops the test here, so the index [0] below never reads past a shorter array.
  ASSERT_EQ(set["exercises"].size(), 2u);
  // Each field's width is the number of characters its answer has: 1 sign bit, 8 exponent bits, 23
  // significand bits and 8 hex digits.
  EXPECT_EQ(set["exercises"][0],
            Json::parse(R"({"number":1,"kind":"encode","format":"binary32","level":2,)"
                        R"("question":{"value":"273.669"},"fields":[)"
                        R"({"key":"S","answer_kind":"bit","width":1},)"
                        R"({"key":"Exp","answer_kind":"bits","width":8},)"
                        R"({"key":"T","answer_kind":"bits","width":23},)"
                        R"({"key":"hex","answer_kind":"hex","width":8}]})"));
  // No expected answer, in any kind: the page learns an answer only from the key. A field of words
  // lists the keys of its words in a sheet's order (one of them is the answer), and no other field
  // lists any.
  const std::map<std::string, Json> words_of_kind{
      {"class", Json::parse(R"(["zero","subnormal","normal","infinity","nan"])")},
      {"yes_no", Json::parse(R"(["yes","no"])")},
      {"direction", Json::parse(R"(["up","down","none"])")},
      {"sign", Json::parse(R"(["positive","negative","zero"])")}};
  std::set<std::string> kinds_seen;
  // Forty mixed exercises at level 3 are meant to meet every answer kind; kinds_seen records which
  // kinds came up.
  Json mixed = Json::parse(practice_set_json("kind=mixed&level=3&count=40&seed=4"))["exercises"];
  for (auto& exercise : mixed) {
    for (auto& field : exercise["fields"]) {
      const auto kind = field["answer_kind"].get<std::string>();
      const auto words = words_of_kind.find(kind);
      // value("words", Json()) is null when the member is absent, so a kind without words must
      // leave the member out rather than send an empty list.
      EXPECT_EQ(field.value("words", Json()), words == words_of_kind.end() ? Json() : words->second)
          << field;
      // Erased from this copy before the leak check below, because a list of words always contains
      // its field's answer.
      field.erase("words");
      kinds_seen.insert(kind);
    }
  }
  // Eight distinct kinds must appear, so the loop above cannot pass just because some kind never
  // came up.
  EXPECT_EQ(kinds_seen.size(), 8u);
  const Json key = Json::parse(practice_key_json("kind=mixed&level=3&count=40&seed=4"));
  for (std::size_t i = 0; i < mixed.size(); ++i) {
    // Set exercise i is paired with key exercise i; this needs both documents to build the same
    // exercises from the same query.
    const std::string shown = mixed[i].dump();
    for (const auto& [field, answer] : key["exercises"][i]["answers"].items()) {
      // The answer is searched for in its quoted form, so it counts only when it appears as a
      // whole JSON string. For example "0" is not found inside "10000111".
      const std::string quoted = Json(answer).dump();
      // get<std::string>() throws on an answer that is not a string, so every key answer must be a
      // string. Answers of a single character are not searched.
      if (answer.get<std::string>().size() > 1) {
        EXPECT_EQ(shown.find(quoted), std::string::npos) << field << " " << answer;
      }
    }
  }
  // A limits question lists quantities with a sign flag instead of an input value; its field keys
  // match the quantity keys, and a value field has no width.
  const Json limits =
      Json::parse(practice_set_json("kind=limits&format=binary16&level=3&seed=7&count=1"));
  EXPECT_EQ(limits["exercises"][0]["question"],
            Json::parse(R"({"quantities":[{"key":"smallest_normal","negative":true},)"
                        R"({"key":"infinity","negative":false},{"key":"nan","negative":false}]})"));
  EXPECT_EQ(limits["exercises"][0]["fields"][0],
            Json::parse(R"({"key":"smallest_normal","answer_kind":"value"})"));
}

TEST(PracticeJson, ACheckGivesTheVerdictItsReasonAndTheHint) {
  struct Case {
    int number;
    std::string field, answer, given, json;
  };
  const Case cases[] = {
      {1, "S", "0", "", R"({"verdict":"right","hint":{"step":"sign","input":"273.669"}})"},
      {1, "T", "1", "",
       R"({"verdict":"wrong","diagnosis":{"key":"width","given":1,"expected":23},)"
       R"("hint":{"step":"rounding","input":"273.669"}})"},
      {2, "T", "1110110011001100110011", "",
       R"({"verdict":"wrong","diagnosis":{"key":"width","given":22,"expected":23},)"
       R"("hint":{"step":"rounding","input":"-7.7"}})"},
      {2, "Exp", "1O000001", "",
       R"({"verdict":"refused","refused":{"key":"bits_character","text":"1O000001",)"
       R"("character":"O","position":2},"hint":{"step":"biased_exponent","input":"-7.7"}})"},
      // An empty answer: the hint alone.
      {2, "hex", "", "",
       R"({"verdict":"refused","refused":{"key":"empty"},)"
       R"("hint":{"step":"fields","input":"-7.7"}})"},
      // The student's own fields: 0x40f66666 is their hexadecimal, with S wrong.
      {2, "hex", "0x40f66666", R"({"S":"0","Exp":"10000001","T":"11101100110011001100110"})",
       R"({"verdict":"wrong","diagnosis":{"key":"sign"},"hint":{"step":"fields","input":"-7.7"}})"},
      {2, "hex", "0x12345678", R"({"S":"1","Exp":"10000001","T":"11101100110011001100110"})",
       R"({"verdict":"wrong","diagnosis":{"key":"hex_from_fields","hex":"0xc0f66666"},)"
       R"("hint":{"step":"fields","input":"-7.7"}})"},
      {2, "hex", "0x12345678", "not json",
       R"({"verdict":"wrong","diagnosis":{"key":"wrong"},"hint":{"step":"fields","input":"-7.7"}})"},
      {3, "S", "0", "", R"({"refused":{"key":"no_exercise","number":3,"count":2}})"},
      {0, "S", "0", "", R"({"refused":{"key":"no_exercise","number":0,"count":2}})"},
      {1, "class", "normal", "", R"({"refused":{"key":"no_field","field":"class"}})"},
  };
  // Every case uses encode_set, so exercise 1 has the input 273.669 and exercise 2 has -7.7. A
  // refused answer text still gets a verdict and a hint. A missing exercise or field returns only
  // the refusal. Exercise numbers start at 1, so both 0 and 3 are refused when there are 2
  // exercises. The position of a bad character counts from 1: in "1O000001" the 'O' is at position
  // 2.
  for (const Case& c : cases) {
    EXPECT_EQ(Json::parse(answer_check_json(encode_set, c.number, c.field, c.answer, c.given)),
              Json::parse(c.json))
        << c.number << " " << c.field << " " << c.answer;
  }
  // A level above the most allowed is refused before any exercise is built; the level comes back
  // as the text given.
  EXPECT_EQ(Json::parse(answer_check_json("level=7", 1, "S", "0", "")),
            Json::parse(R"({"refused":{"key":"level","level":"7","most":3}})"));
}

TEST(PracticeJson, TheKeyHoldsEachExercisesAnswersAndItsInput) {
  // The key gives every answer as a string, with hex written in lower case after "0x".
  EXPECT_EQ(Json::parse(practice_key_json(encode_set))["exercises"],
            Json::parse(R"([{"number":1,"kind":"encode","input":"273.669","answers":)"
                        R"({"S":"0","Exp":"10000111","T":"00010001101010110100010",)"
                        R"("hex":"0x4388d5a2"}},)"
                        R"({"number":2,"kind":"encode","input":"-7.7","answers":)"
                        R"({"S":"1","Exp":"10000001","T":"11101100110011001100110",)"
                        R"("hex":"0xc0f66666"}}])"));
  const Json limits =
      Json::parse(practice_key_json("kind=limits&format=binary16&level=3&seed=7&count=1"));
  // A limits exercise has no input, so the key holds null for it.
  EXPECT_EQ(limits["exercises"][0],
            Json::parse(R"({"number":1,"kind":"limits","input":null,"answers":)"
                        R"({"smallest_normal":"-0.00006103515625","infinity":"0x7c00",)"
                        R"("nan":"0x7e00"}})"));
  // An unknown kind refuses the whole key and echoes the kind.
  EXPECT_EQ(Json::parse(practice_key_json("kind=x")),
            Json::parse(R"({"refused":{"key":"unknown_kind","kind":"x"}})"));
}

}  // namespace
}  // namespace repr
