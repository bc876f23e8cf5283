/*
 * Tests the practice module: parsing a query into a PracticeRequest or a keyed RequestRefusal,
 * generating exercises deterministically from a request, and the promises each level makes about
 * the questions it asks. Helpers turn a query into a request, render refusal parameters and
 * exercise questions as one-line text, and explore an exercise's input so the level tests can
 * inspect its value class, rounding and worked encoding. The determinism cases pin exact question
 * lists, so a change in what those requests generate fails them.
 */
#include "explore/practice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "explore/exploration.h"
#include "explore/worked_conversion.h"
#include "numeric/big_uint.h"

namespace repr {
namespace {

// Parses a query expected to be accepted. On a refusal it records a non-fatal failure naming the
// refusal's key and returns a default-constructed request, so the calling test keeps running.
PracticeRequest request_of(std::string_view query) {
  auto parsed = parse_practice_request(query);
  if (auto* refusal = std::get_if<RequestRefusal>(&parsed)) {
    ADD_FAILURE() << query << " refused: " << key_name(refusal->key);
    return {};
  }
  return std::get<PracticeRequest>(parsed);
}

// Renders each parameter as " name=value" with a leading space, using std::to_string for the
// number when is_number is set and the text otherwise. For example, level=0 with most=3 gives "
// level=0 most=3", matching the expected strings below.
std::string parameters_text(const MessageParameters& parameters) {
  std::string text;
  for (const MessageParameter& parameter : parameters) {
    text.append(" ").append(parameter.name).append("=");
    text.append(parameter.is_number ? std::to_string(parameter.number) : parameter.text);
  }
  return text;
}

// ---- The request

TEST(PracticeRequest, ReadsAQueryInAnyOrderAndNormalisesIt) {
  struct Case {
    std::string_view query, normalised;
  };
  // Missing fields take the defaults mixed, binary32, level 1, seed 1 and count 10. Empty pairs
  // between ampersands are skipped and leading zeros dropped, and the normalised query lists kind,
  // format, level, seed and count in that order whatever the input order.
  const Case cases[] = {
      {"", "kind=mixed&format=binary32&level=1&seed=1&count=10"},
      {"kind=encode&format=binary16&level=2&seed=7&count=10",
       "kind=encode&format=binary16&level=2&seed=7&count=10"},
      {"count=100&seed=18446744073709551615&level=3&format=binary128&kind=limits",
       "kind=limits&format=binary128&level=3&seed=18446744073709551615&count=100"},
      {"seed=0&&kind=neighbours&", "kind=neighbours&format=binary32&level=1&seed=0&count=10"},
      {"seed=007&count=01", "kind=mixed&format=binary32&level=1&seed=7&count=1"},
  };
  for (const Case& c : cases) EXPECT_EQ(request_query(request_of(c.query)), c.normalised);
}

TEST(PracticeRequest, RefusesWithAKeyedReason) {
  struct Case {
    std::string_view query, key, parameters;
  };
  const Case cases[] = {
      {"kind=encode&kind=decode", "repeated", " name=kind"},
      {"kind=encoding", "unknown_kind", " kind=encoding"},
      {"format=binary8", "unknown_format", " format=binary8"},
      {"level=0", "level", " level=0 most=3"},
      {"level=4", "level", " level=4 most=3"},
      {"level=-1", "level", " level=-1 most=3"},
      {"seed=18446744073709551616", "seed", " seed=18446744073709551616"},
      {"seed=-1", "seed", " seed=-1"},
      {"seed=", "seed", " seed="},
      {"seed=1e3", "seed", " seed=1e3"},
      {"count=0", "count", " count=0 most=100"},
      {"count=101", "count", " count=101 most=100"},
      {"colour=red", "unknown_name", " name=colour"},
      {"kind", "malformed", " text=kind"},
      {"kind=\x1b[2J", "unknown_kind", " kind=\\u{001b}[2J"},
  };
  for (const Case& c : cases) {
    auto parsed = parse_practice_request(c.query);
    const auto* refusal = std::get_if<RequestRefusal>(&parsed);
    // ASSERT stops this test at the first accepted query, because the lines after it dereference
    // refusal.
    ASSERT_NE(refusal, nullptr) << c.query;
    EXPECT_EQ(key_name(refusal->key), c.key) << c.query;
    EXPECT_EQ(parameters_text(refusal->parameters), c.parameters) << c.query;
  }
}

// ---- Determinism

// What an exercise shows, in one line: its kind and its question.
std::string question_line(const Exercise& exercise) {
  // Builds lines such as "limits smallest_normal -smallest_subnormal nan". It starts with the
  // kind's key, then adds the value text, the bits in brackets and each asked quantity, prefixed
  // with '-' when negative; empty parts are left out.
  std::string line(key_name(exercise.kind));
  if (!exercise.question.value.empty()) line += " " + exercise.question.value;
  if (!exercise.question.bits.empty()) line += " [" + exercise.question.bits + "]";
  for (const AskedQuantity& asked : exercise.question.quantities) {
    line += std::string(asked.negative ? " -" : " ") + std::string(key_name(asked.quantity));
  }
  return line;
}

// The same request gives the same questions on every system and with every compiler: these were
// made once and are checked by hand against the level's promise, and must never change (a link or
// a printed sheet names its exercises by request alone).
TEST(PracticeDeterminism, ARequestGivesTheseQuestions) {
  struct Case {
    std::string_view query;
    std::vector<std::string> questions;
  };
  // The lists are compared exactly and in order. The last two cases also pin the largest seed and
  // seed 0.
  const Case cases[] = {
      {"kind=encode&format=binary16&level=2&seed=7&count=6",
       {"encode -7.528", "encode 0.8296", "encode -9.7", "encode 92.476", "encode 106.173",
        "encode -126.465"}},
      {"kind=mixed&format=binary32&level=3&seed=2026&count=8",
       {"encode 7.1e-39", "neighbours [0x00000001]", "rounding 6e-48", "neighbours 1e-45",
        "neighbours 0", "rounding -1023.9999994", "rounding -24570415", "decode [0x7fb1c1f1]"}},
      {"kind=decode&format=bfloat16&level=1&seed=18446744073709551615&count=4",
       {"decode [1 10001000 0110000]", "decode [0x4120]", "decode [0xbfa0]",
        "decode [1 10001000 1000000]"}},
      {"kind=limits&format=binary64&level=3&seed=0&count=3",
       {"limits smallest_normal -smallest_subnormal nan", "limits largest zero infinity nan",
        "limits -largest smallest_normal nan"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> questions;
    for (const Exercise& exercise : make_exercises(request_of(c.query))) {
      questions.push_back(question_line(exercise));
    }
    EXPECT_EQ(questions, c.questions) << c.query;
  }
}

// Exercise i depends on the seed, the kind, the format, the level and i alone: a longer set
// extends a shorter one, and another seed, kind, format or level gives other exercises.
TEST(PracticeDeterminism, ExerciseIDependsOnTheRequestAndIAlone) {
  // The same seed with count 10 and count 20 must give the same first ten questions, so exercise i
  // cannot depend on the count.
  const std::vector<Exercise> ten = make_exercises(request_of("seed=5&count=10"));
  const std::vector<Exercise> twenty = make_exercises(request_of("seed=5&count=20"));
  for (std::size_t i = 0; i < ten.size(); ++i) {
    EXPECT_EQ(question_line(ten[i]), question_line(twenty[i])) << i;
  }
  // Concatenates value and bits without the kind, so the rounding case must differ by its
  // questions, not just by its label.
  const auto questions = [](std::string_view query) {
    std::vector<std::string> all;
    for (const Exercise& exercise : make_exercises(request_of(query))) {
      all.push_back(exercise.question.value + exercise.question.bits);
    }
    return all;
  };
  const auto base = questions("kind=encode&format=binary32&level=2&seed=5");
  for (const std::string_view other :
       {"kind=encode&format=binary32&level=2&seed=6", "kind=encode&format=binary64&level=2&seed=5",
        "kind=encode&format=binary32&level=3&seed=5",
        "kind=rounding&format=binary32&level=2&seed=5"}) {
    EXPECT_NE(questions(other), base) << other;
  }
}

// ---- The levels' promises

int significant_bits(const Exploration& e) {
  // Counts bits from the highest set bit down to the lowest set bit of the significand. For
  // example, 12 (binary 1100) gives bit_length 4 minus 2 trailing zeros, which is 2.
  BigUint m = BigUint::from_decimal(*e.significand);
  std::size_t trailing = 0;
  while (!m.bit(trailing)) ++trailing;
  return static_cast<int>(m.bit_length() - trailing);
}

// std::get throws if explore refuses the input, so a refused exercise aborts the test with an
// exception instead of a failure message.
Exploration explored(const Exercise& exercise) {
  return std::get<Exploration>(explore(exercise.format, exercise.input));
}

TEST(PracticeLevels, LevelOneAsksForExactNormalValuesOfFewBits) {
  for (const ExploreFormat& format : course_formats()) {
    // The 16-bit formats allow at most 6 significant bits and the wider formats 8.
    const int most_bits = format.format.storage_bits() == 16 ? 6 : 8;
    for (const std::string_view kind : {"encode", "decode", "neighbours"}) {
      const std::string query =
          "kind=" + std::string(kind) + "&format=" + std::string(format.name) + "&count=40";
      for (const Exercise& exercise : make_exercises(request_of(query))) {
        const Exploration e = explored(exercise);
        EXPECT_EQ(e.value_class, ValueClass::normal) << query << " " << exercise.input;
        EXPECT_LE(significant_bits(e), most_bits) << query << " " << exercise.input;
        if (e.typed) {
          EXPECT_EQ(e.typed->rounding, Rounding::exact) << exercise.input;
        }
        // Besides being normal and exactly representable, the exact decimal expansion must stay
        // within 12 characters.
        EXPECT_LE(e.exact->size(), 12u) << query << " " << *e.exact;
      }
    }
  }
}

// An integer part below 1000, 1 to 4 digits after the point, and rounded.
bool is_level_two_text(const std::string& text) {
  // Trace "-12.375": start 1 and point 3 give two integer digits, then three fraction digits, with
  // a last digit other than '0', so it is accepted. "1234.5" fails on four integer digits, ".5" on
  // zero integer digits, and "0.50" on its trailing zero.
  const std::size_t start = text.starts_with('-') ? 1 : 0;
  const std::size_t point = text.find('.');
  if (point == std::string::npos || point - start < 1 || point - start > 3) return false;
  const std::size_t fraction = text.size() - point - 1;
  return fraction >= 1 && fraction <= 4 && text.back() != '0';
}

TEST(PracticeLevels, LevelTwoAsksForShortTextsThatMustBeRounded) {
  for (const ExploreFormat& format : course_formats()) {
    const std::string query =
        "kind=encode&level=2&format=" + std::string(format.name) + "&count=40";
    for (const Exercise& exercise : make_exercises(request_of(query))) {
      const Exploration e = explored(exercise);
      EXPECT_TRUE(is_level_two_text(exercise.input)) << exercise.input;
      EXPECT_EQ(e.value_class, ValueClass::normal) << exercise.input;
      // A rounding other than exact means the short text cannot be stored as it is and must be
      // rounded.
      EXPECT_NE(e.typed->rounding, Rounding::exact) << query << " " << exercise.input;
    }
  }
}

// For every course format, sixty level-three encodings must between them hit all five edges, and
// forty decodings must cover zero, subnormal, normal and infinity.
TEST(PracticeLevels, LevelThreeReachesEveryEdgeInASet) {
  for (const ExploreFormat& format : course_formats()) {
    std::set<std::string> edges;
    const std::string query =
        "kind=encode&level=3&format=" + std::string(format.name) + "&count=60";
    for (const Exercise& exercise : make_exercises(request_of(query))) {
      const Exploration e = explored(exercise);
      // The encoding is dereferenced without a check, because an encode exercise's input is a
      // typed value and has an encoding working.
      const EncodingWork work = *work_conversion(format, e).encoding;
      if (e.value_class == ValueClass::subnormal) edges.insert("subnormal");
      if (e.typed->reason.key == ReasonKey::tie_even) edges.insert("tie");
      if (work.carry) edges.insert("carry");
      if (work.decision == RoundingDecision::overflow) edges.insert("overflow");
      if (work.decision == RoundingDecision::underflow) edges.insert("underflow");
    }
    EXPECT_EQ(edges, (std::set<std::string>{"carry", "overflow", "subnormal", "tie", "underflow"}))
        << format.name;
    std::set<ValueClass> decoded;
    for (const Exercise& exercise : make_exercises(
             request_of("kind=decode&level=3&count=40&format=" + std::string(format.name)))) {
      decoded.insert(explored(exercise).value_class);
    }
    for (const ValueClass value_class :
         {ValueClass::zero, ValueClass::subnormal, ValueClass::normal, ValueClass::infinity}) {
      EXPECT_TRUE(decoded.contains(value_class)) << format.name << " " << key_name(value_class);
    }
  }
}

// At level 2, each limits exercise asks 3 or 4 fields, and ten of them must give at least six
// distinct question lines. At level 1, no asked quantity is negative, NaN or the smallest
// subnormal.
TEST(PracticeLevels, LimitsAskThreeOrFourQuantitiesThatVary) {
  std::set<std::string> sets;
  for (const Exercise& exercise : make_exercises(request_of("kind=limits&level=2&count=10"))) {
    EXPECT_GE(exercise.fields.size(), 3u);
    EXPECT_LE(exercise.fields.size(), 4u);
    sets.insert(question_line(exercise));
  }
  EXPECT_GE(sets.size(), 6u);
  for (const Exercise& exercise : make_exercises(request_of("kind=limits&level=1&count=10"))) {
    for (const AskedQuantity& asked : exercise.question.quantities) {
      EXPECT_FALSE(asked.negative);
      EXPECT_NE(asked.quantity, LimitQuantity::nan);
      EXPECT_NE(asked.quantity, LimitQuantity::smallest_subnormal);
    }
  }
}

}  // namespace
}  // namespace repr
