// Whole piped sessions: prompts, the kind and suffix answers, the report file's name and bytes,
// the continue answers and the fatal errors with their exit statuses.

#include <gtest/gtest.h>

#include <string>

#include "e2e/expected_texts.h"
#include "e2e/tool_session.h"

namespace repr::e2e {
namespace {

// Kind 4, an empty suffix line (so the report is Repr.rez), the value 1 and the answer "n". The
// console gets the head, one value block, the continue prompt and the final line. The report holds
// the head and that value's text with "\n" turned into CRLF by crlf. Only the one file is created.
TEST(Dialogue, ExampleRunOfKindFourWithTheValueOne) {
  ScratchDirectory dir;
  const SessionResult result = run_session("4\n\n1\nn\n", dir);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out,
            console_head(4) + value_prompt + console_one + continue_prompt + final_line);
  EXPECT_EQ(dir.file("Repr.rez"), crlf(report_head(4) + report_one));
  EXPECT_EQ(dir.file_count(), 1u);
}

// kind is the kind the answer must select, and invalid says whether the two lines reporting the
// bad answer and its replacement by 4 must come before the name lines.
struct KindCase {
  const char* answer_lines;  // what is typed at the kind prompt
  int kind;
  bool invalid;
};

class KindAnswer : public ::testing::TestWithParam<KindCase> {};

TEST_P(KindAnswer, SelectsTheKindOrReplacesItByFour) {
  const KindCase& c = GetParam();
  ScratchDirectory dir;
  // The answer is followed by an empty suffix, the value 1 and "n", so every case ends normally
  // with status 0.
  const SessionResult result = run_session(std::string(c.answer_lines) + "\n\n1\nn\n", dir);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  const std::string invalid_lines =
      c.invalid ? "  \"kind\" invalid!\n  S-a luat kind =4.\n" : std::string();
  EXPECT_TRUE(
      result.out.starts_with(kind_prompt + invalid_lines + name_lines + console_banner(c.kind)))
      << result.out;
  const auto report = dir.file("Repr.rez");
  ASSERT_TRUE(report.has_value());
  // Only the start of the report is checked, because the value text after it depends on the kind.
  EXPECT_TRUE(report->starts_with(crlf(report_head(c.kind))));
}

// Only the leading number of the first non-blank line counts: "8 16" and "8,abc" select 8, and
// "8.9" selects 8, not 9. "5.5", "-4.5", "1e10" and "12345678901.0" are still replaced by 4. A
// bare "12345678901" is instead fatal, as FatalBeforeTheReport shows.
INSTANTIATE_TEST_SUITE_P(
    Answers, KindAnswer,
    ::testing::Values(KindCase{"4", 4, false}, KindCase{"8", 8, false}, KindCase{"16", 16, false},
                      KindCase{"5", 4, true}, KindCase{"0", 4, true}, KindCase{"-4", 4, true},
                      KindCase{"32", 4, true}, KindCase{"8 16", 8, false},
                      KindCase{"8,abc", 8, false}, KindCase{"\n\n  \n8", 8, false},
                      KindCase{"  8  ", 8, false}, KindCase{"+8", 8, false},
                      KindCase{"8.0", 8, false}, KindCase{"8.9", 8, false},
                      KindCase{"4.5", 4, false}, KindCase{"16.2", 16, false},
                      KindCase{"5.5", 4, true}, KindCase{"-4.5", 4, true},
                      KindCase{"1e10", 4, true}, KindCase{"12345678901.0", 4, true},
                      KindCase{"/", 4, true}, KindCase{",", 4, true}));

// suffix_line is typed at the name prompt after kind 4, and file_name is the only file the run
// must leave.
struct SuffixCase {
  const char* suffix_line;
  const char* file_name;
};

class Suffix : public ::testing::TestWithParam<SuffixCase> {};

TEST_P(Suffix, NamesTheReportFile) {
  ScratchDirectory dir;
  const SessionResult result =
      run_session(std::string("4\n") + GetParam().suffix_line + "\n1\nn\n", dir);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(dir.file(GetParam().file_name), crlf(report_head(4) + report_one));
  EXPECT_EQ(dir.file_count(), 1u);
}

// An empty or all-blank line gives Repr.rez. "abcdefghij" keeps its first 8 characters. Leading
// blanks are kept and trailing ones dropped, so "  ab  " gives "Repr-  ab.rez". A trailing "\r" is
// also dropped.
INSTANTIATE_TEST_SUITE_P(
    Names, Suffix,
    ::testing::Values(SuffixCase{"", "Repr.rez"}, SuffixCase{"        ", "Repr.rez"},
                      SuffixCase{"abc", "Repr-abc.rez"},
                      SuffixCase{"abcdefghij", "Repr-abcdefgh.rez"},
                      SuffixCase{" x", "Repr- x.rez"}, SuffixCase{"  ab  ", "Repr-  ab.rez"},
                      SuffixCase{"a,b'c", "Repr-a,b'c.rez"}, SuffixCase{"abc\r", "Repr-abc.rez"}));

// The first run writes three values, so its report must be longer than a one-value report before
// the second run is checked.
TEST(Dialogue, ASecondRunRewritesTheReportFromItsStart) {
  ScratchDirectory dir;
  const SessionResult first = run_session("4\nsame\n1\ny\n2\ny\n3\nn\n", dir);
  ASSERT_EQ(first.exit_status, 0);
  const std::string report_name = "Repr-same.rez";
  ASSERT_GT(dir.file(report_name)->size(), crlf(report_head(4) + report_one).size());
  const SessionResult second = run_session("4\nsame\n1\nn\n", dir);
  EXPECT_EQ(second.exit_status, 0);
  // An exact match after the second run means the file was replaced, not appended to.
  EXPECT_EQ(dir.file(report_name), crlf(report_head(4) + report_one));
}

TEST(Dialogue, ContinueAnswersComparedOnTheirFirstCharacter) {
  ScratchDirectory dir;
  // "Y", "y" and "yes" go on; " y" (a blank first) ends the loop.
  const SessionResult result = run_session("4\n\n1\nY\n1\ny\n1\nyes\n1\n y\n1\n", dir);
  EXPECT_EQ(result.exit_status, 0);
  const std::string one_value = value_prompt + console_one + continue_prompt;
  EXPECT_EQ(result.out,
            console_head(4) + one_value + one_value + one_value + one_value + final_line);
  // Values in the report are separated by one empty line, with none after the last.
  EXPECT_EQ(dir.file("Repr.rez"), crlf(report_head(4) + report_one + "\n" + report_one + "\n" +
                                       report_one + "\n" + report_one));
}

TEST(Dialogue, OtherAnswersEndTheLoop) {
  // Each answer gets its own scratch directory, so a report left by one answer cannot satisfy the
  // next.
  for (const char* answer : {"n", "", "/", " y", "N", "x"}) {
    ScratchDirectory dir;
    const SessionResult result = run_session(std::string("4\n\n1\n") + answer + "\n", dir);
    EXPECT_EQ(result.exit_status, 0) << answer;
    EXPECT_TRUE(result.out.ends_with(continue_prompt + final_line)) << answer;
    EXPECT_EQ(dir.file("Repr.rez"), crlf(report_head(4) + report_one)) << answer;
  }
}

TEST(Dialogue, EmptyLinesAtTheValuePromptAreSkippedWithoutANewPrompt) {
  ScratchDirectory dir;
  // The three empty lines and the blank line give no extra value prompt, so the output equals that
  // of the plain one-value run.
  const SessionResult result = run_session("4\n\n\n\n   \n1\nn\n", dir);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out,
            console_head(4) + value_prompt + console_one + continue_prompt + final_line);
}

// report_created says whether Repr.rez must exist once input ends.
struct EndCase {
  std::string input;
  bool report_created;
  std::string report;  // what follows the head of the report
};

class EndOfInput : public ::testing::TestWithParam<EndCase> {};

TEST_P(EndOfInput, StopsWithStatus24AndKeepsTheReport) {
  const EndCase& c = GetParam();
  ScratchDirectory dir;
  const SessionResult result = run_session(c.input, dir);
  // Each case must exit with status 24 and mention both "end of file" and "standard input" on
  // stderr.
  EXPECT_EQ(result.exit_status, 24);
  EXPECT_NE(result.err.find("end of file"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("standard input"), std::string::npos) << result.err;
  if (!c.report_created) {
    EXPECT_EQ(dir.file_count(), 0u);
  } else {
    EXPECT_EQ(dir.file("Repr.rez"), crlf(report_head(4) + c.report));
  }
}

// Ending before the suffix line is read leaves no file. After it, the report holds at least the
// head. "'unfinished" adds nothing to the report, while the value "abc" adds its invalid-value
// text.
INSTANTIATE_TEST_SUITE_P(
    AtEachPrompt, EndOfInput,
    ::testing::Values(EndCase{"", false, ""}, EndCase{"\n\n", false, ""}, EndCase{"4\n", false, ""},
                      EndCase{"4\n\n", true, ""}, EndCase{"4\n\n\n\n", true, ""},
                      EndCase{"4\n\n'unfinished\n", true, ""},
                      EndCase{"4\n\n1\n", true, report_one},
                      EndCase{"4\n\nabc\n", true, " x = abc: Valoare invalida!\n\n"}));

// After "y" the empty line separating values is already written, so it stays when input ends at
// the value prompt.
TEST(Dialogue, EndOfInputAfterAContinueAnswerKeepsTheEmptyLine) {
  ScratchDirectory dir;
  const SessionResult result = run_session("4\n\n1\ny\n", dir);
  EXPECT_EQ(result.exit_status, 24);
  EXPECT_EQ(dir.file("Repr.rez"), crlf(report_head(4) + report_one + "\n"));
}

struct FatalCase {
  std::string input;
  int exit_status;
  const char* message_part;
};

class FatalBeforeTheReport : public ::testing::TestWithParam<FatalCase> {};

TEST_P(FatalBeforeTheReport, CreatesNoFile) {
  const FatalCase& c = GetParam();
  ScratchDirectory dir;
  const SessionResult result = run_session(c.input, dir);
  EXPECT_EQ(result.exit_status, c.exit_status) << "out: " << result.out << "\nerr: " << result.err;
  EXPECT_NE(result.err.find(c.message_part), std::string::npos) << result.err;
  EXPECT_EQ(dir.file_count(), 0u);
}

// "abc" and "8x" at the kind prompt give 59, and a whole number too large for the kind gives 64.
// Suffixes with "/", "../", a backslash or a NUL byte give 73 with the report name or "report
// file" in the message. The length 10 keeps the embedded NUL in the input string.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FatalBeforeTheReport,
    ::testing::Values(FatalCase{"abc\n\n1\nn\n", 59, "syntax error"},
                      FatalCase{"8x\n\n1\nn\n", 59, "standard input"},
                      FatalCase{"12345678901\n\n1\nn\n", 64, "conversion error"},
                      FatalCase{"4\na/b\n1\nn\n", 73, "\"Repr-a/b.rez\""},
                      FatalCase{"4\n../x\n1\nn\n", 73, "Repr-../x.rez"},
                      FatalCase{"4\na\\b\n1\nn\n", 73, "Repr-a\\b.rez"},
                      FatalCase{std::string("4\na\0b\n1\nn\n", 10), 73, "report file"}));

}  // namespace
}  // namespace repr::e2e
