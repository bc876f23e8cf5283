#pragma once

// Runs the built tool as a student's piped session would: in a fresh temporary directory, in a new
// session without a controlling terminal, with the given bytes as standard input.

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
    pollfd fds[3] = {{from_out, static_cast<short>(out_open ? POLLIN : 0), 0},
                     {from_err, static_cast<short>(err_open ? POLLIN : 0), 0},
                     {to_child, static_cast<short>(to_child >= 0 ? POLLOUT : 0), 0}};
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

}  // namespace detail

// Runs the tool in `directory` with `input` on standard input.
inline SessionResult run_session(std::string_view input, const ScratchDirectory& directory) {
  std::signal(SIGPIPE, SIG_IGN);  // the tool may stop before it has read all of its input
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
    execl(REPR_TOOL_PATH, REPR_TOOL_PATH, static_cast<char*>(nullptr));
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
