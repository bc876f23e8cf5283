/*
 * Builds the text the tool must print for a binary32 value (its echo, E and F fields, storage
 * bits, decoded fields and the limits banner) without the tool's formatting code. scientific_text
 * takes a std::to_chars scientific rendering apart into digits and exponent. The layout helpers
 * place those digits in the tool's columns, and right_justified fills a field too narrow for its
 * text with asterisks. reference_report and reference_banner put the pieces together into whole
 * console and report texts, which binary32_checks compares with what the tool wrote.
 */
#include "exhaustive/binary32_reference.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace repr::exhaustive {

namespace {

constexpr std::uint32_t sign_mask = 0x80000000u;
constexpr std::uint32_t significand_mask = 0x007FFFFFu;
constexpr int significand_bits = 23;

std::string right_justified(const std::string& text, std::size_t width) {
  // An overlong field becomes asterisks. For example, 1000.0 in F9.6 is "1000.000000", 11
  // characters, so it is shown as nine asterisks.
  if (text.size() > width) return std::string(width, '*');
  return std::string(width - text.size(), ' ') + text;
}

std::string left_justified(const std::string& text, std::size_t width) {
  // Expects text no longer than width, and pads on the right.
  return text + std::string(width - text.size(), ' ');
}

template <typename Real>
ScientificText scientific_of(Real magnitude, int after_point) {
  char text[160];
  // Asking for `after_point` digits rounds to after_point + 1 significant digits. For example,
  // 1234.56 with 3 gives "1.235e+03", which yields digits "1235" and exponent 3.
  const auto result = std::to_chars(text, text + sizeof text, magnitude,
                                    std::chars_format::scientific, after_point);
  ScientificText out;
  const char* c = text;
  // Collects digits up to the exponent marker and drops the point. The callers pass only finite
  // values, and their scientific text has an 'e'.
  for (; *c != 'e'; ++c) {
    if (*c != '.') out.digits.push_back(*c);
  }
  *result.ptr = '\0';
  out.exponent = std::atoi(c + 1);
  return out;
}

// The letter E, the exponent's sign and two digits.
std::string exponent_part(int exponent) {
  // Two digits are enough, because binary32 values span decimal exponents from -45 to 38.
  const int magnitude = std::abs(exponent);
  return std::string("E") + (exponent < 0 ? '-' : '+') + static_cast<char>('0' + magnitude / 10) +
         static_cast<char>('0' + magnitude % 10);
}

std::string sign_of(float x) {
  // Uses signbit rather than a comparison, so a negative zero would get a minus. The callers here
  // reach it only for non-zero values.
  return std::signbit(x) ? "-" : "";
}

std::string bits_text(std::uint32_t bits, int count) {
  std::string text;
  for (int i = count - 1; i >= 0; --i) text.push_back(((bits >> i) & 1u) ? '1' : '0');
  return text;
}

// Bw of the storage bits: base 2 without leading zeros (a single 0 for +0), right-justified.
std::string storage_bits_field(std::uint32_t bits) {
  // bit_width drops the leading zeros. 1.0f (0x3F800000) has 30 bits and gets two leading blanks;
  // at most 32 bits are shown, so the field never overflows.
  const int width = bits == 0 ? 1 : static_cast<int>(std::bit_width(bits));
  return right_justified(bits_text(bits, width), 32);
}

std::string bit_groups(std::uint32_t bits) {
  const std::string all = bits_text(bits, 32);
  std::string groups = "bx:";
  // Every byte is followed by a blank, the last one too.
  for (std::size_t i = 0; i < 32; i += 8) groups += all.substr(i, 8) + " ";
  return groups;
}

// The lines after the T line: iSig, then by class the exponent line and the Sig and Fr line.
std::string decoded_lines(std::uint32_t bits) {
  const std::uint32_t t = bits & significand_mask;
  const int stored_exponent = static_cast<int>((bits >> significand_bits) & 0xFFu);
  std::string lines = " iSig:" + right_justified(std::to_string(t), 12) + "\n";
  // A zero of either sign stops after the iSig line.
  if (stored_exponent == 0 && t == 0) return lines;
  // A subnormal shows the minimum exponent -126, not 0 - 127. A normal value with stored exponent
  // 127 shows E = 0.
  const int shown_exponent = stored_exponent == 0 ? -126 : stored_exponent - 127;
  lines += "\n(E_stocat = " + std::to_string(stored_exponent) +
           ";  E =" + std::to_string(shown_exponent) + ")\n";
  // Stored exponent 255 (infinities and NaNs) has no Sig or Fr line.
  if (stored_exponent == 255) return lines;
  // Normal values get the hidden leading bit, which puts Sig in [1, 2); a subnormal's Sig is in
  // [0, 1).
  const std::uint32_t significand = stored_exponent == 0 ? t : t | (1u << significand_bits);
  const double sig = std::ldexp(static_cast<double>(significand), -significand_bits);
  // Fr divides the significand by 2 to the power of its own bit width, which puts Fr in [0.5, 1).
  // For 1.0f, 0x800000 has 24 bits, so Fr = 0.5 while Sig = 1.0.
  const double fraction_magnitude =
      std::ldexp(static_cast<double>(significand), -static_cast<int>(std::bit_width(significand)));
  // Only Fr carries the value's sign; Sig is always printed unsigned.
  const double fraction = (bits & sign_mask) ? -fraction_magnitude : fraction_magnitude;
  return lines + "(Sig =" + reference_fixed_field(sig) +
         ";  Fr =" + reference_fixed_field(fraction) + ")\n";
}

// The exponent form with scale factor 1: one digit, the point, `after_point` digits and the
// exponent part, right-justified; infinities and NaNs after one blank, left-justified; a zero
// without a sign.
std::string exponent_form(float x, int after_point, std::size_t width) {
  if (std::isnan(x)) return left_justified(" NaN", width);
  if (std::isinf(x)) return left_justified(x < 0 ? " -Infinity" : " Infinity", width);
  if (x == 0) {
    return right_justified("0." + std::string(static_cast<std::size_t>(after_point), '0') + "E+00",
                           width);
  }
  // The first rounded digit goes before the point. For example, 1.0f with 3 digits gives
  // "1.000E+00", which is "  1.000E+00" in 11 columns.
  const ScientificText rounded = scientific_text(std::fabs(x), after_point);
  return right_justified(sign_of(x) + rounded.digits.substr(0, 1) + "." + rounded.digits.substr(1) +
                             exponent_part(rounded.exponent),
                         width);
}

}  // namespace

// Both overloads share scientific_of; the float one formats the binary32 value without first
// converting it to double.
ScientificText scientific_text(float magnitude, int after_point) {
  return scientific_of(magnitude, after_point);
}

ScientificText scientific_text(double magnitude, int after_point) {
  return scientific_of(magnitude, after_point);
}

std::string reference_echo_field(float x) {
  if (std::isfinite(x) && x != 0) {
    const ScientificText seven = scientific_text(std::fabs(x), 6);
    // The form is chosen by the exponent after rounding to 7 digits. A value just below 0.1 that
    // rounds up to 1.000000e-01 takes the fixed form, and one rounding to 1.000000e+07 takes the
    // exponent form.
    if (seven.exponent >= -1 && seven.exponent <= 6) {
      // Fixed form: the 7 rounded digits, those before the point first, then 4 blanks.
      const auto before_point = static_cast<std::size_t>(seven.exponent + 1);
      // Exponent -1 leaves no digit before the point. For example, 0.25 gives "0.2500000", while
      // 123.456f gives "123.4560".
      const std::string text = before_point == 0 ? "0." + seven.digits
                                                 : seven.digits.substr(0, before_point) + "." +
                                                       seven.digits.substr(before_point);
      // 11 columns plus 4 blanks match the 15 columns of the exponent form.
      return right_justified(sign_of(x) + text, 11) + "    ";
    }
  }
  // Exponent form: 8 significant digits.
  return exponent_form(x, 7, 15);
}

std::string reference_exponent_field(float x) {
  return exponent_form(x, 3, 11);
}

std::string reference_fixed_field(double x) {
  if (std::isnan(x)) return right_justified("NaN", 9);
  if (std::isinf(x)) return right_justified(x < 0 ? "-Infinity" : "Infinity", 9);
  // 400 characters hold the up to 309 integer digits of any finite double plus six decimals.
  char text[400];
  const auto result =
      std::to_chars(text, text + sizeof text, std::fabs(x), std::chars_format::fixed, 6);
  const std::string digits(text, result.ptr);
  // A value that rounds to all zeros, such as -1e-7, is printed without its minus.
  const bool all_zero = digits.find_first_of("123456789") == std::string::npos;
  return right_justified((std::signbit(x) && !all_zero ? "-" : "") + digits, 9);
}

ReportText reference_report(std::uint32_t bits) {
  const float x = std::bit_cast<float>(bits);
  const std::string echo = " x:" + reference_echo_field(x) + "\n";
  const std::string groups = bit_groups(bits);
  ReportText text;
  text.console = echo + storage_bits_field(bits) + "\n" + groups;
  const std::string all = bits_text(bits, 32);
  // Unlike the console text, the report has no storage-bits line. Instead it splits the bits into
  // the sign, 8 exponent bits and 23 significand bits.
  text.report = echo + groups + "\n  S:" + all.substr(0, 1) + "\nExp:" + all.substr(1, 8) +
                "\n  T:" + all.substr(9) + "\n" + decoded_lines(bits);
  return text;
}

ReportText reference_banner() {
  // xmax is the largest finite value. xmin is the smallest normal value, followed by the smallest
  // subnormal, bit pattern 1.
  const std::string xmax = " xmax:" + reference_exponent_field(std::bit_cast<float>(0x7F7FFFFFu));
  const std::string xmin = " xmin:" + reference_exponent_field(std::bit_cast<float>(0x00800000u)) +
                           "    " + reference_exponent_field(std::bit_cast<float>(1u)) +
                           " (denormal)";
  // The report's exponent fields start in column 49: Emax = 127, Emin = -126 in four columns.
  return {xmax + "\n" + xmin + "\n\n",
          left_justified(xmax, 48) + "Emax = 127\n" + left_justified(xmin, 48) + "Emin =-126\n\n"};
}

}  // namespace repr::exhaustive
