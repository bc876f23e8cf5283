// The explorer's x87 format against the compiler's 80-bit long double of x86-64, whose bytes are
// the format's codes: S, a 15-bit exponent field, the explicit integer bit J and 63 bits of T.
//
// `--generator codes`: random valid codes of every class (zeros, denormals, normals, infinities,
// NaNs), put in a long double with memcpy. The class against fpclassify and issignaling; the exact
// value against frexpl's significand and exponent written out with GMP; the shortest text read by
// strtold gives the code back, and no decimal of one digit fewer next to the value does; the
// neighbours against nextafterl.
// `--generator typed`: random value texts over the whole range and beyond it, subnormals, the
// overflow edge, exact midpoints between neighbours and texts cut from them; the code stored
// against strtold's (correctly rounded, ties to even).
// `--generator invalid`: the codes whose J contradicts the exponent field (pseudo-denormals,
// unnormals, pseudo-infinities, pseudo-NaNs), by their definition: named, no value, no
// neighbours, no shortest text.
// Exit status 0 when nothing mismatched, 1 otherwise.

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "exhaustive/campaign.h"
#include "exhaustive/exact_text.h"
#include "explore/exploration.h"

#if LDBL_MANT_DIG == 64

namespace {

using namespace repr;
using namespace repr::exhaustive;

enum X87Check {
  value_class,          // the class key, against fpclassify and issignaling
  exact,                // every digit of the value
  shortest_reads_back,  // strtold of the shortest text gives the code
  shortest_minimal,     // no decimal of one digit fewer next to the value reads back
  next_down,            // against nextafterl toward -infinity
  next_up,
  stored,         // the code of a typed text, against strtold
  invalid_class,  // an invalid encoding named, with no value, neighbours or text
  check_count
};
constexpr std::string_view check_names[check_count] = {
    "value_class", "exact",  "shortest_reads_back", "shortest_minimal", "next_down",
    "next_up",     "stored", "invalid_class"};

// A code: the 16 bits of S and the exponent field, and the 64 bits of J and T.
struct Code {
  std::uint16_t sign_exponent = 0;
  std::uint64_t significand = 0;
};

constexpr std::uint64_t integer_bit = std::uint64_t{1} << 63;

long double long_double_of(Code code) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &code.significand, 8);
  std::memcpy(bytes + 8, &code.sign_exponent, 2);
  long double x = 0;
  std::memcpy(&x, bytes, sizeof x);
  return x;
}

Code code_of(long double x) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &x, sizeof x);
  Code code;
  std::memcpy(&code.significand, bytes, 8);
  std::memcpy(&code.sign_exponent, bytes + 8, 2);
  return code;
}

std::string hex_of(Code code) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%04x%016llx", code.sign_exponent,
                static_cast<unsigned long long>(code.significand));
  return text;
}

const ExploreFormat& x87() {
  static const ExploreFormat format = *find_explore_format("x87");
  return format;
}

Exploration explored(Code code) {
  return explore_bits(x87(), Uint128{code.sign_exponent, code.significand});
}

// Case n: class n % 8 (a zero, two denormals, three normals, an infinity, a NaN), a random sign,
// T random or at its ends, the exponent field random or at its ends.
Code valid_case(std::uint64_t n) {
  std::mt19937_64 rng(n * 0x9E3779B97F4A7C15ull + 0x7F4A7C159E3779B9ull);
  const std::uint64_t fraction_mask = integer_bit - 1;
  const std::uint64_t ends[] = {0, 1, fraction_mask, fraction_mask - 1, integer_bit >> 1};
  const std::uint64_t draw = rng();
  const std::uint64_t fraction = draw % 4 == 0 ? ends[rng() % 5] : rng() & fraction_mask;
  const auto sign = static_cast<std::uint16_t>(rng() % 2 != 0 ? 0x8000 : 0);
  const std::uint16_t exponent_ends[] = {1, 2, 0x3fff, 0x7ffd, 0x7ffe};
  const auto exponent =
      static_cast<std::uint16_t>(rng() % 3 == 0 ? exponent_ends[rng() % 5] : 1 + rng() % 0x7ffe);
  switch (n % 8) {
    case 0:
      return {sign, 0};
    case 1:
    case 2:
      return {sign, fraction == 0 ? 1 : fraction};
    case 6:
      return {static_cast<std::uint16_t>(sign | 0x7fff), integer_bit};
    case 7:
      return {static_cast<std::uint16_t>(sign | 0x7fff),
              integer_bit | (fraction == 0 ? 1 : fraction)};
    default:
      return {static_cast<std::uint16_t>(sign | exponent), integer_bit | fraction};
  }
}

std::string platform_class(long double x) {
  switch (std::fpclassify(x)) {
    case FP_ZERO:
      return "zero";
    case FP_SUBNORMAL:
      return "subnormal";
    case FP_NORMAL:
      return "normal";
    case FP_INFINITE:
      return "infinity";
    default:
      return issignaling(x) ? "signaling_nan" : "quiet_nan";
  }
}

// |x| = M * 2^(e - 64), M the 64-bit integer significand of frexpl's fraction.
void exact_value(long double x, Mpz& significand, long& exponent) {
  int binary_exponent = 0;
  const long double fraction = frexpl(fabsl(x), &binary_exponent);
  const auto m = static_cast<unsigned long long>(ldexpl(fraction, 64));
  mpz_set_ui(significand.get(), static_cast<unsigned long>(m >> 32));
  mpz_mul_2exp(significand.get(), significand.get(), 32);
  mpz_add_ui(significand.get(), significand.get(), static_cast<unsigned long>(m & 0xffffffffu));
  exponent = binary_exponent - 64;
}

std::string reference_exact(long double x) {
  if (!std::isfinite(x)) return "none";
  Mpz significand;
  long exponent = 0;
  exact_value(x, significand, exponent);
  return plain_dyadic(std::signbit(x), significand, exponent);
}

std::string value_or_none(const std::optional<std::string>& text) {
  return text ? *text : "none";
}

// The code strtold reads from a text, or why it reads none.
std::string read_back(const std::string& text) {
  char* end = nullptr;
  const long double x = std::strtold(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return "unreadable: " + text;
  return hex_of(code_of(x));
}

std::string decimal_string(const Mpz& n) {
  std::string text(mpz_sizeinbase(n.get(), 10) + 2, '\0');
  mpz_get_str(text.data(), 10, n.get());
  text.resize(text.find('\0'));
  return text;
}

// The two decimals of `count` significant digits next to a finite non-zero x, below and above.
std::vector<std::string> decimals_around(long double x, int count) {
  Mpz significand;
  long exponent = 0;
  exact_value(x, significand, exponent);
  Mpq v, scale;
  set_dyadic(v, false, significand, exponent);
  // The decimal exponent of the leading digit: an estimate by logl, then made exact.
  long leading = static_cast<long>(std::floor(static_cast<double>(logl(fabsl(x)) / logl(10.0L))));
  Mpq power;
  set_decimal(power, false, "1", leading + 1);
  if (mpq_cmp(v.get(), power.get()) >= 0) ++leading;
  set_decimal(power, false, "1", leading);
  if (mpq_cmp(v.get(), power.get()) < 0) --leading;
  const long last = leading - count + 1;
  set_decimal(scale, false, "1", -last);
  mpq_mul(v.get(), v.get(), scale.get());
  Mpz below, above;
  mpz_fdiv_q(below.get(), mpq_numref(v.get()), mpq_denref(v.get()));
  mpz_add_ui(above.get(), below.get(), 1);
  std::vector<std::string> texts;
  for (const Mpz* n : {&below, &above}) {
    std::string text = std::signbit(x) ? "-" : "";
    text.append(decimal_string(*n)).append("e").append(std::to_string(last));
    texts.push_back(std::move(text));
  }
  return texts;
}

// "reads back" when one of the two decimals of one digit fewer than the shortest text reads back
// to the code, else "none reads back".
std::string shorter_reading_back(const Exploration& e, long double x) {
  const std::optional<SignificantDigits> digits = significant_digits_of(e.shortest);
  if (!digits || digits->digits.size() < 2) return "none reads back";
  const std::string code = hex_of(code_of(x));
  for (const std::string& text : decimals_around(x, static_cast<int>(digits->digits.size()) - 1)) {
    if (read_back(text) == code) return "reads back: " + text;
  }
  return "none reads back";
}

std::string neighbour_text(const std::optional<ValueSummary>& summary) {
  return summary ? summary->hex : "none";
}

void check_valid(std::uint64_t n, Checker& checker) {
  const Code code = valid_case(n);
  const long double x = long_double_of(code);
  const Exploration e = explored(code);
  checker.expect(value_class, n, hex_of(code) + " " + platform_class(x),
                 e.hex + " " + std::string(key_name(e.value_class)));
  checker.expect(exact, n, reference_exact(x), value_or_none(e.exact));
  if (std::isnan(x)) return;
  checker.expect(shortest_reads_back, n, hex_of(code), read_back(e.shortest));
  if (std::isfinite(x) && x != 0) {
    checker.expect(shortest_minimal, n, "none reads back", shorter_reading_back(e, x));
  }
  checker.expect(next_down, n, hex_of(code_of(nextafterl(x, -INFINITY))),
                 neighbour_text(e.next_down));
  checker.expect(next_up, n, hex_of(code_of(nextafterl(x, INFINITY))), neighbour_text(e.next_up));
}

// ---- Typed texts ----

std::string random_digits(std::mt19937_64& rng, int count) {
  std::string digits(1, static_cast<char>('1' + rng() % 9));
  for (int i = 1; i < count; ++i) digits += static_cast<char>('0' + rng() % 10);
  return digits;
}

// The midpoint between a random non-negative finite code (a zero, a denormal, a normal, the
// largest value) and the point of the grid above it, exactly or cut to 21 to 40 digits; above the
// largest value that point is 2^16384 and the midpoint the overflow threshold.
std::string random_midpoint(std::mt19937_64& rng) {
  const std::uint64_t kinds[] = {0, 1, 3};
  const Code code = rng() % 16 == 0 ? Code{0x7ffe, ~std::uint64_t{0}}
                                    : valid_case(kinds[rng() % 3] + 8 * (rng() >> 4));
  const long double x = fabsl(long_double_of(code));
  const long double above = nextafterl(x, INFINITY);
  Mpz significand;
  long exponent = 0;
  Mpq low, high;
  if (x != 0) {
    exact_value(x, significand, exponent);
    set_dyadic(low, false, significand, exponent);
  }
  if (std::isinf(above)) {
    mpz_set_ui(significand.get(), 1);
    set_dyadic(high, false, significand, 16384);
  } else {
    exact_value(above, significand, exponent);
    set_dyadic(high, false, significand, exponent);
  }
  mpq_add(low.get(), low.get(), high.get());
  mpq_div_2exp(low.get(), low.get(), 1);
  return rng() % 2 == 0 ? plain_rational(low)
                        : rounded_scientific(low, 21 + static_cast<int>(rng() % 20));
}

// Case n: kind n % 4 (random over the whole range, the subnormals, the overflow edge, midpoints),
// a random sign.
std::string typed_case(std::uint64_t n) {
  std::mt19937_64 rng(n * 0xD1B54A32D192ED03ull + 0x8CB92BA72F3D8DD7ull);
  const std::string sign = rng() % 2 != 0 ? "-" : "";
  const long ranges[][2] = {{-4955, 4935}, {-4953, -4930}, {4930, 4934}};
  std::string text = sign;
  if (n % 4 == 3) return text.append(random_midpoint(rng));
  const long* range = ranges[n % 4];
  const int count = 1 + static_cast<int>(rng() % 25);
  const long leading =
      range[0] + static_cast<long>(rng() % static_cast<std::uint64_t>(range[1] - range[0] + 1));
  const std::string digits = random_digits(rng, count);
  text.append(digits, 0, 1);
  if (count > 1) text.append(".").append(digits, 1);
  return text.append("e").append(std::to_string(leading));
}

void check_typed(std::uint64_t n, Checker& checker) {
  const std::string text = typed_case(n);
  const auto result = explore(x87(), text);
  const auto* e = std::get_if<Exploration>(&result);
  const std::string expected = read_back(text);
  checker.expect(stored, n, expected, e != nullptr ? e->hex : "refused: " + text);
}

// ---- Invalid encodings ----

struct InvalidCase {
  Code code;
  std::string_view value_class;
};

constexpr std::uint64_t quiet_bit = integer_bit >> 1;

const InvalidCase invalid_cases[] = {
    {{0x0000, integer_bit}, "pseudo_denormal"},
    {{0x8000, integer_bit | 1}, "pseudo_denormal"},
    {{0x0000, integer_bit | 0x123456789abcdefull}, "pseudo_denormal"},
    {{0x8000, ~std::uint64_t{0}}, "pseudo_denormal"},
    {{0x0001, 0}, "unnormal"},
    {{0x8001, 1}, "unnormal"},
    {{0x3fff, 0x4000000000000000ull}, "unnormal"},
    {{0x7ffe, integer_bit - 1}, "unnormal"},
    {{0xbfff, 0}, "unnormal"},
    {{0x7fff, 0}, "pseudo_infinity"},
    {{0xffff, 0}, "pseudo_infinity"},
    {{0x7fff, quiet_bit}, "pseudo_nan"},
    {{0xffff, 1}, "pseudo_nan"},
    {{0x7fff, integer_bit - 1}, "pseudo_nan"},
};

// An invalid encoding has a class and nothing else: no value, no neighbours, no ulp, no text.
std::string invalid_summary(std::string_view name, const std::optional<std::string>& exact,
                            bool neighbours, bool ulp, const std::string& shortest) {
  return std::string(name) + " exact " + (exact ? *exact : "none") + " neighbours " +
         (neighbours ? "some" : "none") + " ulp " + (ulp ? "some" : "none") + " shortest \"" +
         shortest + "\"";
}

void check_invalid(std::uint64_t n, Checker& checker) {
  const InvalidCase& c = invalid_cases[n % std::size(invalid_cases)];
  const Exploration e = explored(c.code);
  checker.expect(
      invalid_class, n,
      hex_of(c.code) + " " + invalid_summary(c.value_class, std::nullopt, false, false, ""),
      e.hex + " " +
          invalid_summary(key_name(e.value_class), e.exact,
                          e.next_down.has_value() || e.next_up.has_value(), e.ulp.has_value(),
                          e.shortest));
}

void print_usage() {
  print_campaign_usage(
      "usage: x87_cases --generator codes|typed|invalid [options]\n"
      "codes and typed: by default 10,000,000 cases; invalid: its table once.\n",
      check_names);
}

int run(std::vector<std::string>& args) {
  const std::string generator = take_option(args, "--generator", "codes");
  CaseCheck check;
  std::uint64_t default_count = 10000000;
  if (generator == "codes") {
    check = check_valid;
  } else if (generator == "typed") {
    check = check_typed;
  } else if (generator == "invalid") {
    check = check_invalid;
    default_count = std::size(invalid_cases);
  } else {
    throw std::invalid_argument("no generator " + generator);
  }
  const CampaignOptions options =
      take_campaign_options(args, default_count, "x87_cases_" + generator + ".mismatches");
  if (!args.empty()) throw std::invalid_argument("unknown argument " + args.front());
  return run_campaign("x87_cases " + generator, options, check_names, {}, check) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return run(args);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "x87_cases: %s\n", failure.what());
    print_usage();
    return 2;
  }
}

#else

int main() {
  std::printf("x87_cases: long double is not the x87's 80-bit format here; nothing checked\n");
  return 0;
}

#endif
