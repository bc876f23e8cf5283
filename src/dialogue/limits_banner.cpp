#include "dialogue/limits_banner.h"

#include <cstdint>

#include "numeric/assert.h"
#include "numeric/real_parts.h"
#include "text/format_io.h"

namespace repr {

namespace {

// The constants and line formats of one kind's banner.
struct Banner {
  WriteItem xmax;
  WriteItem xmin;
  WriteItem smallest_subnormal;
  LineFormat console_xmax;
  LineFormat console_xmin;
  LineFormat report_xmax;
  LineFormat report_xmin;
};

// The limits of a format in the neutral view.
RealParts largest_finite(const BinaryFormat& format) {
  return RealParts{false, RealClass::normal, low_mask(format.precision),
                   format.max_exponent - (format.precision - 1)};
}

RealParts smallest_normal(const BinaryFormat& format) {
  return RealParts{false, RealClass::normal, power_of_two(format.precision - 1),
                   format.subnormal_exponent()};
}

RealParts smallest_subnormal(const BinaryFormat& format) {
  return RealParts{false, RealClass::subnormal, Uint128{0, 1}, format.subnormal_exponent()};
}

Banner banner_of(RealKind kind) {
  switch (kind) {
    case RealKind::binary32:
      return {compose_binary32(largest_finite(binary32_format)),
              compose_binary32(smallest_normal(binary32_format)),
              compose_binary32(smallest_subnormal(binary32_format)),
              "(A, 1P, E11.3)"_fmt,
              "(A, 1P, E11.3, TR4, 1P, E11.3, A, /)"_fmt,
              "(A, 1P, E11.3, T49, A, I4)"_fmt,
              "(A, 1P, E11.3, TR4, 1P, E11.3, A, T49, A, I4, /)"_fmt};
    case RealKind::binary64:
      return {compose_binary64(largest_finite(binary64_format)),
              compose_binary64(smallest_normal(binary64_format)),
              compose_binary64(smallest_subnormal(binary64_format)),
              "(A, 1P, D13.3)"_fmt,
              "(A, 1P, D13.3, TR4, 1P, D11.3, A, /)"_fmt,
              "(A, 1P, D13.3, T53, A, I5)"_fmt,
              "(A, 1P, D13.3, TR4, 1P, D11.3, A, T53, A, I5, /)"_fmt};
    case RealKind::binary128:
      // The smallest subnormal is computed with the binary128 arithmetic: 2^-16494.
      return {compose_binary128(largest_finite(binary128_format)),
              compose_binary128(smallest_normal(binary128_format)),
              b128_pow_int(b128_two, binary128_format.subnormal_exponent()),
              "(A, 1P, D13.3)"_fmt,
              "(A, 1P, D13.3, TR4, 1P, D11.3, A, /)"_fmt,
              "(A, 1P, D13.3, T53, A, I6)"_fmt,
              "(A, 1P, D13.3, TR4, 1P, D11.3, A, T53, A, I6, /)"_fmt};
  }
  unreachable();
}

}  // namespace

void print_limits_banner(RealKind kind, Outputs outputs) {
  const Banner banner = banner_of(kind);
  const FieldLayout& layout = field_layout(kind);
  format_write(outputs.console, banner.console_xmax, {" xmax:", banner.xmax});
  format_write(outputs.console, banner.console_xmin,
               {" xmin:", banner.xmin, banner.smallest_subnormal, " (denormal)"});
  format_write(outputs.report, banner.report_xmax, {" xmax:", banner.xmax, "Emax =", layout.Emax});
  format_write(
      outputs.report, banner.report_xmin,
      {" xmin:", banner.xmin, banner.smallest_subnormal, " (denormal)", "Emin =", layout.Emin});
}

void print_legend(RealKind kind, Destination& report) {
  format_write(report, "(/, A)"_fmt, {" bx: reprezentarea in format"});
  format_write(report, "(A)"_fmt, {"  S: bit de semn"});
  format_write(report, "(A)"_fmt, {"Exp: camp exponent"});
  format_write(report, "(A, /)"_fmt, {"  T: camp semnificand"});
  format_write(
      report, "(A)"_fmt,
      {kind == RealKind::binary128 ? "xSig = real stocat in camp semnificand (T = real)"
                                   : "iSig = intreg stocat in camp semnificand (T = intreg)"});
  format_write(report, "(/, A)"_fmt, {"(E_stocat  = exponentul cu deplasare; E = exponent;)"});
  format_write(report, "(A)"_fmt, {"(Sig = semnificand; Fr = fractia in model;)"});
  format_write(report, "(A, /)"_fmt, {std::string(63, '-')});
}

}  // namespace repr
