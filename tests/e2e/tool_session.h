#pragma once

// Runs the built tool as a student's piped session would: in a fresh temporary directory, in a new
// session without a controlling terminal, with the given bytes as standard input.
//
// The environment can put another build of the tool in its place: REPR_E2E_TOOL names the
// executable (default: the tool built beside these tests) and REPR_E2E_LAUNCHER a command put in
// front of it, its words separated by blanks (e.g. Wine for a Windows build). Under a launcher the
// console text is compared modulo line ends: the tool's "\n" reaches a Windows console as "\r\n".

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace repr::e2e {

struct SessionResult {
  std::string out;  // standard output
  std::string err;  // standard error
  int exit_status = -1;
  long peak_rss_kb = 0;  // the tool's peak resident memory (ru_maxrss)
};

// A temporary working directory, removed with everything in it.
class ScratchDirectory {
 public:
  ScratchDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "repr-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

  // The bytes of a file in the directory; nullopt when it does not exist.
  std::optional<std::string> file(const std::string& name) const {
    std::ifstream in(path_ / name, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::size_t file_count() const {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path_),
                                                  std::filesystem::directory_iterator()));
  }

 private:
  std::filesystem::path path_;
};

// Whether the tool runs under a launcher: tests of what only a POSIX build can show (a terminal,
// file permissions, file names that another system forbids) skip then.
inline bool under_launcher() {
  const char* launcher = std::getenv("REPR_E2E_LAUNCHER");
  return launcher != nullptr && *launcher != '\0';
}

// The launcher's words followed by the tool's path.
inline std::vector<std::string> tool_command() {
  std::vector<std::string> words;
  if (under_launcher()) {
    std::istringstream launcher(std::getenv("REPR_E2E_LAUNCHER"));
    for (std::string word; launcher >> word;) words.push_back(word);
  }
  const char* tool = std::getenv("REPR_E2E_TOOL");
  words.emplace_back(tool != nullptr && *tool != '\0' ? tool : REPR_TOOL_PATH);
  return words;
}

namespace detail {

inline void write_all_and_collect(int to_child, int from_out, int from_err, std::string_view input,
                                  SessionResult& result) {
  std::size_t written = 0;
  if (input.empty()) {
    close(to_child);
    to_child = -1;
  }
  bool out_open = true;
  bool err_open = true;
  while (out_open || err_open) {
    // A stream already at its end is left out (fd -1): poll reports POLLHUP on it whatever the
    // events asked, which would turn the wait for the other stream into a busy loop.
    pollfd fds[3] = {{out_open ? from_out : -1, POLLIN, 0},
                     {err_open ? from_err : -1, POLLIN, 0},
                     {to_child, POLLOUT, 0}};
    if (poll(fds, 3, 60000) <= 0) throw std::runtime_error("the tool did not finish within 60 s");
    char buffer[65536];
    for (int i = 0; i < 2; ++i) {
      if ((fds[i].revents & (POLLIN | POLLHUP)) == 0) continue;
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
      } else {
        (i == 0 ? out_open : err_open) = false;
      }
    }
    if (to_child >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      const ssize_t n = write(to_child, input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if (n < 0 || written == input.size()) {
        close(to_child);
        to_child = -1;
      }
    }
  }
  if (to_child >= 0) close(to_child);
}

inline void fold_crlf(std::string& text) {
  std::string folded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n') folded += text[i];
  }
  text = std::move(folded);
}

}  // namespace detail

// Runs the tool in `directory` with `input` on standard input.
inline SessionResult run_session(std::string_view input, const ScratchDirectory& directory) {
  std::signal(SIGPIPE, SIG_IGN);  // the tool may stop before it has read all of its input
  const std::vector<std::string> command = tool_command();
  std::vector<char*> arguments;
  for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  int in_pipe[2];
  int out_pipe[2];
  int err_pipe[2];
  if (pipe(in_pipe) != 0 || pipe(out_pipe) != 0 || pipe(err_pipe) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    setsid();  // a new session: no controlling terminal
    dup2(in_pipe[0], STDIN_FILENO);
    dup2(out_pipe[1], STDOUT_FILENO);
    dup2(err_pipe[1], STDERR_FILENO);
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
      close(fd);
    }
    if (chdir(directory.path().c_str()) != 0) _exit(127);
    execvp(arguments[0], arguments.data());
    _exit(127);
  }
  close(in_pipe[0]);
  close(out_pipe[1]);
  close(err_pipe[1]);
  SessionResult result;
  detail::write_all_and_collect(in_pipe[1], out_pipe[0], err_pipe[0], input, result);
  close(out_pipe[0]);
  close(err_pipe[0]);
  int wait_status = 0;
  rusage usage{};
  while (wait4(child, &wait_status, 0, &usage) < 0 && errno == EINTR) {
  }
  result.peak_rss_kb = usage.ru_maxrss;
  result.exit_status =
      WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
  if (under_launcher()) {
    detail::fold_crlf(result.out);
    detail::fold_crlf(result.err);
  }
  return result;
}

// Report-file lines are written with "\n" in the tests and end with "\r\n" in the file.
inline std::string crlf(std::string_view lines) {
  std::string result;
  for (const char c : lines) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

}  // namespace repr::e2e
