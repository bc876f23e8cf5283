#include "text/render_real.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "support/recording_destination.h"
#include "text/format_io.h"

namespace repr {
namespace {

constexpr float f_inf = std::numeric_limits<float>::infinity();
constexpr double d_inf = std::numeric_limits<double>::infinity();

constexpr Binary128 q_max{0x7FFEFFFFFFFFFFFFu, 0xFFFFFFFFFFFFFFFFu};
constexpr Binary128 q_min_normal{0x0001000000000000u, 0};
constexpr Binary128 q_min_subnormal{0, 1};
constexpr Binary128 q_one{0x3FFF000000000000u, 0};
constexpr Binary128 q_tenth{0x3FFB999999999999u, 0x999999999999999Au};
constexpr Binary128 q_minus_zero{0x8000000000000000u, 0};
constexpr Binary128 q_minus_one_and_half{0xBFFF800000000000u, 0};
constexpr Binary128 q_inf{0x7FFF000000000000u, 0};
constexpr Binary128 q_minus_inf{0xFFFF000000000000u, 0};
constexpr Binary128 q_nan{0x7FFF800000000000u, 0};

struct FieldCase {
  RealValue value;
  const char* descriptor;  // as written in a line format, e.g. "1PE11.3"
  std::string expected;
};

// Renders one field through a whole write statement, so that the scale factor and the descriptor
// are taken from the notation.
std::string field_of(const FieldCase& c) {
  testing::RecordingDestination out;
  const std::vector<WriteItem> item = {
      std::visit([](auto real) { return WriteItem{real}; }, c.value)};
  format_write(out, parse_line_format(std::string("(") + c.descriptor + ")"), item);
  return out.text.substr(0, out.text.size() - 1);
}

class RealField : public ::testing::TestWithParam<FieldCase> {};

TEST_P(RealField, HasExactCharacters) {
  EXPECT_EQ(field_of(GetParam()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Binary32, RealField,
    ::testing::Values(
        FieldCase{FLT_MAX, "1PE11.3", "  3.403E+38"}, FieldCase{FLT_MAX, "F9.6", "*********"},
        FieldCase{FLT_MAX, "F20.16", "********************"},
        FieldCase{FLT_MIN, "1PE11.3", "  1.175E-38"}, FieldCase{FLT_MIN, "F9.6", " 0.000000"},
        FieldCase{FLT_MIN, "F20.16", "  0.0000000000000000"},
        FieldCase{FLT_TRUE_MIN, "1PE11.3", "  1.401E-45"},
        FieldCase{FLT_TRUE_MIN, "F9.6", " 0.000000"}, FieldCase{1.0f, "1PE11.3", "  1.000E+00"},
        FieldCase{1.0f, "F9.6", " 1.000000"}, FieldCase{1.0f, "F20.16", "  1.0000000000000000"},
        FieldCase{0.1f, "1PE11.3", "  1.000E-01"}, FieldCase{0.1f, "F9.6", " 0.100000"},
        FieldCase{0.1f, "F20.16", "  0.1000000014901161"},
        FieldCase{-0.0f, "1PE11.3", "  0.000E+00"}, FieldCase{-0.0f, "F9.6", " 0.000000"},
        FieldCase{-0.0f, "F20.16", "  0.0000000000000000"},
        FieldCase{-1.5f, "1PE11.3", " -1.500E+00"}, FieldCase{-1.5f, "F9.6", "-1.500000"},
        FieldCase{-1.5f, "F20.16", " -1.5000000000000000"},
        FieldCase{f_inf, "1PE11.3", " Infinity  "}, FieldCase{f_inf, "F9.6", " Infinity"},
        FieldCase{f_inf, "F20.16", "            Infinity"},
        FieldCase{-f_inf, "1PE11.3", " -Infinity "}, FieldCase{-f_inf, "F9.6", "-Infinity"},
        FieldCase{-f_inf, "F20.16", "           -Infinity"},
        FieldCase{std::numeric_limits<float>::quiet_NaN(), "1PE11.3", " NaN       "},
        FieldCase{std::numeric_limits<float>::quiet_NaN(), "F9.6", "      NaN"},
        FieldCase{-std::numeric_limits<float>::quiet_NaN(), "F20.16", "                 NaN"}));

INSTANTIATE_TEST_SUITE_P(
    Binary64, RealField,
    ::testing::Values(
        FieldCase{DBL_MAX, "1PD13.3", "    1.798+308"},
        FieldCase{DBL_MAX, "1PD11.3", "  1.798+308"},
        FieldCase{DBL_MAX, "E23.16", " 0.1797693134862316+309"},
        FieldCase{DBL_MAX, "F20.16", "********************"},
        FieldCase{DBL_MIN, "1PD13.3", "    2.225-308"},
        FieldCase{DBL_MIN, "1PD11.3", "  2.225-308"},
        FieldCase{DBL_MIN, "E23.16", " 0.2225073858507201-307"},
        FieldCase{DBL_MIN, "F20.16", "  0.0000000000000000"},
        FieldCase{DBL_TRUE_MIN, "1PD13.3", "    4.941-324"},
        FieldCase{DBL_TRUE_MIN, "1PD11.3", "  4.941-324"},
        FieldCase{DBL_TRUE_MIN, "E23.16", " 0.4940656458412465-323"},
        FieldCase{1.0, "1PD13.3", "    1.000D+00"}, FieldCase{1.0, "1PD11.3", "  1.000D+00"},
        FieldCase{1.0, "E23.16", " 0.1000000000000000E+01"},
        FieldCase{1.0, "F20.16", "  1.0000000000000000"},
        FieldCase{0.1, "1PD13.3", "    1.000D-01"},
        FieldCase{0.1, "E23.16", " 0.1000000000000000E+00"},
        FieldCase{0.1, "F20.16", "  0.1000000000000000"},
        FieldCase{-0.0, "1PD13.3", "    0.000D+00"}, FieldCase{-0.0, "1PD11.3", "  0.000D+00"},
        FieldCase{-0.0, "E23.16", " 0.0000000000000000E+00"},
        FieldCase{-0.0, "F20.16", "  0.0000000000000000"},
        FieldCase{-1.5, "1PD13.3", "   -1.500D+00"}, FieldCase{-1.5, "1PD11.3", " -1.500D+00"},
        FieldCase{-1.5, "E23.16", "-0.1500000000000000E+01"},
        FieldCase{-1.5, "F20.16", " -1.5000000000000000"},
        FieldCase{d_inf, "1PD13.3", " Infinity    "}, FieldCase{-d_inf, "1PD11.3", " -Infinity "},
        FieldCase{d_inf, "E23.16", " Infinity              "},
        FieldCase{-d_inf, "F20.16", "           -Infinity"},
        FieldCase{std::numeric_limits<double>::quiet_NaN(), "1PD13.3", " NaN         "},
        FieldCase{std::numeric_limits<double>::quiet_NaN(), "E23.16", " NaN                   "},
        FieldCase{std::numeric_limits<double>::quiet_NaN(), "F20.16", "                 NaN"}));

INSTANTIATE_TEST_SUITE_P(
    Binary128, RealField,
    ::testing::Values(
        FieldCase{q_max, "1PD13.3", "   1.190+4932"}, FieldCase{q_max, "1PD11.3", " 1.190+4932"},
        FieldCase{q_max, "1PE40.33", "1.189731495357231765085759326628007+4932"},
        FieldCase{q_max, "F36.33", std::string(36, '*')},
        FieldCase{q_min_normal, "1PD13.3", "   3.362-4932"},
        FieldCase{q_min_normal, "1PE40.33", "3.362103143112093506262677817321753-4932"},
        FieldCase{q_min_normal, "F36.33", " 0.000000000000000000000000000000000"},
        FieldCase{q_min_subnormal, "1PD13.3", "   6.475-4966"},
        FieldCase{q_min_subnormal, "1PD11.3", " 6.475-4966"},
        FieldCase{q_min_subnormal, "1PE40.33", "6.475175119438025110924438958227647-4966"},
        FieldCase{q_min_subnormal, "F36.33", " 0.000000000000000000000000000000000"},
        FieldCase{q_one, "1PD13.3", "    1.000D+00"},
        FieldCase{q_one, "1PE40.33", " 1.000000000000000000000000000000000E+00"},
        FieldCase{q_one, "F36.33", " 1.000000000000000000000000000000000"},
        FieldCase{q_tenth, "1PD11.3", "  1.000D-01"},
        FieldCase{q_tenth, "1PE40.33", " 1.000000000000000000000000000000000E-01"},
        FieldCase{q_tenth, "F36.33", " 0.100000000000000000000000000000000"},
        FieldCase{q_minus_zero, "1PD13.3", "    0.000D+00"},
        FieldCase{q_minus_zero, "1PE40.33", " 0.000000000000000000000000000000000E+00"},
        FieldCase{q_minus_zero, "F36.33", " 0.000000000000000000000000000000000"},
        FieldCase{q_minus_one_and_half, "1PD13.3", "   -1.500D+00"},
        FieldCase{q_minus_one_and_half, "1PE40.33", "-1.500000000000000000000000000000000E+00"},
        FieldCase{q_minus_one_and_half, "F36.33", "-1.500000000000000000000000000000000"},
        FieldCase{q_inf, "1PE40.33", " Infinity" + std::string(31, ' ')},
        FieldCase{q_minus_inf, "1PD11.3", " -Infinity "},
        FieldCase{q_minus_inf, "F36.33", std::string(27, ' ') + "-Infinity"},
        FieldCase{q_nan, "1PD13.3", " NaN         "},
        FieldCase{q_nan, "F36.33", std::string(33, ' ') + "NaN"}));

INSTANTIATE_TEST_SUITE_P(
    Rounding, RealField,
    ::testing::Values(
        // Ties go to the even digit; just above a tie rounds up.
        FieldCase{1.0078125f, "F9.6", " 1.007812"}, FieldCase{-1.0078125f, "F9.6", "-1.007812"},
        FieldCase{1.0625f, "1PE11.3", "  1.062E+00"},
        FieldCase{1.0078125f, "1PE11.3", "  1.008E+00"},
        // A carry into a new power of ten moves the exponent or the integer part.
        FieldCase{9.9996f, "1PE11.3", "  1.000E+01"}, FieldCase{1.9999999f, "F9.6", " 2.000000"},
        FieldCase{999.9999f, "F9.6", "*********"},
        // A negative value that rounds to zero shows no sign.
        FieldCase{-1.0e-7f, "F9.6", " 0.000000"},
        // The exponent field: letter up to 99, three digits without it, asterisks when too narrow.
        FieldCase{DBL_MAX, "1PD9.3", "1.798+308"}, FieldCase{DBL_MAX, "1PD8.3", "********"},
        FieldCase{1.0e-5, "1PE11.3", "  1.000E-05"}, FieldCase{1.0e100, "1PE11.3", "  1.000+100"},
        // The optional leading zero is left out only when the field is too narrow for it.
        FieldCase{0.5f, "F8.6", "0.500000"}, FieldCase{0.5f, "F7.6", ".500000"},
        FieldCase{-0.5f, "F8.6", "-.500000"}, FieldCase{1.0f, "E9.3", "0.100E+01"},
        FieldCase{-1.0f, "E9.3", "-.100E+01"}, FieldCase{-1.0f, "E8.3", "********"},
        // Narrow fields for infinities and NaNs.
        FieldCase{-f_inf, "F8.1", "    -Inf"}, FieldCase{f_inf, "F3.1", "Inf"},
        FieldCase{f_inf, "F2.1", "**"},
        FieldCase{std::numeric_limits<float>::quiet_NaN(), "F2.1", "**"},
        // Binary128 values near the ends of the exponent range under F and E.
        FieldCase{Binary128{0x3F91000000000000u, 0}, "F36.33",
                  " 0.000000000000000000000000000000001"},
        FieldCase{Binary128{0x4006900000000000u, 0}, "F36.33",
                  "************************************"},
        FieldCase{Binary128{0x4000800000000000u, 0}, "F36.33",
                  " 3.000000000000000000000000000000000"}));

// Fields given by letter, w, d and k directly, which also reaches negative scale factors. Each case
// stands next to a limit of the integer digits: 19 significant digits (20 come as characters),
// fixed-point integers up to 10^19 (2^64 and beyond come as characters); next to the 64 columns
// written on the stack (wider fields are written in a string); or next to the exponent field's
// digit counts.
struct DirectCase {
  RealValue value;
  char letter;
  int w;
  int d;
  int k;
  std::string expected;
};

void PrintTo(const DirectCase& c, std::ostream* os) {
  *os << c.letter << c.w << '.' << c.d << " k=" << c.k << " expecting [" << c.expected << ']';
}

class DirectField : public ::testing::TestWithParam<DirectCase> {};

TEST_P(DirectField, HasExactCharacters) {
  const DirectCase& c = GetParam();
  EXPECT_EQ(render_real(c.value, c.letter, c.w, c.d, c.k), c.expected);
}

const std::string fifty_zeros(50, '0');
const std::string sixty_zeros(60, '0');

INSTANTIATE_TEST_SUITE_P(
    DigitCount, DirectField,
    ::testing::Values(DirectCase{0.1, 'E', 25, 19, 0, "0.1000000000000000056E+00"},
                      DirectCase{0.1, 'E', 26, 20, 0, "0.10000000000000000555E+00"},
                      DirectCase{2.0 / 3, 'E', 25, 18, 1, " 6.666666666666666297E-01"},
                      DirectCase{2.0 / 3, 'E', 26, 19, 1, " 6.6666666666666662966E-01"},
                      DirectCase{2.0 / 3, 'E', 28, 22, -3, "0.0006666666666666666297E+03"},
                      DirectCase{2.0 / 3, 'E', 29, 23, -3, "0.00066666666666666662966E+03"},
                      // k = d + 1 puts every digit before the point.
                      DirectCase{1.5, 'E', 25, 18, 19, " 1500000000000000000.E-18"},
                      DirectCase{1.5, 'E', 25, 19, 19, "1500000000000000000.0E-18"},
                      DirectCase{-0.0, 'E', 30, 22, -3, "  0.0000000000000000000000E+00"}));

INSTANTIATE_TEST_SUITE_P(
    FixedIntegerLimit, DirectField,
    ::testing::Values(
        // round(|x| * 10^6) is 10^19 itself, 20 digits; then just below it; then beyond 2^64.
        DirectCase{1e13, 'F', 22, 6, 0, " 10000000000000.000000"},
        DirectCase{1e13, 'F', 21, 6, 0, "10000000000000.000000"},
        DirectCase{1e13, 'F', 20, 6, 0, std::string(20, '*')},
        DirectCase{9999999999999.998, 'F', 22, 6, 0, "  9999999999999.998047"},
        DirectCase{1.8446744073709552e13, 'F', 22, 6, 0, " 18446744073709.550781"},
        DirectCase{-1.8446744073709552e13, 'F', 22, 6, 0, "-18446744073709.550781"},
        DirectCase{1.5, 'F', 10, 3, 2, "   150.000"}));

INSTANTIATE_TEST_SUITE_P(
    BufferAndWidth, DirectField,
    ::testing::Values(
        // Exponent form of 64 characters, then 65 (one more digit, or a sign), then without the
        // optional 0 and too narrow even without it.
        DirectCase{1.5, 'E', 70, 58, -50, "      0." + fifty_zeros + "15000000E+51"},
        DirectCase{1.5, 'E', 70, 59, -50, "     0." + fifty_zeros + "150000000E+51"},
        DirectCase{-1.5, 'E', 70, 58, -50, "     -0." + fifty_zeros + "15000000E+51"},
        DirectCase{1.5, 'E', 63, 58, -50, "." + fifty_zeros + "15000000E+51"},
        DirectCase{1.5, 'E', 62, 58, -50, std::string(62, '*')},
        // Fixed form the same way; a zero gets no sign.
        DirectCase{0.5f, 'F', 70, 62, 0, "      0.5" + sixty_zeros + "0"},
        DirectCase{0.5f, 'F', 70, 63, 0, "     0.5" + sixty_zeros + "00"},
        DirectCase{-0.0, 'F', 70, 63, 0, "     0.0" + sixty_zeros + "00"},
        DirectCase{0.5f, 'F', 63, 62, 0, ".5" + sixty_zeros + "0"},
        DirectCase{0.5f, 'F', 62, 62, 0, std::string(62, '*')},
        // Texts that fill 64 columns, then the same in 65: by integer digits (E, 8 significant
        // digits; F, N = 50) and by characters (E, 59 significant digits; F, N = 5 10^61).
        DirectCase{1.5, 'E', 64, 58, -50, "0." + fifty_zeros + "15000000E+51"},
        DirectCase{1.5, 'E', 65, 58, -50, " 0." + fifty_zeros + "15000000E+51"},
        DirectCase{1.5, 'E', 64, 58, 1, "1.5" + std::string(57, '0') + "E+00"},
        DirectCase{-1.5, 'E', 65, 58, 1, "-1.5" + std::string(57, '0') + "E+00"},
        DirectCase{0.5, 'F', 64, 62, -60, "0." + sixty_zeros + "50"},
        DirectCase{-0.5, 'F', 65, 62, -60, "-0." + sixty_zeros + "50"},
        DirectCase{0.5f, 'F', 64, 62, 0, "0.5" + sixty_zeros + "0"},
        DirectCase{0.5f, 'F', 65, 62, 0, " 0.5" + sixty_zeros + "0"},
        // A field far wider than its text.
        DirectCase{1.5, 'F', 100, 2, 0, std::string(96, ' ') + "1.50"}));

INSTANTIATE_TEST_SUITE_P(ExponentDigits, DirectField,
                         ::testing::Values(
                             // Rounding carries the exponent from 99 to 100 and from 999 to 1000.
                             DirectCase{9.9996e98, 'E', 11, 3, 1, "  1.000E+99"},
                             DirectCase{9.9996e99, 'E', 11, 3, 1, "  1.000+100"},
                             DirectCase{9.9996e99, 'E', 9, 3, 1, "1.000+100"},
                             DirectCase{9.9996e99, 'E', 8, 3, 1, "********"},
                             // 9.9996e999 in binary128.
                             DirectCase{Binary128{0x4CF8E7166707C224u, 0xE4954E6E30F68AF6u}, 'E',
                                        11, 3, 1, " 1.000+1000"},
                             DirectCase{Binary128{0x4CF8E7166707C224u, 0xE4954E6E30F68AF6u}, 'E',
                                        12, 3, 0, "  0.100+1001"}));

}  // namespace
}  // namespace repr
