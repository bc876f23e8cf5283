// Hard cases of decimal conversion for binary64 and binary128, checked against MPFR: values
// closest to a rounding boundary of their digits, decimal texts next to the midpoint between two
// neighbours, and the extremes of each format. Case numbers pick the cases, so that any range can
// be run and resumed. Exit status 0 when nothing mismatched, 1 otherwise.

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

#include "exhaustive/campaign.h"
#include "exhaustive/hard_case_generators.h"
#include "numeric/short_conversion.h"

namespace {

using namespace repr;
using namespace repr::exhaustive;

enum HardCaseCheck {
  boundary_digits,      // the digits of a value next to a rounding boundary
  boundary_distance,    // the generator came as close to the boundary as the binade allows
  boundary_fixed,       // the digits after the point the tool prints in its fixed-point field
  midpoint_conversion,  // a text next to a midpoint converts to the nearest value
  extreme_digits,       // the digits of the extremes at 1 to 40 significant digits
  extreme_conversion,   // texts at the edges of underflow and overflow
  short_digits,         // boundary_digits and extreme_digits by the short conversion (<= 19)
  short_fixed,          // boundary_fixed by the short conversion, where it takes the value
  short_conversion,     // a number of at most 19 digits next to a midpoint, as an integer and text
  hard_case_check_count
};
constexpr std::string_view hard_case_check_names[hard_case_check_count] = {
    "boundary_digits",     "boundary_distance", "boundary_fixed",
    "midpoint_conversion", "extreme_digits",    "extreme_conversion",
    "short_digits",        "short_fixed",       "short_conversion"};

std::string digits_text(const DecimalDigits& digits) {
  return "0." + digits.digits + "e" + std::to_string(digits.exponent);
}

// The digits by the general conversion and, up to 19 digits, by the short one.
void expect_digits(int check, std::uint64_t case_number, const ExactBinary& value,
                   const CheckedFormat& format, int count, Checker& checker) {
  const std::string reference = digits_text(reference_digits(value, count));
  checker.expect(check, case_number, reference, digits_text(tool_digits(value, format, count)));
  if (count <= max_short_digits) {
    checker.expect(short_digits, case_number, reference,
                   digits_text(tool_short_digits(value, format, count)));
  }
}

void check_boundary_case(const CheckedFormat& format, std::uint64_t case_number, Checker& checker) {
  BoundaryCase hard;
  boundary_case(format.format, case_number, hard);
  checker.expect(boundary_distance, case_number, "close",
                 hard.distance_bits >= hard.achievable_bits
                     ? "close"
                     : "2^-" + std::to_string(hard.distance_bits) + " of a unit, not 2^-" +
                           std::to_string(hard.achievable_bits));
  // The hard count, the counts next to it (the binade may hold one digit more or less at the
  // unit) and the counts the tool prints.
  for (int count = std::max(1, hard.digit_count - 1); count <= hard.digit_count + 1; ++count) {
    expect_digits(boundary_digits, case_number, hard.value, format, count, checker);
  }
  for (int count : format.printed_counts) {
    expect_digits(boundary_digits, case_number, hard.value, format, count, checker);
  }
  // Values below 2^80 include every magnitude whose digits at the fixed-point field's last place
  // are among the hard counts (up to 10^(40 - after_point)).
  const long top_bit =
      static_cast<long>(mpz_sizeinbase(hard.value.significand.get(), 2)) - 1 + hard.value.exponent;
  if (top_bit < 80) {
    const int after_point = format.printed_after_point;
    const std::string reference = digits_text(reference_fixed_digits(hard.value, after_point));
    checker.expect(boundary_fixed, case_number, reference,
                   digits_text(tool_fixed_digits(hard.value, format, after_point)));
    if (const auto short_fixed_digits = tool_short_fixed_digits(hard.value, format, after_point)) {
      checker.expect(short_fixed, case_number, reference, digits_text(*short_fixed_digits));
    }
  }
}

void check_midpoint_case(const CheckedFormat& format, std::uint64_t case_number, Checker& checker) {
  const std::string text = midpoint_text(format.format, case_number);
  checker.expect(midpoint_conversion, case_number, reference_conversion(text, format),
                 tool_conversion(text, format));
}

void check_short_case(const CheckedFormat& format, std::uint64_t case_number, Checker& checker) {
  const ShortNumber number = short_midpoint_number(format.format, case_number);
  const std::string digits = std::to_string(number.digits);
  const std::string text =
      decimal_text(number.negative, digits, number.exponent + static_cast<long>(digits.size()));
  const std::string reference = reference_conversion(text, format);
  checker.expect(short_conversion, case_number, reference, tool_conversion(text, format));
  checker.expect(short_conversion, case_number, reference,
                 tool_short_conversion(number.negative, number.digits, number.exponent, format));
}

void check_extreme_case(const CheckedFormat& format, const Extremes& extremes,
                        std::uint64_t case_number, Checker& checker) {
  const std::uint64_t values = extremes.values.size();
  const std::uint64_t index = case_number % (values + extremes.texts.size());
  if (index < values) {
    for (int count = 1; count <= 40; ++count) {
      expect_digits(extreme_digits, case_number, *extremes.values[index], format, count, checker);
    }
    return;
  }
  const std::string& text = extremes.texts[index - values];
  checker.expect(extreme_conversion, case_number, reference_conversion(text, format),
                 tool_conversion(text, format));
}

void print_usage() {
  print_campaign_usage(
      "usage: hard_cases --format binary64|binary128 "
      "--generator boundary|midpoint|short|extremes [options]\n"
      "The default count runs each generator once over every binade (boundary: every\n"
      "digit count 1 to 40 too; extremes: every case once).\n",
      {});
}

int run(std::vector<std::string>& args) {
  const std::string format_name = take_option(args, "--format", "binary64");
  const std::string generator = take_option(args, "--generator", "boundary");
  if (format_name != "binary64" && format_name != "binary128") {
    throw std::invalid_argument("no format " + format_name);
  }
  const CheckedFormat& format = format_name == "binary64" ? checked_binary64 : checked_binary128;
  const auto binades = static_cast<std::uint64_t>(binade_count(format.format));
  const Extremes extremes = extremes_of(format.format);
  CaseCheck check;
  std::uint64_t one_pass = 0;
  if (generator == "boundary") {
    one_pass = binades * 40;
    check = [&format](std::uint64_t n, Checker& c) { check_boundary_case(format, n, c); };
  } else if (generator == "midpoint") {
    one_pass = binades;
    check = [&format](std::uint64_t n, Checker& c) { check_midpoint_case(format, n, c); };
  } else if (generator == "short") {
    one_pass = binades;
    check = [&format](std::uint64_t n, Checker& c) { check_short_case(format, n, c); };
  } else if (generator == "extremes") {
    one_pass = extremes.values.size() + extremes.texts.size();
    check = [&](std::uint64_t n, Checker& c) { check_extreme_case(format, extremes, n, c); };
  } else {
    throw std::invalid_argument("no generator " + generator);
  }
  const CampaignOptions options = take_campaign_options(
      args, one_pass, "hard_cases_" + format_name + "_" + generator + ".mismatches");
  if (!args.empty()) throw std::invalid_argument("unknown argument " + args.front());
  if (options.threads > 1 && !mpfr_buildopt_tls_p()) {
    throw std::invalid_argument("this MPFR is not thread-safe: use --threads 1");
  }
  const std::string program = "hard_cases " + format_name + " " + generator;
  return run_campaign(program, options, hard_case_check_names, {}, check) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return run(args);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "hard_cases: %s\n", error.what());
    print_usage();
    return 2;
  }
}
