#pragma once

// A long check run over numbered cases (bit patterns, generated hard cases) on every core: a
// resumable range of case numbers, a progress line, per-check counts and a file of mismatches.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace repr::exhaustive {

// The cases start, start + stride, ... (count of them), numbers taken modulo 2^64.
struct CaseRange {
  std::uint64_t start = 0;
  std::uint64_t count = 0;
  std::uint64_t stride = 1;

  std::uint64_t case_number(std::uint64_t index) const { return start + index * stride; }
};

struct CampaignOptions {
  CaseRange range;
  unsigned threads = 1;
  std::string mismatch_path;     // appended to, so that a resumed run adds to the same list
  double progress_seconds = 10;  // between two progress lines on standard error
  // A check whose reference is spoiled on purpose, to show that the check can fail: a printed
  // reference gets its last digit changed, an expected value its lowest bit.
  std::string wrong_reference;
};

// Takes --start, --count, --stride, --threads, --mismatches FILE, --progress SECONDS and
// --wrong-reference CHECK out of args (numbers in decimal or 0x hexadecimal) and leaves the
// program's own arguments. The count defaults to `default_count`, the threads to every core. Throws
// std::invalid_argument.
CampaignOptions take_campaign_options(std::vector<std::string>& args, std::uint64_t default_count,
                                      std::string default_mismatch_path);

// An unsigned number in decimal or 0x hexadecimal; throws std::invalid_argument.
std::uint64_t parse_count(const std::string& text);

// Removes "NAME VALUE" from the arguments and gives VALUE, or gives `fallback` when NAME is not
// there.
std::string take_option(std::vector<std::string>& args, const std::string& name,
                        const std::string& fallback);

// Writes the usage to standard error: `lines` (the program's own), the options above and the
// names of its checks.
void print_campaign_usage(std::string_view lines, std::span<const std::string_view> check_names);

// The mismatch file, shared by all threads: one line per mismatch.
class MismatchLog {
 public:
  explicit MismatchLog(const std::string& path);
  ~MismatchLog();
  MismatchLog(const MismatchLog&) = delete;
  MismatchLog& operator=(const MismatchLog&) = delete;

  void record(std::string_view check, std::uint64_t case_number, std::string_view expected,
              std::string_view actual);

 private:
  std::mutex mutex_;
  std::FILE* file_;
  std::uint64_t shown_ = 0;
};

// One thread's comparisons: counts per check, mismatches to the shared log.
class Checker {
 public:
  // wrong_check: the check whose references are spoiled, or -1.
  Checker(std::span<const std::string_view> check_names, MismatchLog& log, int wrong_check = -1);

  void expect(int check, std::uint64_t case_number, std::string_view expected,
              std::string_view actual);
  // Storage bits or statuses, written in hexadecimal in the mismatch list.
  void expect_bits(int check, std::uint64_t case_number, std::uint64_t expected,
                   std::uint64_t actual);

  const std::vector<std::uint64_t>& checked() const { return checked_; }
  const std::vector<std::uint64_t>& mismatched() const { return mismatched_; }

 private:
  void compare(int check, std::uint64_t case_number, std::string_view expected,
               std::string_view actual);

  std::span<const std::string_view> names_;
  MismatchLog& log_;
  int wrong_check_;
  std::vector<std::uint64_t> checked_;
  std::vector<std::uint64_t> mismatched_;
};

using CaseCheck = std::function<void(std::uint64_t case_number, Checker& checker)>;

// Runs check_once (checks that do not depend on a case; may be empty), then check_case over the
// range on options.threads threads, printing a progress line with the rate and the arguments that
// resume the run, then one summary line per check. Returns the number of mismatches.
std::uint64_t run_campaign(std::string_view program, const CampaignOptions& options,
                           std::span<const std::string_view> check_names,
                           const std::function<void(Checker&)>& check_once,
                           const CaseCheck& check_case);

// The usage lines of the options above.
std::string_view campaign_usage();

}  // namespace repr::exhaustive
