/*
 * Computes the GMP and MPFR reference results for binary64 and binary128, and the tool's results
 * in the same forms, so that the hard-case checks can compare them as strings. Values pass between
 * the two sides as storage bits in hexadecimal. storage_hex encodes a canonical ExactBinary, and
 * tool_parts decodes those bits into the tool's double or Binary128 and its neutral view, so both
 * sides see the same number. Reference decimal digits come from an MPFR number set exactly at the
 * significand's own precision. Reference fixed-point digits come from exact integer division with
 * ties to even. Reference decimal-to-binary conversion uses mpfr_strtofr inside an exponent range
 * narrowed to the format. Conversion results are storage hex, "overflow" or "status N".
 */
#include "exhaustive/exact_binary.h"

#include <bit>
#include <cmath>
#include <stdexcept>

#include "numeric/binary128.h"
#include "numeric/short_conversion.h"
#include "text/real_syntax.h"

namespace repr::exhaustive {

namespace {

// Writes the low 4 * digits bits of word as exactly `digits` lowercase hex digits, filling from
// the right and stopping once the remaining bits are zero, so the left stays zero-padded: 0x1f
// with 4 digits gives "001f".
std::string hex_digits(std::uint64_t word, int digits) {
  std::string text(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0 && word != 0; --i, word >>= 4) {
    text[static_cast<std::size_t>(i)] = "0123456789abcdef"[word & 15];
  }
  return text;
}

std::uint64_t word_of(const std::string& hex, std::size_t first) {
  return std::stoull(hex.substr(first, 16), nullptr, 16);
}

// The tool's own value with the given storage bits, in its neutral view.
RealParts tool_parts(const std::string& hex) {
  // Sixteen digits are binary64 bits; otherwise the first sixteen are the high word and the next
  // sixteen the low word of a Binary128, the order in which tool_conversion and
  // tool_short_conversion write them.
  if (hex.size() == 16) return decompose(std::bit_cast<double>(word_of(hex, 0)));
  return decompose(Binary128{word_of(hex, 0), word_of(hex, 16)});
}

// Sets the canonical form of the format from any exact value m * 2^e of it.
void canonicalise(ExactBinary& value, long e, const BinaryFormat& format) {
  const long p = format.precision;
  const long smallest_exponent = format.min_exponent - (p - 1);
  // top is the exponent of the highest set bit; the target exponent keeps p significant bits
  // unless that would go below the smallest subnormal exponent. Example: m = 3, e = 0, p = 53
  // gives top 1 and target -51, so m becomes 3 * 2^51 with 53 bits.
  const long top = static_cast<long>(mpz_sizeinbase(value.significand.get(), 2)) - 1 + e;
  const long target = std::max(top - (p - 1), smallest_exponent);
  if (e > target) {
    mpz_mul_2exp(value.significand.get(), value.significand.get(),
                 static_cast<mp_bitcnt_t>(e - target));
  } else {
    // Shifting right truncates; for a value that is exact in the format the dropped bits are all
    // zero.
    mpz_tdiv_q_2exp(value.significand.get(), value.significand.get(),
                    static_cast<mp_bitcnt_t>(target - e));
  }
  value.exponent = target;
}

DecimalDigits digits_of(mpfr_srcptr x, int count) {
  mpfr_exp_t exponent = 0;
  // mpfr_get_str rounds to nearest with `count` digits and gives the exponent of 0.d1d2..., the
  // form DecimalDigits holds; the sign is dropped because callers keep it apart.
  char* text = mpfr_get_str(nullptr, &exponent, 10, static_cast<std::size_t>(count), x, MPFR_RNDN);
  DecimalDigits out{text[0] == '-' ? std::string(text + 1) : std::string(text),
                    static_cast<std::int32_t>(exponent)};
  mpfr_free_str(text);
  return out;
}

void set_exact(Mpfr& x, const Mpz& significand, long exponent) {
  // A nonzero ternary value means MPFR rounded, and the reference would no longer be the exact
  // value.
  if (mpfr_set_z_2exp(x.get(), significand.get(), exponent, MPFR_RNDN) != 0) {
    throw std::logic_error("the value does not fit the precision");
  }
}

mpfr_prec_t bits_of(const Mpz& significand) {
  // Gives enough bits for every bit of the significand and never fewer than two, so set_exact does
  // not round.
  return static_cast<mpfr_prec_t>(std::max<std::size_t>(2, mpz_sizeinbase(significand.get(), 2)));
}

}  // namespace

std::string storage_hex(const ExactBinary& value, const CheckedFormat& format) {
  const int p = format.format.precision;
  // A canonical value with exactly p significant bits is normal; a subnormal or a zero gets the
  // biased exponent 0.
  const bool normal = mpz_sizeinbase(value.significand.get(), 2) == static_cast<std::size_t>(p);
  // The bias is max_exponent, and the p - 1 moves the exponent from the integer significand to the
  // point after its leading bit: 1.0 with p = 53 is 2^52 * 2^-52, giving -52 + 52 + max_exponent.
  const long biased = normal ? value.exponent + (p - 1) + format.format.max_exponent : 0;
  Mpz storage;
  mpz_set_ui(storage.get(), value.negative ? 1 : 0);
  mpz_mul_2exp(storage.get(), storage.get(), static_cast<mp_bitcnt_t>(format.format.exponent_bits));
  mpz_add_ui(storage.get(), storage.get(), static_cast<unsigned long>(biased));
  mpz_mul_2exp(storage.get(), storage.get(), static_cast<mp_bitcnt_t>(p - 1));
  Mpz field;
  // Taking the significand modulo 2^(p-1) drops the hidden leading bit of a normal value and keeps
  // a subnormal one whole.
  mpz_fdiv_r_2exp(field.get(), value.significand.get(), static_cast<mp_bitcnt_t>(p - 1));
  mpz_add(storage.get(), storage.get(), field.get());
  char* text = mpz_get_str(nullptr, 16, storage.get());
  std::string hex(text);
  // GMP allocated the text, so it is released with GMP's own free function, given its size
  // including the terminating zero.
  void (*free_function)(void*, std::size_t) = nullptr;
  mp_get_memory_functions(nullptr, nullptr, &free_function);
  free_function(text, hex.size() + 1);
  // Left padding to storage_bits / 4 digits keeps leading zero bits, so tool_parts gets its 16 or
  // 32 digits.
  return std::string(static_cast<std::size_t>(format.storage_bits / 4) - hex.size(), '0') + hex;
}

DecimalDigits rounded_decimal(const Mpz& significand, long exponent, int count) {
  Mpfr x(bits_of(significand));
  set_exact(x, significand, exponent);
  return digits_of(x.get(), count);
}

DecimalDigits exact_decimal(const Mpz& significand, long exponent) {
  // m * 2^e has at most log10(m) + 1 significant digits when e >= 0 and, m * 5^-e being its
  // digits, log10(m) - e * log10(5) + 1 when e < 0.
  const double bits = static_cast<double>(mpz_sizeinbase(significand.get(), 2));
  const double digits =
      exponent >= 0 ? (bits + static_cast<double>(exponent)) * std::log10(2.0)
                    : bits * std::log10(2.0) - static_cast<double>(exponent) * std::log10(5.0);
  // Asking for two digits more than the estimate covers the whole expansion, since rounding to
  // more digits than a value has changes nothing; the padding zeros are then cut. Example: 1 *
  // 2^-1 estimates 1 digit, asks for 3, gets "500" with exponent 0 and keeps "5", that is 0.5.
  DecimalDigits out = rounded_decimal(significand, exponent, static_cast<int>(digits) + 2);
  out.digits.erase(out.digits.find_last_not_of('0') + 1);
  return out;
}

DecimalDigits reference_digits(const ExactBinary& value, int count) {
  return rounded_decimal(value.significand, value.exponent, count);
}

DecimalDigits tool_digits(const ExactBinary& value, const CheckedFormat& format, int count) {
  // The value goes through its storage bits so the tool works on exactly the number the format
  // holds.
  return to_significant_digits(tool_parts(storage_hex(value, format)), count);
}

// A short result as a digit string: its `count` digits, or for fixed-point digits those of the
// integer without leading zeros.
DecimalDigits short_as_digits(std::uint64_t digits, std::int32_t exponent) {
  // A zero result gives no digits at all, the same form reference_fixed_digits uses when N is 0.
  return {digits == 0 ? std::string() : std::to_string(digits), exponent};
}

DecimalDigits tool_short_digits(const ExactBinary& value, const CheckedFormat& format, int count) {
  const ShortDecimal rounded =
      to_significant_integer(tool_parts(storage_hex(value, format)), count);
  return short_as_digits(rounded.digits, rounded.exponent);
}

DecimalDigits reference_fixed_digits(const ExactBinary& value, int after_point) {
  // |value| * 10^after_point = numerator / 2^-exponent.
  Mpz numerator, quotient, remainder;
  mpz_ui_pow_ui(numerator.get(), 10, static_cast<unsigned long>(after_point));
  mpz_mul(numerator.get(), numerator.get(), value.significand.get());
  if (value.exponent >= 0) {
    mpz_mul_2exp(quotient.get(), numerator.get(), static_cast<mp_bitcnt_t>(value.exponent));
  } else {
    const auto shift = static_cast<mp_bitcnt_t>(-value.exponent);
    // Floor quotient and remainder by 2^shift; the significand is a magnitude, so the sign never
    // enters the rounding.
    mpz_fdiv_q_2exp(quotient.get(), numerator.get(), shift);
    mpz_fdiv_r_2exp(remainder.get(), numerator.get(), shift);
    // Above half, or at half with an odd quotient: round up.
    Mpz half;
    mpz_set_ui(half.get(), 1);
    mpz_mul_2exp(half.get(), half.get(), shift - 1);
    const int against_half = mpz_cmp(remainder.get(), half.get());
    // Example: 5 * 2^-2 = 1.25 with one digit after the point gives numerator 50, quotient 12 and
    // remainder 2, equal to half; 12 is even, so it stays, and the result is digits "12" with
    // exponent 1.
    if (against_half > 0 || (against_half == 0 && mpz_odd_p(quotient.get()))) {
      mpz_add_ui(quotient.get(), quotient.get(), 1);
    }
  }
  DecimalDigits out;
  if (mpz_sgn(quotient.get()) != 0) {
    // mpz_sizeinbase may report one digit too many, so the buffer leaves room for that and for the
    // terminator, then is cut at the first zero byte.
    out.digits.resize(mpz_sizeinbase(quotient.get(), 10) + 1);
    mpz_get_str(out.digits.data(), 10, quotient.get());
    out.digits.resize(out.digits.find('\0'));
  }
  // A zero quotient leaves the digits empty and the exponent at -after_point.
  out.exponent = static_cast<std::int32_t>(out.digits.size()) - after_point;
  return out;
}

DecimalDigits tool_fixed_digits(const ExactBinary& value, const CheckedFormat& format,
                                int after_point) {
  return to_fixed_digits(tool_parts(storage_hex(value, format)), after_point);
}

std::optional<DecimalDigits> tool_short_fixed_digits(const ExactBinary& value,
                                                     const CheckedFormat& format, int after_point) {
  const std::optional<std::uint64_t> n =
      to_fixed_integer(tool_parts(storage_hex(value, format)), after_point);
  if (!n) return std::nullopt;
  // Counts the digits of n so the exponent matches what reference_fixed_digits gives for the same
  // N.
  const auto length = static_cast<std::int32_t>(*n == 0 ? 0 : std::to_string(*n).size());
  return short_as_digits(*n, length - after_point);
}

std::string reference_conversion(const std::string& text, const CheckedFormat& format) {
  const BinaryFormat& f = format.format;
  // The exponent range is global MPFR state: it is narrowed to the format for this conversion and
  // restored before any return.
  const mpfr_exp_t old_min = mpfr_get_emin();
  const mpfr_exp_t old_max = mpfr_get_emax();
  // MPFR writes 0.1b... * 2^e: the smallest subnormal 2^(Emin-p+1) has e = Emin - p + 2.
  mpfr_set_emin(f.min_exponent - f.precision + 2);
  // The largest finite value 1.x * 2^max_exponent is 0.1x * 2^(max_exponent+1) in MPFR's form, so
  // anything larger becomes infinity.
  mpfr_set_emax(f.max_exponent + 1);
  Mpfr y(f.precision);
  char* end = nullptr;
  const int rounding = mpfr_strtofr(y.get(), text.c_str(), &end, 10, MPFR_RNDN);
  // Passing the ternary value of the first rounding lets mpfr_subnormalize round a subnormal
  // result once to its reduced precision instead of rounding it twice.
  mpfr_subnormalize(y.get(), rounding, MPFR_RNDN);
  mpfr_set_emin(old_min);
  mpfr_set_emax(old_max);
  // Text that MPFR did not read to its end counts as not a number.
  if (*end != '\0') return "not a number for MPFR";
  if (mpfr_inf_p(y.get())) return "overflow";
  ExactBinary value;
  value.negative = mpfr_signbit(y.get()) != 0;
  // A zero keeps only its sign, and storage_hex gives all-zero bits apart from the sign bit.
  if (mpfr_zero_p(y.get())) return storage_hex(value, format);
  // mpfr_get_z_2exp gives a signed integer significand with its exponent, not in canonical form.
  // The sign is already kept in negative, and canonicalise sets p bits or the smallest exponent.
  const long e = mpfr_get_z_2exp(value.significand.get(), y.get());
  mpz_abs(value.significand.get(), value.significand.get());
  canonicalise(value, e, f);
  return storage_hex(value, format);
}

std::string tool_conversion(std::string_view text, const CheckedFormat& format) {
  int status = 0;
  std::string hex;
  if (format.storage_bits == 64) {
    double value = 1.0;
    status = convert_real(text, &value);
    hex = hex_digits(std::bit_cast<std::uint64_t>(value), 16);
  } else {
    Binary128 value = b128_one;
    status = convert_real(text, &value);
    hex = hex_digits(value.high, 16) + hex_digits(value.low, 16);
  }
  // A conversion error is reported as "overflow", the word reference_conversion uses beyond the
  // largest finite value; any other status that is not ok is shown by its number.
  if (status == status_conversion_error) return "overflow";
  return status == status_ok ? hex : "status " + std::to_string(status);
}

std::string tool_short_conversion(bool negative, std::uint64_t digits, long exponent,
                                  const CheckedFormat& format) {
  const BinaryConversion result = to_nearest_binary(negative, digits, exponent, format.format);
  if (result.overflow) return "overflow";
  if (format.storage_bits == 64) {
    // The tool's neutral result is composed into real storage, and binary128 is written high word
    // first, as tool_parts reads it.
    return hex_digits(std::bit_cast<std::uint64_t>(compose_binary64(result.value)), 16);
  }
  const Binary128 value = compose_binary128(result.value);
  return hex_digits(value.high, 16) + hex_digits(value.low, 16);
}

std::string decimal_text(bool negative, std::string_view digits, long exponent) {
  // Example: negative, "125" and 1 give "-0.125e1", which is -1.25.
  return (negative ? "-0." : "0.") + std::string(digits) + "e" + std::to_string(exponent);
}

}  // namespace repr::exhaustive
