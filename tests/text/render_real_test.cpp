#include "text/render_real.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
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

}  // namespace
}  // namespace repr
