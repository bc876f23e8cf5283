#pragma once

#include <cstdint>
#include <string>

#include "numeric/binary128.h"
#include "representation/field_layout.h"
#include "text/destination.h"

namespace repr {

// What represent_value hands to the decoding of a kind: the bit string, the significand-field text
// and the exponent quantities.
struct FieldTexts {
  const FieldLayout& layout;
  const std::string& bx;      // nBits characters '0'/'1', the sign bit first
  const std::string& t_text;  // the significand field, blank-padded to t_text_length (112)
  std::int32_t E_stocat;
  std::int32_t nE_stocat;
  std::int32_t nE;
  std::int32_t nEmin;
};

// The report lines after the T field: the integer or real held in the significand field, then,
// by class, the exponent line and the significand line. Report file only.
void decode_binary32(float x, const FieldTexts& fields, Destination& report);
void decode_binary64(double x, const FieldTexts& fields, Destination& report);
void decode_binary128(Binary128 x, const FieldTexts& fields, Destination& report);

// The fraction of the model: x = Fr * 2^e with 0.5 <= |Fr| < 1 and the sign of x (a subnormal is
// normalised first); zeros, infinities and NaNs come back as they are.
float model_fraction(float x);
double model_fraction(double x);

}  // namespace repr
