#include "dialogue/limits_banner.h"

#include <cstdint>

#include "numeric/bit_cast.h"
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

Banner banner_of(RealKind kind) {
  switch (kind) {
    case 8:
      return {bit_cast<double>(std::uint64_t{0x7FEFFFFFFFFFFFFF}),
              bit_cast<double>(std::uint64_t{0x0010000000000000}),
              bit_cast<double>(std::uint64_t{0x0000000000000001}),
              "(A, 1P, D13.3)"_fmt,
              "(A, 1P, D13.3, TR4, 1P, D11.3, A, /)"_fmt,
              "(A, 1P, D13.3, T53, A, I5)"_fmt,
              "(A, 1P, D13.3, TR4, 1P, D11.3, A, T53, A, I5, /)"_fmt};
    case 16:
      // The smallest subnormal is computed: 2^-16494 is exactly the pattern 00...01.
      return {Binary128{0x7FFEFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF},
              Binary128{0x0001000000000000, 0},
              b128_pow_int(b128_two, -16494),
              "(A, 1P, D13.3)"_fmt,
              "(A, 1P, D13.3, TR4, 1P, D11.3, A, /)"_fmt,
              "(A, 1P, D13.3, T53, A, I6)"_fmt,
              "(A, 1P, D13.3, TR4, 1P, D11.3, A, T53, A, I6, /)"_fmt};
    default:
      return {bit_cast<float>(std::uint32_t{0x7F7FFFFF}),
              bit_cast<float>(std::uint32_t{0x00800000}),
              bit_cast<float>(std::uint32_t{0x00000001}),
              "(A, 1P, E11.3)"_fmt,
              "(A, 1P, E11.3, TR4, 1P, E11.3, A, /)"_fmt,
              "(A, 1P, E11.3, T49, A, I4)"_fmt,
              "(A, 1P, E11.3, TR4, 1P, E11.3, A, T49, A, I4, /)"_fmt};
  }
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
  format_write(report, "(A)"_fmt,
               {kind == 16 ? "xSig = real stocat in camp semnificand (T = real)"
                           : "iSig = intreg stocat in camp semnificand (T = intreg)"});
  format_write(report, "(/, A)"_fmt, {"(E_stocat  = exponentul cu deplasare; E = exponent;)"});
  format_write(report, "(A)"_fmt, {"(Sig = semnificand; Fr = fractia in model;)"});
  format_write(report, "(A, /)"_fmt, {std::string(63, '-')});
}

}  // namespace repr
