#include "exhaustive/explore_case_generators.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "exhaustive/hard_case_generators.h"
#include "text/real_syntax.h"

namespace repr::exhaustive {

namespace {

// Texts stay within the significant digits the explorer takes.
constexpr std::size_t most_digits = RealTextBuilder::kept_digits;

void set_power_of_two(Mpz& out, long exponent) {
  mpz_set_ui(out.get(), 1);
  mpz_mul_2exp(out.get(), out.get(), static_cast<mp_bitcnt_t>(exponent));
}

std::string decimal_string(const Mpz& n) {
  std::string text(mpz_sizeinbase(n.get(), 10) + 2, '\0');
  mpz_get_str(text.data(), 10, n.get());
  text.resize(text.find('\0'));
  return text;
}

// The decimal exponents of leading digits the random texts are drawn from.
long lowest_decimal_exponent(const BinaryFormat& format) {
  return static_cast<long>(
             std::floor(static_cast<double>(format.subnormal_exponent() - 1) * std::log10(2.0))) -
         2;
}
long highest_decimal_exponent(const BinaryFormat& format) {
  return static_cast<long>(
             std::floor(static_cast<double>(format.max_exponent + 1) * std::log10(2.0))) +
         2;
}

// digits * 10^exponent written with its point where it falls, zeros added as needed.
std::string plain_form(const std::string& digits, long exponent) {
  if (exponent >= 0) return digits + std::string(static_cast<std::size_t>(exponent), '0');
  const auto after_point = static_cast<std::size_t>(-exponent);
  if (after_point < digits.size()) {
    return digits.substr(0, digits.size() - after_point) + "." +
           digits.substr(digits.size() - after_point);
  }
  return "0." + std::string(after_point - digits.size(), '0') + digits;
}

std::string written(const std::string& digits, long exponent, unsigned form) {
  const long leading = exponent + static_cast<long>(digits.size()) - 1;
  switch (form) {
    case 0:
      return "0." + digits + "e" + std::to_string(leading + 1);
    case 1:
      return digits + "e" + std::to_string(exponent);
    case 2:
      return std::string(1, digits[0])
          .append(digits.size() > 1 ? "." : "")
          .append(digits, 1)
          .append("E")
          .append(std::to_string(leading));
    default:
      return plain_form(digits, exponent);
  }
}

TypedCase typed_case(bool negative, const std::string& digits, long exponent, unsigned form,
                     std::string rule = "") {
  std::string text = negative ? "-" : "";
  text.append(written(digits, exponent, form));
  return {std::move(text), negative, digits, exponent, std::move(rule)};
}

// The exact decimal digits of significand * 2^exponent and the exponent of the last one.
void exact_digits(const Mpz& significand, long exponent, std::string& digits, long& last) {
  Mpz n;
  if (exponent >= 0) {
    mpz_mul_2exp(n.get(), significand.get(), static_cast<mp_bitcnt_t>(exponent));
    last = 0;
  } else {
    mpz_ui_pow_ui(n.get(), 5, static_cast<unsigned long>(-exponent));
    mpz_mul(n.get(), n.get(), significand.get());
    last = exponent;
  }
  digits = decimal_string(n);
  const std::size_t zeros = digits.size() - 1 - digits.find_last_not_of('0');
  digits.erase(digits.size() - zeros);
  last += static_cast<long>(zeros);
}

// One unit more or less in the last digit; the last digit of a number going down is not zero.
std::string unit_up(std::string digits) {
  std::size_t i = digits.size();
  while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
  if (i == 0) return "1" + digits;
  ++digits[i - 1];
  return digits;
}
std::string unit_down(std::string digits) {
  --digits.back();
  return digits;
}

// Just above or below digits * 10^exponent: `extra` zeros and a 1, or one unit less and nines.
// The new digits' last one is 10^-(extra + 1) units of the old last digit.
void hair_above(std::string& digits, long& exponent, std::size_t extra) {
  digits += std::string(extra, '0') + "1";
  exponent -= static_cast<long>(extra + 1);
}
void hair_below(std::string& digits, long& exponent, std::size_t extra) {
  digits = unit_down(digits) + std::string(extra + 1, '9');
  exponent -= static_cast<long>(extra + 1);
}

std::size_t room_for(const std::string& digits, std::size_t wanted) {
  return std::min(wanted, most_digits - std::min(most_digits, digits.size() + 1));
}

}  // namespace

std::uint64_t value_pass(const BinaryFormat& format) {
  return static_cast<std::uint64_t>(binade_count(format) + 1) * 8;
}

void value_case(const BinaryFormat& format, std::uint64_t case_number, FormatValue& out) {
  const auto slots = static_cast<std::uint64_t>(binade_count(format) + 1);
  const long slot = static_cast<long>(case_number % slots);
  const std::uint64_t kind = (case_number / slots) % 4;
  const bool negative = (case_number / slots / 4) % 2 != 0;
  Mpz significand;
  if (slot == static_cast<long>(slots - 1)) {
    set_value(out, negative, significand, 0);
    return;
  }
  Binade binade;
  binade_of(format, slot, binade);
  std::mt19937_64 rng(case_number ^ 0x76616c7565730000u);
  if (kind == 1) {
    mpz_set(significand.get(), binade.low.get());
  } else if (kind == 2) {
    mpz_sub_ui(significand.get(), binade.high.get(), 1);
  } else {
    random_significand(binade, rng, significand);
  }
  set_value(out, negative, significand, binade.exponent);
}

std::uint64_t pattern_pass(const BinaryFormat& format) {
  return std::uint64_t{1} << format.storage_bits();
}

bool pattern_case(const BinaryFormat& format, std::uint64_t case_number, FormatValue& out) {
  const int field_bits = format.significand_field_bits();
  const std::uint64_t bits = case_number % pattern_pass(format);
  const std::uint64_t field = bits & ((std::uint64_t{1} << field_bits) - 1);
  const auto biased = static_cast<long>(
      (bits >> field_bits) & static_cast<std::uint64_t>(format.exponent_field_all_ones()));
  if (biased == format.exponent_field_all_ones()) return false;
  const bool negative = (bits >> (format.storage_bits() - 1)) != 0;
  Mpz significand;
  mpz_set_ui(significand.get(), static_cast<unsigned long>(field));
  if (biased == 0) {
    set_value(out, negative, significand, format.subnormal_exponent());
  } else {
    mpz_setbit(significand.get(), static_cast<mp_bitcnt_t>(field_bits));
    set_value(out, negative, significand, biased - format.bias() - field_bits);
  }
  return true;
}

TypedCase random_text_case(const BinaryFormat& format, std::uint64_t case_number) {
  std::mt19937_64 rng(case_number ^ 0x7479706564000000u);
  const auto count = static_cast<std::size_t>(1 + rng() % 40);
  std::string digits(count, '0');
  digits[0] = static_cast<char>('1' + rng() % 9);
  for (std::size_t i = 1; i < count; ++i) digits[i] = static_cast<char>('0' + rng() % 10);
  const long low = lowest_decimal_exponent(format);
  const long span = highest_decimal_exponent(format) - low + 1;
  const long leading = low + static_cast<long>(rng() % static_cast<std::uint64_t>(span));
  const long exponent = leading - static_cast<long>(count) + 1;
  const bool negative = (rng() & 1) != 0;
  // The plain form only where it stays short.
  const auto form = static_cast<unsigned>(rng() % (std::labs(exponent) <= 60 ? 4 : 3));
  return typed_case(negative, digits, exponent, form);
}

std::uint64_t midpoint_pass(const BinaryFormat& format) {
  return static_cast<std::uint64_t>(binade_count(format)) * 4;
}

TypedCase midpoint_case(const BinaryFormat& format, std::uint64_t case_number) {
  const auto binades = static_cast<std::uint64_t>(binade_count(format));
  const std::uint64_t kind = (case_number / binades) % 4;
  std::mt19937_64 rng(case_number ^ 0x6d6964706f696e74u);
  Binade binade;
  binade_of(format, static_cast<long>(case_number % binades), binade);
  Mpz midpoint;
  random_significand(binade, rng, midpoint);
  mpz_mul_2exp(midpoint.get(), midpoint.get(), 1);
  mpz_add_ui(midpoint.get(), midpoint.get(), 1);
  std::string digits;
  long exponent = 0;
  exact_digits(midpoint, binade.exponent - 1, digits, exponent);
  const std::size_t extra = room_for(digits, rng() % 20);
  if (kind == 1) hair_above(digits, exponent, extra);
  if (kind == 2) hair_below(digits, exponent, extra);
  if (kind == 3) {
    const std::size_t kept = std::min<std::size_t>(digits.size(), 17 + rng() % 24);
    exponent += static_cast<long>(digits.size() - kept);
    digits.resize(kept);
    if ((rng() & 1) != 0) digits = unit_up(digits);
  }
  const bool negative = (rng() & 1) != 0;
  return typed_case(negative, digits, exponent, 0);
}

namespace {

// The rounding the rule demands for a positive text at an edge, exactly there, a hair above and a
// hair below; for a negative text up and down trade places.
struct EdgeRules {
  std::string exact, above, below;
};

std::string signed_rule(bool negative, const std::string& rule) {
  if (!negative) return rule;
  if (rule == "up") return "down";
  if (rule == "down") return "up";
  return rule;
}

void add_edge(std::vector<TypedCase>& out, const Mpz& significand, long exponent,
              const EdgeRules& rules) {
  std::string digits;
  long last = 0;
  exact_digits(significand, exponent, digits, last);
  const std::size_t extra = room_for(digits, 20);
  // An edge of binary256 far from 1 has more digits than the explorer reads: its text cut to
  // fewer (the digits dropped are not all zeros) lies a hair below it, one unit of the last digit
  // kept a hair above, both far closer to it than to any other edge.
  const std::size_t cut_length = most_digits - 16;
  const bool cut = digits.size() > most_digits;
  const long cut_exponent = last + static_cast<long>(cut ? digits.size() - cut_length : 0);
  for (const bool negative : {false, true}) {
    if (cut) {
      const std::string kept = digits.substr(0, cut_length);
      out.push_back(
          typed_case(negative, kept, cut_exponent, 0, signed_rule(negative, rules.below)));
      out.push_back(
          typed_case(negative, unit_up(kept), cut_exponent, 0, signed_rule(negative, rules.above)));
    }
    out.push_back(typed_case(negative, digits, last, 0, signed_rule(negative, rules.exact)));
    std::string above = digits, below = digits;
    long above_exponent = last, below_exponent = last;
    hair_above(above, above_exponent, extra);
    hair_below(below, below_exponent, extra);
    out.push_back(
        typed_case(negative, above, above_exponent, 0, signed_rule(negative, rules.above)));
    out.push_back(
        typed_case(negative, below, below_exponent, 0, signed_rule(negative, rules.below)));
  }
}

// (2^bits - less) * 2^exponent.
void add_edge_below_power(std::vector<TypedCase>& out, int bits, unsigned long less, long exponent,
                          const EdgeRules& rules) {
  Mpz significand;
  set_power_of_two(significand, bits);
  mpz_sub_ui(significand.get(), significand.get(), less);
  add_edge(out, significand, exponent, rules);
}

}  // namespace

std::vector<TypedCase> threshold_cases(const BinaryFormat& format) {
  const int p = format.precision;
  const long tiny = format.subnormal_exponent();
  const long top = format.max_exponent;
  std::vector<TypedCase> out;
  // The overflow threshold: ties go to the even 2^(Emax+1), beyond the format.
  add_edge_below_power(out, p + 1, 1, top - p, {"overflow", "overflow", "down"});
  add_edge_below_power(out, p, 1, top - p + 1, {"exact", "down", "up"});  // the largest
  // Half the smallest subnormal: ties go to the even zero.
  add_edge_below_power(out, 0, 0, tiny - 1, {"underflow", "up", "underflow"});
  add_edge_below_power(out, 0, 0, tiny, {"exact", "down", "up"});  // the smallest subnormal
  // Below the smallest normal (even) and between 1 and 2 subnormal units (2 is even).
  add_edge_below_power(out, p, 1, tiny - 1, {"up", "up", "down"});
  add_edge_below_power(out, 2, 1, tiny - 1, {"up", "up", "down"});
  for (const bool negative : {false, true}) {
    out.push_back(typed_case(negative, "1", highest_decimal_exponent(format) + 10, 0, "overflow"));
    out.push_back(typed_case(negative, "1", lowest_decimal_exponent(format) - 10, 0, "underflow"));
    out.push_back(typed_case(negative, "0", 0, 3, "exact"));
  }
  return out;
}

namespace {

// A written form for digits * 10^exponent: the plain one only where it stays short.
unsigned form_for(std::uint64_t choice, long exponent) {
  return static_cast<unsigned>(choice % (std::labs(exponent) <= 60 ? 4 : 3));
}

// The midpoint of two magnitudes of the format, as a text with the given sign.
TypedCase midpoint_text(const BinaryFormat& format, const FormatValue& low, const FormatValue& high,
                        bool negative, std::uint64_t choice) {
  Mpq a, b;
  exact_of(low, format, a);
  exact_of(high, format, b);
  mpq_add(a.get(), a.get(), b.get());
  mpq_div_2exp(a.get(), a.get(), 1);
  // A sum of two values of the format over 2: its denominator is a power of two.
  const auto halvings = static_cast<long>(mpz_scan1(mpq_denref(a.get()), 0));
  Mpz numerator;
  mpz_set(numerator.get(), mpq_numref(a.get()));
  std::string digits;
  long exponent = 0;
  exact_digits(numerator, -halvings, digits, exponent);
  return typed_case(negative, digits, exponent, form_for(choice, exponent));
}

}  // namespace

std::vector<TypedCase> texts_around(const BinaryFormat& format, std::uint64_t case_number,
                                    const FormatValue& x, const SignificantDigits& shortest) {
  const bool negative = mpfr_signbit(x.value.get()) != 0;
  std::vector<TypedCase> out;
  if (shortest.digits.empty()) {
    out.push_back(typed_case(negative, "0", 0, 3));
  } else {
    const long last = shortest.exponent - static_cast<long>(shortest.digits.size());
    out.push_back(typed_case(negative, shortest.digits, last, form_for(case_number, last)));
  }
  FormatValue magnitude(format), below(format), above(format);
  mpfr_abs(magnitude.value.get(), x.value.get(), MPFR_RNDN);
  mpfr_set(below.value.get(), magnitude.value.get(), MPFR_RNDN);
  mpfr_set(above.value.get(), magnitude.value.get(), MPFR_RNDN);
  if (!mpfr_zero_p(magnitude.value.get())) {
    next_below(below);
    out.push_back(midpoint_text(format, below, magnitude, negative, case_number / 4));
  }
  next_above(above);
  out.push_back(midpoint_text(format, magnitude, above, negative, case_number / 16));
  return out;
}

}  // namespace repr::exhaustive
