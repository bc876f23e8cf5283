#include "exhaustive/binary32_checks.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

#include "dialogue/enter_value.h"
#include "dialogue/limits_banner.h"
#include "exhaustive/binary32_reference.h"
#include "representation/represent_value.h"
#include "support/recording_destination.h"
#include "text/free_form.h"
#include "text/render_real.h"

namespace repr::exhaustive {

namespace {

using repr::testing::RecordingDestination;

constexpr std::uint32_t sign_mask = 0x80000000u;
constexpr std::uint32_t infinity_bits = 0x7F800000u;
constexpr std::uint32_t largest_finite_bits = 0x7F7FFFFFu;

// The checks of one pattern, named after it in the mismatch list.
class PatternChecks {
 public:
  PatternChecks(std::uint32_t bits, Checker& checker) : bits_(bits), checker_(checker) {}

  void expect(Binary32Check check, const std::string& reference, std::string_view actual) {
    checker_.expect(check, bits_, reference, actual);
  }

  // A conversion's outcome: the status when it is not 0, else the storage bits.
  void expect_outcome(Binary32Check check, std::uint64_t reference, std::uint64_t actual) {
    checker_.expect_bits(check, bits_, reference, actual);
  }

 private:
  std::uint32_t bits_;
  Checker& checker_;
};

std::uint64_t outcome(int status, float value) {
  return status != 0 ? std::uint64_t{static_cast<std::uint32_t>(status)} << 32
                     : std::bit_cast<std::uint32_t>(value);
}

std::uint64_t overflow_outcome() {
  return std::uint64_t{64} << 32;
}

// The value text typed at the prompt and converted by the dialogue's own value entry.
std::uint64_t entered(std::string_view line) {
  RecordingDestination console;
  RecordingDestination report;
  TextSource input(line, "typed line");
  KindValues x;
  std::string value_text(20, ' ');
  const std::int32_t status =
      enter_value(RealKind{4}, x, value_text, input, Outputs{console, report});
  return outcome(status, x.x4);
}

// A text longer than the 20-character value text, converted as the dialogue converts its value
// text.
std::uint64_t converted(std::string_view text) {
  TextSource record(text, "value text");
  float value = 1.0f;
  const int status = free_read(record, &value, OnFailure::report_status);
  return outcome(status, value);
}

// A decimal number as its significant digits and the exponent of the first one.
struct DecimalText {
  std::string digits;
  int exponent = 0;

  std::string text(bool negative) const {
    std::string out = negative ? "-" : "";
    out.push_back(digits.front());
    out.push_back('.');
    out.append(digits, 1);
    out.push_back('e');
    out.append(std::to_string(exponent));
    return out;
  }
};

// The exact decimal value of a double. A midpoint between binary32
// neighbours has 25 significant bits and an exponent of at least -150, so a double holds it and
// 120 digits after the point hold all of its decimal digits.
DecimalText exact_decimal(double magnitude) {
  const ScientificText text = scientific_text(magnitude, 120);
  if (text.digits.back() != '0') throw std::logic_error("120 digits do not hold the midpoint");
  DecimalText out{text.digits, text.exponent};
  // Zeros after the last non-zero digit go, but not those of an integer's units and tens: the
  // last digit kept is the unit of the nudges.
  const auto units = static_cast<std::size_t>(std::max(0, text.exponent)) + 1;
  out.digits.erase(std::max(units, out.digits.find_last_not_of('0') + 1));
  return out;
}

// One unit more in the last digit (a carry may reach a new power of ten).
DecimalText unit_up(DecimalText number) {
  std::size_t i = number.digits.size();
  while (i > 0 && number.digits[i - 1] == '9') number.digits[--i] = '0';
  if (i == 0) {
    number.digits.front() = '1';
    ++number.exponent;
  } else {
    ++number.digits[i - 1];
  }
  return number;
}

// One unit less in the last digit (a borrow may cross zeros of an integer).
DecimalText unit_down(DecimalText number) {
  std::size_t i = number.digits.size();
  while (number.digits[i - 1] == '0') number.digits[--i] = '9';
  --number.digits[i - 1];
  return number;
}

void check_fields(std::uint32_t bits, PatternChecks& checks) {
  const float x = std::bit_cast<float>(bits);
  checks.expect(echo_field, reference_echo_field(x), free_field(WriteItem{x}));
  checks.expect(exponent_field, reference_exponent_field(x), render_real(x, 'E', 11, 3, 1));
  checks.expect(fixed_field, reference_fixed_field(x), render_real(x, 'F', 9, 6, 0));

  RecordingDestination console;
  RecordingDestination report;
  KindValues values;
  values.x4 = x;
  represent_value(RealKind{4}, values, Outputs{console, report});
  const ReportText reference = reference_report(bits);
  checks.expect(value_report, reference.console + "|" + reference.report,
                console.text + "|" + report.text);
}

void check_conversions(std::uint32_t bits, PatternChecks& checks) {
  const float x = std::bit_cast<float>(bits);
  char shortest[32];
  const auto end = std::to_chars(shortest, shortest + sizeof shortest, x).ptr;
  checks.expect_outcome(shortest_text, bits, entered(std::string_view(shortest, end)));
  if (std::isinf(x)) return;

  const std::uint32_t sign = bits & sign_mask;
  const std::uint32_t magnitude = bits & ~sign_mask;
  const bool negative = sign != 0;
  // The upper neighbour of the largest finite value is 2^128, beyond the format: overflow.
  const double lower = std::bit_cast<float>(magnitude);
  const double upper =
      magnitude == largest_finite_bits ? std::ldexp(1.0, 128) : std::bit_cast<float>(magnitude + 1);
  const std::uint64_t lower_outcome = sign | magnitude;
  const std::uint64_t upper_outcome =
      magnitude == largest_finite_bits ? overflow_outcome() : sign | (magnitude + 1);
  const DecimalText midpoint = exact_decimal(lower + (upper - lower) / 2);
  const bool lower_is_even = (magnitude & 1u) == 0;
  checks.expect_outcome(midpoint_text, lower_is_even ? lower_outcome : upper_outcome,
                        converted(midpoint.text(negative)));
  checks.expect_outcome(above_midpoint, upper_outcome, converted(unit_up(midpoint).text(negative)));
  checks.expect_outcome(below_midpoint, lower_outcome,
                        converted(unit_down(midpoint).text(negative)));
}

}  // namespace

void check_binary32_pattern(std::uint32_t bits, Checker& checker) {
  PatternChecks checks(bits, checker);
  check_fields(bits, checks);
  // A NaN is entered only as "nan" and comes back as the one quiet NaN: nothing to convert.
  if ((bits & ~sign_mask) > infinity_bits) return;
  check_conversions(bits, checks);
}

void check_binary32_banner(Checker& checker) {
  PatternChecks checks(0, checker);
  RecordingDestination console;
  RecordingDestination report;
  print_limits_banner(RealKind{4}, Outputs{console, report});
  const ReportText reference = reference_banner();
  checks.expect(limits_banner, reference.console + "|" + reference.report,
                console.text + "|" + report.text);
}

}  // namespace repr::exhaustive
