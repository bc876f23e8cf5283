// Hostile input at every prompt, end to end: lines of 100 MB without a line end, NUL bytes and
// other control characters, bytes that are not UTF-8, values made of quotes, a delimited text that
// never ends and tens of thousands of empty lines. Each case checks what a student sees: the exit
// status, the console and the report file; the long lines also check the tool's peak memory.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "e2e/expected_texts.h"
#include "e2e/tool_session.h"

namespace repr::e2e {
namespace {

using std::string_literals::operator""s;

// An input of `count` copies of one character between a prefix and a tail, as one contiguous
// view that costs the test little memory: the middle maps one block of filler again and again.
// (A forked child also starts with the parent's resident pages, so a plain string of that size
// would show in the tool's peak memory too.)
class LongInput {
 public:
  LongInput(std::string_view prefix, char filler, std::size_t count, std::string_view tail)
      : size_(prefix.size() + count + tail.size()) {
    const std::size_t blocks = (size_ + block - 1) / block;
    mapped_ = blocks * block;
    void* reserved =
        mmap(nullptr, mapped_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (reserved == MAP_FAILED) throw std::runtime_error("mmap failed");
    base_ = static_cast<char*>(reserved);
    const int filler_block = filled_block(filler);
    const std::size_t tail_start = size_ - tail.size();
    for (std::size_t i = 0; i < blocks; ++i) {
      const std::size_t begin = i * block;
      const bool own = begin < prefix.size() || begin + block > tail_start;
      map_block(base_ + begin, own ? -1 : filler_block, filler);
    }
    close(filler_block);
    std::memcpy(base_, prefix.data(), prefix.size());
    std::memcpy(base_ + tail_start, tail.data(), tail.size());
  }
  LongInput(const LongInput&) = delete;
  LongInput& operator=(const LongInput&) = delete;
  ~LongInput() { munmap(base_, mapped_); }

  std::string_view view() const { return {base_, size_}; }

 private:
  static constexpr std::size_t block = std::size_t{1} << 20;
  std::size_t size_;
  std::size_t mapped_ = 0;
  char* base_ = nullptr;

  static int filled_block(char filler) {
    const int fd = memfd_create("repr-long-input", 0);
    if (fd < 0 || ftruncate(fd, block) != 0) throw std::runtime_error("memfd failed");
    void* bytes = mmap(nullptr, block, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (bytes == MAP_FAILED) throw std::runtime_error("mmap failed");
    std::memset(bytes, filler, block);
    munmap(bytes, block);
    return fd;
  }

  // A block of its own (fd -1, filled with the filler, writable) or the shared filler block.
  static void map_block(char* at, int fd, char filler) {
    void* mapped = fd < 0 ? mmap(at, block, PROT_READ | PROT_WRITE,
                                 MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)
                          : mmap(at, block, PROT_READ, MAP_FIXED | MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) throw std::runtime_error("mmap failed");
    if (fd < 0) std::memset(at, filler, block);
  }
};

constexpr std::size_t hundred_megabytes = 100 * 1000 * 1000;
constexpr long memory_bound_kb = 32 * 1024;

// The tool keeps only what its targets need, whatever the length of a line. Sanitizer builds
// reserve shadow memory, so the bound is not checked there.
void expect_bounded_memory(const SessionResult& result) {
  EXPECT_GT(result.peak_rss_kb, 0);
#if defined(REPR_E2E_ADDRESS_SANITIZER)
  std::cout << "[   NOTE   ] sanitizer build: peak memory " << result.peak_rss_kb << " kB, the "
            << memory_bound_kb << " kB bound is not checked\n";
#else
  EXPECT_LT(result.peak_rss_kb, memory_bound_kb);
#endif
}

// ---- A 100 MB line without a line end at each prompt ------------------------------------------

struct LongLineCase {
  const char* name;
  std::string prefix;  // the input is the prefix and 100 MB of the filler, then the tail
  char filler;
  std::string tail;
  int exit_status;
  std::string console;
  std::optional<std::string> report_name;  // none: no report file is created
  std::string report;                      // "\n" line ends
  const char* message_part;                // on standard error; "" for none
};

void PrintTo(const LongLineCase& c, std::ostream* os) {
  *os << c.name;
}

class LongLine : public ::testing::TestWithParam<LongLineCase> {};

TEST_P(LongLine, KeepsWhatThePromptTakesInBoundedMemory) {
  const LongLineCase& c = GetParam();
  const LongInput input(c.prefix, c.filler, hundred_megabytes, c.tail);
  ScratchDirectory dir;
  const SessionResult result = run_session(input.view(), dir);
  EXPECT_EQ(result.exit_status, c.exit_status) << result.err;
  EXPECT_EQ(result.out, c.console);
  if (c.message_part[0] == '\0') {
    EXPECT_EQ(result.err, "");
  } else {
    EXPECT_NE(result.err.find(c.message_part), std::string::npos) << result.err;
  }
  if (c.report_name) {
    EXPECT_EQ(dir.file(*c.report_name), crlf(c.report));
    EXPECT_EQ(dir.file_count(), 1u);
  } else {
    EXPECT_EQ(dir.file_count(), 0u);
  }
  expect_bounded_memory(result);
}

std::string through_value_one() {
  return console_head(4) + value_prompt + console_one + continue_prompt;
}

INSTANTIATE_TEST_SUITE_P(
    AtEachPrompt, LongLine,
    ::testing::Values(
        LongLineCase{"kind_digits", "", '9', "", 64, kind_prompt, std::nullopt, "",
                     "conversion error"},
        LongLineCase{"kind_letters", "", 'a', "", 59, kind_prompt, std::nullopt, "",
                     "syntax error"},
        LongLineCase{"kind_eight_then_blanks", "8", ' ', "", 24, kind_prompt + name_lines,
                     std::nullopt, "", "end of file"},
        // A number of 100 MB is converted whole: leading zeros, then 16.
        LongLineCase{"kind_zeros_then_sixteen", "", '0', "16\n\n", 24,
                     console_head(16) + value_prompt, "Repr.rez", report_head(16), "end of file"},
        LongLineCase{"suffix", "4\nsuffix12", 'z', "", 24, console_head(4) + value_prompt,
                     "Repr-suffix12.rez", report_head(4), "end of file"},
        // The first 20 characters are 19 zeros and a 1: the value is 1, not 1999...9.
        LongLineCase{"value", "4\n\n00000000000000000001", '9', "", 24, through_value_one(),
                     "Repr.rez", report_head(4) + report_one, "end of file"},
        LongLineCase{"continue_yes", "4\n\n1\ny", 'n', "", 24, through_value_one() + value_prompt,
                     "Repr.rez", report_head(4) + report_one + "\n", "end of file"},
        LongLineCase{"continue_no", "4\n\n1\nn", 'y', "", 0, through_value_one() + final_line,
                     "Repr.rez", report_head(4) + report_one, ""}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// ---- Bytes that no answer expects ---------------------------------------------------------------

// A kind answer must be a number: a NUL byte, a control character or a byte that is not ASCII
// next to the digits is a syntax error, before any file is created.
TEST(HostileBytes, InTheKindAnswerAreASyntaxError) {
  const std::string answers[] = {"\0"s + "8",
                                 "8\0"s,
                                 "\x01"s + "8",
                                 "8\x7f",
                                 "\x1b[A8",              // an arrow key typed before the answer
                                 "\xef\xbb\xbf"s + "8",  // a byte order mark
                                 "\xff"s + "8",
                                 "8\xc3\xa9",
                                 "'8"};  // a delimited text is no number; nothing else is read
  for (const std::string& answer : answers) {
    ScratchDirectory dir;
    const SessionResult result = run_session(answer + "\n\n1\nn\n", dir);
    EXPECT_EQ(result.exit_status, 59) << answer;
    EXPECT_EQ(result.out, kind_prompt) << answer;
    EXPECT_NE(result.err.find("syntax error"), std::string::npos) << result.err;
    EXPECT_EQ(dir.file_count(), 0u) << answer;
  }
}

// The suffix is taken byte for byte: control characters and bytes that are not UTF-8 end up in
// the file name (only a path separator or a NUL byte is refused), and 8 bytes are kept.
TEST(HostileBytes, InTheSuffixNameTheFileByteForByte) {
  if (under_launcher()) {
    GTEST_SKIP() << "POSIX file names take any byte; Windows forbids control characters and '\"' "
                    "in them (status 73) and reads other bytes in its ANSI code page";
  }
  struct Case {
    std::string suffix_line;
    std::string file_name;
  };
  const Case cases[] = {{"a\x01"s + "b", "Repr-a\x01"s + "b.rez"},
                        {"\x1b[2J", "Repr-\x1b[2J.rez"},
                        {"ab\tc", "Repr-ab\tc.rez"},
                        {"\xff\xfe", "Repr-\xff\xfe.rez"},
                        {"\xc4\x83\xc3\xae\xc8\x99\xc8\x9b\xc3\xa2",  // five 2-byte letters
                         "Repr-\xc4\x83\xc3\xae\xc8\x99\xc8\x9b.rez"},
                        {"'abc", "Repr-'abc.rez"},  // a line, not a delimited text
                        {std::string(20, '"'), "Repr-\"\"\"\"\"\"\"\".rez"}};
  for (const Case& c : cases) {
    ScratchDirectory dir;
    const SessionResult result = run_session("4\n" + c.suffix_line + "\n1\nn\n", dir);
    EXPECT_EQ(result.exit_status, 0) << c.suffix_line;
    EXPECT_EQ(result.out, through_value_one() + final_line) << c.suffix_line;
    EXPECT_EQ(dir.file(c.file_name), crlf(report_head(4) + report_one)) << c.suffix_line;
    EXPECT_EQ(dir.file_count(), 1u) << c.suffix_line;
  }
}

struct InvalidValueCase {
  std::string typed;  // the value line
  std::string shown;  // the value text as the report quotes it
};

class HostileValue : public ::testing::TestWithParam<InvalidValueCase> {};

// An invalid value text is said to be invalid, quoted in the report as typed, and the value is
// asked for again.
TEST_P(HostileValue, IsInvalidAndAskedAgain) {
  const InvalidValueCase& c = GetParam();
  ScratchDirectory dir;
  const SessionResult result = run_session("4\n\n" + c.typed + "\n1\nn\n", dir);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, console_head(4) + value_prompt + invalid_value_line + value_prompt +
                            console_one + continue_prompt + final_line);
  EXPECT_EQ(dir.file("Repr.rez"),
            crlf(report_head(4) + " x = " + c.shown + ": Valoare invalida!\n\n" + report_one));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HostileValue,
    ::testing::Values(
        InvalidValueCase{"\0"s, "\0"s}, InvalidValueCase{"1\0"s, "1\0"s},
        InvalidValueCase{"1\x07", "1\x07"}, InvalidValueCase{"\x1b[A1", "\x1b[A1"},
        InvalidValueCase{"\xff\xfe", "\xff\xfe"}, InvalidValueCase{"1\xc2\xa0", "1\xc2\xa0"},
        // 20 quotes: a delimited text holding 9 doubled quotes, which no number starts with.
        InvalidValueCase{std::string(20, '\''), std::string(9, '\'')},
        InvalidValueCase{std::string(20, '"'), std::string(9, '"')},
        // Only the first 20 characters are kept: the 21st (a NUL) is never seen, the 20th is.
        InvalidValueCase{"1234567890123456789x" + "\0"s, "1234567890123456789x"}));

TEST(HostileValue, BytesAfterTheTwentiethAreNotPartOfTheValue) {
  ScratchDirectory dir;
  const SessionResult result =
      run_session("4\n\n00000000000000000001" + "\0\x01\xff"s + "\nn\n", dir);
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, through_value_one() + final_line);
  EXPECT_EQ(dir.file("Repr.rez"), crlf(report_head(4) + report_one));
}

// ---- A delimited value that never ends --------------------------------------------------------

// The value goes on over every following line until the input ends: end of input, with the
// report kept up to the value prompt.
TEST(UnterminatedText, RunsToTheEndOfInputAndKeepsTheReport) {
  const std::string inputs[] = {"4\n\n'1.5\n2\nn\n", "4\n\n\"abc\n1\ny\n",
                                "4\n\n" + std::string(21, '\'') + "\n1\nn\n",
                                "4\n\n1\ny\n'" + std::string(100000, 'x')};
  for (const std::string& input : inputs) {
    ScratchDirectory dir;
    const SessionResult result = run_session(input, dir);
    EXPECT_EQ(result.exit_status, 24) << input.substr(0, 40);
    EXPECT_NE(result.err.find("end of file"), std::string::npos) << result.err;
    const bool after_one = input.starts_with("4\n\n1\n");
    EXPECT_EQ(result.out,
              after_one ? through_value_one() + value_prompt : console_head(4) + value_prompt);
    EXPECT_EQ(dir.file("Repr.rez"),
              crlf(report_head(4) + (after_one ? report_one + "\n" : std::string())));
  }
}

// ---- Many empty lines before an answer ---------------------------------------------------------

struct EmptyLinesCase {
  const char* name;
  std::string input;
  std::string console;
  std::string report;  // of Repr.rez
};

void PrintTo(const EmptyLinesCase& c, std::ostream* os) {
  *os << c.name;
}

class EmptyLines : public ::testing::TestWithParam<EmptyLinesCase> {};

TEST_P(EmptyLines, AreSkippedByFreeFormAndAnswerALinePrompt) {
  const EmptyLinesCase& c = GetParam();
  ScratchDirectory dir;
  const SessionResult result = run_session(c.input, dir);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, c.console);
  EXPECT_EQ(dir.file("Repr.rez"), crlf(c.report));
  EXPECT_EQ(dir.file_count(), 1u);
}

std::string empty_lines(std::string_view line_end) {
  std::string lines;
  for (int i = 0; i < 50000; ++i) lines += line_end;
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    AtEachPrompt, EmptyLines,
    ::testing::Values(
        // Free form skips empty lines without asking again.
        EmptyLinesCase{"kind", empty_lines("\n") + "4\n\n1\nn\n", through_value_one() + final_line,
                       report_head(4) + report_one},
        EmptyLinesCase{"kind_blank_crlf", empty_lines(" \t \r\n") + "4\n\n1\nn\n",
                       through_value_one() + final_line, report_head(4) + report_one},
        // The suffix is one line: the first empty line is the empty suffix, and "abc" meant as
        // the suffix becomes the first value.
        EmptyLinesCase{"suffix", "4\n" + empty_lines("\n") + "abc\n1\nn\n",
                       console_head(4) + value_prompt + invalid_value_line + value_prompt +
                           console_one + continue_prompt + final_line,
                       report_head(4) + " x = abc: Valoare invalida!\n\n" + report_one},
        EmptyLinesCase{"value", "4\n\n" + empty_lines("\n") + "1\nn\n",
                       through_value_one() + final_line, report_head(4) + report_one},
        EmptyLinesCase{"value_crlf", "4\n\n" + empty_lines("\r\n") + "1\nn\n",
                       through_value_one() + final_line, report_head(4) + report_one},
        // The continue answer is one line too: an empty line ends the values.
        EmptyLinesCase{"continue", "4\n\n1\n" + empty_lines("\n") + "y\n1\nn\n",
                       through_value_one() + final_line, report_head(4) + report_one}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace repr::e2e
