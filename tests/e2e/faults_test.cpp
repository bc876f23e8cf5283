// Sessions that meet a fault of their surroundings: a directory the report cannot be created in, a
// report file or console that refuses writes, input that ends in the middle of a line or is not
// there at all, and a session ended by a signal at a prompt. Each case checks the exit status (or
// the ending signal), the message on standard error and what the report file holds.

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <string>

#include "e2e/expected_texts.h"
#include "e2e/tool_child.h"
#include "e2e/tool_session.h"

namespace repr::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A session that should take milliseconds; reaching it means the tool hangs.
constexpr auto session_deadline = 20s;

// The console and report text of the value 1 of kind 4.
const std::string console_one =
    " x:   1.000000    \n  111111100000000000000000000000\n"
    "bx:00111111 10000000 00000000 00000000 ";
const std::string report_one =
    " x:   1.000000    \nbx:00111111 10000000 00000000 00000000 \n  S:0\nExp:01111111\n"
    "  T:00000000000000000000000\n iSig:           0\n\n(E_stocat = 127;  E =0)\n"
    "(Sig = 1.000000;  Fr = 0.500000)\n";

// The report of a whole piped session ended normally, as the reference for interrupted ones.
std::string report_of_normal_run(const std::string& input) {
  ScratchDirectory dir;
  const SessionResult result = run_session(input, dir);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  return dir.file("Repr.rez").value_or("(no report)");
}

// ---- The report file cannot be created --------------------------------------------------------

// The user a root test runs the tool as, so that permission bits apply to it.
constexpr uid_t unprivileged_user = 65534;

TEST(ReportFileFault, ADirectoryThatCannotBeWrittenStopsWithStatus73) {
  if (under_launcher()) GTEST_SKIP() << posix_child_only;
  // The tool is copied next to the working directory, so that the unprivileged user can run it
  // wherever the build lies; the working directory lets it enter and read, not write.
  ScratchDirectory base;
  fs::permissions(base.path(), fs::perms(0755));
  const fs::path tool = base.path() / "repr";
  fs::copy_file(REPR_TOOL_PATH, tool);
  fs::permissions(tool, fs::perms(0755));
  const fs::path work = base.path() / "work";
  fs::create_directory(work);
  fs::permissions(work, fs::perms(0555));

  ChildSetup setup(work, tool);
  if (geteuid() == 0) {
    setup.user = unprivileged_user;
  } else if (access(work.c_str(), W_OK) == 0) {
    GTEST_SKIP() << "this user writes a 0555 directory anyway";
  }
  ToolChild child(setup);
  child.send("4\n\n1\nn\n");
  child.close_input();
  const auto ending = child.finish(session_deadline);
  fs::permissions(work, fs::perms(0755));
  ASSERT_TRUE(ending.has_value()) << "the tool did not finish";
  if (ending->status() == user_refused_status) GTEST_SKIP() << ending->err;
  ASSERT_NE(ending->status(), 127) << "uid " << unprivileged_user << " cannot run " << tool;

  EXPECT_EQ(ending->status(), 73) << ending->describe();
  EXPECT_EQ(ending->err, "repr: cannot open the report file \"Repr.rez\": Permission denied\n");
  EXPECT_EQ(ending->out, kind_prompt + name_lines);
  EXPECT_TRUE(fs::is_empty(work));
}

TEST(ReportFileFault, ANameTakenByADirectoryStopsWithStatus73) {
  // A launched Windows build hears "access denied" where POSIX says "is a directory".
  const std::string directory_open_error =
      under_launcher() ? "Permission denied" : "Is a directory";
  struct Case {
    const char* suffix;
    const char* name;
  };
  for (const Case c : {Case{"d", "Repr-d.rez"}, Case{"", "Repr.rez"}}) {
    ScratchDirectory dir;
    fs::create_directory(dir.path() / c.name);
    const SessionResult result = run_session(std::string("4\n") + c.suffix + "\n1\nn\n", dir);
    EXPECT_EQ(result.exit_status, 73) << c.name;
    EXPECT_EQ(result.err, std::string("repr: cannot open the report file \"") + c.name +
                              "\": " + directory_open_error + "\n");
    EXPECT_EQ(result.out, kind_prompt + name_lines);
    EXPECT_TRUE(fs::is_directory(dir.path() / c.name));
    EXPECT_TRUE(fs::is_empty(dir.path() / c.name));
    EXPECT_EQ(dir.file_count(), 1u);
  }
}

// ---- Writes that fail --------------------------------------------------------------------------

const std::string full_report_message =
    "repr: write error on \"Repr.rez\": No space left on device\n";

// The title, banner and legend fit the report's buffer; the flush before the first value is read
// is the first write that reaches the device, and it ends the run there.
TEST(WriteFault, AReportOnAFullDeviceStopsWithStatus74BeforeTheFirstValue) {
  ScratchDirectory dir;
  fs::create_symlink("/dev/full", dir.path() / "Repr.rez");
  const SessionResult result = run_session("4\n\n1\ny\n2\nn\n", dir);
  EXPECT_EQ(result.exit_status, 74);
  EXPECT_EQ(result.err, full_report_message);
  EXPECT_EQ(result.out, console_head(4) + value_prompt);
  EXPECT_EQ(fs::read_symlink(dir.path() / "Repr.rez"), "/dev/full");
  EXPECT_EQ(dir.file_count(), 1u);
}

// With its input still open and no value sent, a tool that noticed the failure only at its end
// would wait for a value forever: it must end on its own, without reading further.
TEST(WriteFault, AReportOnAFullDeviceEndsTheRunWithoutWaitingForAValue) {
  if (under_launcher()) GTEST_SKIP() << posix_child_only;
  ScratchDirectory dir;
  fs::create_symlink("/dev/full", dir.path() / "Repr.rez");
  ToolChild child(ChildSetup(dir.path()));
  ASSERT_TRUE(child.send("4\n\n"));
  const auto ending = child.finish(session_deadline);
  ASSERT_TRUE(ending.has_value()) << "the tool waits for input after the failed flush; output: "
                                  << child.out_so_far();
  EXPECT_EQ(ending->status(), 74) << ending->describe();
  EXPECT_EQ(ending->err, full_report_message);
  EXPECT_EQ(ending->out, console_head(4) + value_prompt);
}

// The disk fills up in the middle of a session: the report holds room for exactly the head and the
// first value. The flush before the second value fails, and the report keeps what fitted.
TEST(WriteFault, AReportThatRunsOutOfRoomMidSessionKeepsWhatFitted) {
  if (under_launcher()) GTEST_SKIP() << posix_child_only;
  ScratchDirectory dir;
  const std::string fitting = crlf(report_head(4) + report_one);
  ChildSetup setup(dir.path());
  setup.file_size_limit = fitting.size();
  ToolChild child(setup);
  child.send("4\n\n1\ny\n2\nn\n");
  child.close_input();
  const auto ending = child.finish(session_deadline);
  ASSERT_TRUE(ending.has_value()) << "the tool did not finish";
  EXPECT_EQ(ending->status(), 74) << ending->describe();
  EXPECT_EQ(ending->err, "repr: write error on \"Repr.rez\": File too large\n");
  EXPECT_EQ(ending->out,
            console_head(4) + value_prompt + console_one + continue_prompt + value_prompt);
  EXPECT_EQ(dir.file("Repr.rez"), fitting);
}

TEST(WriteFault, AConsoleOnAFullDeviceStopsWithStatus74BeforeTheReportExists) {
  if (under_launcher()) GTEST_SKIP() << posix_child_only;
  ScratchDirectory dir;
  const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  ChildSetup setup(dir.path());
  setup.output = full;
  ToolChild child(setup);
  close(full);
  child.send("4\n\n1\nn\n");
  child.close_input();
  const auto ending = child.finish(session_deadline);
  ASSERT_TRUE(ending.has_value()) << "the tool did not finish";
  EXPECT_EQ(ending->status(), 74) << ending->describe();
  EXPECT_EQ(ending->err, "repr: write error on standard output: No space left on device\n");
  EXPECT_EQ(dir.file_count(), 0u);
}

// The console's reader goes away at the first value prompt (a pipe into a program that quit). The
// value typed there is still reported: the report keeps everything written before the console
// write failed, also when that write ends the process by SIGPIPE, as it does for a program started
// from a shell.
TEST(WriteFault, AConsoleWhoseReaderQuitKeepsTheReport) {
  if (under_launcher()) GTEST_SKIP() << posix_child_only;
  for (const bool ignore_broken_pipe : {true, false}) {
    SCOPED_TRACE(ignore_broken_pipe ? "SIGPIPE ignored" : "SIGPIPE by default");
    ScratchDirectory dir;
    ChildSetup setup(dir.path());
    setup.ignore_broken_pipe = ignore_broken_pipe;
    ToolChild child(setup);
    child.send("4\n\n");
    ASSERT_TRUE(child.wait_for_output(value_prompt, 1, session_deadline)) << child.out_so_far();
    child.close_output();
    child.send("1\ny\n2\nn\n");
    child.close_input();
    const auto ending = child.finish(session_deadline);
    ASSERT_TRUE(ending.has_value()) << "the tool did not finish";
    if (ignore_broken_pipe) {
      EXPECT_EQ(ending->status(), 74) << ending->describe();
      EXPECT_EQ(ending->err, "repr: write error on standard output: Broken pipe\n");
    } else {
      EXPECT_EQ(ending->signal(), SIGPIPE) << ending->describe();
    }
    EXPECT_EQ(dir.file("Repr.rez"), crlf(report_head(4) + report_one));
  }
}

// ---- End of input ------------------------------------------------------------------------------

// The last line of the input has no line end: it is still an answer, and the run ends at the
// read that follows it.
struct UnterminatedCase {
  const char* label;
  std::string input;
  int exit_status;
  const char* report_name;  // nullptr: no report file
  std::string report;       // what follows the head of the report
};

void PrintTo(const UnterminatedCase& c, std::ostream* os) {
  *os << c.label;
}

class UnterminatedLastLine : public ::testing::TestWithParam<UnterminatedCase> {};

TEST_P(UnterminatedLastLine, CountsAsAnAnswer) {
  const UnterminatedCase& c = GetParam();
  ScratchDirectory dir;
  const SessionResult result = run_session(c.input, dir);
  EXPECT_EQ(result.exit_status, c.exit_status) << result.err;
  if (c.exit_status == 24) {
    EXPECT_EQ(result.err, "repr: end of file while reading standard input\n");
  } else {
    EXPECT_EQ(result.err, "");
  }
  if (c.report_name == nullptr) {
    EXPECT_EQ(dir.file_count(), 0u);
  } else {
    EXPECT_EQ(dir.file(c.report_name), crlf(report_head(4) + c.report));
    EXPECT_EQ(dir.file_count(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    AtEachPrompt, UnterminatedLastLine,
    ::testing::Values(UnterminatedCase{"kind", "4", 24, nullptr, ""},
                      UnterminatedCase{"suffix", "4\nabc", 24, "Repr-abc.rez", ""},
                      UnterminatedCase{"value", "4\n\n1", 24, "Repr.rez", report_one},
                      UnterminatedCase{"apostrophes", "4\n\n'unfinished", 24, "Repr.rez", ""},
                      UnterminatedCase{"quotes", "4\n\n\"a\"\"b", 24, "Repr.rez", ""},
                      UnterminatedCase{"invalid", "4\n\nabc", 24, "Repr.rez",
                                       " x = abc: Valoare invalida!\n\n"},
                      UnterminatedCase{"yes", "4\n\n1\ny", 24, "Repr.rez", report_one + "\n"},
                      UnterminatedCase{"no", "4\n\n1\nn", 0, "Repr.rez", report_one}),
    [](const ::testing::TestParamInfo<UnterminatedCase>& param_info) {
      return param_info.param.label;
    });

// No standard input at all (started with `<&-`): the first read finds nothing, like an empty one.
TEST(EndOfInputFault, AClosedStandardInputStopsWithStatus24) {
  if (under_launcher()) GTEST_SKIP() << posix_child_only;
  ScratchDirectory dir;
  ChildSetup setup(dir.path());
  setup.input = closed_stream;
  ToolChild child(setup);
  const auto ending = child.finish(session_deadline);
  ASSERT_TRUE(ending.has_value()) << "the tool did not finish";
  EXPECT_EQ(ending->status(), 24) << ending->describe();
  EXPECT_EQ(ending->err, "repr: end of file while reading standard input\n");
  EXPECT_EQ(ending->out, kind_prompt);
  EXPECT_EQ(dir.file_count(), 0u);
}

// ---- Signals at a prompt, on a terminal ---------------------------------------------------------

enum class Interruption { interrupt_key, terminate_signal, terminal_closed };

struct InterruptCase {
  const char* label;
  std::string typed;   // the answers typed at the terminal before the interruption
  std::string prompt;  // the prompt at which the session is interrupted ...
  int prompt_count;    // ... when it has shown this many times
  Interruption how;
  int signal_number;         // the signal that ends the tool
  std::string normal_input;  // a piped session of the same values ended normally by "n"
  std::string after_values;  // what the interrupted report holds beyond the normal one
};

// The student types the answers at a pseudo-terminal that is the tool's controlling terminal and
// its standard input; the console goes to a pipe, so that what the test reads holds no echo.
void PrintTo(const InterruptCase& c, std::ostream* os) {
  *os << c.label;
}

class InterruptedOnATerminal : public ::testing::TestWithParam<InterruptCase> {};

TEST_P(InterruptedOnATerminal, KeepsEveryReportLineWrittenBefore) {
  if (under_launcher()) GTEST_SKIP() << posix_child_only;
  const InterruptCase& c = GetParam();
  int master = -1;
  int terminal = -1;
  ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0) << "no pseudo-terminal";
  ASSERT_EQ(fcntl(master, F_SETFD, FD_CLOEXEC), 0);
  ASSERT_EQ(fcntl(terminal, F_SETFD, FD_CLOEXEC), 0);
  ScratchDirectory dir;
  ChildSetup setup(dir.path());
  setup.input = terminal;
  setup.terminal = terminal;
  ToolChild child(setup);
  close(terminal);

  ASSERT_EQ(write(master, c.typed.data(), c.typed.size()), static_cast<ssize_t>(c.typed.size()));
  const bool at_prompt = child.wait_for_output(c.prompt, c.prompt_count, session_deadline);
  if (at_prompt) {
    switch (c.how) {
      case Interruption::interrupt_key:
        ASSERT_EQ(write(master, "\x03", 1), 1);  // the line discipline turns it into SIGINT
        break;
      case Interruption::terminate_signal:
        child.send_signal(SIGTERM);
        break;
      case Interruption::terminal_closed:
        close(master);  // the terminal hangs up: SIGHUP to the session's controlling process
        master = -1;
        break;
    }
  }
  const auto ending = child.finish(session_deadline);
  if (master >= 0) close(master);
  ASSERT_TRUE(at_prompt) << "output so far:\n" << child.out_so_far();
  ASSERT_TRUE(ending.has_value()) << "the tool did not end after the interruption";
  EXPECT_EQ(ending->signal(), c.signal_number) << ending->describe();
  EXPECT_EQ(dir.file("Repr.rez"), report_of_normal_run(c.normal_input) + crlf(c.after_values));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, InterruptedOnATerminal,
    ::testing::Values(
        // After two values and "y", the separator line is written and the third value prompt
        // shows when ^C is typed.
        InterruptCase{"InterruptKeyAtTheThirdValue", "4\n\n1\ny\n2.5\ny\n", value_prompt, 3,
                      Interruption::interrupt_key, SIGINT, "4\n\n1\ny\n2.5\nn\n", "\n"},
        InterruptCase{"TerminateAtTheContinuePrompt", "8\n\n0.1\n", continue_prompt, 1,
                      Interruption::terminate_signal, SIGTERM, "8\n\n0.1\nn\n", ""},
        InterruptCase{"HangUpAtTheContinuePrompt", "16\n\n-3e-4940\n", continue_prompt, 1,
                      Interruption::terminal_closed, SIGHUP, "16\n\n-3e-4940\nn\n", ""}),
    [](const ::testing::TestParamInfo<InterruptCase>& param_info) {
      return param_info.param.label;
    });

}  // namespace
}  // namespace repr::e2e
