#pragma once

// The binary32 fields and the whole value report as the tool must print them, computed another
// way than the tool does: the fields of the storage with masks and shifts, every decimal digit
// with std::to_chars at a given precision (exact in libstdc++), the layouts written out directly.

#include <cstdint>
#include <string>

namespace repr::exhaustive {

// A positive value rounded by std::to_chars to `after_point` + 1 significant digits, d.ddd...e±X
// taken apart: the digits without the point and the decimal exponent of the first one.
struct ScientificText {
  std::string digits;
  int exponent = 0;
};
ScientificText scientific_text(float magnitude, int after_point);
ScientificText scientific_text(double magnitude, int after_point);

// The free-form field of a binary32 value (general layout, 15 columns, 7 significant digits).
std::string reference_echo_field(float x);

// 1PE11.3, the field of the limits banner.
std::string reference_exponent_field(float x);

// F9.6, the field of Sig and Fr; the argument is exact (a binary32 value or Sig and Fr of one).
std::string reference_fixed_field(double x);

// What represent_value writes for the binary32 value with these storage bits (line ends "\n",
// the console's last line left open).
struct ReportText {
  std::string console;
  std::string report;
};
ReportText reference_report(std::uint32_t bits);

// What the limits banner of kind 4 writes.
ReportText reference_banner();

}  // namespace repr::exhaustive
