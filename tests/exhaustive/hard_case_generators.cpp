#include "exhaustive/hard_case_generators.h"

#include <cmath>
#include <limits>
#include <random>

namespace repr::exhaustive {

namespace {

constexpr int max_digit_count = 40;

long normal_binades(const BinaryFormat& format) {
  return format.max_exponent - format.min_exponent + 1;
}

void set_power_of_two(Mpz& out, long exponent) {
  mpz_set_ui(out.get(), 1);
  mpz_mul_2exp(out.get(), out.get(), static_cast<mp_bitcnt_t>(exponent));
}

// 2^exponent / 10^unit_exponent as the fraction A / B in lowest terms.
void unit_ratio(long exponent, long unit_exponent, Mpz& a, Mpz& b) {
  set_power_of_two(a, std::max(0L, exponent - unit_exponent));
  set_power_of_two(b, std::max(0L, unit_exponent - exponent));
  Mpz five_power;
  mpz_ui_pow_ui(five_power.get(), 5, static_cast<unsigned long>(std::labs(unit_exponent)));
  mpz_mul(unit_exponent < 0 ? a.get() : b.get(), unit_exponent < 0 ? a.get() : b.get(),
          five_power.get());
}

// R = 2 (m A mod B) - B: m * A / B lies |R| / 2B units from the nearest half unit.
void half_unit_residual(const Mpz& m, const Mpz& a, const Mpz& b, Mpz& r) {
  mpz_mul(r.get(), m.get(), a.get());
  mpz_mod(r.get(), r.get(), b.get());
  mpz_mul_2exp(r.get(), r.get(), 1);
  mpz_sub(r.get(), r.get(), b.get());
}

// c = round(-r / 2 delta): the multiple of a step that cancels most of the residual r when each
// step moves m * A / B by delta / B modulo 1.
void steps_to_cancel(const Mpz& delta, const Mpz& r, Mpz& c) {
  Mpz four_delta;
  mpz_mul_2exp(four_delta.get(), delta.get(), 2);
  mpz_mul_2exp(c.get(), delta.get(), 1);
  mpz_submul_ui(c.get(), r.get(), 2);
  if (mpz_sgn(four_delta.get()) < 0) {
    mpz_neg(four_delta.get(), four_delta.get());
    mpz_neg(c.get(), c.get());
  }
  mpz_fdiv_q(c.get(), c.get(), four_delta.get());
}

// Whether m + c * q stays in the binade.
bool stays_in_binade(const Binade& binade, const Mpz& m, const Mpz& c, const Mpz& q) {
  Mpz moved;
  mpz_set(moved.get(), m.get());
  mpz_addmul(moved.get(), c.get(), q.get());
  return mpz_cmp(moved.get(), binade.low.get()) >= 0 && mpz_cmp(moved.get(), binade.high.get()) < 0;
}

// Moves m by c * q towards the nearest half unit; when that lies outside the binade, towards the
// half unit one unit further the other way (B / |delta| steps), else as far as the binade allows.
void step_towards_half_unit(const Binade& binade, const Mpz& q, const Mpz& delta, const Mpz& b,
                            const Mpz& r, Mpz& m) {
  Mpz c;
  steps_to_cancel(delta, r, c);
  if (!stays_in_binade(binade, m, c, q)) {
    Mpz one_unit;
    mpz_tdiv_q(one_unit.get(), b.get(), delta.get());
    mpz_abs(one_unit.get(), one_unit.get());
    if (mpz_sgn(c.get()) > 0) {
      mpz_sub(c.get(), c.get(), one_unit.get());
    } else {
      mpz_add(c.get(), c.get(), one_unit.get());
    }
  }
  Mpz room;
  if (mpz_sgn(c.get()) > 0) {
    mpz_sub(room.get(), binade.high.get(), m.get());
    mpz_sub_ui(room.get(), room.get(), 1);
    mpz_fdiv_q(room.get(), room.get(), q.get());
    if (mpz_cmp(c.get(), room.get()) > 0) mpz_set(c.get(), room.get());
  } else {
    mpz_sub(room.get(), m.get(), binade.low.get());
    mpz_fdiv_q(room.get(), room.get(), q.get());
    mpz_neg(room.get(), room.get());
    if (mpz_cmp(c.get(), room.get()) < 0) mpz_set(c.get(), room.get());
  }
  mpz_addmul(m.get(), c.get(), q.get());
}

// Walks the convergents p/q of A / B while q fits in the binade's width, each step moving m by a
// multiple of q: the best approximations decide how close m * A / B can come to a half unit.
// Returns the bit length of the last q that fitted: the gaps between the points m * A / B modulo 1
// are then below about 2 / q, so no significand can be sure to come closer than that.
int approach_half_unit(const Binade& binade, const Mpz& a, const Mpz& b, Mpz& m) {
  Mpz width, num, den, quotient, rest, r, delta;
  Mpz p_prev, p, q_prev, q, next;
  mpz_sub(width.get(), binade.high.get(), binade.low.get());
  mpz_set(num.get(), a.get());
  mpz_set(den.get(), b.get());
  // (p_prev, p) and (q_prev, q): the two newest convergents, from p(-2)/q(-2) = 0/1 and
  // p(-1)/q(-1) = 1/0.
  mpz_set_ui(p_prev.get(), 0);
  mpz_set_ui(p.get(), 1);
  mpz_set_ui(q_prev.get(), 1);
  mpz_set_ui(q.get(), 0);
  int fitted_bits = 0;
  while (mpz_sgn(den.get()) != 0) {
    mpz_fdiv_qr(quotient.get(), rest.get(), num.get(), den.get());
    mpz_swap(num.get(), den.get());
    mpz_swap(den.get(), rest.get());
    mpz_set(next.get(), p_prev.get());
    mpz_addmul(next.get(), quotient.get(), p.get());
    mpz_swap(p_prev.get(), p.get());
    mpz_swap(p.get(), next.get());
    mpz_set(next.get(), q_prev.get());
    mpz_addmul(next.get(), quotient.get(), q.get());
    mpz_swap(q_prev.get(), q.get());
    mpz_swap(q.get(), next.get());
    if (mpz_sgn(q.get()) == 0) continue;
    if (mpz_cmp(q.get(), width.get()) >= 0) break;
    fitted_bits = static_cast<int>(mpz_sizeinbase(q.get(), 2));
    mpz_mul(delta.get(), q.get(), a.get());
    mpz_submul(delta.get(), p.get(), b.get());
    if (mpz_sgn(delta.get()) == 0) break;
    half_unit_residual(m, a, b, r);
    if (mpz_sgn(r.get()) == 0) break;
    step_towards_half_unit(binade, q, delta, b, r, m);
  }
  return fitted_bits;
}

// Whether some significand of the binade lies at or above a half unit and another below it: an
// odd integer between 2 low A / B and 2 (high - 1) A / B.
bool half_unit_inside(const Binade& binade, const Mpz& a, const Mpz& b) {
  Mpz lowest, highest;
  mpz_mul(lowest.get(), binade.low.get(), a.get());
  mpz_mul_2exp(lowest.get(), lowest.get(), 1);
  mpz_cdiv_q(lowest.get(), lowest.get(), b.get());
  mpz_sub_ui(highest.get(), binade.high.get(), 1);
  mpz_mul(highest.get(), highest.get(), a.get());
  mpz_mul_2exp(highest.get(), highest.get(), 1);
  mpz_fdiv_q(highest.get(), highest.get(), b.get());
  if (mpz_even_p(lowest.get())) mpz_add_ui(lowest.get(), lowest.get(), 1);
  return mpz_cmp(lowest.get(), highest.get()) <= 0;
}

int bit_length(const Mpz& n) {
  return mpz_sgn(n.get()) == 0 ? 0 : static_cast<int>(mpz_sizeinbase(n.get(), 2));
}

// A walk from a random significand in the middle half of the binade, where its steps seldom reach
// an edge; a second walk from where the first ended recovers most of what an edge cut off.
// Returns how close m * A / B came to a half unit, within 2^-distance_bits units, and how close
// the binade lets some significand come for sure, less a margin of 2^16 (a significand taken at
// random lies about 2^-2 units away).
struct Walk {
  int distance_bits = 0;
  int achievable_bits = 0;
};
Walk walk_from_random_start(const Binade& binade, const Mpz& a, const Mpz& b, std::mt19937_64& rng,
                            Mpz& m) {
  Binade middle;
  mpz_sub(middle.high.get(), binade.high.get(), binade.low.get());
  mpz_tdiv_q_2exp(middle.high.get(), middle.high.get(), 2);
  mpz_add(middle.low.get(), binade.low.get(), middle.high.get());
  mpz_sub(middle.high.get(), binade.high.get(), middle.high.get());
  random_significand(mpz_cmp(middle.low.get(), middle.high.get()) < 0 ? middle : binade, rng, m);
  approach_half_unit(binade, a, b, m);
  Walk walk;
  walk.achievable_bits = approach_half_unit(binade, a, b, m) - 16;
  Mpz r, twice_b;
  half_unit_residual(m, a, b, r);
  mpz_mul_2exp(twice_b.get(), b.get(), 1);
  walk.distance_bits =
      mpz_sgn(r.get()) == 0 ? std::numeric_limits<int>::max() : bit_length(twice_b) - bit_length(r);
  return walk;
}

void add_texts_around(const Mpz& significand, long exponent, std::vector<std::string>& texts) {
  const DecimalDigits exact = exact_decimal(significand, exponent);
  std::string below = exact.digits;
  --below.back();
  for (bool negative : {false, true}) {
    texts.push_back(decimal_text(negative, exact.digits, exact.exponent));
    texts.push_back(
        decimal_text(negative, exact.digits + std::string(20, '0') + "1", exact.exponent));
    texts.push_back(decimal_text(negative, below + std::string(20, '9'), exact.exponent));
  }
}

// (2^bits - less) * 2^exponent.
std::unique_ptr<ExactBinary> below_power_of_two(int bits, unsigned long less, long exponent) {
  auto value = std::make_unique<ExactBinary>();
  set_power_of_two(value->significand, bits);
  mpz_sub_ui(value->significand.get(), value->significand.get(), less);
  value->exponent = exponent;
  return value;
}

}  // namespace

void random_significand(const Binade& binade, std::mt19937_64& rng, Mpz& out) {
  Mpz width;
  mpz_sub(width.get(), binade.high.get(), binade.low.get());
  mpz_set_ui(out.get(), rng());
  mpz_mul_2exp(out.get(), out.get(), 64);
  mpz_add_ui(out.get(), out.get(), rng());
  mpz_mod(out.get(), out.get(), width.get());
  mpz_add(out.get(), out.get(), binade.low.get());
}

long binade_count(const BinaryFormat& format) {
  return normal_binades(format) + format.precision - 1;
}

void binade_of(const BinaryFormat& format, long index, Binade& out) {
  const long p = format.precision;
  const long normal = normal_binades(format);
  const long bits = index < normal ? p : index - normal + 1;
  set_power_of_two(out.low, bits - 1);
  set_power_of_two(out.high, bits);
  out.exponent = (index < normal ? format.min_exponent + index : format.min_exponent) - (p - 1);
}

void boundary_case(const BinaryFormat& format, std::uint64_t case_number, BoundaryCase& out) {
  const auto binades = static_cast<std::uint64_t>(binade_count(format));
  const std::uint64_t rest = case_number / binades;
  const int digit_count = 1 + static_cast<int>(rest % max_digit_count);
  const std::uint64_t variant = rest / max_digit_count;
  Binade binade;
  binade_of(format, static_cast<long>(case_number % binades), binade);
  // The unit of the digit count at the binade's lower end, or (odd variants) at its upper end,
  // which holds one more digit when the binade crosses a power of ten.
  const double lowest_log10 = std::log10(mpz_get_d(binade.low.get())) +
                              static_cast<double>(binade.exponent) * std::log10(2.0);
  out.unit_exponent = static_cast<long>(std::floor(lowest_log10)) - digit_count + 1;
  out.digit_count = digit_count;
  Mpz a, b;
  unit_ratio(binade.exponent, out.unit_exponent + 1, a, b);
  if ((variant & 1) != 0 && half_unit_inside(binade, a, b)) {
    ++out.unit_exponent;
  } else {
    unit_ratio(binade.exponent, out.unit_exponent, a, b);
  }
  out.value.negative = (variant & 2) != 0;
  out.value.exponent = binade.exponent;
  // Walks from further random starts until one ends close enough: 4 starts left one case in
  // 1.5 million (0xfb226 of binary128) short by a factor of 2, and 16 two in 56 million
  // (0x13b9ca9, which needs 18, and 0x3a9310b). The first close walk ends the loop, so a higher
  // limit changes only the cases that a lower one left short.
  std::mt19937_64 rng(case_number);
  out.distance_bits = -1;
  Mpz m;
  for (int start = 0; start < 64 && out.distance_bits < out.achievable_bits; ++start) {
    const Walk walk = walk_from_random_start(binade, a, b, rng, m);
    out.achievable_bits = walk.achievable_bits;
    if (walk.distance_bits > out.distance_bits) {
      out.distance_bits = walk.distance_bits;
      mpz_set(out.value.significand.get(), m.get());
    }
  }
}

namespace {

// The midpoint between a random value of the case's binade and its upper neighbour:
// midpoint * 2^(returned exponent), midpoint odd. The value is rng's first draw; the callers draw
// the rest of the case after it.
long random_midpoint(const BinaryFormat& format, std::uint64_t case_number, std::mt19937_64& rng,
                     Mpz& midpoint) {
  const auto binades = static_cast<std::uint64_t>(binade_count(format));
  Binade binade;
  binade_of(format, static_cast<long>(case_number % binades), binade);
  random_significand(binade, rng, midpoint);
  mpz_mul_2exp(midpoint.get(), midpoint.get(), 1);
  mpz_add_ui(midpoint.get(), midpoint.get(), 1);
  return binade.exponent - 1;
}

}  // namespace

std::string midpoint_text(const BinaryFormat& format, std::uint64_t case_number) {
  std::mt19937_64 rng(case_number ^ 0x6d69647465787473u);
  Mpz midpoint;
  const long exponent = random_midpoint(format, case_number, rng, midpoint);
  const bool negative = (rng() & 1) != 0;
  // 32 digits are within 5 * 10^-32 of the midpoint, relatively.
  const int kept = 32 + static_cast<int>(rng() % 5);
  const DecimalDigits near = rounded_decimal(midpoint, exponent, kept);
  const std::string tail(10 + rng() % 190, '0');
  const char last = static_cast<char>('1' + rng() % 9);
  return decimal_text(negative, near.digits + tail + last, near.exponent);
}

ShortNumber short_midpoint_number(const BinaryFormat& format, std::uint64_t case_number) {
  std::mt19937_64 rng(case_number ^ 0x73686f72746e756du);
  Mpz midpoint;
  const long exponent = random_midpoint(format, case_number, rng, midpoint);
  ShortNumber out;
  out.negative = (rng() & 1) != 0;
  const int kept = 15 + static_cast<int>(rng() % 5);
  const DecimalDigits near = rounded_decimal(midpoint, exponent, kept);
  out.digits = std::stoull(near.digits);
  const std::uint64_t step = rng() % 3;  // down, as it is, up
  out.digits = out.digits + step - 1;
  out.exponent = near.exponent - kept;
  return out;
}

Extremes extremes_of(const BinaryFormat& format) {
  const int p = format.precision;
  const long smallest_exponent = format.min_exponent - (p - 1);
  Extremes out;
  out.values.push_back(below_power_of_two(p, 1, format.max_exponent - (p - 1)));  // largest
  out.values.push_back(below_power_of_two(p - 1, 0, smallest_exponent));          // smallest normal
  out.values.push_back(below_power_of_two(p - 1, 1, smallest_exponent));  // largest subnormal
  out.values.push_back(below_power_of_two(0, 0, smallest_exponent));      // smallest subnormal
  // Half the smallest subnormal, the midpoint below the smallest normal, the overflow threshold
  // (half an ulp above the largest value) and the midpoint between it and the largest value.
  for (const auto& text_value : {below_power_of_two(0, 0, smallest_exponent - 1),
                                 below_power_of_two(p, 1, smallest_exponent - 1),
                                 below_power_of_two(p + 1, 1, format.max_exponent - p),
                                 below_power_of_two(p + 2, 3, format.max_exponent - p - 1)}) {
    add_texts_around(text_value->significand, text_value->exponent, out.texts);
  }
  return out;
}

}  // namespace repr::exhaustive
