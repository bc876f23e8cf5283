// Standard input reaches the reader byte for byte on every platform: a 0x1A byte (Ctrl-Z, the end
// mark of a Windows text stream) is an ordinary character of a value text, and CR LF line ends are
// taken apart by the tool's own reader, not by the C library. Run against a Windows build under a
// launcher, these sessions show that its standard input is in binary mode.

#include <gtest/gtest.h>

#include <string>

#include "e2e/expected_texts.h"
#include "e2e/tool_session.h"

namespace repr::e2e {
namespace {

struct InputCase {
  const char* name;
  std::string input;
  std::string report;  // what follows the head of the report
};

class StandardInputBytes : public ::testing::TestWithParam<InputCase> {};

TEST_P(StandardInputBytes, ReachTheReaderUnchanged) {
  const InputCase& c = GetParam();
  ScratchDirectory dir;
  const SessionResult result = run_session(c.input, dir);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(dir.file("Repr.rez"), crlf(report_head(4) + c.report));
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, StandardInputBytes,
    ::testing::Values(InputCase{"ControlZLineIsAnInvalidValue", "4\n\n\x1a\n1\nn\n",
                                " x = \x1a: Valoare invalida!\n\n" + report_one},
                      InputCase{"ControlZInsideAValueText", "4\n\n1\x1a\n1\nn\n",
                                " x = 1\x1a: Valoare invalida!\n\n" + report_one},
                      InputCase{"CrLfLineEnds", "4\r\n\r\n1\r\nn\r\n", report_one}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace repr::e2e
