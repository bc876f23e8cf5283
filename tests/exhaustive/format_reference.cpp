#include "exhaustive/format_reference.h"

#include <stdexcept>

namespace repr::exhaustive {

namespace {

void set_power_of_two(Mpz& out, long exponent) {
  mpz_set_ui(out.get(), 1);
  mpz_mul_2exp(out.get(), out.get(), static_cast<mp_bitcnt_t>(exponent));
}

std::string hex_string(const Mpz& n, int width) {
  std::string text(mpz_sizeinbase(n.get(), 16) + 2, '\0');
  mpz_get_str(text.data(), 16, n.get());
  text.resize(text.find('\0'));
  return "0x" + std::string(static_cast<std::size_t>(width) - text.size(), '0') + text;
}

// The biased exponent and the significand field of a finite non-zero value
// significand * 2^exponent (significand > 0).
void encode_finite(const BinaryFormat& format, Mpz& significand, long exponent, Mpz& biased) {
  const long p = format.precision;
  const long top = static_cast<long>(mpz_sizeinbase(significand.get(), 2)) - 1 + exponent;
  const bool normal = top >= format.min_exponent;
  // The exponent of the significand's last bit in the format: p bits for a normal value, the
  // subnormals' fixed one otherwise.
  const long last_bit = normal ? top - (p - 1) : format.subnormal_exponent();
  if (exponent >= last_bit) {
    mpz_mul_2exp(significand.get(), significand.get(),
                 static_cast<mp_bitcnt_t>(exponent - last_bit));
  } else {
    // MPFR gives p bits whatever the value: a subnormal one's lowest are zeros.
    const auto shift = static_cast<mp_bitcnt_t>(last_bit - exponent);
    if (mpz_scan1(significand.get(), 0) < shift)
      throw std::logic_error("not a value of the format");
    mpz_tdiv_q_2exp(significand.get(), significand.get(), shift);
  }
  mpz_set_ui(biased.get(), normal ? static_cast<unsigned long>(top + format.bias()) : 0);
  if (normal) mpz_clrbit(significand.get(), static_cast<mp_bitcnt_t>(p - 1));
}

void subnormalize_towards(FormatValue& x, mpfr_rnd_t direction) {
  // The step mpfr_nextabove and mpfr_nextbelow took is that of p bits; among the subnormals it is
  // finer than the format's, and rounding in the step's direction lands on the format's neighbour.
  mpfr_subnormalize(x.value.get(), 0, direction);
}

SignificantDigits directed_digits(const FormatValue& x, int count, mpfr_rnd_t direction) {
  Mpfr magnitude(mpfr_get_prec(x.value.get()));
  mpfr_abs(magnitude.get(), x.value.get(), MPFR_RNDN);
  mpfr_exp_t exponent = 0;
  char* text = mpfr_get_str(nullptr, &exponent, 10, static_cast<std::size_t>(count),
                            magnitude.get(), direction);
  const std::string digits(text);
  mpfr_free_str(text);
  return significant_digits(false, digits, static_cast<long>(exponent) - count);
}

}  // namespace

FormatRange::FormatRange(const BinaryFormat& format)
    : old_min_(mpfr_get_emin()), old_max_(mpfr_get_emax()) {
  // MPFR writes 0.1b... * 2^e: the smallest subnormal 2^(Emin-p+1) has e = Emin - p + 2.
  mpfr_set_emin(format.subnormal_exponent() + 1);
  mpfr_set_emax(format.max_exponent + 1);
}

FormatRange::~FormatRange() {
  mpfr_set_emin(old_min_);
  mpfr_set_emax(old_max_);
}

void set_value(FormatValue& out, bool negative, const Mpz& significand, long exponent) {
  if (mpz_sgn(significand.get()) == 0) {
    mpfr_set_zero(out.value.get(), negative ? -1 : 1);
    return;
  }
  if (mpfr_set_z_2exp(out.value.get(), significand.get(), exponent, MPFR_RNDN) != 0) {
    throw std::logic_error("not a value of the format");
  }
  if (negative) mpfr_neg(out.value.get(), out.value.get(), MPFR_RNDN);
}

bool read_text(FormatValue& out, const std::string& text) {
  char* end = nullptr;
  const int rounding = mpfr_strtofr(out.value.get(), text.c_str(), &end, 10, MPFR_RNDN);
  mpfr_subnormalize(out.value.get(), rounding, MPFR_RNDN);
  return !text.empty() && *end == '\0';
}

void next_above(FormatValue& x) {
  mpfr_nextabove(x.value.get());
  subnormalize_towards(x, MPFR_RNDU);
}

void next_below(FormatValue& x) {
  mpfr_nextbelow(x.value.get());
  subnormalize_towards(x, MPFR_RNDD);
}

std::string storage_text(const FormatValue& x, const BinaryFormat& format) {
  const int field_bits = format.significand_field_bits();
  Mpz storage, biased;
  if (mpfr_inf_p(x.value.get())) {
    mpz_set_ui(biased.get(), static_cast<unsigned long>(format.exponent_field_all_ones()));
  } else if (!mpfr_zero_p(x.value.get())) {
    const long exponent = mpfr_get_z_2exp(storage.get(), x.value.get());
    mpz_abs(storage.get(), storage.get());
    encode_finite(format, storage, exponent, biased);
  }
  // storage holds the significand field; the sign and the biased exponent go above it.
  Mpz high;
  mpz_set_ui(high.get(), mpfr_signbit(x.value.get()) ? 1 : 0);
  mpz_mul_2exp(high.get(), high.get(), static_cast<mp_bitcnt_t>(format.exponent_bits));
  mpz_add(high.get(), high.get(), biased.get());
  mpz_mul_2exp(high.get(), high.get(), static_cast<mp_bitcnt_t>(field_bits));
  mpz_add(storage.get(), storage.get(), high.get());
  return hex_string(storage, format.storage_bits() / 4);
}

void exact_of(const FormatValue& x, const BinaryFormat& format, Mpq& out) {
  Mpz significand;
  const bool negative = mpfr_signbit(x.value.get()) != 0;
  if (mpfr_inf_p(x.value.get())) {
    set_power_of_two(significand, format.max_exponent + 1);
    set_dyadic(out, negative, significand, 0);
  } else if (mpfr_zero_p(x.value.get())) {
    mpq_set_ui(out.get(), 0, 1);
  } else {
    const long exponent = mpfr_get_z_2exp(significand.get(), x.value.get());
    set_dyadic(out, false, significand, exponent);
  }
}

void gap_away_from_zero(const FormatValue& x, const BinaryFormat& format, Mpq& out) {
  FormatValue magnitude(format);
  mpfr_abs(magnitude.value.get(), x.value.get(), MPFR_RNDN);
  Mpq lower;
  exact_of(magnitude, format, lower);
  next_above(magnitude);
  exact_of(magnitude, format, out);
  mpq_sub(out.get(), out.get(), lower.get());
}

SignificantDigits digits_below(const FormatValue& x, int count) {
  return directed_digits(x, count, MPFR_RNDD);
}

SignificantDigits digits_above(const FormatValue& x, int count) {
  return directed_digits(x, count, MPFR_RNDU);
}

}  // namespace repr::exhaustive
