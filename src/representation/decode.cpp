// The decoding of each format. Its numbers are not taken from the value with masks and shifts: they
// are read back from the printed bit string bx, the fields being substrings of it read as base-2
// numerals. That is on purpose: the report shows the student the bits, and every quantity it
// decodes comes from those very characters, as the student would compute it by hand.

#include "representation/decode.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "text/format_io.h"
#include "text/free_form.h"

namespace repr {

namespace {

enum class ValueClass { zero, subnormal, infinite_or_nan, normal };

// Decided on the exponent field first, then on the significand field.
ValueClass classify(const FieldTexts& fields, bool significand_is_zero) {
  if (fields.E_stocat == 0) return significand_is_zero ? ValueClass::zero : ValueClass::subnormal;
  if (fields.E_stocat == fields.layout.all_ones) return ValueClass::infinite_or_nan;
  return ValueClass::normal;
}

// The significand field: bx from the character after the exponent field to the end.
std::string_view t_field(const FieldTexts& fields) {
  return std::string_view(fields.bx).substr(static_cast<std::size_t>(fields.layout.first_t_char) -
                                            1);
}

// "(E_stocat = ...;  E =...)" after an empty line; a subnormal value shows Emin as its exponent.
void write_exponent_line(ValueClass value_class, const FieldTexts& fields, Destination& report) {
  if (value_class == ValueClass::subnormal) {
    format_write(report, "(/, A, I{nE_stocat}, A, I{nEmin}, A)"_fmt,
                 {"(E_stocat = ", fields.E_stocat, ";  E =", fields.layout.Emin, ")"},
                 {fields.nE_stocat, fields.nEmin});
  } else {
    format_write(
        report, "(/, A, I{nE_stocat}, A, I{nE}, A)"_fmt,
        {"(E_stocat = ", fields.E_stocat, ";  E =", fields.E_stocat - fields.layout.bias, ")"},
        {fields.nE_stocat, fields.nE});
  }
}

// A whole text read as one base-2 numeral. Kept out of the template below: some compilers do not
// evaluate a literal's compile-time parse inside a template.
constexpr LineFormat binary_numeral = "(B)"_fmt;

// Kinds 4 and 8 follow one plan: iSig from the T characters, the class, the exponent line, then
// Sig = [1 +] iSig * 2^(1-p) and Fr in the kind's own format, every step exact.
template <typename Real, typename Integer>
void decode_binary(Real x, const FieldTexts& fields, Destination& report,
                   const LineFormat& normal_line, const LineFormat& subnormal_line) {
  Integer iSig = 0;
  format_read(t_field(fields), binary_numeral, {&iSig});
  free_write(report, {"iSig:", iSig});
  const ValueClass value_class = classify(fields, iSig == 0);
  if (value_class == ValueClass::zero) return;
  write_exponent_line(value_class, fields, report);
  if (value_class == ValueClass::infinite_or_nan) return;
  Real Sig = static_cast<Real>(iSig) * std::ldexp(Real{1}, 1 - fields.layout.p);
  if (value_class == ValueClass::normal) Sig += Real{1};
  format_write(report, value_class == ValueClass::normal ? normal_line : subnormal_line,
               {"(Sig =", Sig, ";  Fr =", model_fraction(x), ")"});
}

// The 112 characters of the binary128 T field are read in two pieces, each as a signed 64-bit
// integer: the first 63 characters (as many as a non-negative std::int64_t holds) and the 49
// after them. The report teaches this split: xSig = 2^49 * high piece + low piece.
constexpr int t_high_piece = std::numeric_limits<std::int64_t>::digits;
constexpr int t_low_piece = binary128_layout.tBits - t_high_piece;
static_assert(t_high_piece == 63 && t_low_piece == 49);

// 2^49, the weight of the high piece.
constexpr Binary128 low_piece_scale = b128_power_of_two(t_low_piece);

}  // namespace

float model_fraction(float x) {
  if (x == 0.0f || !std::isfinite(x)) return x;
  int exponent = 0;
  return std::frexp(x, &exponent);
}

double model_fraction(double x) {
  if (x == 0.0 || !std::isfinite(x)) return x;
  int exponent = 0;
  return std::frexp(x, &exponent);
}

void decode_binary32(float x, const FieldTexts& fields, Destination& report) {
  decode_binary<float, std::int32_t>(x, fields, report, "(A, F9.6, A, F9.6, A)"_fmt,
                                     "(A, F9.6, A, F9.6, A)"_fmt);
}

void decode_binary64(double x, const FieldTexts& fields, Destination& report) {
  decode_binary<double, std::int64_t>(x, fields, report, "(A, F20.16, A, F20.16, A)"_fmt,
                                      "(A, E23.16, A, F20.16, A)"_fmt);
}

// The 112-bit field is read in its two pieces and assembled as a binary128 real, xSig; all further
// arithmetic is binary128.
void decode_binary128(Binary128 x, const FieldTexts& fields, Destination& report) {
  const std::string_view t(fields.t_text);
  std::int64_t iSig_hi = 0;
  std::int64_t iSig_lo = 0;
  const auto high_piece = static_cast<std::size_t>(t_high_piece);
  format_read(t.substr(0, high_piece), binary_numeral, {&iSig_hi});
  format_read(t.substr(high_piece, static_cast<std::size_t>(t_low_piece)), binary_numeral,
              {&iSig_lo});
  const Binary128 xSig =
      b128_add(b128_mul(low_piece_scale, b128_from_int64(iSig_hi)), b128_from_int64(iSig_lo));
  free_write(report, {"xsig:", xSig});
  const ValueClass value_class = classify(fields, iSig_hi == 0 && iSig_lo == 0);
  if (value_class == ValueClass::zero) return;
  write_exponent_line(value_class, fields, report);
  if (value_class == ValueClass::infinite_or_nan) return;
  const Binary128 factor = b128_pow_int(b128_two, 1 - fields.layout.p);
  const bool normal = value_class == ValueClass::normal;
  const Binary128 Sig =
      normal ? b128_add(b128_one, b128_mul(xSig, factor)) : b128_mul(xSig, factor);
  format_write(report, "(A, 1P, E40.33, A, 0P, F36.33, A)"_fmt,
               {normal ? "(Sig =" : "(Sig: ", Sig, ";  Fr =", b128_fraction(x), ")"});
}

}  // namespace repr
