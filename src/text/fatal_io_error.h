#pragma once

#include <stdexcept>
#include <string>

namespace repr {

// Exit statuses of a run. The first three are the numbers of the read errors themselves; the
// others belong to the report file and to malformed line formats.
enum ExitStatus : int {
  exit_normal = 0,
  exit_end_of_input = 24,
  exit_syntax_error = 59,
  exit_conversion_error = 64,
  exit_format_error = 70,
  exit_cannot_open = 73,
  exit_write_failed = 74,
};

// A failure that stops the run: thrown where a read, open or write fails and caught only by the
// process entry, which reports `what()` on standard error and exits with `status()`.
class FatalIoError : public std::runtime_error {
 public:
  FatalIoError(int status, const std::string& message)
      : std::runtime_error(message), status_(status) {}
  int status() const { return status_; }

 private:
  int status_;
};

}  // namespace repr
