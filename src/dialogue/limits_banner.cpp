/*
 * Builds a kind's three limits from their parts, picks that kind's four edit formats, and writes
 * xmax and then xmin with the smallest subnormal. These go to the console, and again to the report
 * with Emax and Emin added. banner_of pairs limits_of with the formats, and print_limits_banner
 * fills each format with items in the order its descriptors take them.
 */
#include "dialogue/limits_banner.h"

#include <cstdint>

#include "numeric/assert.h"
#include "numeric/real_parts.h"
#include "text/format_io.h"

namespace repr {

namespace {

// The limits of a kind: its largest finite value, its smallest normal value and its smallest
// subnormal value, each in the kind's own type.
struct Limits {
  WriteItem xmax;
  WriteItem xmin;
  WriteItem smallest_subnormal;
};

template <typename Real>
Limits limits_of(const BinaryFormat& format, Real (*compose)(const RealParts&)) {
  const int p = format.precision;
  // The significand is an integer with all p bits set, so the exponent is lowered by p - 1 to put
  // the leading bit at max_exponent.
  const RealParts xmax{false, RealClass::normal, low_mask(p), format.max_exponent - (p - 1)};
  // Only the leading bit, 2^(p-1), at the subnormal exponent: one binade above the subnormals.
  const RealParts xmin{false, RealClass::normal, power_of_two(p - 1), format.subnormal_exponent()};
  // The smallest subnormal is a significand of 1 at the same exponent.
  const RealParts smallest{false, RealClass::subnormal, Uint128{0, 1}, format.subnormal_exponent()};
  return Limits{compose(xmax), compose(xmin), compose(smallest)};
}

// The limits and the line formats of one kind's banner.
struct Banner {
  Limits limits;
  LineFormat console_xmax;
  LineFormat console_xmin;
  LineFormat report_xmax;
  LineFormat report_xmin;
};

Banner banner_of(RealKind kind) {
  switch (kind) {
    case RealKind::binary32:
      return {limits_of(binary32_format, compose_binary32), "(A, 1P, E11.3)"_fmt,
              "(A, 1P, E11.3, TR4, 1P, E11.3, A, /)"_fmt, "(A, 1P, E11.3, T49, A, I4)"_fmt,
              "(A, 1P, E11.3, TR4, 1P, E11.3, A, T49, A, I4, /)"_fmt};
    case RealKind::binary64:
      return {limits_of(binary64_format, compose_binary64), "(A, 1P, D13.3)"_fmt,
              "(A, 1P, D13.3, TR4, 1P, D11.3, A, /)"_fmt, "(A, 1P, D13.3, T53, A, I5)"_fmt,
              "(A, 1P, D13.3, TR4, 1P, D11.3, A, T53, A, I5, /)"_fmt};
    case RealKind::binary128: {
      Limits limits = limits_of(binary128_format, compose_binary128);
      // The smallest subnormal is computed with the binary128 arithmetic: 2^-16494.
      limits.smallest_subnormal = b128_pow_int(b128_two, binary128_format.subnormal_exponent());
      return {limits, "(A, 1P, D13.3)"_fmt, "(A, 1P, D13.3, TR4, 1P, D11.3, A, /)"_fmt,
              "(A, 1P, D13.3, T53, A, I6)"_fmt,
              "(A, 1P, D13.3, TR4, 1P, D11.3, A, T53, A, I6, /)"_fmt};
    }
  }
  unreachable();
}

}  // namespace

void print_limits_banner(RealKind kind, Outputs outputs) {
  const Banner banner = banner_of(kind);
  const Limits& limits = banner.limits;
  const FieldLayout& layout = field_layout(kind);
  format_write(outputs.console, banner.console_xmax, {" xmax:", limits.xmax});
  // The xmin format takes two reals and a trailing text, so the smallest subnormal shares the xmin
  // line.
  format_write(outputs.console, banner.console_xmin,
               {" xmin:", limits.xmin, limits.smallest_subnormal, " (denormal)"});
  format_write(outputs.report, banner.report_xmax, {" xmax:", limits.xmax, "Emax =", layout.Emax});
  format_write(
      outputs.report, banner.report_xmin,
      {" xmin:", limits.xmin, limits.smallest_subnormal, " (denormal)", "Emin =", layout.Emin});
}

}  // namespace repr
