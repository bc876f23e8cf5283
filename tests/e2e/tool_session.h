#pragma once

// Runs the built tool as a student's piped session would: in a fresh temporary directory, in a new
// session without a controlling terminal, with the given bytes as standard input.
//
// The environment can put another build of the tool in its place: REPR_E2E_TOOL names the
// executable (default: the tool built beside these tests) and REPR_E2E_LAUNCHER a command put in
// front of it, its words separated by blanks (e.g. Wine for a Windows build). Under a launcher the
// console text is compared modulo line ends: the tool's "\n" reaches a Windows console as "\r\n".

#include <unistd.h>

#include <chrono>
#include <cstdio>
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

#include "e2e/tool_child.h"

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

// The launcher's words, from REPR_E2E_LAUNCHER.
inline std::vector<std::string> launcher_words() {
  std::vector<std::string> words;
  if (under_launcher()) {
    std::istringstream launcher(std::getenv("REPR_E2E_LAUNCHER"));
    for (std::string word; launcher >> word;) words.push_back(word);
  }
  return words;
}

// The tool the sessions run: REPR_E2E_TOOL, else the tool built beside these tests.
inline std::filesystem::path session_tool() {
  const char* tool = std::getenv("REPR_E2E_TOOL");
  return tool != nullptr && *tool != '\0' ? tool : REPR_TOOL_PATH;
}

namespace detail {

inline void fold_crlf(std::string& text) {
  std::string folded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n') folded += text[i];
  }
  text = std::move(folded);
}

}  // namespace detail

// Runs the tool in `directory` with `input` on standard input, once.
inline SessionResult run_session_once(std::string_view input, const ScratchDirectory& directory) {
  ChildSetup setup(directory.path(), session_tool());
  setup.launcher = launcher_words();
  // The tool may stop before it has read all of its input; the test process ignores SIGPIPE for
  // that, and the sessions have always run the tool with that disposition inherited.
  setup.ignore_broken_pipe = true;
  ToolChild child(setup);
  const std::optional<Ending> ending = child.feed_and_finish(input, std::chrono::seconds(120));
  if (!ending) throw std::runtime_error("the tool did not finish within 120 s");
  SessionResult result;
  result.out = ending->out;
  result.err = ending->err;
  result.exit_status = ending->exited() ? ending->status() : 128 + ending->signal();
  result.peak_rss_kb = ending->max_rss_kib;
  if (under_launcher()) {
    detail::fold_crlf(result.out);
    detail::fold_crlf(result.err);
  }
  return result;
}

// Whether a launcher failed to start the tool: it ended with status 1 and nothing on standard
// output. The tool never ends with status 1 (its statuses are 0 and those of its fatal errors; an
// abort gives 3 on Windows), and it writes its first prompt before it reads, so such an ending is
// the launcher's own. Wine has ended a session that way, rarely, in a few milliseconds.
inline bool launcher_failed_to_start(const SessionResult& result) {
  return under_launcher() && result.exit_status == 1 && result.out.empty();
}

// Runs the tool in `directory` with `input` on standard input. Under a launcher a session that the
// launcher failed to start is run again, at most twice, and each retry is logged.
inline SessionResult run_session(std::string_view input, const ScratchDirectory& directory) {
  SessionResult result = run_session_once(input, directory);
  for (int retry = 1; retry <= 2 && launcher_failed_to_start(result); ++retry) {
    std::fprintf(stderr,
                 "the launcher did not start the tool (status 1, no output%s%s); retry %d\n",
                 result.err.empty() ? "" : ", standard error: ", result.err.c_str(), retry);
    result = run_session_once(input, directory);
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
