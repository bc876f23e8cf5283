/*
 * Checks what represent_value writes for a value of a given kind to a console and a report
 * destination, captured as text by RecordingDestination. For binary32 the console shows the
 * formatted value, the bit pattern right-aligned in 32 columns with leading zeros as spaces, and
 * the grouped bytes on a line left open; the report repeats the value and bytes, then the sign,
 * exponent and trailing-significand fields and a decoded block. Whole texts are pinned for
 * binary32, the decoded tails for all three kinds, and a seeded random test reads the bits back
 * out of the report text to match the stored encoding.
 */
#include "representation/represent_value.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "support/recording_destination.h"

namespace repr {
namespace {

using testing::RecordingDestination;

// The minus sign counts as one character, so -126 gives 4 and the most negative int32, ten digits
// plus the sign, gives 11.
TEST(DigitCount, CountsDigitsAndTheMinusSign) {
  const std::pair<std::int32_t, std::int32_t> cases[] = {
      {0, 1},      {7, 1},      {9, 1},           {10, 2},
      {-1, 2},     {128, 3},    {-126, 4},        {1024, 4},
      {-1022, 5},  {16384, 5},  {99999, 5},       {-16382, 6},
      {100000, 6}, {-99999, 6}, {2147483647, 10}, {std::numeric_limits<std::int32_t>::min(), 11}};
  for (const auto& [n, count] : cases) EXPECT_EQ(digit_count(n), count) << n;
}

// A value of one kind with the exact console and report texts expected; an empty console text
// skips the console checks.
struct ReportCase {
  RealKind kind;
  KindValues x;
  std::string console;  // the whole console text, the last line left open
  std::string report;   // the whole report text
};

// Each overload fills the slot of its own kind and sets the other two slots to one, so only the
// slot chosen by the case's kind matters.
KindValues of(float x4) {
  return KindValues{x4, 1.0, b128_one};
}
KindValues of(double x8) {
  return KindValues{1.0f, x8, b128_one};
}
KindValues of(Binary128 x16) {
  return KindValues{1.0f, 1.0, x16};
}

// The report lines after the field lines for the kinds with integer significands.
std::string isig_line(std::int64_t isig, int width) {
  // Right-aligns the integer significand in a field of width columns, so width must be at least
  // the digit count; 5033165 at width 12 gets five leading spaces.
  const std::string digits = std::to_string(isig);
  return " iSig:" + std::string(static_cast<std::size_t>(width) - digits.size(), ' ') + digits +
         "\n";
}

class ValueReport : public ::testing::TestWithParam<ReportCase> {};

// The console text ends with the byte groups and no newline, which line_open confirms.
TEST_P(ValueReport, WritesTheConsoleAndReportLines) {
  const ReportCase& c = GetParam();
  RecordingDestination console;
  RecordingDestination report;
  represent_value(c.kind, c.x, Outputs{console, report});
  if (!c.console.empty()) {
    EXPECT_EQ(console.text, c.console);
    EXPECT_TRUE(console.line_open());
  }
  EXPECT_EQ(report.text, c.report);
}

// In the report, iSig is the trailing-significand field as an integer (0x4CCCCD = 5033165 for
// 0.1f), E_stocat the stored exponent, E that minus the bias 127, Sig the significand with its
// hidden bit (1.6) and Fr the signed fraction in [0.5, 1) (0.8), so 0.1 = 0.8 times 2^(E+1). Zeros
// stop after iSig, infinity and NaN after the exponent line; the subnormal 0x000116C2 has E =
// -126, Sig = 71362 / 2^23 and Fr = 71362 / 2^17, normalized to its leading one.
INSTANTIATE_TEST_SUITE_P(
    WholeReportsOfKindFour, ValueReport,
    ::testing::Values(
        ReportCase{RealKind::binary32, of(1.0f),
                   " x:   1.000000    \n  111111100000000000000000000000\n"
                   "bx:00111111 10000000 00000000 00000000 ",
                   " x:   1.000000    \nbx:00111111 10000000 00000000 00000000 \n  S:0\n"
                   "Exp:01111111\n  T:00000000000000000000000\n" +
                       isig_line(0, 12) +
                       "\n(E_stocat = 127;  E =0)\n(Sig = 1.000000;  Fr = 0.500000)\n"},
        ReportCase{RealKind::binary32, of(0.1f),
                   " x:  0.1000000    \n  111101110011001100110011001101\n"
                   "bx:00111101 11001100 11001100 11001101 ",
                   " x:  0.1000000    \nbx:00111101 11001100 11001100 11001101 \n  S:0\n"
                   "Exp:01111011\n  T:10011001100110011001101\n" +
                       isig_line(5033165, 12) +
                       "\n(E_stocat = 123;  E =-4)\n(Sig = 1.600000;  Fr = 0.800000)\n"},
        ReportCase{RealKind::binary32, of(-0.0f),
                   " x:  0.0000000E+00\n10000000000000000000000000000000\n"
                   "bx:10000000 00000000 00000000 00000000 ",
                   " x:  0.0000000E+00\nbx:10000000 00000000 00000000 00000000 \n  S:1\n"
                   "Exp:00000000\n  T:00000000000000000000000\n" +
                       isig_line(0, 12)},
        ReportCase{RealKind::binary32, of(0.0f),
                   " x:  0.0000000E+00\n" + std::string(31, ' ') +
                       "0\n"
                       "bx:00000000 00000000 00000000 00000000 ",
                   " x:  0.0000000E+00\nbx:00000000 00000000 00000000 00000000 \n  S:0\n"
                   "Exp:00000000\n  T:00000000000000000000000\n" +
                       isig_line(0, 12)},
        ReportCase{RealKind::binary32, of(std::bit_cast<float>(std::uint32_t{0x000116C2})),
                   " x:  9.9999461E-41\n" + std::string(15, ' ') +
                       "10001011011000010\n"
                       "bx:00000000 00000001 00010110 11000010 ",
                   " x:  9.9999461E-41\nbx:00000000 00000001 00010110 11000010 \n  S:0\n"
                   "Exp:00000000\n  T:00000010001011011000010\n" +
                       isig_line(71362, 12) +
                       "\n(E_stocat = 0;  E =-126)\n(Sig = 0.008507;  Fr = 0.544449)\n"},
        ReportCase{RealKind::binary32, of(std::numeric_limits<float>::infinity()),
                   " x: Infinity      \n 1111111100000000000000000000000\n"
                   "bx:01111111 10000000 00000000 00000000 ",
                   " x: Infinity      \nbx:01111111 10000000 00000000 00000000 \n  S:0\n"
                   "Exp:11111111\n  T:00000000000000000000000\n" +
                       isig_line(0, 12) + "\n(E_stocat = 255;  E =128)\n"},
        ReportCase{RealKind::binary32, of(std::bit_cast<float>(std::uint32_t{0xFFC00000})),
                   " x: NaN           \n11111111110000000000000000000000\n"
                   "bx:11111111 11000000 00000000 00000000 ",
                   " x: NaN           \nbx:11111111 11000000 00000000 00000000 \n  S:1\n"
                   "Exp:11111111\n  T:10000000000000000000000\n" +
                       isig_line(4194304, 12) + "\n(E_stocat = 255;  E =128)\n"}));

// The lines after the field lines, for the classes of each kind.
struct DecodeCase {
  RealKind kind;
  KindValues x;
  std::string decoded;
};

class Decoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Decoding, ReportEndsWithTheDecodedQuantities) {
  const DecodeCase& c = GetParam();
  RecordingDestination console;
  RecordingDestination report;
  represent_value(c.kind, c.x, Outputs{console, report});
  // binary128 reports label the significand line xsig, the narrower kinds iSig; only the tail from
  // that label on is compared, so each kind's decoding is checked apart from its field lines.
  const std::size_t decode_start =
      report.text.find(c.kind == RealKind::binary128 ? " xsig:" : " iSig:");
  ASSERT_NE(decode_start, std::string::npos);
  EXPECT_EQ(report.text.substr(decode_start), c.decoded);
}

// E is held at 1 - 127 = -126 for subnormals and is 255 - 127 = 128 for infinity and NaN; the NaN
// iSig 4194304 is the single quiet bit 2^22.
INSTANTIATE_TEST_SUITE_P(
    Binary32, Decoding,
    ::testing::Values(
        DecodeCase{RealKind::binary32, of(-0.1f),
                   isig_line(5033165, 12) +
                       "\n(E_stocat = 123;  E =-4)\n(Sig = 1.600000;  Fr =-0.800000)\n"},
        DecodeCase{
            RealKind::binary32, of(FLT_TRUE_MIN),
            isig_line(1, 12) + "\n(E_stocat = 0;  E =-126)\n(Sig = 0.000000;  Fr = 0.500000)\n"},
        DecodeCase{RealKind::binary32, of(FLT_MAX),
                   isig_line(8388607, 12) +
                       "\n(E_stocat = 254;  E =127)\n(Sig = 2.000000;  Fr = 1.000000)\n"},
        DecodeCase{
            RealKind::binary32, of(FLT_MIN),
            isig_line(0, 12) + "\n(E_stocat = 1;  E =-126)\n(Sig = 1.000000;  Fr = 0.500000)\n"},
        DecodeCase{RealKind::binary32, of(std::bit_cast<float>(std::uint32_t{0x7FC00000})),
                   isig_line(4194304, 12) + "\n(E_stocat = 255;  E =128)\n"}));

// binary64 pads iSig to 22 columns and prints 16 digits after the point; normal Sig is fixed-point
// while subnormal Sig switches to E notation, for instance 1e-310 has T = 20240225330731, Sig = T
// / 2^52 and Fr = T / 2^45, about 0.5753.
INSTANTIATE_TEST_SUITE_P(
    Binary64, Decoding,
    ::testing::Values(
        DecodeCase{RealKind::binary64, of(1.0),
                   isig_line(0, 22) + "\n(E_stocat = 1023;  E =0)\n"
                                      "(Sig =  1.0000000000000000;  Fr =  0.5000000000000000)\n"},
        DecodeCase{RealKind::binary64, of(0.1),
                   isig_line(2702159776422298, 22) +
                       "\n(E_stocat = 1019;  E =-4)\n"
                       "(Sig =  1.6000000000000001;  Fr =  0.8000000000000000)\n"},
        DecodeCase{RealKind::binary64, of(-2.5),
                   isig_line(1125899906842624, 22) +
                       "\n(E_stocat = 1024;  E =1)\n"
                       "(Sig =  1.2500000000000000;  Fr = -0.6250000000000000)\n"},
        DecodeCase{RealKind::binary64, of(1e-310),
                   isig_line(20240225330731, 22) +
                       "\n(E_stocat = 0;  E =-1022)\n"
                       "(Sig = 0.4494232837155776E-02;  Fr =  0.5752618031559393)\n"},
        DecodeCase{RealKind::binary64, of(DBL_TRUE_MIN),
                   isig_line(1, 22) +
                       "\n(E_stocat = 0;  E =-1022)\n"
                       "(Sig = 0.2220446049250313E-15;  Fr =  0.5000000000000000)\n"},
        DecodeCase{RealKind::binary64, of(std::bit_cast<double>(std::uint64_t{0x000FFFFFFFFFFFFF})),
                   isig_line(4503599627370495, 22) +
                       "\n(E_stocat = 0;  E =-1022)\n"
                       "(Sig = 0.9999999999999998E+00;  Fr =  0.9999999999999998)\n"},
        DecodeCase{RealKind::binary64, of(DBL_MAX),
                   isig_line(4503599627370495, 22) +
                       "\n(E_stocat = 2046;  E =1023)\n"
                       "(Sig =  1.9999999999999998;  Fr =  0.9999999999999999)\n"},
        DecodeCase{RealKind::binary64, of(DBL_MIN),
                   isig_line(0, 22) + "\n(E_stocat = 1;  E =-1022)\n"
                                      "(Sig =  1.0000000000000000;  Fr =  0.5000000000000000)\n"},
        DecodeCase{RealKind::binary64, of(-0.0), isig_line(0, 22)},
        DecodeCase{RealKind::binary64, of(-std::numeric_limits<double>::infinity()),
                   isig_line(0, 22) + "\n(E_stocat = 2047;  E =1024)\n"},
        DecodeCase{RealKind::binary64, of(std::bit_cast<double>(std::uint64_t{0xFFF8000000000000})),
                   isig_line(2251799813685248, 22) + "\n(E_stocat = 2047;  E =1024)\n"}));

// The xsig line for a zero trailing significand, shared by 1.0, the smallest normal, both zeros
// and infinity.
const std::string xsig_zero = " xsig:  0.000000000000000000000000000000000E+0000\n";

// xsig is the 112-bit trailing significand as a decimal, for example 2^110, about 1.298e33, for
// -2.5, whose Sig is 1 + 2^110 / 2^112 = 1.25. Subnormal cases print Sig with a colon rather than
// an equals sign, and the lone low bit of Binary128{0, 1} prints xsig in fixed form.
INSTANTIATE_TEST_SUITE_P(
    Binary128, Decoding,
    ::testing::Values(
        DecodeCase{RealKind::binary128, of(b128_one),
                   xsig_zero + "\n(E_stocat = 16383;  E =0)\n"
                               "(Sig = 1.000000000000000000000000000000000E+00;  "
                               "Fr = 0.500000000000000000000000000000000)\n"},
        DecodeCase{
            RealKind::binary128, of(Binary128{0x3FFB999999999999, 0x999999999999999A}),
            " xsig:  3.115378115120896577118297797532058E+0033\n\n(E_stocat = 16379;  E =-4)\n"
            "(Sig = 1.600000000000000000000000000000000E+00;  "
            "Fr = 0.800000000000000000000000000000000)\n"},
        DecodeCase{
            RealKind::binary128, of(Binary128{0xC000400000000000, 0}),
            " xsig:  1.298074214633706907132624082305024E+0033\n\n(E_stocat = 16384;  E =1)\n"
            "(Sig = 1.250000000000000000000000000000000E+00;  "
            "Fr =-0.625000000000000000000000000000000)\n"},
        DecodeCase{
            RealKind::binary128, of(Binary128{0, 1}),
            " xsig:   1.00000000000000000000000000000000      \n\n(E_stocat = 0;  E =-16382)\n"
            "(Sig:  1.925929944387235853055977942584927E-34;  "
            "Fr = 0.500000000000000000000000000000000)\n"},
        DecodeCase{
            RealKind::binary128, of(Binary128{0x0000FFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF}),
            " xsig:  5.192296858534827628530496329220095E+0033\n\n(E_stocat = 0;  E =-16382)\n"
            "(Sig:  9.999999999999999999999999999999998E-01;  "
            "Fr = 1.000000000000000000000000000000000)\n"},
        DecodeCase{
            RealKind::binary128, of(Binary128{0x7FFEFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF}),
            " xsig:  5.192296858534827628530496329220095E+0033\n\n(E_stocat = 32766;  E =16383)\n"
            "(Sig = 2.000000000000000000000000000000000E+00;  "
            "Fr = 1.000000000000000000000000000000000)\n"},
        DecodeCase{RealKind::binary128, of(Binary128{0x0001000000000000, 0}),
                   xsig_zero + "\n(E_stocat = 1;  E =-16382)\n"
                               "(Sig = 1.000000000000000000000000000000000E+00;  "
                               "Fr = 0.500000000000000000000000000000000)\n"},
        DecodeCase{RealKind::binary128, of(Binary128{0x8000000000000000, 0}), xsig_zero},
        DecodeCase{RealKind::binary128, of(Binary128{0, 0}), xsig_zero},
        DecodeCase{RealKind::binary128, of(Binary128{0xFFFF000000000000, 0}),
                   xsig_zero + "\n(E_stocat = 32767;  E =16384)\n"},
        DecodeCase{RealKind::binary128, of(Binary128{0xFFFF800000000000, 0}),
                   " xsig:  2.596148429267413814265248164610048E+0033\n\n(E_stocat = 32767;  E "
                   "=16384)\n"}));

// The bit groups and the S, Exp and T lines, read back, give the storage bits of the value.
std::string bits_from_report(const std::string& report, RealKind kind) {
  // Collects only the 0 and 1 characters between the bx: label and the S line, so the byte-group
  // spaces and line breaks drop out.
  std::string bits;
  const std::size_t start = report.find("bx:") + 3;
  const std::size_t end = report.find("  S:");
  for (std::size_t i = start; i < end; ++i) {
    if (report[i] == '0' || report[i] == '1') bits += report[i];
  }
  // The sign is the single character after the S label; end + 4 skips the two spaces, the S and
  // the colon.
  std::string fields = report.substr(end + 4, 1);
  const std::size_t exp = report.find("Exp:") + 4;
  fields += report.substr(exp, report.find('\n', exp) - exp);
  // The binary32 T label is matched with its two leading spaces and skipped by 4 characters, other
  // kinds by T: and 2; the search starts after Exp, and only 0 and 1 up to the significand line
  // are kept, so spaces or breaks inside the field drop out.
  const std::size_t t = report.find(kind == RealKind::binary32 ? "  T:" : "T:", exp) +
                        (kind == RealKind::binary32 ? 4 : 2);
  const std::size_t t_end = report.find(kind == RealKind::binary128 ? " xsig:" : " iSig:");
  for (std::size_t i = t; i < t_end; ++i) {
    if (report[i] == '0' || report[i] == '1') fields += report[i];
  }
  // Sign, exponent and fraction fields concatenated must equal the byte groups; the byte groups
  // are what the caller compares with the stored bits.
  EXPECT_EQ(fields, bits);
  return bits;
}

// Writes the low count bits of word, most significant first; binary_digits(5, 4) gives 0101.
std::string binary_digits(std::uint64_t word, int count) {
  std::string digits;
  for (int i = count - 1; i >= 0; --i) digits += ((word >> i) & 1u) != 0 ? '1' : '0';
  return digits;
}

// Raw patterns include NaNs, infinities and subnormals; binary32 takes the low 32 bits of the same
// low word that binary64 uses whole.
TEST(BitTextRoundTrip, FieldsReproduceTheStorageOfRandomPatterns) {
  std::mt19937_64 random(20261212);
  for (int round = 0; round < 3000; ++round) {
    const std::uint64_t high = random();
    const std::uint64_t low = random();
    const struct {
      RealKind kind;
      KindValues x;
      std::string bits;
    } cases[] = {
        {RealKind::binary32, of(std::bit_cast<float>(static_cast<std::uint32_t>(low))),
         binary_digits(low, 32)},
        {RealKind::binary64, of(std::bit_cast<double>(low)), binary_digits(low, 64)},
        {RealKind::binary128, of(Binary128{high, low}),
         binary_digits(high, 64) + binary_digits(low, 64)},
    };
    for (const auto& c : cases) {
      RecordingDestination console;
      RecordingDestination report;
      represent_value(c.kind, c.x, Outputs{console, report});
      // A failure names the kind by its enumerator value.
      ASSERT_EQ(bits_from_report(report.text, c.kind), c.bits)
          << "kind " << static_cast<int>(c.kind);
    }
  }
}

}  // namespace
}  // namespace repr
