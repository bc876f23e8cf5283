// The last step of a session waits for one key press at the console. These tests run the built tool
// with a pseudo-terminal as its controlling terminal and play the person at the keyboard through
// the master side; the answers to the dialogue come through a pipe, so only the key wait ever
// touches the terminal. Every wait has a deadline, and a tool still running when a test ends is
// killed, so that a fault fails the test instead of hanging the suite.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "e2e/tool_session.h"

namespace repr {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Kind 4, no report suffix, the value 1, then "n" to "another value?": the session ends.
constexpr std::string_view session_answers = "4\n\n1\nn\n";
constexpr std::string_view key_prompt = " Apasa orice tasta";
constexpr char report_file[] = "Repr.rez";

// How long the tests leave the tool waiting before they press the key, and the CPU time it may use
// in that span: a poll() that blocks uses almost none, a polling loop uses all of it. Only the span
// is measured: start-up and exit of a sanitized build on a busy machine can cost a tenth of a
// second on their own.
constexpr auto idle_span = 450ms;
constexpr double idle_cpu_limit_seconds = 0.1;

// Deadlines for a step that should take milliseconds; reaching one means the step will not happen.
constexpr auto startup_deadline = 10s;
constexpr auto key_deadline = 3s;

constexpr char posix_only[] =
    "the key wait on a pseudo-terminal is the POSIX build's; a launched tool (a Windows build "
    "under Wine) has a console instead, and its end without one is covered by every piped session";

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    reset(std::exchange(other.fd_, -1));
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { reset(); }

  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

// The test's descriptors must not leak into the tool: only what the child sets up survives exec.
bool close_on_exec(int fd) {
  return fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

struct Pipe {
  FileDescriptor read_end;
  FileDescriptor write_end;
};

std::optional<Pipe> open_pipe() {
  int ends[2];
  if (pipe(ends) != 0) return std::nullopt;
  Pipe result{FileDescriptor(ends[0]), FileDescriptor(ends[1])};
  if (!close_on_exec(ends[0]) || !close_on_exec(ends[1])) return std::nullopt;
  return result;
}

class TemporaryDirectory {
 public:
  TemporaryDirectory() {
    std::error_code error;
    const auto base = std::filesystem::temp_directory_path(error);
    if (error) return;
    std::string pattern = (base / "repr-key-wait-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  ~TemporaryDirectory() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// User + system time a running process has used so far, from the clock ticks in /proc/<pid>/stat.
std::optional<double> cpu_seconds_used(pid_t pid) {
  std::ifstream stat_file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat_file, line)) return std::nullopt;
  // The command name, in parentheses, may hold blanks; fields 3 (state) to 13 follow it, then
  // utime and stime.
  const auto name_end = line.rfind(')');
  if (name_end == std::string::npos) return std::nullopt;
  std::istringstream fields(line.substr(name_end + 1));
  std::string skipped;
  for (int field = 3; field <= 13; ++field) fields >> skipped;
  long long user_ticks = 0;
  long long system_ticks = 0;
  if (!(fields >> user_ticks >> system_ticks)) return std::nullopt;
  return static_cast<double>(user_ticks + system_ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The answers on standard input, both output streams into one pipe, the report in `directory`.
[[noreturn]] void exec_tool(int input, int output, const char* directory) {
  if (dup2(input, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0 ||
      dup2(output, STDERR_FILENO) < 0) {
    _exit(126);
  }
  if (chdir(directory) != 0) _exit(126);
  char* const arguments[] = {const_cast<char*>(REPR_TOOL_PATH), nullptr};
  execv(REPR_TOOL_PATH, arguments);
  _exit(127);
}

// Runs in the forked child: a new session, with `terminal` as its controlling terminal if any.
[[noreturn]] void become_tool(int terminal, int input, int output, const char* directory) {
  if (setsid() < 0) _exit(126);
  if (terminal >= 0 && ioctl(terminal, TIOCSCTTY, 0) != 0) _exit(126);
  exec_tool(input, output, directory);
}

// Runs in the forked child and plays an interactive shell: the session leader that owns the
// terminal starts the tool as a job, in a process group of its own in the terminal's foreground.
// Only such a job stops on Ctrl-Z: a process group without a parent in its session (the tool as
// session leader) does not stop on SIGTSTP. The shell writes the tool's pid to `events`, then the
// raw wait status of every stop, continuation and the end of the tool.
[[noreturn]] void become_job_shell(int terminal, int input, int output, int events,
                                   const char* directory) {
  if (setsid() < 0 || ioctl(terminal, TIOCSCTTY, 0) != 0) _exit(126);
  const pid_t tool = fork();
  if (tool < 0) _exit(126);
  if (tool == 0) {
    // A background process may take the foreground only with SIGTTOU held off, as shells do.
    if (setpgid(0, 0) != 0) _exit(126);
    signal(SIGTTOU, SIG_IGN);
    if (tcsetpgrp(terminal, getpid()) != 0) _exit(126);
    signal(SIGTTOU, SIG_DFL);
    exec_tool(input, output, directory);
  }
  const int tool_pid = tool;
  if (write(events, &tool_pid, sizeof tool_pid) != sizeof tool_pid) _exit(126);
  for (;;) {
    int status = 0;
    if (waitpid(tool, &status, WUNTRACED | WCONTINUED) < 0) {
      if (errno == EINTR) continue;
      _exit(126);
    }
    if (write(events, &status, sizeof status) != sizeof status) _exit(126);
    if (WIFEXITED(status) || WIFSIGNALED(status)) _exit(0);
  }
}

// The tool as a child process that a failing test never leaves running.
class ToolProcess {
 public:
  ToolProcess() = default;
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;
  ~ToolProcess() {
    if (job_pid_ > 0) kill(job_pid_, SIGKILL);
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }

  // Starts a session with its answers already queued; `terminal` < 0 starts it with no terminal.
  // As a shell job, the tool runs under a stand-in shell that reports its state changes.
  bool start(int terminal, const std::filesystem::path& directory, bool as_shell_job = false) {
    auto input = open_pipe();
    auto output = open_pipe();
    auto events = open_pipe();
    if (!input || !output || !events) return false;
    const auto written =
        write(input->write_end.get(), session_answers.data(), session_answers.size());
    if (written != static_cast<ssize_t>(session_answers.size())) return false;
    input->write_end.reset();
    const std::string directory_name = directory.string();
    pid_ = fork();
    if (pid_ < 0) return false;
    if (pid_ == 0 && as_shell_job) {
      become_job_shell(terminal, input->read_end.get(), output->write_end.get(),
                       events->write_end.get(), directory_name.c_str());
    }
    if (pid_ == 0) {
      become_tool(terminal, input->read_end.get(), output->write_end.get(), directory_name.c_str());
    }
    output_ = std::move(output->read_end);
    if (!as_shell_job) return true;
    job_events_ = std::move(events->read_end);
    events->write_end.reset();
    const std::optional<int> job_pid = next_job_event(startup_deadline);
    if (job_pid) job_pid_ = *job_pid;
    return job_pid.has_value();
  }

  // The next raw wait status the stand-in shell reports for the job; nothing if none comes in time.
  std::optional<int> next_job_event(Clock::duration timeout) {
    pollfd request{job_events_.get(), POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(timeout);
    if (poll(&request, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
    int event = 0;
    if (read(job_events_.get(), &event, sizeof event) != sizeof event) return std::nullopt;
    return event;
  }

  // `fg` after a stop, as the shell would send it.
  void continue_job() { kill(job_pid_, SIGCONT); }

  // Collects standard output until `text` has appeared, the tool has closed it, or time is up.
  std::string read_until(std::string_view text, Clock::duration timeout) {
    const auto deadline = Clock::now() + timeout;
    while (received_.find(text) == std::string::npos) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left <= 0ms) break;
      pollfd request{output_.get(), POLLIN, 0};
      const int ready = poll(&request, 1, static_cast<int>(left.count()));
      if (ready < 0 && errno == EINTR) continue;
      if (ready <= 0) break;
      char chunk[512];
      const ssize_t count = read(output_.get(), chunk, sizeof chunk);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) break;
      received_.append(chunk, static_cast<std::size_t>(count));
    }
    return received_;
  }

  // Looks without reaping, so that wait_for_end still gets the wait status.
  bool still_running() {
    siginfo_t info{};
    if (pid_ <= 0 ||
        waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
      return false;
    }
    return info.si_pid == 0;
  }

  void send_signal(int signal_number) { kill(pid_, signal_number); }

  std::optional<double> cpu_seconds_so_far() const { return cpu_seconds_used(pid_); }

  // Reaps the tool once it has ended and gives its wait status; nothing if it runs past `timeout`.
  std::optional<int> wait_for_end(Clock::duration timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
      int status = 0;
      const pid_t reaped = waitpid(pid_, &status, WNOHANG);
      if (reaped == pid_) {
        pid_ = 0;
        return status;
      }
      if (reaped < 0 && errno != EINTR) return std::nullopt;
      if (Clock::now() >= deadline) return std::nullopt;
      std::this_thread::sleep_for(5ms);
    }
  }

 private:
  pid_t pid_ = 0;
  pid_t job_pid_ = 0;  // the tool when it runs as a shell job under pid_
  FileDescriptor output_;
  FileDescriptor job_events_;
  std::string received_;
};

bool same_mode(const termios& left, const termios& right) {
  return left.c_iflag == right.c_iflag && left.c_oflag == right.c_oflag &&
         left.c_cflag == right.c_cflag && left.c_lflag == right.c_lflag &&
         std::equal(std::begin(left.c_cc), std::end(left.c_cc), std::begin(right.c_cc));
}

// ---- With a controlling terminal ----------------------------------------------------------------

// A session whose controlling terminal is a fresh pseudo-terminal; the test keeps both sides open,
// so typed-ahead input outlives the tool and can be read back from the terminal side.
class KeyWaitOnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (e2e::under_launcher()) GTEST_SKIP() << posix_only;
    int master = -1;
    int terminal = -1;
    ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0) << "no pseudo-terminal";
    master_.reset(master);
    terminal_.reset(terminal);
    ASSERT_TRUE(close_on_exec(master) && close_on_exec(terminal));
    ASSERT_EQ(tcgetattr(terminal, &initial_mode_), 0);
    ASSERT_FALSE(directory_.path().empty()) << "no temporary directory";

    ASSERT_TRUE(tool_.start(terminal, directory_.path(), as_shell_job_));
    const std::string output = tool_.read_until(key_prompt, startup_deadline);
    ASSERT_NE(output.find(key_prompt), std::string::npos) << "output so far:\n" << output;
  }

  termios current_mode() const {
    termios mode{};
    EXPECT_EQ(tcgetattr(terminal_.get(), &mode), 0);
    return mode;
  }

  // Whether the tool has put the terminal into its single-key mode before the deadline.
  bool key_mode_reached() const {
    const auto deadline = Clock::now() + startup_deadline;
    while ((current_mode().c_lflag & ICANON) != 0) {
      if (Clock::now() >= deadline) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  void press_key(char key) { ASSERT_EQ(write(master_.get(), &key, 1), 1); }

  // What is pending on the terminal side, read without waiting for a line end.
  std::string pending_input() const {
    termios raw = current_mode();
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    EXPECT_EQ(tcsetattr(terminal_.get(), TCSANOW, &raw), 0);
    pollfd request{terminal_.get(), POLLIN, 0};
    if (poll(&request, 1, 1000) <= 0) return {};
    char chunk[16];
    const ssize_t count = read(terminal_.get(), chunk, sizeof chunk);
    return count > 0 ? std::string(chunk, static_cast<std::size_t>(count)) : std::string();
  }

  bool as_shell_job_ = false;
  FileDescriptor master_;
  FileDescriptor terminal_;
  termios initial_mode_{};
  TemporaryDirectory directory_;
  ToolProcess tool_;
};

TEST_F(KeyWaitOnTerminal, OneKeyEndsTheIdleWaitAndStaysTypedAhead) {
  const std::optional<double> cpu_at_prompt = tool_.cpu_seconds_so_far();
  const auto idle_start = Clock::now();
  std::this_thread::sleep_for(idle_span);
  const std::optional<double> cpu_after_idling = tool_.cpu_seconds_so_far();
  const std::chrono::duration<double> idled = Clock::now() - idle_start;
  ASSERT_TRUE(tool_.still_running()) << "the tool ended before any key was pressed";
  ASSERT_TRUE(cpu_at_prompt && cpu_after_idling) << "no CPU time in /proc for the tool";
  EXPECT_LT(*cpu_after_idling - *cpu_at_prompt, idle_cpu_limit_seconds)
      << "CPU time used while waiting " << idled.count() << " s for the key";
  const termios waiting_mode = current_mode();
  EXPECT_EQ(waiting_mode.c_lflag & ICANON, 0u) << "a key without a line end must end the wait";
  EXPECT_EQ(waiting_mode.c_lflag & ECHO, 0u) << "the key must not show on the screen";

  press_key('k');
  const std::optional<int> status = tool_.wait_for_end(key_deadline);
  ASSERT_TRUE(status.has_value()) << "the key press did not end the wait";
  ASSERT_TRUE(WIFEXITED(*status)) << "raw wait status " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_TRUE(same_mode(current_mode(), initial_mode_)) << "terminal mode not restored";
  EXPECT_EQ(pending_input(), "k") << "the key was consumed by the wait";
  EXPECT_TRUE(std::filesystem::exists(directory_.path() / report_file));
}

TEST_F(KeyWaitOnTerminal, EndingSignalDuringTheWaitRestoresTheTerminal) {
  ASSERT_TRUE(key_mode_reached()) << "the terminal never left line mode";
  tool_.send_signal(SIGTERM);
  const std::optional<int> status = tool_.wait_for_end(key_deadline);
  ASSERT_TRUE(status.has_value()) << "SIGTERM did not end the wait";
  ASSERT_TRUE(WIFSIGNALED(*status)) << "raw wait status " << *status;
  EXPECT_EQ(WTERMSIG(*status), SIGTERM);
  EXPECT_TRUE(same_mode(current_mode(), initial_mode_)) << "terminal left in single-key mode";
}

// The tool started from an interactive shell, which can stop it with Ctrl-Z and continue it.
class KeyWaitAsShellJob : public KeyWaitOnTerminal {
 protected:
  KeyWaitAsShellJob() { as_shell_job_ = true; }
};

TEST_F(KeyWaitAsShellJob, CtrlZRestoresTheTerminalAndFgTakesUpTheWaitAgain) {
  ASSERT_TRUE(key_mode_reached()) << "the terminal never left line mode";
  press_key('\x1a');  // Ctrl-Z: the terminal sends SIGTSTP to the job
  const std::optional<int> stopped = tool_.next_job_event(key_deadline);
  ASSERT_TRUE(stopped.has_value()) << "Ctrl-Z did not stop the tool";
  ASSERT_TRUE(WIFSTOPPED(*stopped)) << "raw wait status " << *stopped;
  EXPECT_EQ(WSTOPSIG(*stopped), SIGTSTP);
  EXPECT_TRUE(same_mode(current_mode(), initial_mode_)) << "stopped in single-key mode";

  tool_.continue_job();
  const std::optional<int> continued = tool_.next_job_event(key_deadline);
  ASSERT_TRUE(continued.has_value() && WIFCONTINUED(*continued)) << "the tool did not continue";
  ASSERT_TRUE(key_mode_reached()) << "the continued wait stayed in line mode";
  EXPECT_FALSE(tool_.next_job_event(200ms).has_value()) << "the wait ended without a key";

  press_key('k');
  const std::optional<int> ended = tool_.next_job_event(key_deadline);
  ASSERT_TRUE(ended.has_value()) << "the key press did not end the continued wait";
  ASSERT_TRUE(WIFEXITED(*ended)) << "raw wait status " << *ended;
  EXPECT_EQ(WEXITSTATUS(*ended), 0);
  EXPECT_TRUE(same_mode(current_mode(), initial_mode_)) << "terminal mode not restored";
  EXPECT_EQ(pending_input(), "k") << "the key was consumed by the wait";
}

// ---- Without a terminal -------------------------------------------------------------------------

TEST(KeyWaitWithoutTerminal, SessionEndsByItself) {
  if (e2e::under_launcher()) GTEST_SKIP() << posix_only;
  TemporaryDirectory directory;
  ASSERT_FALSE(directory.path().empty()) << "no temporary directory";
  ToolProcess tool;
  ASSERT_TRUE(tool.start(-1, directory.path()));

  const std::string output = tool.read_until(key_prompt, startup_deadline);
  EXPECT_NE(output.find(key_prompt), std::string::npos) << "output so far:\n" << output;
  const std::optional<int> status = tool.wait_for_end(key_deadline);
  ASSERT_TRUE(status.has_value()) << "the tool waits for a key although it has no terminal";
  ASSERT_TRUE(WIFEXITED(*status)) << "raw wait status " << *status;
  EXPECT_EQ(WEXITSTATUS(*status), 0);
  EXPECT_TRUE(std::filesystem::exists(directory.path() / report_file));
}

}  // namespace
}  // namespace repr
