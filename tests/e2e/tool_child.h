#pragma once

// The built tool as a child process whose streams a test chooses one by one: a pipe the test writes
// or reads, a descriptor of its own (a file, /dev/full, /dev/null) or none at all, an optional
// controlling terminal and an optional unprivileged user. Every wait has a deadline, and a child
// still running when its ToolChild goes away is killed, so that a fault fails the test instead of
// hanging the suite.

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

// Defined when the tests, and so the tools they run (built with the same flags), run under
// AddressSanitizer, whose shadow memory no small bound on memory allows for.
#if defined(__SANITIZE_ADDRESS__)
#define REPR_E2E_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define REPR_E2E_ADDRESS_SANITIZER 1
#endif
#endif

namespace repr::e2e {

using Clock = std::chrono::steady_clock;

// What a stream of the child is: a pipe to or from the test, no descriptor, or a descriptor the
// test opened (any value >= 0).
constexpr int piped_stream = -2;
constexpr int closed_stream = -1;

struct ChildSetup {
  explicit ChildSetup(std::filesystem::path working_directory,
                      std::filesystem::path tool_path = REPR_TOOL_PATH)
      : directory(std::move(working_directory)), tool(std::move(tool_path)) {}

  std::filesystem::path directory;
  std::filesystem::path tool;
  std::vector<std::string> arguments;  // given to the tool after its name
  std::vector<std::string>
      launcher;  // words put in front of the tool (e.g. Wine), searched in PATH
  int input = piped_stream;
  int output = piped_stream;        // standard error is always a pipe
  int terminal = -1;                // becomes the controlling terminal when >= 0
  std::optional<uid_t> user;        // runs with this user and group id, no other groups
  bool ignore_broken_pipe = false;  // else a write to a closed pipe ends it by SIGPIPE
  // The largest file the child may write, like a disk that fills up: a write beyond it fails with
  // EFBIG (SIGXFSZ is ignored).
  std::optional<rlim_t> file_size_limit;
  // The most address space the child may map (as prlimit --as sets it), its program included.
  std::optional<rlim_t> address_space_limit;
  // Changes to the test's environment for the child: a variable set to a value, or left out.
  std::vector<std::pair<std::string, std::optional<std::string>>> environment;
};

// How the child ended.
struct Ending {
  std::string out;  // standard output, when piped
  std::string err;  // standard error
  int wait_status = 0;
  long max_rss_kib = 0;  // peak resident set size

  bool exited() const { return WIFEXITED(wait_status); }
  int status() const { return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1; }
  int signal() const { return WIFSIGNALED(wait_status) ? WTERMSIG(wait_status) : 0; }
  std::string describe() const {
    return (exited() ? "exit status " + std::to_string(status())
                     : "killed by signal " + std::to_string(signal())) +
           ", stderr: " + err;
  }
};

// Why a test that starts its tool through ToolChild skips under a launcher (see under_launcher()
// in tool_session.h): ToolChild runs the POSIX build itself, with process set-up (descriptors, a
// terminal, a user id, limits, signal dispositions) that a Windows build under Wine does not share.
constexpr char posix_child_only[] =
    "ToolChild starts the POSIX build with its own process set-up; the launched tool is not run";

// The exit status of a child that could not take the unprivileged user.
constexpr int user_refused_status = 125;
constexpr std::string_view user_refused_text = "cannot take the unprivileged user";

class ToolChild {
 public:
  explicit ToolChild(const ChildSetup& setup) {
    std::signal(SIGPIPE, SIG_IGN);  // the tool may stop before the test has written everything
    int input_pipe[2] = {-1, -1};
    int output_pipe[2] = {-1, -1};
    int error_pipe[2] = {-1, -1};
    if ((setup.input == piped_stream && pipe2(input_pipe, O_CLOEXEC) != 0) ||
        (setup.output == piped_stream && pipe2(output_pipe, O_CLOEXEC) != 0) ||
        pipe2(error_pipe, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    const int input = setup.input == piped_stream ? input_pipe[0] : setup.input;
    const int output = setup.output == piped_stream ? output_pipe[1] : setup.output;
    const std::string directory = setup.directory.string();
    std::vector<std::string> command = setup.launcher;
    command.push_back(setup.tool.string());
    command.insert(command.end(), setup.arguments.begin(), setup.arguments.end());
    std::vector<char*> arguments;
    for (std::string& word : command) arguments.push_back(word.data());
    arguments.push_back(nullptr);
    std::vector<std::string> variables = environment_of(setup);
    std::vector<char*> environment;
    for (std::string& variable : variables) environment.push_back(variable.data());
    environment.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      become_tool(setup, input, output, error_pipe[1], directory, arguments.data(),
                  environment.data());
    }
    for (int fd : {input_pipe[0], output_pipe[1], error_pipe[1]}) {
      if (fd >= 0) close(fd);
    }
    to_child_ = input_pipe[1];
    from_out_ = output_pipe[0];
    from_err_ = error_pipe[0];
  }
  ToolChild(const ToolChild&) = delete;
  ToolChild& operator=(const ToolChild&) = delete;
  ~ToolChild() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {to_child_, from_out_, from_err_}) {
      if (fd >= 0) close(fd);
    }
  }

  pid_t pid() const { return pid_; }

  // Writes all of `bytes` to the input pipe; false when the child no longer reads it.
  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = write(to_child_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  void close_input() {
    if (to_child_ >= 0) close(to_child_);
    to_child_ = -1;
  }
  // Stops reading standard output: the child's next write to it fails.
  void close_output() {
    if (from_out_ >= 0) close(from_out_);
    from_out_ = -1;
  }

  // Collects standard output until `text` has appeared `times` times in it; false when the child
  // closed it or time ran out first.
  bool wait_for_output(std::string_view text, int times, Clock::duration timeout) {
    const auto deadline = Clock::now() + timeout;
    while (occurrences(out_, text) < times) {
      if (from_out_ < 0 || Clock::now() >= deadline) return false;
      if (!collect(deadline)) return false;
    }
    return true;
  }

  const std::string& out_so_far() const { return out_; }

  void send_signal(int signal_number) { kill(pid_, signal_number); }

  // Whether the child is still running at the deadline, checked without reaping it.
  bool runs_until(Clock::time_point deadline) const {
    for (;;) {
      siginfo_t info{};
      if (waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        return false;
      }
      if (info.si_pid != 0) return false;
      if (Clock::now() >= deadline) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // Writes `input` to the input pipe while collecting the output streams, so that neither side
  // waits on the other (a large input and a chatty tool), then finishes as finish() does. The
  // input pipe is closed once all of it is written or the child stops reading it.
  std::optional<Ending> feed_and_finish(std::string_view input, Clock::duration timeout) {
    if (to_child_ >= 0) fcntl(to_child_, F_SETFL, fcntl(to_child_, F_GETFL) | O_NONBLOCK);
    pending_input_ = input;
    if (pending_input_.empty()) close_input();
    return finish(timeout);
  }

  // Reads the piped streams to their end and reaps the child; nothing when that takes longer
  // than `timeout` (the child is then killed by the destructor).
  std::optional<Ending> finish(Clock::duration timeout) {
    const auto deadline = Clock::now() + timeout;
    while (from_out_ >= 0 || from_err_ >= 0) {
      if (Clock::now() >= deadline) return std::nullopt;
      collect(deadline);
    }
    if (!pending_input_.empty()) stop_feeding();
    for (;;) {
      int wait_status = 0;
      rusage usage{};
      const pid_t reaped = wait4(pid_, &wait_status, WNOHANG, &usage);
      if (reaped == pid_) {
        pid_ = 0;
        return Ending{out_, err_, wait_status, usage.ru_maxrss};
      }
      if (reaped < 0 && errno != EINTR) return std::nullopt;
      if (Clock::now() >= deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

 private:
  static int occurrences(std::string_view text, std::string_view part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
      ++count;
    }
    return count;
  }

  void stop_feeding() {
    pending_input_ = {};
    close_input();
  }

  // Writes what the input pipe takes of the input still pending.
  void feed() {
    const ssize_t n = write(to_child_, pending_input_.data(), pending_input_.size());
    if (n > 0) {
      pending_input_.remove_prefix(static_cast<std::size_t>(n));
      if (pending_input_.empty()) close_input();
    } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
      stop_feeding();  // the child no longer reads its input
    }
  }

  // Reads what is ready on the output pipes, and feeds pending input, waiting at most until
  // `deadline`; false on timeout. A closed stream has descriptor -1, which poll leaves out.
  bool collect(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd fds[3] = {{from_out_, POLLIN, 0},
                     {from_err_, POLLIN, 0},
                     {pending_input_.empty() ? -1 : to_child_, POLLOUT, 0}};
    const int ready = poll(fds, 3, static_cast<int>(left > 0 ? left : 0));
    if (ready < 0 && errno == EINTR) return true;
    if (ready <= 0) return false;
    if ((fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) feed();
    int* const ends[2] = {&from_out_, &from_err_};
    std::string* const texts[2] = {&out_, &err_};
    for (int i = 0; i < 2; ++i) {
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
      char chunk[65536];
      const ssize_t n = read(*ends[i], chunk, sizeof chunk);
      if (n > 0) {
        texts[i]->append(chunk, static_cast<std::size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(*ends[i]);
        *ends[i] = -1;
      }
    }
    return true;
  }

  // The test's environment with the setup's changes, as NAME=VALUE strings.
  static std::vector<std::string> environment_of(const ChildSetup& setup) {
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
      const std::string_view text = *variable;
      const std::string_view name = text.substr(0, text.find('='));
      const bool changed = std::any_of(setup.environment.begin(), setup.environment.end(),
                                       [&](const auto& change) { return change.first == name; });
      if (!changed) variables.emplace_back(text);
    }
    for (const auto& [name, value] : setup.environment) {
      if (value) variables.push_back(name + "=" + *value);
    }
    return variables;
  }

  // In the forked child: a shell's foreground command in a new session, then the tool.
  [[noreturn]] static void become_tool(const ChildSetup& setup, int input, int output, int error,
                                       const std::string& directory, char* const* arguments,
                                       char* const* environment) {
    if (setsid() < 0) _exit(126);
    if (setup.terminal >= 0 && ioctl(setup.terminal, TIOCSCTTY, 0) != 0) _exit(126);
    // Dispositions and the signal mask survive exec: give the tool the defaults a shell gives.
    for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
      std::signal(signal_number, SIG_DFL);
    }
    if (setup.ignore_broken_pipe) std::signal(SIGPIPE, SIG_IGN);
    if (setup.file_size_limit) {
      std::signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{*setup.file_size_limit, *setup.file_size_limit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    if (setup.address_space_limit) {
      const rlimit limit{*setup.address_space_limit, *setup.address_space_limit};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (dup2(error, STDERR_FILENO) < 0) _exit(126);
    const int targets[2] = {STDIN_FILENO, STDOUT_FILENO};
    const int sources[2] = {input, output};
    for (int i = 0; i < 2; ++i) {
      if (sources[i] < 0) {
        close(targets[i]);
      } else if (dup2(sources[i], targets[i]) < 0) {
        _exit(126);
      }
    }
    if (chdir(directory.c_str()) != 0) _exit(126);
    if (setup.user &&
        (setgroups(0, nullptr) != 0 || setgid(*setup.user) != 0 || setuid(*setup.user) != 0)) {
      const std::string message = std::string(user_refused_text) + ": " + std::strerror(errno);
      [[maybe_unused]] const ssize_t ignored = write(STDERR_FILENO, message.data(), message.size());
      _exit(user_refused_status);
    }
    execvpe(arguments[0], arguments, environment);
    _exit(127);
  }

  pid_t pid_ = 0;
  int to_child_ = -1;
  int from_out_ = -1;
  int from_err_ = -1;
  std::string_view pending_input_;  // what feed_and_finish still has to write
  std::string out_;
  std::string err_;
};

}  // namespace repr::e2e
