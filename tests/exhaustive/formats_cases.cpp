// The explorer's formats of at most 19 bits (the machine-learning formats, the 16-bit ones, TF32
// and formats of one's own) against references built from each format's definition alone: the
// widths of its fields, its bias and what its codes with the exponent field all ones mean. Nothing
// here asks the explorer's format code how a format is laid out.
//
// `--generator codes`: case n is the code n; its fields, class, exact value, shortest text,
// neighbours and ulp. The neighbours come from the list of every finite value sorted as GMP
// rationals; the shortest text from trying 1, 2, 3... significant digits against the rounding
// interval.
// `--generator typed`: random value texts (1 to 20 digits over and beyond the format's range, exact
// midpoints and texts a hair from them, subnormals, the overflow edge and the saturation range),
// rounded to nearest, ties to even, on the format's grid with an unbounded exponent, then the
// overflow rule applied: an infinity where the format has one, else the largest finite value of the
// sign. The stored code, the rounding and the error are compared.
// Exit status 0 when nothing mismatched, 1 otherwise.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "exhaustive/campaign.h"
#include "exhaustive/exact_text.h"
#include "explore/exploration.h"

namespace {

using namespace repr;
using namespace repr::exhaustive;

enum FormatsCheck {
  fields,     // hex, binary, S|Exp|T and the class
  exact,      // every digit of the value
  shortest,   // the fewest significant digits inside the rounding interval
  next_down,  // the code and value of the next value below
  next_up,
  ulp,
  stored,    // the code a typed text is stored as
  rounding,  // exact, up, down, overflow or underflow
  error,     // stored minus typed, exactly
  check_count
};
constexpr std::string_view check_names[check_count] = {
    "fields", "exact", "shortest", "next_down", "next_up", "ulp", "stored", "rounding", "error"};

// What the codes with the exponent field all ones are.
enum class Rules {
  ieee,      // T = 0 an infinity, else a NaN, quiet when T's top bit is set
  nan_only,  // T all ones the one NaN, else finite
  none,      // finite
};

struct Definition {
  std::string_view name;
  int exponent_bits;
  int fraction_bits;
  int bias;
  Rules rules;
};

constexpr Definition definitions[] = {
    {"float4_e2m1fn", 2, 1, 1, Rules::none}, {"float6_e2m3fn", 2, 3, 1, Rules::none},
    {"float6_e3m2fn", 3, 2, 3, Rules::none}, {"float8_e4m3fn", 4, 3, 7, Rules::nan_only},
    {"float8_e5m2", 5, 2, 15, Rules::ieee},  {"binary16", 5, 10, 15, Rules::ieee},
    {"bfloat16", 8, 7, 127, Rules::ieee},    {"tf32", 8, 10, 127, Rules::ieee},
    {"e5m4b3", 5, 4, 3, Rules::ieee},        {"e3m4", 3, 4, 3, Rules::ieee},
    {"e4m3b7", 4, 3, 7, Rules::ieee},        {"e2m5", 2, 5, 1, Rules::ieee},
};

const Definition& definition_named(const std::string& name) {
  for (const Definition& d : definitions) {
    if (d.name == name) return d;
  }
  throw std::invalid_argument("no format " + name);
}

// A code taken apart by the definition.
struct Code {
  bool negative = false;
  unsigned exponent_field = 0;
  unsigned fraction = 0;
  std::string value_class;  // the explorer's class keys
  bool finite = false;
};

class Format {
 public:
  explicit Format(const Definition& d) : d_(d) { sort_values(); }

  const Definition& definition() const { return d_; }
  int width() const { return 1 + d_.exponent_bits + d_.fraction_bits; }
  unsigned code_count() const { return 1u << width(); }
  unsigned sign_bit() const { return 1u << (width() - 1); }
  int min_exponent() const { return 1 - d_.bias; }

  Code decode(unsigned code) const {
    Code c;
    c.negative = (code & sign_bit()) != 0;
    c.exponent_field = (code >> d_.fraction_bits) & ((1u << d_.exponent_bits) - 1);
    c.fraction = code & ((1u << d_.fraction_bits) - 1);
    const bool top = c.exponent_field == (1u << d_.exponent_bits) - 1;
    const bool fraction_all_ones = c.fraction == (1u << d_.fraction_bits) - 1;
    c.finite = true;
    if (top && d_.rules == Rules::ieee) {
      c.finite = false;
      const bool quiet = (c.fraction >> (d_.fraction_bits - 1)) != 0;
      c.value_class = c.fraction == 0 ? "infinity" : quiet ? "quiet_nan" : "signaling_nan";
    } else if (top && d_.rules == Rules::nan_only && fraction_all_ones) {
      c.finite = false;
      c.value_class = "nan";
    } else if (c.exponent_field == 0) {
      c.value_class = c.fraction == 0 ? "zero" : "subnormal";
    } else {
      c.value_class = "normal";
    }
    return c;
  }

  // The value of a finite code: (-1)^S T 2^(Emin - t) for Exp = 0, (-1)^S (2^t + T) 2^(Exp - bias
  // - t) above.
  void value(unsigned code, Mpq& out) const {
    const Code c = decode(code);
    Mpz significand;
    mpz_set_ui(significand.get(),
               c.fraction + (c.exponent_field != 0 ? 1u << d_.fraction_bits : 0));
    const long exponent =
        static_cast<long>(std::max(c.exponent_field, 1u)) - d_.bias - d_.fraction_bits;
    set_dyadic(out, c.negative, significand, exponent);
  }

  // The spacing of the binade of a finite code: 2^(max(Exp, 1) - bias - t).
  void ulp(unsigned code, Mpq& out) const {
    const Code c = decode(code);
    Mpz one;
    mpz_set_ui(one.get(), 1);
    set_dyadic(out, false, one,
               static_cast<long>(std::max(c.exponent_field, 1u)) - d_.bias - d_.fraction_bits);
  }

  // The finite codes in increasing order of value, -0 left out (+0 stands for both zeros).
  const std::vector<unsigned>& ordered() const { return ordered_; }
  // The place of a finite code in ordered(), -0 at +0's.
  std::size_t rank(unsigned code) const { return rank_[(code & ~sign_bit()) == 0 ? 0 : code]; }
  unsigned largest_code() const { return ordered_.back(); }
  std::optional<unsigned> infinity_code(bool negative) const {
    if (d_.rules != Rules::ieee) return std::nullopt;
    return (negative ? sign_bit() : 0) | (((1u << d_.exponent_bits) - 1) << d_.fraction_bits);
  }

 private:
  void sort_values() {
    std::vector<std::unique_ptr<Mpq>> values(code_count());
    for (unsigned code = 0; code < code_count(); ++code) {
      if (!decode(code).finite || code == sign_bit()) continue;
      values[code] = std::make_unique<Mpq>();
      value(code, *values[code]);
      ordered_.push_back(code);
    }
    std::sort(ordered_.begin(), ordered_.end(), [&](unsigned a, unsigned b) {
      return mpq_cmp(values[a]->get(), values[b]->get()) < 0;
    });
    rank_.assign(code_count(), 0);
    for (std::size_t i = 0; i < ordered_.size(); ++i) rank_[ordered_[i]] = i;
  }

  Definition d_;
  std::vector<unsigned> ordered_;
  std::vector<std::size_t> rank_;
};

std::string hex_of(unsigned code, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*x", (width + 3) / 4, code);
  return text;
}

std::string binary_of(unsigned code, int width) {
  std::string text;
  for (int bit = width - 1; bit >= 0; --bit) text += ((code >> bit) & 1) != 0 ? '1' : '0';
  return text;
}

std::string value_or_none(const std::optional<std::string>& text) {
  return text ? *text : "none";
}

std::string exact_text(const Format& f, unsigned code) {
  const Code c = f.decode(code);
  if (!c.finite) return "none";
  Mpq x;
  f.value(code, x);
  return plain_rational(x, c.negative);
}

std::string reference_fields(const Format& f, unsigned code) {
  const Definition& d = f.definition();
  const std::string binary = binary_of(code, f.width());
  return hex_of(code, f.width()) + " " + binary + " " + binary.substr(0, 1) + "|" +
         binary.substr(1, static_cast<std::size_t>(d.exponent_bits)) + "|" +
         binary.substr(static_cast<std::size_t>(1 + d.exponent_bits)) + " " +
         f.decode(code).value_class;
}

std::string explorer_fields(const Exploration& e) {
  return e.hex + " " + e.binary + " " + e.sign_field + "|" + e.exponent_field + "|" +
         e.significand_field + " " + std::string(key_name(e.value_class));
}

// nextUp (up) or nextDown of a code: the next entry of the sorted values, a zero reached from
// below being -0; the infinities where the format has them, none past the largest finite value
// where it has not; nextUp(+inf) = +inf, nextDown(-inf) = -inf; none for a NaN.
std::optional<unsigned> reference_neighbour(const Format& f, unsigned code, bool up) {
  const Code c = f.decode(code);
  const std::vector<unsigned>& ordered = f.ordered();
  if (c.value_class == "infinity") {
    if (c.negative != up) return code;
    return ordered[up ? 0 : ordered.size() - 1];
  }
  if (!c.finite) return std::nullopt;
  const std::size_t at = f.rank(code);
  if (up ? at + 1 == ordered.size() : at == 0) return f.infinity_code(!up);
  const unsigned next = ordered[up ? at + 1 : at - 1];
  if (c.value_class == "zero") return next;
  if (next == 0) return up ? f.sign_bit() : 0u;
  return next;
}

std::string neighbour_text(const Format& f, std::optional<unsigned> code) {
  if (!code) return "none";
  return hex_of(*code, f.width()) + " " + exact_text(f, *code);
}

std::string explorer_neighbour(const std::optional<ValueSummary>& summary) {
  if (!summary) return "none";
  return summary->hex + " " + value_or_none(summary->exact);
}

// 10^exponent as a rational.
void set_power_of_ten(Mpq& out, long exponent) {
  set_decimal(out, false, "1", exponent);
}

// The exponent E with 10^E <= v < 10^(E+1), v > 0.
long decimal_exponent(const Mpq& v) {
  long e = static_cast<long>(std::floor(std::log10(mpq_get_d(v.get()))));
  Mpq power;
  for (;;) {
    set_power_of_ten(power, e);
    if (mpq_cmp(power.get(), v.get()) > 0) {
      --e;
      continue;
    }
    set_power_of_ten(power, e + 1);
    if (mpq_cmp(power.get(), v.get()) <= 0) {
      ++e;
      continue;
    }
    return e;
  }
}

std::string decimal_string(const Mpz& n) {
  std::string text(mpz_sizeinbase(n.get(), 10) + 2, '\0');
  mpz_get_str(text.data(), 10, n.get());
  text.resize(text.find('\0'));
  return text;
}

// The decimal of the fewest significant digits in the interval from low to high (its ends
// included when `ends`) around v > 0; of two of that many digits, the one closer to v, or on a tie
// the one whose last digit is even.
SignificantDigits fewest_digits(const Mpq& v, const Mpq& low, const Mpq& high, bool ends,
                                bool negative) {
  const auto inside = [&](const Mpq& x) {
    const int from_low = mpq_cmp(x.get(), low.get());
    const int to_high = mpq_cmp(x.get(), high.get());
    return ends ? from_low >= 0 && to_high <= 0 : from_low > 0 && to_high < 0;
  };
  const long e = decimal_exponent(v);
  for (long count = 1;; ++count) {
    const long last = e - count + 1;  // the exponent of the last digit
    Mpq scale, scaled, below, above, gap_below, gap_above;
    set_power_of_ten(scale, -last);
    mpq_mul(scaled.get(), v.get(), scale.get());
    Mpz n, n_above;
    mpz_fdiv_q(n.get(), mpq_numref(scaled.get()), mpq_denref(scaled.get()));
    mpz_add_ui(n_above.get(), n.get(), 1);
    set_decimal(below, false, decimal_string(n), last);
    set_decimal(above, false, decimal_string(n_above), last);
    const bool below_in = inside(below), above_in = inside(above);
    if (!below_in && !above_in) continue;
    bool take_above = above_in;
    if (below_in && above_in) {
      mpq_sub(gap_below.get(), v.get(), below.get());
      mpq_sub(gap_above.get(), above.get(), v.get());
      const int order = mpq_cmp(gap_above.get(), gap_below.get());
      take_above = order < 0 || (order == 0 && mpz_even_p(n_above.get()));
    }
    return significant_digits(negative, decimal_string(take_above ? n_above : n), last);
  }
}

// The shortest text of a finite non-zero code: its rounding interval runs between the midpoints
// to the values next to its magnitude, the upper one beyond the largest value being the next
// point of the grid (the largest value plus its ulp); the ends belong to it when its significand
// is even.
std::string reference_shortest(const Format& f, unsigned code) {
  const Code c = f.decode(code);
  if (c.value_class == "zero") return c.negative ? "-0" : "0";
  if (!c.finite) {
    const std::string word = c.value_class == "infinity" ? "inf" : "nan";
    return c.negative ? "-" + word : word;
  }
  const unsigned magnitude = code & ~f.sign_bit();
  const std::vector<unsigned>& ordered = f.ordered();
  const std::size_t at = f.rank(magnitude);
  Mpq v, lower, upper, low, high;
  f.value(magnitude, v);
  f.value(ordered[at - 1], lower);
  if (at + 1 < ordered.size()) {
    f.value(ordered[at + 1], upper);
  } else {
    f.ulp(magnitude, upper);
    mpq_add(upper.get(), upper.get(), v.get());
  }
  mpq_add(low.get(), v.get(), lower.get());
  mpq_div_2exp(low.get(), low.get(), 1);
  mpq_add(high.get(), v.get(), upper.get());
  mpq_div_2exp(high.get(), high.get(), 1);
  const bool even = c.fraction % 2 == 0;
  return fewest_digits(v, low, high, even, c.negative).text();
}

std::string explorer_shortest(const std::string& text) {
  const std::optional<SignificantDigits> digits = significant_digits_of(text);
  if (text == "0" || text == "-0" || !digits) return text;
  return digits->text();
}

std::string reference_ulp(const Format& f, unsigned code) {
  if (!f.decode(code).finite) return "none";
  Mpq gap;
  f.ulp(code, gap);
  return plain_rational(gap);
}

ExploreFormat explorer_format(const Definition& d) {
  const std::optional<ExploreFormat> format = find_explore_format(d.name);
  if (!format) throw std::invalid_argument("the explorer has no format " + std::string(d.name));
  return *format;
}

void check_code(const Format& f, const ExploreFormat& format, std::uint64_t n, Checker& checker) {
  const auto code = static_cast<unsigned>(n % f.code_count());
  const Exploration e = explore_bits(format, Uint128{0, code});
  checker.expect(fields, n, reference_fields(f, code), explorer_fields(e));
  checker.expect(exact, n, exact_text(f, code), value_or_none(e.exact));
  checker.expect(shortest, n, reference_shortest(f, code), explorer_shortest(e.shortest));
  checker.expect(next_down, n, neighbour_text(f, reference_neighbour(f, code, false)),
                 explorer_neighbour(e.next_down));
  checker.expect(next_up, n, neighbour_text(f, reference_neighbour(f, code, true)),
                 explorer_neighbour(e.next_up));
  checker.expect(ulp, n, reference_ulp(f, code), value_or_none(e.ulp));
}

// ---- Typed texts ----

// A typed text and its exact value.
struct Typed {
  std::string text;
  Mpq value;
};

std::string random_digits(std::mt19937_64& rng, int count) {
  std::string digits(1, static_cast<char>('1' + rng() % 9));
  for (int i = 1; i < count; ++i) digits += static_cast<char>('0' + rng() % 10);
  return digits;
}

// digits * 10^last in one of three written forms. (Built by appending: g++ 12 warns wrongly of
// overlapping copies in chains of + on strings.)
std::string written(const std::string& digits, long last, unsigned form) {
  const long leading = last + static_cast<long>(digits.size()) - 1;
  std::string text;
  if (form == 0) return text.append(digits).append("e").append(std::to_string(last));
  if (form == 1 || last < -60 || last > 30) {
    text.append(digits, 0, 1);
    if (digits.size() > 1) text.append(".").append(digits, 1);
    return text.append("E").append(std::to_string(leading));
  }
  if (last >= 0) return text.append(digits).append(static_cast<std::size_t>(last), '0');
  const auto after_point = static_cast<std::size_t>(-last);
  if (after_point < digits.size()) {
    const std::size_t integer_digits = digits.size() - after_point;
    return text.append(digits, 0, integer_digits).append(".").append(digits, integer_digits);
  }
  return text.append("0.").append(after_point - digits.size(), '0').append(digits);
}

// Random digits (1 to 20) whose leading digit has a decimal exponent from `lowest` to `highest`.
void random_decimal(std::mt19937_64& rng, long lowest, long highest, bool negative, Typed& out) {
  const int count = 1 + static_cast<int>(rng() % 20);
  const long leading =
      lowest + static_cast<long>(rng() % static_cast<std::uint64_t>(highest - lowest + 1));
  const std::string digits = random_digits(rng, count);
  const long last = leading - count + 1;
  out.text.assign(negative ? 1 : 0, '-');
  out.text.append(written(digits, last, static_cast<unsigned>(rng() % 3)));
  set_decimal(out.value, negative, digits, last);
}

// A rational with a finite decimal expansion, written exactly or cut to 1 to 20 digits.
void decimal_of(const Mpq& x, bool cut, std::mt19937_64& rng, Typed& out) {
  if (!cut) {
    out.text = plain_rational(x);
    mpq_set(out.value.get(), x.get());
    return;
  }
  out.text = rounded_scientific(x, 1 + static_cast<int>(rng() % 20));
  const std::optional<SignificantDigits> d = significant_digits_of(out.text);
  if (!d) throw std::logic_error("unreadable " + out.text);
  set_decimal(out.value, d->negative, d->digits, d->exponent - static_cast<long>(d->digits.size()));
}

// The midpoint between a finite non-negative code and the next point of the grid above it.
void midpoint_above(const Format& f, unsigned code, Mpq& out) {
  Mpq v, gap;
  f.value(code, v);
  const std::size_t at = f.rank(code);
  if (at + 1 < f.ordered().size()) {
    f.value(f.ordered()[at + 1], out);
  } else {
    f.ulp(code, gap);
    mpq_add(out.get(), v.get(), gap.get());
  }
  mpq_add(out.get(), out.get(), v.get());
  mpq_div_2exp(out.get(), out.get(), 1);
}

// x moved by 10^-k, k beyond its last decimal digit: a hair above or below it.
void hair_from(Mpq& x, bool above, std::mt19937_64& rng) {
  const std::string text = plain_rational(x);
  const std::size_t point = text.find('.');
  const long fraction_digits =
      point == std::string::npos ? 0 : static_cast<long>(text.size() - point - 1);
  Mpq hair;
  set_decimal(hair, false, "1", -(fraction_digits + 1 + static_cast<long>(rng() % 3)));
  if (above) {
    mpq_add(x.get(), x.get(), hair.get());
  } else {
    mpq_sub(x.get(), x.get(), hair.get());
  }
}

long decimal_exponent_of(double x) {
  return static_cast<long>(std::floor(std::log10(x)));
}

// Case n: kind n % 6 (random over the whole range, exact midpoints, near midpoints, subnormals,
// the overflow edge, values of the format), a random sign.
void typed_case(const Format& f, std::uint64_t n, Typed& out) {
  std::mt19937_64 rng(n * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull);
  const bool negative = rng() % 2 != 0;
  const std::vector<unsigned>& ordered = f.ordered();
  const std::size_t zero_rank = f.rank(0);
  const std::size_t positives = ordered.size() - zero_rank;  // zero and the positive values
  Mpq largest, smallest;
  f.value(f.largest_code(), largest);
  f.value(ordered[zero_rank + 1], smallest);
  const long low = decimal_exponent_of(mpq_get_d(smallest.get()));
  const long high = decimal_exponent_of(mpq_get_d(largest.get()));
  const long normal = decimal_exponent_of(std::ldexp(1.0, f.min_exponent()));
  const unsigned random_code = ordered[zero_rank + rng() % positives];
  Mpq x;
  switch (n % 6) {
    case 0:
      return random_decimal(rng, low - 3, high + 3, negative, out);
    case 1:
    case 2:
      midpoint_above(f, random_code, x);
      if (n % 6 == 2 && rng() % 2 == 0) hair_from(x, rng() % 2 == 0, rng);
      break;
    case 3:
      return random_decimal(rng, low - 1, normal, negative, out);
    case 4:
      if (rng() % 2 == 0) return random_decimal(rng, high - 1, high + 2, negative, out);
      midpoint_above(f, f.largest_code(), x);
      if (rng() % 3 != 0) hair_from(x, rng() % 2 == 0, rng);
      break;
    default:
      f.value(random_code, x);
      break;
  }
  if (negative) mpq_neg(x.get(), x.get());
  decimal_of(x, n % 6 == 2 || (n % 6 == 5 && rng() % 2 == 0), rng, out);
}

// What the reference stores for a typed value.
struct Stored {
  std::string hex;
  std::string rounding;
  std::string error;
};

// |x| rounded to nearest, ties to even, on the grid of the format with an unbounded exponent:
// significand n and exponent q of n * 2^q, n < 2^(t+1).
void round_to_grid(const Format& f, const Mpq& magnitude, Mpz& n, long& q) {
  const int t = f.definition().fraction_bits;
  long e = static_cast<long>(mpz_sizeinbase(mpq_numref(magnitude.get()), 2)) -
           static_cast<long>(mpz_sizeinbase(mpq_denref(magnitude.get()), 2));
  Mpz one;
  mpz_set_ui(one.get(), 1);
  Mpq power, scaled;
  for (;;) {  // 2^e <= |x| < 2^(e+1)
    set_dyadic(power, false, one, e);
    if (mpq_cmp(power.get(), magnitude.get()) > 0) {
      --e;
      continue;
    }
    set_dyadic(power, false, one, e + 1);
    if (mpq_cmp(power.get(), magnitude.get()) <= 0) {
      ++e;
      continue;
    }
    break;
  }
  q = std::max<long>(e, f.min_exponent()) - t;
  set_dyadic(power, false, one, -q);
  mpq_mul(scaled.get(), magnitude.get(), power.get());
  Mpz remainder;
  mpz_fdiv_qr(n.get(), remainder.get(), mpq_numref(scaled.get()), mpq_denref(scaled.get()));
  mpz_mul_2exp(remainder.get(), remainder.get(), 1);
  const int against_half = mpz_cmp(remainder.get(), mpq_denref(scaled.get()));
  if (against_half > 0 || (against_half == 0 && mpz_odd_p(n.get()))) {
    mpz_add_ui(n.get(), n.get(), 1);
  }
}

// The code of n * 2^q, a point of the grid no larger than the largest finite value.
unsigned code_of_grid_point(const Format& f, bool negative, const Mpz& n, long q) {
  const int t = f.definition().fraction_bits;
  unsigned significand = static_cast<unsigned>(mpz_get_ui(n.get()));
  long exponent = q + t;  // of the significand's leading place 2^t
  if (significand == 2u << t) {
    significand >>= 1;
    ++exponent;
  }
  const unsigned field =
      significand < (1u << t) ? 0u : static_cast<unsigned>(exponent + f.definition().bias);
  const unsigned fraction = significand & ((1u << t) - 1);
  return (negative ? f.sign_bit() : 0u) | (field << t) | fraction;
}

Stored reference_stored(const Format& f, const Mpq& typed) {
  // A typed zero (the value of a zero code, written "0") is +0, exactly.
  if (mpq_sgn(typed.get()) == 0) return {hex_of(0, f.width()), "exact", "0"};
  const bool negative = mpq_sgn(typed.get()) < 0;
  Mpq magnitude, largest, stored_value, difference;
  mpq_abs(magnitude.get(), typed.get());
  f.value(f.largest_code(), largest);
  Mpz n;
  long q = 0;
  round_to_grid(f, magnitude, n, q);
  set_dyadic(stored_value, negative, n, q);
  Stored s;
  unsigned code = 0;
  mpq_abs(difference.get(), stored_value.get());
  if (mpq_cmp(difference.get(), largest.get()) > 0) {
    s.rounding = "overflow";
    if (const std::optional<unsigned> infinity = f.infinity_code(negative)) {
      return {hex_of(*infinity, f.width()), "overflow", "none"};
    }
    code = f.largest_code() | (negative ? f.sign_bit() : 0u);
    f.value(code, stored_value);
  } else {
    code = code_of_grid_point(f, negative, n, q);
    const int order = mpq_cmp(stored_value.get(), typed.get());
    s.rounding = order == 0              ? "exact"
                 : mpz_sgn(n.get()) == 0 ? "underflow"
                 : order > 0             ? "up"
                                         : "down";
  }
  s.hex = hex_of(code, f.width());
  mpq_sub(difference.get(), stored_value.get(), typed.get());
  s.error = plain_rational(difference);
  return s;
}

void check_typed(const Format& f, const ExploreFormat& format, std::uint64_t n, Checker& checker) {
  Typed typed;
  typed_case(f, n, typed);
  const Stored reference = reference_stored(f, typed.value);
  const auto result = explore(format, typed.text);
  const auto* e = std::get_if<Exploration>(&result);
  if (e == nullptr || !e->typed) {
    const std::string refused = "refused: " + typed.text;
    checker.expect(stored, n, reference.hex, refused);
    return;
  }
  checker.expect(stored, n, reference.hex, e->hex);
  checker.expect(rounding, n, reference.rounding,
                 e->typed->rounding ? std::string(key_name(*e->typed->rounding)) : "none");
  checker.expect(error, n, reference.error, value_or_none(e->typed->error));
}

void print_usage() {
  std::string names;
  for (const Definition& d : definitions) names.append(" ").append(d.name);
  print_campaign_usage(
      ("usage: formats_cases --format F --generator codes|typed [options]\n"
       "F is one of" +
       names +
       "\n"
       "codes: by default every code of the format; typed: by default 1,000,000 texts.\n")
          .c_str(),
      check_names);
}

int run(std::vector<std::string>& args) {
  const std::string format_name = take_option(args, "--format", "float8_e4m3fn");
  const std::string generator = take_option(args, "--generator", "codes");
  if (generator != "codes" && generator != "typed") {
    throw std::invalid_argument("no generator " + generator);
  }
  const Format f(definition_named(format_name));
  const ExploreFormat format = explorer_format(f.definition());
  const std::uint64_t default_count = generator == "codes" ? f.code_count() : 1000000;
  const CampaignOptions options = take_campaign_options(
      args, default_count, "formats_cases_" + format_name + "_" + generator + ".mismatches");
  if (!args.empty()) throw std::invalid_argument("unknown argument " + args.front());
  const CaseCheck check = [&](std::uint64_t n, Checker& checker) {
    if (generator == "codes") {
      check_code(f, format, n, checker);
    } else {
      check_typed(f, format, n, checker);
    }
  };
  const std::string program = "formats_cases " + format_name + " " + generator;
  return run_campaign(program, options, check_names, {}, check) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return run(args);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "formats_cases: %s\n", failure.what());
    print_usage();
    return 2;
  }
}
