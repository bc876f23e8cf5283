// The explorer in binary16, bfloat16, binary32, binary64, binary128 and binary256 against MPFR and
// GMP: values of every binade and the extremes, or every bit pattern of the 16-bit formats (exact
// value, shortest text, neighbours, ulp), and typed decimal texts (their exact value, the value
// stored, the error in its three forms and the rounding with its candidates): random texts over the
// whole range, texts at and next to midpoints, and the edges of overflow and underflow. With
// --steps, the worked conversion of the same texts and of the texts around the values instead
// (steps_checks.h). Case numbers pick the cases, so that any range can be run and resumed. Exit
// status 0 when nothing mismatched, 1 otherwise.

#include <algorithm>
#include <cstdio>
#include <exception>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "exhaustive/campaign.h"
#include "exhaustive/explore_case_generators.h"
#include "exhaustive/explore_checks.h"
#include "exhaustive/steps_checks.h"

namespace {

using namespace repr;
using namespace repr::exhaustive;

// Removes a flag from the arguments and tells whether it was there.
bool take_flag(std::vector<std::string>& args, const std::string& name) {
  const auto found = std::find(args.begin(), args.end(), name);
  if (found == args.end()) return false;
  args.erase(found);
  return true;
}

// The cases of one generator: how many make one pass, and the check of one case number.
struct Generator {
  std::uint64_t one_pass = 0;
  CaseCheck check;
};

// What is checked of a value of the format, of a bit pattern that is no value (an infinity or a
// NaN), and of a typed text.
struct CaseChecks {
  void (*value)(const ExploreFormat&, std::uint64_t, const FormatValue&, Checker&);
  void (*no_value)(const ExploreFormat&, std::uint64_t, std::uint64_t, Checker&);
  void (*typed)(const ExploreFormat&, std::uint64_t, const TypedCase&, Checker&);
  std::span<const std::string_view> names;
};

void skip_bits(const ExploreFormat&, std::uint64_t, std::uint64_t, Checker&) {}

// The explorer's own checks, or with --steps those of its worked conversion.
constexpr CaseChecks exploration_checks{check_value, skip_bits, check_typed,
                                        explore_case_check_names};
constexpr CaseChecks working_checks{check_steps_around, check_decoding_of_bits, check_steps,
                                    steps_check_names};

Generator generator_named(const std::string& name, const ExploreFormat& format,
                          const std::vector<TypedCase>& thresholds, const CaseChecks& checks) {
  const BinaryFormat& f = format.format;
  if (name == "values") {
    return {value_pass(f), [format, checks](std::uint64_t n, Checker& c) {
              const FormatRange range(format.format);
              FormatValue x(format.format);
              value_case(format.format, n, x);
              checks.value(format, n, x, c);
            }};
  }
  if (name == "patterns") {
    if (f.storage_bits() > 32)
      throw std::invalid_argument("patterns: a format of 32 bits or fewer");
    return {pattern_pass(f), [format, checks](std::uint64_t n, Checker& c) {
              const FormatRange range(format.format);
              FormatValue x(format.format);
              if (pattern_case(format.format, n, x)) {
                checks.value(format, n, x, c);
              } else {
                checks.no_value(format, n, n % pattern_pass(format.format), c);
              }
            }};
  }
  if (name == "typed") {
    // One pass: as many texts as the values' pass has values.
    return {value_pass(f), [format, checks](std::uint64_t n, Checker& c) {
              const FormatRange range(format.format);
              checks.typed(format, n, random_text_case(format.format, n), c);
            }};
  }
  if (name == "midpoints") {
    return {midpoint_pass(f), [format, checks](std::uint64_t n, Checker& c) {
              const FormatRange range(format.format);
              checks.typed(format, n, midpoint_case(format.format, n), c);
            }};
  }
  if (name == "thresholds") {
    return {thresholds.size(), [format, checks, &thresholds](std::uint64_t n, Checker& c) {
              const FormatRange range(format.format);
              checks.typed(format, n, thresholds[n % thresholds.size()], c);
            }};
  }
  throw std::invalid_argument("no generator " + name);
}

void print_usage() {
  print_campaign_usage(
      "usage: explore_cases --format binary16|bfloat16|binary32|binary64|binary128|binary256\n"
      "       --generator values|patterns|typed|midpoints|thresholds [options]\n"
      "The default count runs the generator once over every binade (values: every kind\n"
      "and sign too; midpoints: every kind; thresholds: every case once; patterns, for\n"
      "the formats of 32 bits or fewer: every bit pattern but the infinities and NaNs).\n"
      "--steps checks the worked conversion of the typed texts instead, and of the\n"
      "values' shortest texts and the midpoints to their neighbours (patterns: the\n"
      "infinities' and NaNs' decoding too).\n",
      explore_case_check_names);
  std::fprintf(stderr, "Checks with --steps:");
  for (const std::string_view name : steps_check_names) {
    std::fprintf(stderr, " %.*s", static_cast<int>(name.size()), name.data());
  }
  std::fprintf(stderr, "\n");
}

int run(std::vector<std::string>& args) {
  const std::string format_name = take_option(args, "--format", "binary64");
  const std::string generator_name = take_option(args, "--generator", "values");
  const bool steps = take_flag(args, "--steps");
  const CaseChecks& checks = steps ? working_checks : exploration_checks;
  const std::optional<ExploreFormat> format = find_explore_format(format_name);
  if (!format) throw std::invalid_argument("no format " + format_name);
  const std::vector<TypedCase> thresholds = threshold_cases(format->format);
  const Generator generator = generator_named(generator_name, *format, thresholds, checks);
  const std::string run_name =
      std::string(steps ? "explore_steps_" : "explore_cases_") + format_name + "_" + generator_name;
  const CampaignOptions options =
      take_campaign_options(args, generator.one_pass, run_name + ".mismatches");
  if (!args.empty()) throw std::invalid_argument("unknown argument " + args.front());
  if (options.threads > 1 && !mpfr_buildopt_tls_p()) {
    throw std::invalid_argument("this MPFR is not thread-safe: use --threads 1");
  }
  const std::string program =
      "explore_cases " + format_name + " " + generator_name + (steps ? " steps" : "");
  return run_campaign(program, options, checks.names, {}, generator.check) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return run(args);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "explore_cases: %s\n", error.what());
    print_usage();
    return 2;
  }
}
