// repr-practice run as a user runs it: its sheet, key and quiz, and a session answered from piped
// lines with its results file, against golden files checked by hand; its statuses and what it
// says on standard error.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/tool_child.h"
#include "e2e/tool_session.h"

namespace repr::e2e {
namespace {

// Each run_practice call waits at most this long for repr-practice to close its streams and be
// reaped, then throws.
constexpr auto deadline = std::chrono::seconds(60);

using Environment = std::vector<std::pair<std::string, std::optional<std::string>>>;

// The variables that choose the language when --lang does not, all left out.
Environment without_language() {
  // A change with no value makes ToolChild drop that variable from the child's environment, so
  // only --lang, or the tool's default, can choose the language.
  return {{"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}, {"LANG", std::nullopt}};
}

// Tests build it as {arguments, input}, keeping the default environment and a piped standard
// output.
struct PracticeRun {
  std::vector<std::string> arguments;
  std::string input;  // sent to standard input, which is then closed
  Environment environment = without_language();
  // With piped_stream, Ending::out holds standard output; a descriptor the test opened (such as
  // /dev/full) receives it instead, and out stays empty.
  int output = piped_stream;
};

// The ending, and the results file the run left in its directory (none when there is none).
struct Ran {
  Ending ending;
  std::optional<std::string> results;
};

// Each run gets a fresh scratch directory. `prepare` runs before the child starts, so it can put
// things in the directory. The whole input is written and then closed, so the tool reaches end of
// input after its last line.
Ran run_practice(const PracticeRun& run, const std::string& results_name = "",
                 const std::function<void(const ScratchDirectory&)>& prepare = {}) {
  ScratchDirectory directory;
  if (prepare) prepare(directory);
  ChildSetup setup(directory.path(), REPR_PRACTICE_PATH);
  setup.arguments = run.arguments;
  setup.input = piped_stream;
  setup.output = run.output;
  setup.environment = run.environment;
  ToolChild child(setup);
  child.send(run.input);
  child.close_input();
  std::optional<Ending> ending = child.finish(deadline);
  if (!ending) throw std::runtime_error("repr-practice did not end in time");
  // An empty `results_name` skips the directory entirely; otherwise the file's text is read after
  // the child has been reaped.
  return {*ending, results_name.empty() ? std::nullopt : directory.file(results_name)};
}

// Read in binary so line ends stay as they are on disk. A missing golden file fails the
// expectation and yields an empty string.
std::string golden(const std::string& name) {
  std::ifstream in(std::string(REPR_GOLDEN_DIR) + "/practice/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Puts a CR before every LF: "a\nb\n" becomes "a\r\nb\r\n". A text that already has "\r\n" would
// give "\r\r\n", so it suits goldens with bare LF only.
std::string with_crlf(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A fixed seed and fixed options keep every run's exercises the same, so the output can be
// compared with golden files byte for byte.
const std::vector<std::string> the_set = {"--kind", "encode", "--format", "binary16", "--level",
                                          "2",      "--seed", "7",        "--count",  "10"};

// The extra words go after the fixed set, e.g. {"--sheet"} gives the ten words of the_set followed
// by "--sheet".
std::vector<std::string> set_and(std::vector<std::string> more) {
  std::vector<std::string> arguments = the_set;
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

struct GoldenRun {
  std::vector<std::string> more;
  std::string file;
};

class PracticeGolden : public ::testing::TestWithParam<GoldenRun> {};

TEST_P(PracticeGolden, WritesTheCheckedText) {
  if (under_launcher()) GTEST_SKIP() << posix_child_only;
  const Ending ending = run_practice({set_and(GetParam().more), ""}).ending;
  EXPECT_EQ(ending.status(), 0) << ending.describe();
  EXPECT_EQ(ending.err, "");
  EXPECT_EQ(ending.out, golden(GetParam().file));
}

INSTANTIATE_TEST_SUITE_P(Runs, PracticeGolden,
                         ::testing::Values(GoldenRun{{"--sheet"}, "sheet_en.txt"},
                                           GoldenRun{{"--sheet", "--lang", "ro"}, "sheet_ro.txt"},
                                           GoldenRun{{"--key"}, "key_en.txt"},
                                           GoldenRun{{"--key", "--lang=ro"}, "key_ro.txt"},
                                           GoldenRun{{"--moodle"}, "quiz_en.xml"},
                                           GoldenRun{{"--lang", "ro", "--moodle"}, "quiz_ro.xml"}),
                         [](const auto& run) {
                           // Names each instance after its golden file up to the first dot:
                           // "quiz_ro.xml" gives "quiz_ro". These names must stay distinct across
                           // the list.
                           std::string name = run.param.file.substr(0, run.param.file.find('.'));
                           return name;
                         });

// Holds the kind, format, level and seed of the_set (encode, binary16, 2, 7), in that order; the
// count of 10 is not part of it.
constexpr char results_name[] = "repr-practice-encode-binary16-2-7.txt";

// Answers right, wrong in the ways the diagnoses name, refused, a hint, and the input ending in
// the middle of the fourth exercise: what is said, and the results file (CR LF line ends).
TEST(PracticeCommand, ASessionFromPipedLinesAndItsResults) {
  if (under_launcher()) GTEST_SKIP() << posix_child_only;
  for (const std::string language : {"en", "ro"}) {
    const Ran ran =
        run_practice({set_and({"--lang", language}), golden("session.input")}, results_name);
    EXPECT_EQ(ran.ending.status(), 0) << ran.ending.describe();
    EXPECT_EQ(ran.ending.err, "");
    EXPECT_EQ(ran.ending.out, golden("session_" + language + ".out"));
    // ASSERT ends this test when no results file was left, before *ran.results is read below.
    ASSERT_TRUE(ran.results) << language;
    EXPECT_EQ(*ran.results, with_crlf(golden("session_" + language + ".results")));
  }
}

// With no input at all, the first field is asked and the results hold the first exercise,
// unanswered.
TEST(PracticeCommand, NoInputStillGivesTheResults) {
  if (under_launcher()) GTEST_SKIP() << posix_child_only;
  // The input pipe is closed at once, so the tool sees end of input at its first prompt.
  const Ran ran = run_practice({set_and({}), ""}, results_name);
  EXPECT_EQ(ran.ending.status(), 0) << ran.ending.describe();
  EXPECT_NE(ran.ending.out.find("score: 0 of 4 fields right\n"), std::string::npos)
      << ran.ending.out;
  ASSERT_TRUE(ran.results);
  EXPECT_NE(ran.results->find("not answered\r\n"), std::string::npos);
  // The last two lines of the results must be the score and the seed, each ending in CR LF.
  EXPECT_TRUE(ran.results->ends_with("score: 0 of 4 fields right\r\nseed: 7\r\n"));
}

TEST(PracticeCommand, ResultsThatCannotBeWrittenAreNoSuccess) {
  if (under_launcher()) GTEST_SKIP() << posix_child_only;
  // A directory in the place of the results file.
  const Ran ran = run_practice({set_and({}), "1\n"}, "", [](const ScratchDirectory& directory) {
    // A directory already standing under the results name stops the tool from creating that file.
    ASSERT_EQ(mkdir((directory.path() / results_name).c_str(), 0700), 0);
  });
  EXPECT_EQ(ran.ending.status(), 3) << ran.ending.describe();
  EXPECT_EQ(ran.ending.err,
            std::string("repr-practice: cannot write the results to ") + results_name + "\n");
  // Every write to /dev/full fails, so the sheet cannot reach standard output and the tool is
  // expected to report it with status 3.
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  PracticeRun sheet{set_and({"--sheet"}), ""};
  sheet.output = full;
  // ToolChild duplicates the descriptor onto the child's standard output; the test's copy is
  // closed once the run has ended.
  const Ending to_full = run_practice(sheet).ending;
  close(full);
  EXPECT_EQ(to_full.status(), 3) << to_full.describe();
  EXPECT_EQ(to_full.err, "repr-practice: cannot write standard output\n");
}

// A command line and what repr-practice says about it on standard error.
struct CommandCase {
  std::vector<std::string> arguments;
  std::string says;
};

TEST(PracticeCommand, AWrongCommandLineGetsTheUsage) {
  if (under_launcher()) GTEST_SKIP() << posix_child_only;
  // Each case must end with status 2 and write nothing to standard output. Only the start of
  // standard error is compared, so usage text after `says` is not pinned down.
  const CommandCase cases[] = {
      {{"--bogus"}, "repr-practice: unknown option \"--bogus\"\nusage: repr-practice"},
      {{"encode"}, "repr-practice: \"encode\" is not an option\n"},
      {{"--kind", "encoding"},
       "repr-practice: unknown kind \"encoding\": encode, decode, neighbours, rounding, limits or "
       "mixed\n"},
      {{"--format=binary8"}, "repr-practice: unknown format \"binary8\"\n"},
      {{"--level", "4"}, "repr-practice: level \"4\": a whole number from 1 to 3\n"},
      {{"--seed", "-1"},
       "repr-practice: seed \"-1\": a whole number from 0 to 18446744073709551615\n"},
      {{"--count", "101"}, "repr-practice: count \"101\": a whole number from 1 to 100\n"},
      {{"--count"}, "repr-practice: --count needs a value\n"},
      {{"--sheet", "--key"},
       "repr-practice: --sheet, --key and --moodle cannot be given together\n"},
      {{"--lang", "fr"}, "repr-practice: unknown language \"fr\": en or ro\n"},
      {{"--kind", "x\x1b[2J"}, "repr-practice: unknown kind \"x\\u{001b}[2J\""},
      // The language applies wherever it stands.
      {{"--level", "0", "--lang=ro"},
       "repr-practice: nivelul „0”: un număr întreg de la 1 la 3\nutilizare: repr-practice"},
  };
  for (const CommandCase& c : cases) {
    const Ending ending = run_practice({c.arguments, ""}).ending;
    EXPECT_EQ(ending.status(), 2) << c.says;
    EXPECT_EQ(ending.out, "");
    EXPECT_EQ(ending.err.substr(0, c.says.size()), c.says);
  }
}

TEST(PracticeCommand, HelpVersionAndTheLanguageOfTheEnvironment) {
  if (under_launcher()) GTEST_SKIP() << posix_child_only;
  const Ending help = run_practice({{"--help"}, ""}).ending;
  EXPECT_EQ(help.status(), 0);
  EXPECT_TRUE(help.out.starts_with("usage: repr-practice ")) << help.out;
  const Ending version = run_practice({{"--version"}, ""}).ending;
  EXPECT_EQ(version.status(), 0);
  EXPECT_TRUE(version.out.starts_with("repr-practice ")) << version.out;
  // An empty optional removes the variable, while "" sets it to an empty value; the two cases
  // differ.
  const std::optional<std::string> unset;
  // The Romanian heading expected below shows that an empty LC_MESSAGES is passed over and LANG
  // decides. With no options given, the sheet is mixed, binary32, level 1.
  const Ending romanian =
      run_practice({{"--sheet", "--count", "1"},
                    "",
                    {{"LC_ALL", unset}, {"LC_MESSAGES", ""}, {"LANG", "ro_RO.UTF-8"}}})
          .ending;
  EXPECT_TRUE(romanian.out.starts_with("Exerciții: amestecate, binary32, nivelul 1\n"))
      << romanian.out;
  // LC_ALL set to an English locale must win over a Romanian LANG.
  const Ending english =
      run_practice(
          {{"--sheet", "--count", "1"}, "", {{"LC_ALL", "en_GB.UTF-8"}, {"LANG", "ro_RO.UTF-8"}}})
          .ending;
  EXPECT_TRUE(english.out.starts_with("Practice: mixed, binary32, level 1\n")) << english.out;
}

}  // namespace
}  // namespace repr::e2e
