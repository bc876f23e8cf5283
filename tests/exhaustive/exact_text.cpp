/*
 * Writes exact rationals as decimal text and reduces decimal texts to significant digits, all with
 * GMP integers and rationals. plain_dyadic and plain_rational scale a value to an integer n over
 * 10^scale and hand it to plain_scaled, which writes every digit. set_dyadic and set_decimal build
 * Mpq values from binary or decimal parts. rounded_scientific searches for the power of ten that
 * gives `digits` integer digits and rounds half to even. significant_digits and
 * significant_digits_of bring digit strings and texts to the form 0.d1d2... * 10^exponent without
 * leading or trailing zeros.
 */
#include "exhaustive/exact_text.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace repr::exhaustive {

namespace {

std::string decimal_string(const Mpz& n) {
  // Two extra characters cover a sign and the terminating zero. mpz_sizeinbase may also report one
  // too many, so the text is cut at the first zero byte.
  std::string text(mpz_sizeinbase(n.get(), 10) + 2, '\0');
  mpz_get_str(text.data(), 10, n.get());
  text.resize(text.find('\0'));
  return text;
}

void set_power_of_ten(Mpz& out, unsigned long exponent) {
  mpz_ui_pow_ui(out.get(), 10, exponent);
}

// (-1)^negative * n / 10^scale with every digit, n >= 0.
std::string plain_scaled(bool negative, const Mpz& n, unsigned long scale) {
  std::string digits = decimal_string(n);
  // Padding to scale + 1 digits ensures at least one integer digit: n = 5 with scale 3 becomes
  // "0005" and is written "0.005".
  if (digits.size() <= scale) digits.insert(0, scale + 1 - digits.size(), '0');
  const std::size_t integer_digits = digits.size() - scale;
  std::string text = negative ? "-" : "";
  text.append(digits, 0, integer_digits);
  // Trailing zeros of the fraction are left out, and the point appears only with a nonzero
  // fraction: n = 1500 with scale 2 gives "15".
  const std::size_t last = digits.find_last_not_of('0');
  if (last != std::string::npos && last >= integer_digits) {
    text.append(".").append(digits, integer_digits, last + 1 - integer_digits);
  }
  return text;
}

// floor(n * 10^k / d) and its remainder over the denominator used, for any sign of k.
void scaled_quotient(const Mpz& n, const Mpz& d, long k, Mpz& quotient, Mpz& remainder,
                     Mpz& denominator) {
  Mpz numerator, power;
  set_power_of_ten(power, static_cast<unsigned long>(k >= 0 ? k : -k));
  // A k of zero or more scales the numerator, a negative one the denominator, so the remainder is
  // always over the returned denominator and can be compared with it for rounding.
  if (k >= 0) {
    mpz_mul(numerator.get(), n.get(), power.get());
    mpz_set(denominator.get(), d.get());
  } else {
    mpz_set(numerator.get(), n.get());
    mpz_mul(denominator.get(), d.get(), power.get());
  }
  mpz_fdiv_qr(quotient.get(), remainder.get(), numerator.get(), denominator.get());
}

}  // namespace

std::string plain_dyadic(bool negative, const Mpz& significand, long exponent) {
  Mpz n;
  mpz_abs(n.get(), significand.get());
  if (exponent >= 0) {
    mpz_mul_2exp(n.get(), n.get(), static_cast<mp_bitcnt_t>(exponent));
    return plain_scaled(negative, n, 0);
  }
  Mpz five_power;
  // m * 2^-e equals m * 5^e / 10^e, so 3 * 2^-2 becomes 75 with scale 2 and is written "0.75".
  mpz_ui_pow_ui(five_power.get(), 5, static_cast<unsigned long>(-exponent));
  mpz_mul(n.get(), n.get(), five_power.get());
  return plain_scaled(negative, n, static_cast<unsigned long>(-exponent));
}

std::string plain_rational(const Mpq& x, bool negative_zero) {
  // x = num / (2^a 5^b): num * 10^s / den is an integer for s = max(a, b).
  Mpz rest, five, n;
  // twos counts the trailing zero bits of the denominator and mpz_remove strips its factors of
  // five; anything left has no finite decimal expansion. Example: 3/40 gives twos 3, fives 1,
  // scale 3 and n = 3000 / 40 = 75, written "0.075".
  const mp_bitcnt_t twos = mpz_scan1(mpq_denref(x.get()), 0);
  mpz_tdiv_q_2exp(rest.get(), mpq_denref(x.get()), twos);
  mpz_set_ui(five.get(), 5);
  const mp_bitcnt_t fives = mpz_remove(rest.get(), rest.get(), five.get());
  if (mpz_cmp_ui(rest.get(), 1) != 0) throw std::logic_error("no finite decimal expansion");
  const unsigned long scale = std::max<unsigned long>(twos, fives);
  set_power_of_ten(n, scale);
  mpz_mul(n.get(), n.get(), mpq_numref(x.get()));
  mpz_divexact(n.get(), n.get(), mpq_denref(x.get()));
  const int sign = mpq_sgn(x.get());
  mpz_abs(n.get(), n.get());
  // A rational zero has no sign, so negative_zero decides whether it is written "-0".
  return plain_scaled(sign < 0 || (sign == 0 && negative_zero), n, scale);
}

void set_dyadic(Mpq& out, bool negative, const Mpz& significand, long exponent) {
  mpq_set_z(out.get(), significand.get());
  if (exponent >= 0) {
    mpq_mul_2exp(out.get(), out.get(), static_cast<mp_bitcnt_t>(exponent));
  } else {
    mpq_div_2exp(out.get(), out.get(), static_cast<mp_bitcnt_t>(-exponent));
  }
  if (negative) mpq_neg(out.get(), out.get());
}

void set_decimal(Mpq& out, bool negative, std::string_view digits, long exponent) {
  Mpz n, power;
  mpz_set_str(n.get(), std::string(digits).c_str(), 10);
  set_power_of_ten(power, static_cast<unsigned long>(exponent >= 0 ? exponent : -exponent));
  if (exponent >= 0) {
    mpz_mul(n.get(), n.get(), power.get());
    mpq_set_z(out.get(), n.get());
  } else {
    // Setting numerator and denominator directly leaves the fraction unreduced, and
    // mpq_canonicalize must bring it to lowest terms before other mpq operations use it.
    mpq_set_num(out.get(), n.get());
    mpq_set_den(out.get(), power.get());
    mpq_canonicalize(out.get());
  }
  if (negative) mpq_neg(out.get(), out.get());
}

std::string rounded_scientific(const Mpq& x, int digits) {
  if (mpq_sgn(x.get()) == 0) return "0";
  Mpz n, d, low, high, quotient, remainder, denominator;
  mpz_abs(n.get(), mpq_numref(x.get()));
  mpz_set(d.get(), mpq_denref(x.get()));
  set_power_of_ten(low, static_cast<unsigned long>(digits - 1));
  set_power_of_ten(high, static_cast<unsigned long>(digits));
  // k with 10^(digits-1) <= n * 10^k / d < 10^digits, from an estimate off by at most one or two.
  long k = digits - 1 -
           (static_cast<long>(mpz_sizeinbase(n.get(), 10)) -
            static_cast<long>(mpz_sizeinbase(d.get(), 10)));
  // k moves one step at a time until the scaled quotient has exactly `digits` digits. Example: 1/3
  // with 3 digits starts at k = 2; 100/3 = 33 is too small, and k = 3 gives 333.
  for (;;) {
    scaled_quotient(n, d, k, quotient, remainder, denominator);
    if (mpz_cmp(quotient.get(), high.get()) >= 0) {
      --k;
    } else if (mpz_cmp(quotient.get(), low.get()) < 0) {
      ++k;
    } else {
      break;
    }
  }
  // Doubling the remainder and comparing it with the denominator compares the dropped fraction
  // with one half; a tie goes to the even quotient.
  mpz_mul_2exp(remainder.get(), remainder.get(), 1);
  const int against_half = mpz_cmp(remainder.get(), denominator.get());
  if (against_half > 0 || (against_half == 0 && mpz_odd_p(quotient.get()))) {
    mpz_add_ui(quotient.get(), quotient.get(), 1);
  }
  // Rounding up 99...9 reaches 10^digits, which becomes 10^(digits-1) with k one lower. Example:
  // 9.995 with three digits gives 999 at a tie, rounds to 1000, and is written "1e+1".
  if (mpz_cmp(quotient.get(), high.get()) == 0) {
    mpz_set(quotient.get(), low.get());
    --k;
  }
  std::string significand = decimal_string(quotient);
  significand.erase(significand.find_last_not_of('0') + 1);
  std::string text = mpq_sgn(x.get()) < 0 ? "-" : "";
  text += significand.front();
  if (significand.size() > 1) text.append(".").append(significand, 1);
  // The exponent always carries a sign: 1/3 with three digits gives "3.33e-1".
  const long exponent = digits - 1 - k;
  return text + (exponent < 0 ? "e-" : "e+") + std::to_string(exponent < 0 ? -exponent : exponent);
}

std::string SignificantDigits::text() const {
  // Uses the same form as decimal_text: the value is 0.digits * 10^exponent, with a sign.
  return (negative ? "-0." : "0.") + digits + "e" + std::to_string(exponent);
}

SignificantDigits significant_digits(bool negative, std::string_view digits, long exponent) {
  SignificantDigits out;
  out.negative = negative;
  const std::size_t first = digits.find_first_not_of('0');
  // All zeros, or no digits, leave digits empty and the exponent at its default.
  if (first == std::string_view::npos) return out;
  const std::size_t last = digits.find_last_not_of('0');
  // Example: "00120" with exponent -2 keeps "12" and gets exponent -2 + 3 = 1, that is 0.12e1 =
  // 1.2.
  out.digits = std::string(digits.substr(first, last + 1 - first));
  // digits * 10^exponent = 0.d1d2... * 10^(exponent + digits after the first significant one).
  out.exponent = exponent + static_cast<long>(digits.size() - first);
  return out;
}

std::optional<SignificantDigits> significant_digits_of(std::string_view text) {
  // Accepts an optional "-", then digits with at most one point, then an optional e or E exponent
  // with an optional sign. A leading "+" on the number is rejected by the digit check.
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  const std::size_t exponent_at = text.find_first_of("eE");
  const std::string_view mantissa = text.substr(0, exponent_at);
  long exponent = 0;
  if (exponent_at != std::string_view::npos) {
    std::string_view written = text.substr(exponent_at + 1);
    // std::from_chars takes a minus sign but not a plus, so a "+" is skipped here; an empty
    // exponent is rejected below.
    if (!written.empty() && written.front() == '+') written.remove_prefix(1);
    const auto [end, error] =
        std::from_chars(written.data(), written.data() + written.size(), exponent);
    if (written.empty() || error != std::errc{} || end != written.data() + written.size()) {
      return std::nullopt;
    }
  }
  const std::size_t point = mantissa.find('.');
  std::string digits(mantissa.substr(0, point));
  if (point != std::string_view::npos) {
    const std::string_view fraction = mantissa.substr(point + 1);
    digits.append(fraction);
    // Each fraction digit lowers the exponent by one: "1.50e2" gives digits "150" with exponent 0,
    // which becomes 0.15e3.
    exponent -= static_cast<long>(fraction.size());
  }
  // An empty digit string, as in "-" or "e5", and a second point both fail here.
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return significant_digits(negative, digits, exponent);
}

}  // namespace repr::exhaustive
