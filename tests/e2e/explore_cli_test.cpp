// repr-explore run as a user runs it: its readable blocks and JSON lines against golden files
// checked by hand, its statuses, and what it says on standard error.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "e2e/tool_child.h"
#include "e2e/tool_session.h"

namespace repr::e2e {
namespace {

constexpr auto deadline = std::chrono::seconds(30);

using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The variables that choose the language when --lang does not, all left out: the runs below are
// in English unless they say otherwise, whatever the test's own environment.
Environment without_language() {
  return {{"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}, {"LANG", std::nullopt}};
}

Ending run_explore(std::vector<std::string> arguments, int output = piped_stream,
                   std::optional<rlim_t> address_space_limit = std::nullopt,
                   Environment environment = without_language()) {
  ScratchDirectory directory;
  ChildSetup setup(directory.path(), REPR_EXPLORE_PATH);
  setup.arguments = std::move(arguments);
  setup.input = closed_stream;
  setup.output = output;
  setup.address_space_limit = address_space_limit;
  setup.environment = std::move(environment);
  ToolChild child(setup);
  std::optional<Ending> ending = child.finish(deadline);
  if (!ending) throw std::runtime_error("repr-explore did not end in time");
  return *ending;
}

std::string golden(const std::string& name) {
  std::ifstream in(std::string(REPR_GOLDEN_DIR) + "/explore/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct GoldenRun {
  std::vector<std::string> arguments;
  std::string file;
};

class ExploreGolden : public ::testing::TestWithParam<GoldenRun> {};

TEST_P(ExploreGolden, WritesTheCheckedText) {
  if (under_launcher()) GTEST_SKIP() << posix_child_only;
  const Ending ending = run_explore(GetParam().arguments);
  EXPECT_EQ(ending.status(), 0) << ending.describe();
  EXPECT_EQ(ending.err, "");
  EXPECT_EQ(ending.out, golden(GetParam().file));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, ExploreGolden,
    ::testing::Values(
        GoldenRun{{"0.1"}, "decimal_0.1.out"},
        GoldenRun{{"--format", "binary16", "2049", "65520", "-1e-30", "0x7c01"},
                  "binary16_rounding.out"},
        GoldenRun{{"--format=binary32", "--json", "16777217", "0x80000000", "+nan"},
                  "binary32.jsonl"},
        GoldenRun{{"--limits", "--format", "bfloat16"}, "bfloat16_limits.out"},
        GoldenRun{{"--format", "binary128", "1.5", "-inf"}, "binary128.out"},
        // binary256, beyond the arithmetic of the console's formats: 0.1's 237 bits checked
        // against an exact rational reference, the fields against the format's widths.
        GoldenRun{{"--format", "binary256", "0.1", "-2", "nan"}, "binary256.out"},
        GoldenRun{{"--lang", "ro", "--format", "binary256", "0.1"}, "ro_binary256.out"},
        GoldenRun{{"--format=octuple", "--json", "1.5",
                   "0xfffff80000000000000000000000000000000000000000000000000000000000"},
                  "binary256_json.jsonl"},
        GoldenRun{{"--format", "binary256", "--steps", "0.1"}, "steps_binary256.out"},
        GoldenRun{{"--lang", "ro", "--format", "binary16", "2049", "-1e-30"}, "ro_binary16.out"},
        // The worked examples of a course, checked line by line (see
        // steps_binary32.out's commit): the same numbers in both languages.
        GoldenRun{{"--format", "binary32", "--steps", "0.1", "0.3", "-12.375", "83.135",
                   "-128.4875", "0.15625", "1e-40"},
                  "steps_binary32.out"},
        GoldenRun{{"--lang", "ro", "--format", "binary32", "--steps", "0.1", "0.3", "-12.375",
                   "83.135", "-128.4875", "0.15625", "1e-40"},
                  "ro_steps_binary32.out"},
        GoldenRun{{"--format", "binary16", "--steps", "65520", "0x7e00"}, "steps_binary16.out"},
        GoldenRun{{"--lang", "ro", "--format", "binary16", "--steps", "65520", "0x7e00"},
                  "ro_steps_binary16.out"},
        GoldenRun{{"--format", "binary16", "--steps", "--json", "2047.5", "-0"},
                  "steps_json_binary16.jsonl"},
        GoldenRun{{"--format", "binary16", "--all-steps", "0.1"}, "all_steps_binary16.out"},
        // The faces of every format, each number of the tables checked against the formats'
        // definitions for a few rows (E4M3: 0x7e is 448, 0x7f a NaN; E2M1: 0 to 6).
        GoldenRun{{"--formats"}, "formats.out"},
        GoldenRun{{"--formats", "--lang", "ro"}, "ro_formats.out"},
        GoldenRun{{"--formats", "--json"}, "formats_json.json"},
        GoldenRun{{"--format", "all", "0.1"}, "all_tenth.out"},
        GoldenRun{{"--lang=ro", "--format=ALL", "0.1"}, "ro_all_tenth.out"},
        GoldenRun{{"--format", "all", "--json", "0.1", "inf"}, "all_json.jsonl"},
        GoldenRun{{"--format", "all", "1e10"}, "all_1e10.out"},
        GoldenRun{{"--table", "e2m1"}, "table_e2m1.out"},
        GoldenRun{{"--table=e2m1", "--json"}, "table_e2m1_json.json"},
        GoldenRun{{"--table", "float8_e4m3fn"}, "table_e4m3.out"},
        GoldenRun{{"--json", "--table", "float8_e4m3fn"}, "table_e4m3_json.json"}),
    [](const auto& run) { return run.param.file.substr(0, run.param.file.find('.')); });

// The blocks of the values that can be read, as they are written alone.
std::string blocks_of(const std::vector<std::string>& values) {
  std::string text;
  for (const std::string& value : values) {
    if (!text.empty()) text += "\n";
    text += run_explore({"--format", "binary32", value}).out;
  }
  return text;
}

TEST(ExploreCommand, AValueThatCannotBeReadIsNamedAndTheOthersAreExplored) {
  if (under_launcher()) GTEST_SKIP() << posix_child_only;
  const Ending ending = run_explore({"--format", "binary32", "0.5", "1.5x", "0x1ffffffff", "-2"});
  EXPECT_EQ(ending.status(), 1) << ending.describe();
  EXPECT_EQ(ending.out, blocks_of({"0.5", "-2"}));
  EXPECT_EQ(ending.err,
            "repr-explore: \"1.5x\" is not a value: the character \"x\" at position 4 cannot stand "
            "there\n"
            "repr-explore: \"0x1ffffffff\" is not a bit pattern of binary32: it has 9 hexadecimal "
            "digits, and binary32 takes at most 8\n");
}

// A command line and what repr-explore says about it on standard error.
struct CommandCase {
  std::vector<std::string> arguments;
  std::string says;
};

TEST(ExploreCommand, ARefusedTextIsShownSafelyAndWhole) {
  if (under_launcher()) GTEST_SKIP() << posix_child_only;
  const CommandCase cases[] = {
      // Bytes that are not UTF-8 and controls are escaped rather than written.
      {{"\xff\xfe"
        "1"},
       "repr-explore: \"\\xff\\xfe1\" is not a value: the character \"\\xff\" at position 1 "
       "cannot stand there\n"},
      {{"1\x1b[2J"},
       "repr-explore: \"1\\u{001b}[2J\" is not a value: the character \"\\u{001b}\" at position "
       "2 cannot stand there\n"},
      // A long text keeps its start and its end.
      {{std::string(100, '1') + "x"},
       "repr-explore: \"" + std::string(40, '1') + "\u2026" + std::string(18, '1') +
           "x\" is not a value: the character \"x\" at position 101 cannot stand there (a text of "
           "101 characters, shown without its middle)\n"},
      // A sign is a character of the exact value; an exponent too long to hold gives no count.
      {{"--", "-1e49999"},
       "repr-explore: \"-1e49999\": its exact value or its error would take 50001 characters, "
       "more than the 50000 the explorer writes out\n"},
      {{"1e999999999999999999"},
       "repr-explore: \"1e999999999999999999\": its exponent is so large that its exact value "
       "would take more than the 50000 characters the explorer writes out\n"},
      {{"--lang", "ro", "1.5x"},
       "repr-explore: „1.5x” nu este o valoare: caracterul „x” de pe poziția 4 nu poate sta "
       "acolo\n"},
      // Bits belong to one format; a text that is no value is refused once, not per format.
      {{"--format", "all", "0x3c00"},
       "repr-explore: \"0x3c00\" is a bit pattern: bits belong to one format and cannot be read "
       "in every format at once\n"},
      {{"--format", "all", "--json", "1.5x"},
       "repr-explore: \"1.5x\" is not a value: the character \"x\" at position 4 cannot stand "
       "there\n"},
  };
  for (const CommandCase& c : cases) {
    const Ending ending = run_explore(c.arguments);
    EXPECT_EQ(ending.status(), 1) << ending.describe();
    EXPECT_EQ(ending.out, "");
    EXPECT_EQ(ending.err, c.says);
  }
}

TEST(ExploreCommand, AWrongCommandLineGetsTheUsage) {
  if (under_launcher()) GTEST_SKIP() << posix_child_only;
  const CommandCase cases[] = {
      {{"--bogus", "1"}, "repr-explore: unknown option \"--bogus\"\nusage: repr-explore"},
      {{}, "repr-explore: no VALUE given\nusage: repr-explore"},
      {{"--json"}, "repr-explore: no VALUE given\n"},
      {{"--format", "binary8", "1"}, "repr-explore: unknown format \"binary8\"\n"},
      {{"1", "--format"}, "repr-explore: --format needs a NAME\n"},
      {{"--format=", "1"}, "repr-explore: unknown format \"\"\n"},
      {{"--limits", "1"},
       "repr-explore: --limits takes no VALUE: the format's limits are the "
       "same for every value\n"},
      {{"--lang", "fr", "1"}, "repr-explore: unknown language \"fr\": en or ro\n"},
      {{"1", "--lang"}, "repr-explore: --lang needs a LANG\n"},
      {{"--bogus\xff", "1"}, "repr-explore: unknown option \"--bogus\\xff\"\n"},
      {{"--table", "binary16"},
       "repr-explore: a table of codes is made only for formats of at most 8 bits, and binary16 "
       "has 16 bits\nusage: repr-explore"},
      {{"--table", "e2m1", "1"},
       "repr-explore: --table takes no VALUE: it lists every code of the format\n"},
      {{"--table", "e2m1", "--steps"},
       "repr-explore: --table takes no --format, --limits or --steps\n"},
      {{"--table"}, "repr-explore: --table needs a NAME\n"},
      {{"--table", "binary8"}, "repr-explore: unknown format \"binary8\"\n"},
      {{"--format", "all", "--limits"},
       "repr-explore: --format all takes no --limits: the limits are those of one format\n"},
      {{"--format", "all", "--steps", "1"},
       "repr-explore: --format all takes no --steps: the working is that of one format\n"},
      {{"--formats", "1"},
       "repr-explore: --formats takes no VALUE and no option but --json and --lang\n"},
      {{"--formats", "--format", "e2m1"},
       "repr-explore: --formats takes no VALUE and no option but --json and --lang\n"},
      // The language applies wherever it stands, before the usage or after it.
      {{"--bogus", "--lang=ro", "1"},
       "repr-explore: opțiunea „--bogus” nu este cunoscută\nutilizare: repr-explore"},
  };
  for (const CommandCase& c : cases) {
    const Ending ending = run_explore(c.arguments);
    EXPECT_EQ(ending.status(), 2) << c.says;
    EXPECT_EQ(ending.out, "");
    EXPECT_EQ(ending.err.substr(0, c.says.size()), c.says);
  }
}

TEST(ExploreCommand, OptionsAndValues) {
  if (under_launcher()) GTEST_SKIP() << posix_child_only;
  const Ending help = run_explore({"--help"});
  EXPECT_EQ(help.status(), 0);
  EXPECT_EQ(help.out.substr(0, 20), "usage: repr-explore ");
  // A leading minus makes a value, not an option; after "--" every argument is a value.
  EXPECT_EQ(run_explore({"-0.5"}).out.substr(0, 16), "-0.5 in binary64");
  const Ending after_dashes = run_explore({"--", "--json"});
  EXPECT_EQ(after_dashes.status(), 1);
  EXPECT_EQ(after_dashes.err.substr(0, 32), "repr-explore: \"--json\" is not a ");
  // The last --format holds.
  EXPECT_EQ(run_explore({"--format", "binary16", "--format", "bfloat16", "1"}).out.substr(0, 15),
            "1 in bfloat16\n ");
}

// Without --lang, the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty chooses the
// language: Romanian when it starts with "ro".
TEST(ExploreCommand, TheEnvironmentChoosesTheLanguageWithoutLang) {
  if (under_launcher()) GTEST_SKIP() << posix_child_only;
  struct Case {
    Environment environment;
    std::vector<std::string> arguments;
    std::string_view title;
  };
  const std::optional<std::string> unset;
  const Case cases[] = {
      {{{"LC_ALL", unset}, {"LC_MESSAGES", unset}, {"LANG", "ro_RO.UTF-8"}}, {}, "1 în binary64"},
      {{{"LC_ALL", "en_GB.UTF-8"}, {"LC_MESSAGES", "ro_RO"}, {"LANG", "ro_RO"}},
       {},
       "1 in binary64"},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "ro"}, {"LANG", "en_US"}}, {}, "1 în binary64"},
      {{{"LC_ALL", unset}, {"LC_MESSAGES", ""}, {"LANG", "C"}}, {}, "1 in binary64"},
      {{{"LC_ALL", "ro_MD"}, {"LC_MESSAGES", unset}, {"LANG", unset}},
       {"--lang", "en"},
       "1 in binary64"},
      {{{"LC_ALL", "fr_FR"}, {"LC_MESSAGES", unset}, {"LANG", unset}}, {}, "1 in binary64"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("1");
    const Ending ending = run_explore(arguments, piped_stream, std::nullopt, c.environment);
    EXPECT_EQ(ending.status(), 0) << ending.describe();
    EXPECT_EQ(ending.out.substr(0, ending.out.find('\n')), c.title);
  }
  // The messages of a wrong command line too.
  const Ending wrong =
      run_explore({"--bogus"}, piped_stream, std::nullopt, {{"LC_ALL", "ro_RO.UTF-8"}});
  EXPECT_TRUE(wrong.err.starts_with("repr-explore: opțiunea „--bogus” nu este cunoscută\n"))
      << wrong.err;
}

std::size_t count_of(const std::string& text, std::string_view part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(ExploreCommand, StepsFollowTheValuesBlockFoldedUnlessAllAreAskedFor) {
  if (under_launcher()) GTEST_SKIP() << posix_child_only;
  const Ending plain = run_explore({"--format", "binary16", "1.5"});
  const Ending steps = run_explore({"--format", "binary16", "--steps", "1.5"});
  EXPECT_EQ(steps.status(), 0);
  ASSERT_EQ(steps.out.substr(0, plain.out.size()), plain.out);
  EXPECT_TRUE(steps.out.substr(plain.out.size()).starts_with("\nworking: 1.5 in binary16\n  1. "));
  // 10^300 takes 997 divisions by 2: folded, or all of them; 10^700 takes 2326, more than
  // --all-steps writes out.
  const Ending folded = run_explore({"--steps", "1e300"});
  EXPECT_EQ(count_of(folded.out, " / 2 = "), 10u);
  EXPECT_EQ(count_of(folded.out, "… 987 steps left out …"), 1u);
  const Ending whole = run_explore({"--all-steps", "1e300"});
  EXPECT_EQ(count_of(whole.out, " / 2 = "), 997u);
  EXPECT_EQ(count_of(whole.out, "left out"), 0u);
  const Ending beyond = run_explore({"--format", "binary128", "--all-steps", "1e700"});
  EXPECT_EQ(count_of(beyond.out, " / 2 = "), 10u);
  EXPECT_EQ(count_of(beyond.out, "… 2316 steps left out …"), 1u);
  EXPECT_EQ(
      count_of(beyond.out, "(a run of more than 2000 steps is shown folded even with --all-steps)"),
      1u);
  // --steps with --limits is a usage error.
  const Ending limits = run_explore({"--steps", "--limits"});
  EXPECT_EQ(limits.status(), 2);
  EXPECT_TRUE(limits.err.starts_with("repr-explore: --limits takes no --steps")) << limits.err;
}

TEST(ExploreCommand, AFailedWriteIsNoSuccess) {
  if (under_launcher()) GTEST_SKIP() << posix_child_only;
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  const Ending ending = run_explore({"0.1"}, full);
  close(full);
  EXPECT_EQ(ending.status(), 3) << ending.describe();
  EXPECT_EQ(ending.err, "repr-explore: cannot write standard output\n");
}

// Under a bound on its address space (prlimit --as), from one too small for the program to be
// loaded at all to one that is plenty: each exploration is written whole, or the run ends with
// status 4 and its message, the lines already written kept whole. Never an abort: an exception
// may itself need memory that is no longer there.
TEST(ExploreCommand, MemoryRunningOutIsAStatusAndAMessage) {
  if (under_launcher()) GTEST_SKIP() << posix_child_only;
#if defined(REPR_E2E_ADDRESS_SANITIZER)
  GTEST_SKIP() << "AddressSanitizer's shadow memory takes more address space than these bounds";
#endif
  std::set<int> statuses;
  for (rlim_t limit = 3'000'000; limit <= 40'000'000; limit += 100'000) {
    const Ending ending =
        run_explore({"--format", "binary128", "--json", "1", "0x1"}, piped_stream, limit);
    SCOPED_TRACE("--as=" + std::to_string(limit) + ": " + ending.describe());
    ASSERT_TRUE(ending.exited());
    statuses.insert(ending.status());
    if (ending.status() == 127) {
      EXPECT_NE(ending.err.find("error while loading shared libraries"), std::string::npos);
    } else if (ending.status() == 4) {
      EXPECT_EQ(ending.err, "repr-explore: memory ran out\n");
      EXPECT_TRUE(ending.out.empty() || ending.out.back() == '\n');
    } else {
      ASSERT_EQ(ending.status(), 0);
      EXPECT_EQ(std::count(ending.out.begin(), ending.out.end(), '\n'), 2);
    }
  }
  EXPECT_TRUE(statuses.contains(4) && statuses.contains(0))
      << "the bounds cross where memory runs out";
}

}  // namespace
}  // namespace repr::e2e
