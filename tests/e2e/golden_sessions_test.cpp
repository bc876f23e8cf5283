// Whole sessions compared byte for byte with their expected console text and report file. The
// expected files hold the report with "\n" line ends; the file itself must have "\r\n" on every
// line.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "e2e/tool_session.h"

namespace repr::e2e {
namespace {

std::string golden(const std::string& name) {
  std::ifstream in(std::string(REPR_GOLDEN_DIR) + "/" + name, std::ios::binary);
  if (!in) throw std::runtime_error("missing expected file " + name);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct GoldenCase {
  const char* name;         // the files <name>.input, <name>.console and <name>.report
  const char* report_file;  // the report file the session writes
};

class GoldenSession : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenSession, MatchesConsoleAndReportByteForByte) {
  const std::string name = GetParam().name;
  ScratchDirectory dir;
  const SessionResult result = run_session(golden(name + ".input"), dir);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, golden(name + ".console"));
  EXPECT_EQ(dir.file(GetParam().report_file), crlf(golden(name + ".report")));
}

// Each kind: 1, 0.1, a negative value, +0 and -0, the smallest subnormal, a subnormal in the middle
// of the range, values at the top and bottom of the normal range, an invalid text between valid
// ones, an infinity, "NaN" and "+NaN". For kinds 8 and 16 the largest finite and the smallest
// normal value need more than the 20 characters of a value text, so their neighbours stand in for
// them.
INSTANTIATE_TEST_SUITE_P(Sessions, GoldenSession,
                         ::testing::Values(GoldenCase{"kind4_values", "Repr-k4.rez"},
                                           GoldenCase{"kind8_values", "Repr-k8.rez"},
                                           GoldenCase{"kind16_values", "Repr-k16.rez"},
                                           GoldenCase{"kind8_two_values", "Repr.rez"}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace repr::e2e
