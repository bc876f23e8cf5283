// The practice's exercises against an exact computation of their own: every generated exercise's
// expected answers from MPFR and GMP, and the checker's verdict on each answer written another
// way. Case n is exercise n + 1 of the request (kind, format, level, seed), so that any range can
// be run and resumed. Exit status 0 when nothing mismatched, 1 otherwise.
//
//   encode      the text read by MPFR at the format's precision and exponent range, subnormals
//               emulated (mpfr_strtofr, mpfr_subnormalize): its storage bits, and S, Exp, T
//   decode      the class from the fields, the exact value from the bits with GMP
//   neighbours  mpfr_nextbelow and mpfr_nextabove of the value, and the gap away from zero
//   rounding    the value stored for the text against the text's exact rational: whether they are
//               equal, which is farther from zero, the sign of their difference
//   limits      each quantity from the format's definition: (2^p - 1) * 2^(Emax - p + 1),
//               2^Emin, 2^(Emin - p + 1), and the patterns of a zero, an infinity and a NaN

#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "exhaustive/campaign.h"
#include "exhaustive/exact_text.h"
#include "exhaustive/format_reference.h"
#include "explore/practice.h"

namespace {

using namespace repr;
using namespace repr::exhaustive;

enum PracticeCheck {
  encode_bits_check,   // an encoding's hexadecimal and its fields S, Exp and T
  decode_class_check,  // a decoding's class, from the fields of the bits
  decode_value_check,  // a decoding's exact value
  next_down_check,     // the next value down, or -infinity
  next_up_check,       // the next value up, or +infinity
  ulp_check,           // the gap to the next value away from zero
  exact_check,         // whether the text is stored exactly
  direction_check,     // whether the magnitude is rounded up or down
  error_sign_check,    // the sign of stored minus typed
  limits_check,        // each limit asked for
  notation_check,      // the checker takes the right answer written another way
  practice_check_count
};
constexpr std::string_view practice_check_names[practice_check_count] = {
    "encode_bits", "decode_class", "decode_value", "next_down", "next_up", "ulp",
    "exact",       "direction",    "error_sign",   "limits",    "notation"};

// ---- Bits

// The storage bits of a hexadecimal text "0x...".
void set_bits(Mpz& out, const std::string& hex) {
  if (mpz_set_str(out.get(), hex.c_str() + 2, 16) != 0) throw std::logic_error("no hex " + hex);
}

std::string hex_of(const Mpz& bits, int storage_bits) {
  std::string digits(mpz_sizeinbase(bits.get(), 16) + 2, '\0');
  mpz_get_str(digits.data(), 16, bits.get());
  digits.resize(digits.find('\0'));
  return "0x" + std::string(static_cast<std::size_t>(storage_bits / 4) - digits.size(), '0') +
         digits;
}

std::string binary_of(const Mpz& bits, int storage_bits) {
  std::string binary(static_cast<std::size_t>(storage_bits), '0');
  for (int i = 0; i < storage_bits; ++i) {
    if (mpz_tstbit(bits.get(), static_cast<mp_bitcnt_t>(storage_bits - 1 - i)) != 0) {
      binary[static_cast<std::size_t>(i)] = '1';
    }
  }
  return binary;
}

// The fields of storage bits, read with GMP's bit operations.
struct Fields {
  bool negative = false;
  unsigned long biased = 0;
  Mpz significand_field;
};

void read_fields(const Mpz& bits, const BinaryFormat& f, Fields& out) {
  const auto t = static_cast<mp_bitcnt_t>(f.significand_field_bits());
  out.negative = mpz_tstbit(bits.get(), static_cast<mp_bitcnt_t>(f.storage_bits() - 1)) != 0;
  Mpz high;
  mpz_tdiv_q_2exp(high.get(), bits.get(), t);
  out.biased = mpz_get_ui(high.get()) & static_cast<unsigned long>(f.exponent_field_all_ones());
  mpz_tdiv_r_2exp(out.significand_field.get(), bits.get(), t);
}

std::string class_of(const Fields& fields, const BinaryFormat& f) {
  const bool field_zero = mpz_sgn(fields.significand_field.get()) == 0;
  if (fields.biased == static_cast<unsigned long>(f.exponent_field_all_ones())) {
    return field_zero ? "infinity" : "nan";
  }
  if (fields.biased == 0) return field_zero ? "zero" : "subnormal";
  return "normal";
}

// The exact value of bits: "inf", "-inf", "nan", or every digit.
std::string value_of(const Fields& fields, const BinaryFormat& f) {
  const std::string value_class = class_of(fields, f);
  if (value_class == "nan") return "nan";
  if (value_class == "infinity") return fields.negative ? "-inf" : "inf";
  Mpz significand;
  mpz_set(significand.get(), fields.significand_field.get());
  long exponent = f.min_exponent - f.significand_field_bits();
  if (value_class == "normal") {
    mpz_setbit(significand.get(), static_cast<mp_bitcnt_t>(f.significand_field_bits()));
    exponent = static_cast<long>(fields.biased) - f.bias() - f.significand_field_bits();
  }
  return plain_dyadic(fields.negative, significand, exponent);
}

// ---- MPFR values

// The value of storage bits, a zero or an infinity included.
void set_from_bits(FormatValue& x, const Fields& fields, const BinaryFormat& f) {
  const std::string value_class = class_of(fields, f);
  if (value_class == "infinity") {
    mpfr_set_inf(x.value.get(), fields.negative ? -1 : 1);
    return;
  }
  Mpz significand;
  mpz_set(significand.get(), fields.significand_field.get());
  long exponent = f.min_exponent - f.significand_field_bits();
  if (value_class == "normal") {
    mpz_setbit(significand.get(), static_cast<mp_bitcnt_t>(f.significand_field_bits()));
    exponent = static_cast<long>(fields.biased) - f.bias() - f.significand_field_bits();
  }
  set_value(x, fields.negative, significand, exponent);
}

// A value of the format as an answer: "inf", "-inf", or its exact value ("-0" for a negative zero).
std::string answer_of(const FormatValue& x, const BinaryFormat& f) {
  const bool negative = mpfr_signbit(x.value.get()) != 0;
  if (mpfr_inf_p(x.value.get())) return negative ? "-inf" : "inf";
  Mpq exact;
  exact_of(x, f, exact);
  return plain_rational(exact, negative);
}

void set_typed(Mpq& out, const std::string& text) {
  const std::optional<SignificantDigits> digits = significant_digits_of(text);
  if (!digits) throw std::logic_error("a text MPFR's reader does not take: " + text);
  set_decimal(out, digits->negative, digits->digits.empty() ? "0" : digits->digits,
              digits->exponent - static_cast<long>(digits->digits.size()));
}

// ---- The other notation of each answer

std::string grouped_bits(const std::string& bits) {
  std::string grouped = "0b";
  for (std::size_t i = 0; i < bits.size(); ++i) {
    if (i != 0 && (bits.size() - i) % 4 == 0) grouped += '_';
    grouped += bits[i];
  }
  return grouped;
}

std::string upper_hex(const std::string& hex) {
  std::string upper = hex.substr(2);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// A value as p/2^k or p*2^k with p odd; "Infinity", "NaN".
std::string dyadic_notation(const std::string& value) {
  if (value == "nan") return "NaN";
  if (value == "inf" || value == "-inf") return value == "inf" ? "+Infinity" : "-Infinity";
  const std::optional<SignificantDigits> digits = significant_digits_of(value);
  if (!digits || digits->digits.empty()) return value + ".000";
  Mpq exact;
  set_decimal(exact, digits->negative, digits->digits,
              digits->exponent - static_cast<long>(digits->digits.size()));
  Mpz odd;
  const std::size_t twos = mpz_scan1(mpq_numref(exact.get()), 0);
  mpz_tdiv_q_2exp(odd.get(), mpq_numref(exact.get()), twos);
  std::vector<char> numerator(mpz_sizeinbase(odd.get(), 10) + 2);
  mpz_get_str(numerator.data(), 10, odd.get());
  const std::size_t k = mpz_scan1(mpq_denref(exact.get()), 0);
  const std::string power = k == 0 ? " * 2^" + std::to_string(twos) : " / 2^" + std::to_string(k);
  return std::string(numerator.data()) + power;
}

// The words of a field in Romanian, in capitals and without diacritics here and there.
std::string other_word(const std::string& key) {
  static const std::pair<std::string_view, std::string_view> words[] = {
      {"zero", "Zero"},      {"subnormal", "SUBNORMALĂ"},
      {"normal", "normala"}, {"infinity", "Infinit"},
      {"nan", "NaN"},        {"yes", "Da"},
      {"no", "NU"},          {"up", "În sus"},
      {"down", "in jos"},    {"none", "Niciuna"},
      {"positive", "+"},     {"negative", "-"}};
  for (const auto& [word_key, word] : words) {
    if (word_key == key) return std::string(word);
  }
  throw std::logic_error("no word for " + key);
}

std::string other_notation(const ExerciseField& field, const std::string& reference) {
  switch (field.kind) {
    case AnswerKind::bit:
    case AnswerKind::bits:
      return grouped_bits(reference);
    case AnswerKind::hex:
      return upper_hex(reference);
    case AnswerKind::value:
      return dyadic_notation(reference);
    default:
      return other_word(reference);
  }
}

// ---- The checks of each kind

class ExerciseChecks {
 public:
  ExerciseChecks(const Exercise& exercise, std::uint64_t case_number, Checker& checker)
      : exercise_(exercise), f_(exercise.format.format), case_(case_number), checker_(checker) {}

  void run() {
    switch (exercise_.kind) {
      case ExerciseKind::encode:
        encode();
        break;
      case ExerciseKind::decode:
        decode();
        break;
      case ExerciseKind::neighbours:
        neighbours();
        break;
      case ExerciseKind::rounding:
        rounding();
        break;
      default:
        limits();
        break;
    }
  }

 private:
  const std::string& answer(std::string_view key) const {
    return find_field(exercise_, key)->answer;
  }

  // The field's answer against the reference, and the reference written another way against the
  // checker.
  void expect(int check, std::string_view key, const std::string& reference) {
    checker_.expect(check, case_, reference, answer(key));
    const ExerciseField& field = *find_field(exercise_, key);
    const std::string other = other_notation(field, reference);
    const AnswerCheck verdict = check_answer(exercise_, key, other);
    const std::string answered = std::string(key) + " " + other;
    checker_.expect(notation_check, case_, "right " + answered,
                    std::string(key_name(verdict.verdict)) + " " + answered);
  }

  void encode() {
    FormatValue x(f_);
    if (!read_text(x, exercise_.input)) throw std::logic_error("MPFR read " + exercise_.input);
    const std::string hex = storage_text(x, f_);
    Mpz bits;
    set_bits(bits, hex);
    const std::string binary = binary_of(bits, f_.storage_bits());
    const auto e = static_cast<std::size_t>(f_.exponent_bits);
    expect(encode_bits_check, "hex", hex);
    expect(encode_bits_check, "S", binary.substr(0, 1));
    expect(encode_bits_check, "Exp", binary.substr(1, e));
    expect(encode_bits_check, "T", binary.substr(1 + e));
  }

  void decode() {
    Mpz bits;
    set_bits(bits, exercise_.input);
    Fields fields;
    read_fields(bits, f_, fields);
    expect(decode_class_check, "class", class_of(fields, f_));
    expect(decode_value_check, "value", value_of(fields, f_));
  }

  void neighbours() {
    Mpz bits;
    set_bits(bits, exercise_.input);
    Fields fields;
    read_fields(bits, f_, fields);
    FormatValue down(f_), up(f_), x(f_);
    set_from_bits(x, fields, f_);
    set_from_bits(down, fields, f_);
    set_from_bits(up, fields, f_);
    next_below(down);
    next_above(up);
    expect(next_down_check, "down", answer_of(down, f_));
    expect(next_up_check, "up", answer_of(up, f_));
    Mpq gap;
    gap_away_from_zero(x, f_, gap);
    expect(ulp_check, "ulp", plain_rational(gap));
  }

  void rounding() {
    FormatValue x(f_);
    if (!read_text(x, exercise_.input)) throw std::logic_error("MPFR read " + exercise_.input);
    Mpq typed, stored, difference;
    set_typed(typed, exercise_.input);
    exact_of(x, f_, stored);
    const bool infinite = mpfr_inf_p(x.value.get()) != 0;
    mpq_sub(difference.get(), stored.get(), typed.get());
    const int error_sign = mpq_sgn(difference.get());
    Mpq magnitude_stored, magnitude_typed;
    mpq_abs(magnitude_stored.get(), stored.get());
    mpq_abs(magnitude_typed.get(), typed.get());
    const int farther = mpq_cmp(magnitude_stored.get(), magnitude_typed.get());
    expect(exact_check, "exact", !infinite && error_sign == 0 ? "yes" : "no");
    // An infinity is rounded up, whatever the number past 2^(Emax+1).
    const int direction = infinite ? 1 : farther;
    expect(direction_check, "direction", direction == 0 ? "none" : direction > 0 ? "up" : "down");
    const int sign = infinite ? (mpfr_signbit(x.value.get()) != 0 ? -1 : 1) : error_sign;
    expect(error_sign_check, "error_sign", sign == 0 ? "zero" : sign > 0 ? "positive" : "negative");
  }

  std::string limit(const AskedQuantity& asked) const {
    const long p = f_.precision;
    Mpz n;
    switch (asked.quantity) {
      case LimitQuantity::largest:
        mpz_ui_pow_ui(n.get(), 2, static_cast<unsigned long>(p));
        mpz_sub_ui(n.get(), n.get(), 1);
        return plain_dyadic(asked.negative, n, f_.max_exponent - p + 1);
      case LimitQuantity::smallest_normal:
        mpz_set_ui(n.get(), 1);
        return plain_dyadic(asked.negative, n, f_.min_exponent);
      case LimitQuantity::smallest_subnormal:
        mpz_set_ui(n.get(), 1);
        return plain_dyadic(asked.negative, n, f_.min_exponent - p + 1);
      default:
        break;
    }
    // A pattern: the sign, the exponent field (all ones but for a zero), the quiet bit of a NaN.
    mpz_set_ui(n.get(), asked.negative ? 1 : 0);
    mpz_mul_2exp(n.get(), n.get(), static_cast<mp_bitcnt_t>(f_.exponent_bits));
    if (asked.quantity != LimitQuantity::zero) {
      mpz_add_ui(n.get(), n.get(), static_cast<unsigned long>(f_.exponent_field_all_ones()));
    }
    mpz_mul_2exp(n.get(), n.get(), 1);
    if (asked.quantity == LimitQuantity::nan) mpz_add_ui(n.get(), n.get(), 1);
    mpz_mul_2exp(n.get(), n.get(), static_cast<mp_bitcnt_t>(f_.significand_field_bits() - 1));
    return hex_of(n, f_.storage_bits());
  }

  void limits() {
    for (const AskedQuantity& asked : exercise_.question.quantities) {
      expect(limits_check, key_name(asked.quantity), limit(asked));
    }
  }

  const Exercise& exercise_;
  const BinaryFormat& f_;
  std::uint64_t case_;
  Checker& checker_;
};

void print_usage() {
  print_campaign_usage(
      "usage: practice_cases --kind encode|decode|neighbours|rounding|limits|mixed\n"
      "       --format binary16|bfloat16|binary32|binary64|binary128 --level 1|2|3\n"
      "       [--seed N] [options]\n"
      "Case n is exercise n + 1 of the request; the default count is 1000.\n",
      practice_check_names);
}

PracticeRequest request_from(std::vector<std::string>& args) {
  PracticeRequest request;
  for (const char* part : {"kind", "format", "level", "seed"}) {
    const std::string value = take_option(args, std::string("--") + part, "");
    if (value.empty()) continue;
    if (auto refused = set_request_part(request, part, value)) {
      throw std::invalid_argument("--" + std::string(part) + " " + value + ": " +
                                  std::string(key_name(refused->key)));
    }
  }
  return request;
}

int run(std::vector<std::string>& args) {
  const PracticeRequest request = request_from(args);
  const std::string name = "practice_cases_" + std::string(key_name(request.kind)) + "_" +
                           std::string(request.format.name) + "_" + std::to_string(request.level);
  const CampaignOptions options = take_campaign_options(args, 1000, name + ".mismatches");
  if (!args.empty()) throw std::invalid_argument("unknown argument " + args.front());
  if (options.threads > 1 && !mpfr_buildopt_tls_p()) {
    throw std::invalid_argument("this MPFR is not thread-safe: use --threads 1");
  }
  if (options.range.start + options.range.stride * options.range.count > 2'000'000'000u) {
    throw std::invalid_argument("exercise numbers beyond 2000000000");
  }
  const auto check_case = [&request](std::uint64_t n, Checker& checker) {
    const FormatRange range(request.format.format);
    const Exercise exercise = make_exercise(request, static_cast<int>(n + 1));
    ExerciseChecks(exercise, n, checker).run();
  };
  return run_campaign(name, options, practice_check_names, {}, check_case) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return run(args);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "practice_cases: %s\n", error.what());
    print_usage();
    return 2;
  }
}
