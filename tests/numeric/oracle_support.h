#pragma once

// Test-only bridges between the engine's types and the platform's converters, used as independent
// oracles: snprintf/std::to_chars for binary32 and binary64, libquadmath for binary128.

#include <cstdint>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <string_view>

#include "numeric/binary128.h"
#include "numeric/decimal_conversion.h"

#if defined(REPR_HAVE_FLOAT128)
__extension__ typedef __float128 Float128;
#endif

namespace repr {

// Readable failure messages for digit results.
inline void PrintTo(const DecimalDigits& d, std::ostream* os) {
  *os << "0." << d.digits << "e" << d.exponent;
}

}  // namespace repr

namespace repr::testing {

// The digits and exponent of a printed "%e"-style text "d.ddde+XX" (sign ignored).
inline DecimalDigits parse_scientific(std::string_view text) {
  DecimalDigits out;
  std::size_t i = (text[0] == '-') ? 1 : 0;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (text[i] != '.') out.digits.push_back(text[i]);
  }
  out.exponent = static_cast<std::int32_t>(std::stol(std::string(text.substr(i + 1)))) + 1;
  return out;
}

// The digits and exponent of a printed "%f"-style text, in the form of to_fixed_digits.
inline DecimalDigits parse_fixed(std::string_view text, int after_point) {
  DecimalDigits out;
  for (char c : text) {
    if (c >= '0' && c <= '9' && (c != '0' || !out.digits.empty())) out.digits.push_back(c);
  }
  out.exponent = static_cast<std::int32_t>(out.digits.size()) - after_point;
  return out;
}

inline std::uint32_t bits_of(float x) {
  std::uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

inline std::uint64_t bits_of(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

inline float float_from_bits(std::uint32_t bits) {
  float x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

inline double double_from_bits(std::uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

#if defined(REPR_HAVE_FLOAT128)
// __float128 is stored little-endian: low word first.
inline Float128 to_float128(Binary128 x) {
  const std::uint64_t words[2] = {x.low, x.high};
  Float128 f;
  std::memcpy(&f, words, sizeof f);
  return f;
}

inline Binary128 from_float128(Float128 f) {
  std::uint64_t words[2];
  std::memcpy(words, &f, sizeof f);
  return Binary128{words[1], words[0]};
}
#endif

// Random finite non-zero values with uniformly random bit patterns (every exponent equally likely,
// subnormals included).
inline float random_finite_float(std::mt19937_64& rng) {
  for (;;) {
    const auto bits = static_cast<std::uint32_t>(rng()) & 0x7FFFFFFFu;
    if ((bits >> 23) != 0xFF && bits != 0) return float_from_bits(bits);
  }
}

inline double random_finite_double(std::mt19937_64& rng) {
  for (;;) {
    const std::uint64_t bits = rng() & 0x7FFFFFFFFFFFFFFFu;
    if ((bits >> 52) != 0x7FF && bits != 0) return double_from_bits(bits);
  }
}

inline Binary128 random_finite_binary128(std::mt19937_64& rng) {
  for (;;) {
    const Binary128 x{rng() & 0x7FFFFFFFFFFFFFFFu, rng()};
    if ((x.high >> 48) != 0x7FFF && (x.high != 0 || x.low != 0)) return x;
  }
}

}  // namespace repr::testing
