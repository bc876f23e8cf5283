// Long piped sessions: thousands of values of every class, answered "y" between them. The report
// must hold exactly the lines the values give, and the tool's peak memory must not grow with the
// number of values: a session is a loop that keeps nothing of the values before.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/tool_child.h"
#include "e2e/tool_session.h"

namespace repr::e2e {
namespace {

using namespace std::chrono_literals;

enum class Class { finite, zero, special, invalid };

struct Entry {
  std::string text;
  Class value_class;
};

// One round of the texts typed at the value prompt: ordinary, huge, tiny, subnormal, negative,
// zero, infinite, NaN and two texts the kind does not accept.
std::vector<Entry> round_of(int kind) {
  const char* huge = kind == 4   ? "3.4028235e38"
                     : kind == 8 ? "1.79769313486231e308"
                                 : "1.1897314953572e4932";
  const char* tiny = kind == 4   ? "1.17549435e-38"
                     : kind == 8 ? "2.2250738585073e-308"
                                 : "3.362103143113e-4932";
  const char* subnormal = kind == 4 ? "1e-40" : kind == 8 ? "1e-310" : "1e-4940";
  const char* least = kind == 4 ? "-1.4e-45" : kind == 8 ? "-4.9e-324" : "-6.5e-4966";
  const char* too_large = kind == 4 ? "1e39" : kind == 8 ? "1e309" : "1e5000";
  return {{"1.5", Class::finite},
          {"-0.1", Class::finite},
          {huge, Class::finite},
          {tiny, Class::finite},
          {subnormal, Class::finite},
          {least, Class::finite},
          {"0", Class::zero},
          {"abc", Class::invalid},
          {too_large, Class::invalid},
          {"-Infinity", Class::special},
          {"123456.789", Class::finite},
          {"NaN", Class::special}};
}

// Report lines of one entry. A zero gives x, bx (two lines for kind 16), S, Exp, the significand
// field (1, 2 or 4 lines) and iSig/xsig; a finite nonzero value adds an empty line, the exponent
// line and the Sig line, an infinity or NaN the first two of these; an invalid text gives its line
// and an empty one.
std::size_t report_lines(int kind, Class value_class) {
  const std::size_t zero_lines = kind == 4 ? 6 : kind == 8 ? 7 : 10;
  switch (value_class) {
    case Class::finite:
      return zero_lines + 3;
    case Class::special:
      return zero_lines + 2;
    case Class::zero:
      return zero_lines;
    case Class::invalid:
      break;
  }
  return 2;
}

constexpr std::size_t report_head_lines = 18;

struct Session {
  std::string input;
  std::size_t report_lines = report_head_lines;
};

// `count` entries; a valid value is answered "y", the last one "n". Values are separated in the
// report by one empty line.
Session long_session(int kind, std::size_t count) {
  const std::vector<Entry> round = round_of(kind);
  Session session;
  session.input = std::to_string(kind) + "\n\n";
  std::size_t values = 0;
  for (std::size_t i = 0; i < count; ++i) {
    Entry entry = round[i % round.size()];
    const bool last = i + 1 == count;
    if (last && entry.value_class == Class::invalid) entry = {"1.5", Class::finite};
    session.input += entry.text + "\n";
    session.report_lines += report_lines(kind, entry.value_class);
    if (entry.value_class == Class::invalid) continue;
    ++values;
    session.input += last ? "n\n" : "y\n";
  }
  session.report_lines += values - 1;
  return session;
}

std::size_t line_count(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Runs the session with its input from a file and the console thrown away; gives the peak
// resident set size in KiB after checking the status and the report's line count.
long run_and_check(const Session& session) {
  ScratchDirectory input_dir;
  const auto input_path = input_dir.path() / "input";
  std::ofstream(input_path, std::ios::binary) << session.input;
  const int input = open(input_path.c_str(), O_RDONLY | O_CLOEXEC);
  const int null_output = open("/dev/null", O_WRONLY | O_CLOEXEC);
  EXPECT_GE(input, 0);
  EXPECT_GE(null_output, 0);
  ScratchDirectory dir;
  ChildSetup setup(dir.path());
  setup.input = input;
  setup.output = null_output;
  ToolChild child(setup);
  close(input);
  close(null_output);
  const auto ending = child.finish(120s);
  EXPECT_TRUE(ending.has_value()) << "the tool did not finish";
  if (!ending) return 0;
  EXPECT_EQ(ending->status(), 0) << ending->describe();
  const auto report = dir.file("Repr.rez");
  EXPECT_TRUE(report.has_value());
  if (report) {
    EXPECT_EQ(line_count(*report), session.report_lines);
  }
  return ending->max_rss_kib;
}

// Allowed rise of the peak from N to 10N values: nine thousand more values leaking 32 bytes each
// would exceed it.
constexpr long peak_rise_limit_kib = 256;
constexpr std::size_t few_values = 1000;

constexpr std::size_t counts[2] = {few_values, 10 * few_values};

class LongSession : public ::testing::TestWithParam<int> {};

TEST_P(LongSession, ReportHoldsTheLinesOfEveryValue) {
  if (under_launcher()) GTEST_SKIP() << posix_child_only;
  for (const std::size_t count : counts) run_and_check(long_session(GetParam(), count));
}

TEST_P(LongSession, PeakMemoryDoesNotGrowWithTheNumberOfValues) {
  if (under_launcher()) GTEST_SKIP() << posix_child_only;
#if defined(REPR_E2E_ADDRESS_SANITIZER)
  GTEST_SKIP() << "AddressSanitizer holds freed memory back: the peak follows the number of values";
#endif
  constexpr int runs_per_size = 3;  // the least of three peaks: page-level noise is ~200 KiB
  long least_peak[2] = {0, 0};
  for (int size = 0; size < 2; ++size) {
    const Session session = long_session(GetParam(), counts[size]);
    for (int run = 0; run < runs_per_size; ++run) {
      const long peak = run_and_check(session);
      if (run == 0 || peak < least_peak[size]) least_peak[size] = peak;
    }
  }
  EXPECT_GT(least_peak[0], 0);
  EXPECT_LE(least_peak[1], least_peak[0] + peak_rise_limit_kib)
      << "peak resident set: " << least_peak[0] << " KiB for " << counts[0] << " values, "
      << least_peak[1] << " KiB for " << counts[1];
}

INSTANTIATE_TEST_SUITE_P(Kinds, LongSession, ::testing::Values(4, 8, 16));

}  // namespace
}  // namespace repr::e2e
