/*
 * Writes the legend to the report file only, as fixed lines. Only the significand line depends on
 * the kind: binary128 gets the xSig wording, a real in T, and the other kinds get the iSig
 * wording, an integer in T.
 */
#include "dialogue/legend.h"

#include <string>

#include "text/format_io.h"

namespace repr {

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
  // A rule of 63 dashes closes the legend.
  format_write(report, "(A, /)"_fmt, {std::string(63, '-')});
}

}  // namespace repr
