// Fuzz target: the input bytes are the standard input of a whole session.
//
// The run happens in a private temporary directory (made once, entered at start-up), with the
// console on /dev/null and no key wait. After each run:
// - the status (0 for a return, else the fatal I/O error's) must be one the tool documents; 70, a
//   line format that cannot be carried out, is an internal fault since the tool's own formats
//   never cause it;
// - every file the run created must end each line with CR LF: every line feed follows a carriage
//   return and a non-empty file ends with "\r\n" (a carriage return alone is an ordinary byte, as
//   a typed value text may hold one);
// then the files are deleted. Any failed check prints what was seen to standard error and aborts.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dialogue/run_dialogue.h"
#include "text/fatal_io_error.h"

namespace {

namespace fs = std::filesystem;

fs::path run_directory;
std::FILE* console_out = nullptr;

[[noreturn]] void fail(const std::string& what) {
  std::fprintf(stderr, "session_fuzzer: %s\n", what.c_str());
  std::abort();
}

void remove_run_directory() {
  std::error_code ignored;
  fs::current_path(fs::temp_directory_path(), ignored);
  fs::remove_all(run_directory, ignored);
}

// Runs the session and gives its exit status as the tool's entry would.
int run_session(const std::uint8_t* data, std::size_t size) {
  std::vector<char> bytes(data, data + size);
  char nothing = 0;  // an empty input still needs a buffer to stand for it
  std::FILE* console_in = fmemopen(size == 0 ? &nothing : bytes.data(), size, "r");
  if (console_in == nullptr) fail("fmemopen failed");
  int status = repr::exit_normal;
  try {
    repr::run_dialogue(console_in, console_out, [] {});
  } catch (const repr::FatalIoError& error) {
    status = error.status();
  }
  std::fclose(console_in);
  return status;
}

void check_status(int status) {
  switch (status) {
    case repr::exit_normal:
    case repr::exit_end_of_input:
    case repr::exit_syntax_error:
    case repr::exit_conversion_error:
    case repr::exit_cannot_open:
    case repr::exit_write_failed:
      return;
    case repr::exit_format_error:
      fail("status 70: one of the tool's own line formats could not be carried out");
    default:
      fail("undocumented exit status " + std::to_string(status));
  }
}

std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read back " + path.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void check_line_ends(const fs::path& path) {
  const std::string bytes = file_bytes(path);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) {
      fail("a line feed without a carriage return at byte " + std::to_string(i) + " of " +
           path.filename().string());
    }
  }
  if (!bytes.empty() && !bytes.ends_with("\r\n")) {
    fail(path.filename().string() + " (" + std::to_string(bytes.size()) +
         " bytes) does not end with CR LF");
  }
}

// Checks and deletes every file the run left in the run directory.
void check_and_remove_files() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(run_directory)) files.push_back(entry.path());
  for (const auto& path : files) {
    if (!fs::is_regular_file(fs::symlink_status(path))) fail("not a file: " + path.string());
    check_line_ends(path);
    fs::remove(path);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (fs::temp_directory_path() / "repr-session-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) fail("mkdtemp failed");
  run_directory = pattern;
  fs::current_path(run_directory);
  std::atexit(remove_run_directory);
  console_out = std::fopen("/dev/null", "w");
  if (console_out == nullptr) fail("cannot open /dev/null");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const int status = run_session(data, size);
  check_status(status);
  check_and_remove_files();
  return 0;
}
