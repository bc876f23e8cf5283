/*
 * Runs a check over a range of case numbers on several worker threads, prints progress lines on
 * standard error and ends with a per-check summary on standard output. take_campaign_options
 * consumes the shared command-line options. run_campaign then hands out chunks of cases to
 * workers, each holding its own Checker that counts checks and mismatches, and every Checker
 * writes through one locked MismatchLog. ChunkProgress tracks the finished chunks, so each
 * progress line can give the options that resume an interrupted run. The reference of one named
 * check can be spoiled on purpose to show that its mismatches are caught.
 */
#include "exhaustive/campaign.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <stdexcept>
#include <thread>

namespace repr::exhaustive {

namespace {

using Clock = std::chrono::steady_clock;

// Cases are handed out in chunks, in order, so that every case below the first unfinished chunk
// is done: that point is where an interrupted run resumes.
constexpr std::uint64_t chunk_size = 1024;

// Removes the option and its value from args and returns the value. The caller's index then
// already points at the next argument, so the caller must not advance it.
std::string value_after(std::vector<std::string>& args, std::size_t i) {
  if (i + 1 >= args.size()) throw std::invalid_argument(args[i] + " needs a value");
  std::string value = args[i + 1];
  args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
             args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
  return value;
}

// Counts whole seconds only, with hours unbounded. For example, 3725.9 gives "1h02m05s".
std::string duration_text(double seconds) {
  const auto total = static_cast<long long>(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%lldh%02lldm%02llds", total / 3600, total / 60 % 60,
                total % 60);
  return text;
}

// The chunks done so far and the first one not yet done.
class ChunkProgress {
 public:
  explicit ChunkProgress(std::uint64_t chunks) : done_(chunks, 0) {}

  // Workers finish chunks out of order, and first_open_ skips past every run of finished chunks.
  // With chunks 0 and 2 done it stays at 1; finishing chunk 1 then moves it to 3.
  void finish(std::uint64_t chunk, std::uint64_t cases) {
    // Workers call finish while the reporter thread reads, so every member takes the lock.
    const std::lock_guard lock(mutex_);
    done_[chunk] = 1;
    cases_done_ += cases;
    while (first_open_ < done_.size() && done_[first_open_]) ++first_open_;
  }
  std::uint64_t cases_done() {
    const std::lock_guard lock(mutex_);
    return cases_done_;
  }
  std::uint64_t first_open_chunk() {
    const std::lock_guard lock(mutex_);
    return first_open_;
  }

 private:
  std::mutex mutex_;
  std::vector<char> done_;
  std::uint64_t cases_done_ = 0;
  std::uint64_t first_open_ = 0;
};

void print_progress(std::string_view program, const CaseRange& range, ChunkProgress& progress,
                    std::uint64_t mismatches, Clock::time_point started) {
  const std::uint64_t done = progress.cases_done();
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
  // The last chunk may be partial, so the index is clamped to count. With count 2500 the chunks
  // hold 1024, 1024 and 452 cases; once all are done, 3 × 1024 = 3072 becomes 2500, a resume count
  // of 0.
  const std::uint64_t resume_index =
      std::min(range.count, progress.first_open_chunk() * chunk_size);
  // Estimates the time left from the average rate so far, and shows 0 before any case is done.
  const double left = rate > 0 ? static_cast<double>(range.count - done) / rate : 0;
  // The resume hint keeps the stride and restarts at the first unfinished chunk, so cases already
  // finished beyond it are checked again.
  std::fprintf(
      stderr,
      "[%.*s] %llu/%llu cases (%.2f%%) in %s, %.0f per s, %llu mismatches, %s left;"
      " resume: --start 0x%llx --count %llu --stride %llu\n",
      static_cast<int>(program.size()), program.data(), static_cast<unsigned long long>(done),
      static_cast<unsigned long long>(range.count),
      range.count ? 100.0 * static_cast<double>(done) / static_cast<double>(range.count) : 100.0,
      duration_text(seconds).c_str(), rate, static_cast<unsigned long long>(mismatches),
      duration_text(left).c_str(), static_cast<unsigned long long>(range.case_number(resume_index)),
      static_cast<unsigned long long>(range.count - resume_index),
      static_cast<unsigned long long>(range.stride));
}

std::string with_last_digit_changed(std::string_view text) {
  std::string out(text);
  // Turns the last digit or lowercase hex letter into '0', or into '1' if it was '0', so the
  // spoiled text always differs from the original. A text with no such character gets '#' appended
  // instead.
  const std::size_t at = out.find_last_of("0123456789abcdef");
  if (at == std::string::npos) return out + "#";
  out[at] = out[at] == '0' ? '1' : '0';
  return out;
}

int check_index(std::span<const std::string_view> check_names, const std::string& name) {
  // An empty name gives -1, which no check index equals, so nothing is spoiled.
  if (name.empty()) return -1;
  for (std::size_t i = 0; i < check_names.size(); ++i) {
    if (check_names[i] == name) return static_cast<int>(i);
  }
  throw std::invalid_argument("no check named " + name);
}

}  // namespace

std::uint64_t parse_count(const std::string& text) {
  std::size_t used = 0;
  // A 0x or 0X prefix selects base 16, so "0x1F" gives 31.
  const bool hex = text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0;
  const std::uint64_t value = std::stoull(hex ? text.substr(2) : text, &used, hex ? 16 : 10);
  // stoull stops at the first invalid character and accepts a leading minus, so any trailing
  // characters or '-' are rejected here. For example, "12ab" and "-1" both throw.
  if (used != text.size() - (hex ? 2 : 0) || text.find('-') != std::string::npos) {
    throw std::invalid_argument("not an unsigned number: " + text);
  }
  return value;
}

CampaignOptions take_campaign_options(std::vector<std::string>& args, std::uint64_t default_count,
                                      std::string default_mismatch_path) {
  CampaignOptions options;
  options.range.count = default_count;
  // hardware_concurrency may return 0, hence the minimum of one thread; --threads 0 also becomes
  // 1.
  options.threads = std::max(1u, std::thread::hardware_concurrency());
  options.mismatch_path = std::move(default_mismatch_path);
  // Recognized options are removed together with their values. Any other argument stays in args
  // for the caller, and only then does the index move on.
  for (std::size_t i = 0; i < args.size();) {
    const std::string& name = args[i];
    if (name == "--start") {
      options.range.start = parse_count(value_after(args, i));
    } else if (name == "--count") {
      options.range.count = parse_count(value_after(args, i));
    } else if (name == "--stride") {
      options.range.stride = parse_count(value_after(args, i));
    } else if (name == "--threads") {
      options.threads =
          static_cast<unsigned>(std::max<std::uint64_t>(1, parse_count(value_after(args, i))));
    } else if (name == "--mismatches") {
      options.mismatch_path = value_after(args, i);
    } else if (name == "--wrong-reference") {
      options.wrong_reference = value_after(args, i);
    } else if (name == "--progress") {
      // Only whole seconds can be given, because the value goes through parse_count.
      options.progress_seconds = static_cast<double>(parse_count(value_after(args, i)));
    } else {
      ++i;
    }
  }
  return options;
}

std::string_view campaign_usage() {
  return "  --start N        first case number (default 0)\n"
         "  --count N        number of cases\n"
         "  --stride N       distance between two case numbers (default 1)\n"
         "  --threads N      worker threads (default: every core)\n"
         "  --mismatches F   file the mismatches are appended to\n"
         "  --progress S     seconds between progress lines (default 10)\n"
         "  --wrong-reference CHECK  spoil the reference of one check, to show that it fails\n";
}

// Opens in append mode, so successive runs add to the same file.
MismatchLog::MismatchLog(const std::string& path) : file_(std::fopen(path.c_str(), "a")) {
  if (file_ == nullptr) throw std::runtime_error("cannot open the mismatch file " + path);
}

MismatchLog::~MismatchLog() {
  std::fclose(file_);
}

void MismatchLog::record(std::string_view check, std::uint64_t case_number,
                         std::string_view expected, std::string_view actual) {
  // Every worker shares this log, so the lock keeps each line and the shown count whole.
  const std::lock_guard lock(mutex_);
  std::fprintf(file_, "%.*s case 0x%llx: expected [%.*s] got [%.*s]\n",
               static_cast<int>(check.size()), check.data(),
               static_cast<unsigned long long>(case_number), static_cast<int>(expected.size()),
               expected.data(), static_cast<int>(actual.size()), actual.data());
  // Flushes after every line, so the file keeps each mismatch found even if the run is stopped.
  std::fflush(file_);
  // The first few go to standard error too, so that a broken check shows at once.
  if (shown_++ < 5) {
    std::fprintf(stderr, "mismatch: %.*s case 0x%llx: expected [%.*s] got [%.*s]\n",
                 static_cast<int>(check.size()), check.data(),
                 static_cast<unsigned long long>(case_number), static_cast<int>(expected.size()),
                 expected.data(), static_cast<int>(actual.size()), actual.data());
  }
}

// Each worker has its own Checker, so these counters need no lock; only the log is shared.
Checker::Checker(std::span<const std::string_view> check_names, MismatchLog& log, int wrong_check)
    : names_(check_names),
      log_(log),
      wrong_check_(wrong_check),
      checked_(check_names.size(), 0),
      mismatched_(check_names.size(), 0) {}

void Checker::expect(int check, std::uint64_t case_number, std::string_view expected,
                     std::string_view actual) {
  // The spoiled check compares against an altered reference, so a correct result shows up as a
  // mismatch.
  if (check == wrong_check_) {
    compare(check, case_number, with_last_digit_changed(expected), actual);
  } else {
    compare(check, case_number, expected, actual);
  }
}

void Checker::compare(int check, std::uint64_t case_number, std::string_view expected,
                      std::string_view actual) {
  const auto i = static_cast<std::size_t>(check);
  ++checked_[i];
  if (expected == actual) return;
  ++mismatched_[i];
  log_.record(names_[i], case_number, expected, actual);
}

void Checker::expect_bits(int check, std::uint64_t case_number, std::uint64_t expected,
                          std::uint64_t actual) {
  // Flipping the lowest bit spoils a numeric outcome in the same way.
  if (check == wrong_check_) expected ^= 1;
  const auto i = static_cast<std::size_t>(check);
  ++checked_[i];
  if (expected == actual) return;
  ++mismatched_[i];
  // 24 characters hold "0x", up to 16 hex digits and the terminator.
  char expected_text[24];
  char actual_text[24];
  std::snprintf(expected_text, sizeof expected_text, "0x%llx",
                static_cast<unsigned long long>(expected));
  std::snprintf(actual_text, sizeof actual_text, "0x%llx", static_cast<unsigned long long>(actual));
  log_.record(names_[i], case_number, expected_text, actual_text);
}

std::uint64_t run_campaign(std::string_view program, const CampaignOptions& options,
                           std::span<const std::string_view> check_names,
                           const std::function<void(Checker&)>& check_once,
                           const CaseCheck& check_case) {
  // Runs first, so an unknown check name or a log that cannot be opened throws before any thread
  // starts.
  const int wrong_check = check_index(check_names, options.wrong_reference);
  MismatchLog log(options.mismatch_path);
  const CaseRange range = options.range;
  // Rounds up, so 2500 cases make 3 chunks. 0 cases make no chunk, and the workers return at once.
  const std::uint64_t chunks = (range.count + chunk_size - 1) / chunk_size;
  ChunkProgress progress(chunks);
  std::atomic<std::uint64_t> next_chunk{0};
  std::atomic<std::uint64_t> mismatches{0};
  std::vector<std::uint64_t> checked(check_names.size(), 0);
  std::vector<std::uint64_t> mismatched(check_names.size(), 0);
  std::mutex totals_mutex;
  std::mutex wake_mutex;
  std::condition_variable wake;
  bool finished = false;

  // Called once per Checker after its work ends, so the totals are summed under the lock from
  // finished counters.
  auto add_to_totals = [&](const Checker& checker) {
    const std::lock_guard lock(totals_mutex);
    for (std::size_t i = 0; i < check_names.size(); ++i) {
      checked[i] += checker.checked()[i];
      mismatched[i] += checker.mismatched()[i];
    }
  };
  // check_once runs on this thread, before the workers start, with a Checker of its own.
  if (check_once) {
    Checker checker(check_names, log, wrong_check);
    check_once(checker);
    add_to_totals(checker);
  }
  auto work = [&] {
    Checker checker(check_names, log, wrong_check);
    std::uint64_t seen_mismatches = 0;
    // fetch_add gives each chunk to exactly one worker, in increasing order. A worker stops at the
    // first number beyond the last chunk.
    for (std::uint64_t chunk; (chunk = next_chunk.fetch_add(1)) < chunks;) {
      const std::uint64_t first = chunk * chunk_size;
      const std::uint64_t end = std::min(range.count, first + chunk_size);
      for (std::uint64_t i = first; i < end; ++i) check_case(range.case_number(i), checker);
      // Only the growth since the previous chunk is added to the shared count, so progress lines
      // see mismatches without reading the live Checkers.
      std::uint64_t now = 0;
      for (std::uint64_t m : checker.mismatched()) now += m;
      mismatches += now - seen_mismatches;
      seen_mismatches = now;
      // The chunk is marked only after all its cases are checked, so the resume point never passes
      // an unchecked case.
      progress.finish(chunk, end - first);
    }
    add_to_totals(checker);
  };

  const Clock::time_point started = Clock::now();
  std::thread reporter([&] {
    std::unique_lock lock(wake_mutex);
    const auto period = std::chrono::duration<double>(options.progress_seconds);
    // wait_for returns false on each timeout while finished is unset, and a line is printed. The
    // notify after finished is set ends the loop without waiting out the period.
    while (!wake.wait_for(lock, period, [&] { return finished; })) {
      print_progress(program, range, progress, mismatches, started);
    }
  });
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < options.threads; ++t) workers.emplace_back(work);
  for (std::thread& worker : workers) worker.join();
  {
    // finished is set under the reporter's mutex, so the reporter cannot test it, miss the change
    // and then sleep a whole period.
    const std::lock_guard lock(wake_mutex);
    finished = true;
  }
  wake.notify_all();
  reporter.join();
  // A last progress line, printed after every worker has joined, shows the final counts.
  print_progress(program, range, progress, mismatches, started);

  std::uint64_t total = 0;
  // Prints one summary line per check to standard output and returns the sum of all mismatches.
  for (std::size_t i = 0; i < check_names.size(); ++i) {
    std::printf("%.*s: %llu checked, %llu mismatches\n", static_cast<int>(check_names[i].size()),
                check_names[i].data(), static_cast<unsigned long long>(checked[i]),
                static_cast<unsigned long long>(mismatched[i]));
    total += mismatched[i];
  }
  std::fflush(stdout);
  return total;
}

std::string take_option(std::vector<std::string>& args, const std::string& name,
                        const std::string& fallback) {
  // Only the first occurrence that has a value after it is taken. A name that is the last argument
  // stays in args, and the fallback is returned.
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] != name) continue;
    std::string value = args[i + 1];
    args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
               args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
    return value;
  }
  return fallback;
}

void print_campaign_usage(std::string_view lines, std::span<const std::string_view> check_names) {
  // Prints the caller's lines first, then the shared options, then the check names when there are
  // any.
  std::fprintf(stderr, "%.*s%s", static_cast<int>(lines.size()), lines.data(),
               std::string(campaign_usage()).c_str());
  if (check_names.empty()) return;
  std::fprintf(stderr, "Checks:");
  for (std::string_view name : check_names) {
    std::fprintf(stderr, " %.*s", static_cast<int>(name.size()), name.data());
  }
  std::fprintf(stderr, "\n");
}

}  // namespace repr::exhaustive
