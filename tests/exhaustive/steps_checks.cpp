/*
 * Checks the worked conversion of one test case against reference values computed independently
 * with GMP integers and rationals and with MPFR. Each reference and each piece of the working is
 * written into a text of the same layout, and `Checker::expect` compares the two texts under one
 * check number. `check_steps` explores a typed decimal text and compares its stored fields, the
 * three directed roundings, the decoding and, for a value other than zero, the rounding decision,
 * the division and doubling runs, the period and the nearest-away result. `check_steps_around`
 * decodes a format value's own bits and then runs `check_steps` on texts chosen around its
 * shortest digits, while `check_decoding_of_bits` checks only the decoding of raw bits. The orders
 * of two computed for the periods are cached in one map shared by all threads.
 */
#include "exhaustive/steps_checks.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "exhaustive/explore_case_generators.h"
#include "explore/exploration.h"
#include "explore/explore_json.h"
#include "explore/worked_conversion.h"

namespace repr::exhaustive {

namespace {

// Longer bit strings of the fraction's expansion are not written out.
constexpr long most_written_bits = 1000;
// A run of more steps than this shows its first and last few.
constexpr std::int64_t most_unfolded_steps = 12;
// When a run is folded, this many steps are written from each end. For example, a run of 20 keeps
// steps 0 to 4 and steps 15 to 19.
constexpr std::int64_t folded_steps = 5;

// mpz_sizeinbase may overstate the digit count by one, and the two extra bytes hold a minus sign
// and the terminator, so the text is cut at the first NUL.
std::string decimal_string(const Mpz& n) {
  std::string text(mpz_sizeinbase(n.get(), 10) + 2, '\0');
  mpz_get_str(text.data(), 10, n.get());
  text.resize(text.find('\0'));
  return text;
}

// The binary digits of n >= 0, with leading zeros up to `width`.
std::string bit_string(const Mpz& n, long width) {
  // The buffer is sized and cut the same way as in decimal_string. A string longer than `width` is
  // kept whole and never truncated.
  std::string text(mpz_sizeinbase(n.get(), 2) + 2, '\0');
  mpz_get_str(text.data(), 2, n.get());
  text.resize(text.find('\0'));
  // Zero is written by GMP as "0". It is cleared so that padding gives exactly `width` zeros: n =
  // 0 with width 3 gives "000", while width 0 still gives "0". For n = 5 with width 6 the result
  // is "000101".
  if (mpz_sgn(n.get()) == 0 && width > 0) text.clear();
  if (static_cast<long>(text.size()) < width) {
    text.insert(0, static_cast<std::size_t>(width) - text.size(), '0');
  }
  return text;
}

// Sets out to 2^exponent. The cast makes this meaningful only for exponent >= 0.
void set_power_of_two(Mpz& out, long exponent) {
  mpz_set_ui(out.get(), 1);
  mpz_mul_2exp(out.get(), out.get(), static_cast<mp_bitcnt_t>(exponent));
}

// x / 2^exponent, for an exponent of either sign, as a numerator and a denominator.
void scale_by_power_of_two(const Mpq& x, long exponent, Mpz& numerator, Mpz& denominator) {
  // The result is not reduced. For x = 3/4, exponent 2 gives 3/16 and exponent -2 gives 12/4.
  mpz_set(numerator.get(), mpq_numref(x.get()));
  mpz_set(denominator.get(), mpq_denref(x.get()));
  if (exponent >= 0) {
    mpz_mul_2exp(denominator.get(), denominator.get(), static_cast<mp_bitcnt_t>(exponent));
  } else {
    mpz_mul_2exp(numerator.get(), numerator.get(), static_cast<mp_bitcnt_t>(-exponent));
  }
}

// E with 2^E <= x < 2^(E+1), for x > 0.
long leading_exponent(const Mpq& x) {
  // If the numerator has a bits and the denominator b bits, x lies strictly between 2^(a-b-1) and
  // 2^(a-b+1), so E is either a-b or a-b-1.
  long e = static_cast<long>(mpz_sizeinbase(mpq_numref(x.get()), 2)) -
           static_cast<long>(mpz_sizeinbase(mpq_denref(x.get()), 2));
  Mpz numerator, denominator;
  scale_by_power_of_two(x, e, numerator, denominator);
  // This settles which of the two it is. For x = 3/4, e = 2-3 = -1 and 6/4 >= 1, so E = -1. For x
  // = 5/7, e = 0 and 5/7 < 1, so E = -1.
  if (mpz_cmp(numerator.get(), denominator.get()) < 0) --e;
  return e;
}

// A positive magnitude cut at the format's last bit: x = (kept + remainder) * 2^unit with
// 0 <= remainder < 1, the guard bit the remainder's first and the sticky bit whether any other is
// not zero.
struct CutValue {
  // For x = 6.5, which is 110.1 in binary, this is 2.
  long exponent = 0;  // E of the leading 1
  // Set when the leading 1 lies below the format's smallest normal exponent.
  bool subnormal = false;
  // For a normal value this is E-(p-1), so that kept has exactly p bits. For a subnormal value it
  // is the format's fixed subnormal exponent, so that kept has fewer than p bits.
  long unit = 0;  // the power of two of the last kept bit
  Mpz kept;
  // The first bit below the unit: 1 when the remainder is at least one half.
  int guard = 0;
  // 1 when any bit below the guard bit is set.
  int sticky = 0;
};

// Splits x / 2^unit into its floor and remainder, then reads the guard bit by doubling the
// remainder. For example, with p = 3 and x = 13/2, E = 2 and unit = 0, which gives kept 6 (110)
// and remainder 1/2, so guard is 1 and sticky is 0: an exact tie.
void cut_at_format(const Mpq& magnitude, const BinaryFormat& format, CutValue& out) {
  out.exponent = leading_exponent(magnitude);
  out.subnormal = out.exponent < format.min_exponent;
  out.unit = out.subnormal ? format.subnormal_exponent() : out.exponent - (format.precision - 1);
  Mpz numerator, denominator, remainder;
  scale_by_power_of_two(magnitude, out.unit, numerator, denominator);
  // The remainder is a numerator over `denominator`, so 0 <= remainder/denominator < 1.
  mpz_fdiv_qr(out.kept.get(), remainder.get(), numerator.get(), denominator.get());
  // Doubling the remainder and comparing it with the denominator tests whether the remainder is at
  // least 1/2 without building a rational. Whatever is left after removing that half decides the
  // sticky bit.
  mpz_mul_2exp(remainder.get(), remainder.get(), 1);
  out.guard = mpz_cmp(remainder.get(), denominator.get()) >= 0 ? 1 : 0;
  if (out.guard != 0) mpz_sub(remainder.get(), remainder.get(), denominator.get());
  out.sticky = mpz_sgn(remainder.get()) != 0 ? 1 : 0;
}

// Whether significand * 2^unit reaches 2^(Emax+1), beyond the format.
bool beyond_format(const Mpz& significand, long unit, const BinaryFormat& format) {
  // The leading 1 of significand * 2^unit sits at bit sizeinbase-1+unit. A zero significand never
  // counts as beyond the format.
  return mpz_sgn(significand.get()) != 0 &&
         static_cast<long>(mpz_sizeinbase(significand.get(), 2)) - 1 + unit > format.max_exponent;
}

// What rounding to nearest, ties to even, made of the cut value, `result` the kept bits rounded.
std::string reference_decision(const CutValue& cut, const Mpz& result, bool up,
                               const BinaryFormat& format) {
  // The order of these tests matters: overflow is reported before anything else. A zero result can
  // only come from a kept value of 0 that was not rounded up.
  if (beyond_format(result, cut.unit, format)) return "overflow";
  if (mpz_sgn(result.get()) == 0) return "underflow";
  if (cut.guard == 0) return cut.sticky != 0 ? "down" : "exact";
  if (cut.sticky != 0) return "up";
  return up ? "tie-up" : "tie-down";
}

// Rounding to nearest, ties to even, told the way the working tells it.
std::string reference_rounding_steps(const CutValue& cut, const BinaryFormat& format) {
  const long p = format.precision;
  // Ties to even: round up when the guard bit is set and either a sticky bit is set or the kept
  // bits are odd. A guard bit with no sticky bit and even kept bits stays down as a tie.
  const bool up = cut.guard != 0 && (cut.sticky != 0 || mpz_odd_p(cut.kept.get()));
  Mpz result;
  mpz_add_ui(result.get(), cut.kept.get(), up ? 1 : 0);
  const std::string decision = reference_decision(cut, result, up, format);
  std::string text = "E " + std::to_string(cut.exponent) +
                     (cut.subnormal ? " subnormal " : " normal ") +
                     std::to_string(cut.subnormal ? format.min_exponent - cut.exponent : 0) +
                     " kept " + bit_string(cut.kept, p) + " guard " + std::to_string(cut.guard) +
                     " sticky " + std::to_string(cut.sticky) + " decision " + decision;
  // 1.11...1 + 1 = 10.00...0, and for a subnormal 0.11...1 + 1 = 1.00...0, the smallest normal.
  // Beyond the format the rounded bits are the nearest ones all the same, and the carry may be
  // what took them there.
  const bool carry =
      up && static_cast<long>(mpz_sizeinbase(result.get(), 2)) > (cut.subnormal ? p - 1 : p);
  // With p = 3 and normal kept bits 111 rounded to 1000, the 4 bits exceed p, so the value is
  // halved to 100 and the exponent rises by one. A subnormal carry such as 11 + 1 = 100 keeps its
  // bits, because with p bits that is the smallest normal with its leading 1.
  if (carry && !cut.subnormal) mpz_tdiv_q_2exp(result.get(), result.get(), 1);
  long biased = 0;
  // Overflow writes the all-ones exponent field. A subnormal without a carry keeps the biased
  // exponent 0.
  if (decision == "overflow") {
    biased = format.exponent_field_all_ones();
  } else if (!cut.subnormal) {
    biased = cut.exponent + format.bias() + (carry ? 1 : 0);
  } else if (carry) {
    biased = 1;
  }
  Mpz biased_bits;
  mpz_set_si(biased_bits.get(), biased);
  return text + " carry " + (carry ? "yes" : "no") + " rounded " + bit_string(result, p) +
         " biased " + std::to_string(biased) + " " + bit_string(biased_bits, format.exponent_bits);
}

// Lays out the working's fields exactly as reference_rounding_steps lays out its own, so equal
// values give equal texts.
std::string working_rounding_steps(const EncodingWork& work) {
  return "E " + std::to_string(work.exponent) + (work.subnormal ? " subnormal " : " normal ") +
         std::to_string(work.subnormal_shift) + " kept " + work.kept + " guard " +
         std::to_string(work.guard) + " sticky " + std::to_string(work.sticky) + " decision " +
         std::string(key_name(work.decision)) + " carry " + (work.carry ? "yes" : "no") +
         " rounded " + work.rounded + " biased " + std::to_string(work.biased_exponent) + " " +
         work.biased_exponent_bits;
}

// The runs of steps, written the same way from the working and from the reference.
std::string step_text(const DivisionStep& step) {
  // A division step is written as "dividend/2=quotient rR" and a doubling step as
  // "fraction*2=doubled bB". Both the working's steps and the reference steps pass through these
  // functions.
  return step.dividend + "/2=" + step.quotient + " r" + std::to_string(step.remainder);
}
std::string step_text(const DoublingStep& step) {
  return step.fraction + "*2=" + step.doubled + " b" + std::to_string(step.bit);
}

template <class Step>
std::string steps_text(const std::vector<Step>& steps) {
  std::string text;
  for (const Step& step : steps) text.append(" ").append(step_text(step));
  return text;
}

template <class Step>
std::string run_text(const StepRun<Step>& run) {
  // When a run is not folded, `last` is empty and "last" is followed by nothing.
  return "count " + std::to_string(run.count) + " first" + steps_text(run.first) + " last" +
         steps_text(run.last);
}

// The integer part N: step i divides N >> i by 2.
DivisionStep reference_division_step(const Mpz& integer, std::int64_t i) {
  Mpz dividend, quotient;
  // Step i takes N >> i as its dividend, and its remainder is that dividend's low bit. For N = 6
  // the steps are 6/2=3 r0, 3/2=1 r1 and 1/2=0 r1, one step per bit of N.
  mpz_tdiv_q_2exp(dividend.get(), integer.get(), static_cast<mp_bitcnt_t>(i));
  mpz_tdiv_q_2exp(quotient.get(), dividend.get(), 1);
  return {decimal_string(dividend), decimal_string(quotient), mpz_odd_p(dividend.get()) ? 1 : 0};
}

// The fraction f: step i doubles the fraction part of f * 2^i.
DoublingStep reference_doubling_step(const Mpq& fraction, std::int64_t i) {
  Mpz numerator;
  // The fractional part of f * 2^i is (numerator * 2^i mod denominator) / denominator, so a single
  // step can be produced without computing the steps before it.
  mpz_mul_2exp(numerator.get(), mpq_numref(fraction.get()), static_cast<mp_bitcnt_t>(i));
  mpz_mod(numerator.get(), numerator.get(), mpq_denref(fraction.get()));
  Mpq current, doubled;
  mpq_set_num(current.get(), numerator.get());
  mpq_set_den(current.get(), mpq_denref(fraction.get()));
  mpq_canonicalize(current.get());
  mpq_mul_2exp(doubled.get(), current.get(), 1);
  // The doubled value is written before 1 is taken off, and the bit is whether it reached 1. For f
  // = 3/4, step 0 is 3/4*2=3/2 b1, and step 1 starts from 2/4, reduced to 1/2, and gives 1 b1.
  const int bit = mpz_cmp(mpq_numref(doubled.get()), mpq_denref(doubled.get())) >= 0 ? 1 : 0;
  return {plain_rational(current), plain_rational(doubled), bit};
}

template <class Step, class MakeStep>
std::vector<Step> reference_steps(std::int64_t from, std::int64_t to, MakeStep make_step) {
  std::vector<Step> steps;
  for (std::int64_t i = from; i < to; ++i) steps.push_back(make_step(i));
  return steps;
}

template <class Step, class MakeStep>
StepRun<Step> reference_run(std::int64_t count, MakeStep make_step) {
  StepRun<Step> run;
  run.count = count;
  // A run of at most 12 steps is written in full in `first`. A longer run keeps steps [0, 5) and
  // [count-5, count).
  if (count <= most_unfolded_steps) {
    run.first = reference_steps<Step>(0, count, make_step);
  } else {
    run.first = reference_steps<Step>(0, folded_steps, make_step);
    run.last = reference_steps<Step>(count - folded_steps, count, make_step);
  }
  return run;
}

// The fraction's expansion: f = n / (2^a * m) with m odd, reduced.
struct FractionExpansion {
  long preperiod_length = 0;  // a
  Mpz odd_part;               // m, a power of 5
};

void expansion_of(const Mpq& fraction, FractionExpansion& out) {
  // The number of trailing zero bits of the denominator is a. GMP keeps a zero fraction as 0/1,
  // which gives a = 0 and m = 1.
  out.preperiod_length = static_cast<long>(mpz_scan1(mpq_denref(fraction.get()), 0));
  mpz_tdiv_q_2exp(out.odd_part.get(), mpq_denref(fraction.get()),
                  static_cast<mp_bitcnt_t>(out.preperiod_length));
}

// The doublings the working makes: down to the guard bit (2^(E-p) for a normal value, the bit
// below the last subnormal bit otherwise), or fewer when the fraction ends before.
std::int64_t reference_doubling_count(const Mpq& fraction, long exponent,
                                      const BinaryFormat& format) {
  if (mpq_sgn(fraction.get()) == 0) return 0;
  // The guard bit lies at 2^(E-p), or at 2^(min_exponent-p) for a subnormal, so the doublings
  // reach down to 2^-needed. When E >= p, no doublings are needed at all.
  const long needed =
      std::max(0L, format.precision - std::max<long>(exponent, format.min_exponent));
  FractionExpansion expansion;
  expansion_of(fraction, expansion);
  // When m = 1 the binary expansion ends after a bits. For example, p = 24, E = 3 and f = 1/4 give
  // needed = 21 and a = 2, so there are 2 doublings.
  if (mpz_cmp_ui(expansion.odd_part.get(), 1) != 0) return needed;
  return std::min(needed, expansion.preperiod_length);
}

// The bits of fraction * 2^count's integer part, count of them: the fraction's first bits.
std::string fraction_bits(const Mpq& fraction, std::int64_t count) {
  Mpz bits;
  // The result is floor(f * 2^count), padded to count digits. For f = 3/8 and count 3 this is 3,
  // written "011". A count of 0 writes nothing.
  mpz_mul_2exp(bits.get(), mpq_numref(fraction.get()), static_cast<mp_bitcnt_t>(count));
  mpz_fdiv_q(bits.get(), bits.get(), mpq_denref(fraction.get()));
  return count == 0 ? "" : bit_string(bits, static_cast<long>(count));
}

// Whether a fraction other than 0 is left after `count` doublings.
bool fraction_left(const Mpq& fraction, std::int64_t count) {
  Mpz rest;
  mpz_mul_2exp(rest.get(), mpq_numref(fraction.get()), static_cast<mp_bitcnt_t>(count));
  // A fraction is left when the denominator does not divide numerator * 2^count.
  return !mpz_divisible_p(rest.get(), mpq_denref(fraction.get()));
}

// A typed value's magnitude split into its integer part and its fraction.
struct TypedParts {
  Mpq magnitude;
  Mpz integer;
  Mpq fraction;
};

void split(const TypedCase& typed, TypedParts& out) {
  set_decimal(out.magnitude, false, typed.digits, typed.exponent);
  // Flooring the non-negative magnitude gives the integer part, and the fraction is what remains,
  // in [0, 1).
  mpz_fdiv_q(out.integer.get(), mpq_numref(out.magnitude.get()), mpq_denref(out.magnitude.get()));
  Mpq integer;
  mpq_set_z(integer.get(), out.integer.get());
  mpq_sub(out.fraction.get(), out.magnitude.get(), integer.get());
}

// A range of steps somewhere in each run, chosen by the case number, through work_steps_range.
template <class Step, class MakeStep>
void compare_range(const ExploreFormat& format, const Exploration& e, std::string_view run,
                   std::int64_t count, std::uint64_t case_number, MakeStep make_step,
                   std::string& expected, std::string& actual) {
  if (count == 0) return;
  // The start is the case number modulo count. The length lies between 1 and 20 and never runs
  // past the end. For count 30 and case 47, start = 17 and length = min(13, 8) = 8.
  const auto start = static_cast<std::int64_t>(case_number % static_cast<std::uint64_t>(count));
  const std::int64_t length =
      std::min<std::int64_t>(count - start, 1 + static_cast<std::int64_t>(case_number % 20));
  const auto steps = work_steps_range(format, e, run, start, length);
  // If the range came back as the other step type, the actual text gets a phrase that cannot equal
  // the expected steps.
  const auto* got = std::get_if<std::vector<Step>>(&steps);
  const std::string where =
      " " + std::string(run) + " [" + std::to_string(start) + ", +" + std::to_string(length) + "]";
  expected += where + steps_text(reference_steps<Step>(start, start + length, make_step));
  actual += where + (got ? steps_text(*got) : std::string(" the other run's steps"));
}

void check_parts(const ExploreFormat& format, std::uint64_t case_number, const Exploration& e,
                 const EncodingWork& work, const TypedParts& parts, long exponent,
                 Checker& checker) {
  // mpz_sizeinbase reports 1 for zero, so zero is counted as having no bits and therefore no
  // division steps.
  const auto integer_bits = static_cast<std::int64_t>(
      mpz_sgn(parts.integer.get()) == 0 ? 0 : mpz_sizeinbase(parts.integer.get(), 2));
  const std::int64_t doublings = reference_doubling_count(parts.fraction, exponent, format.format);
  const auto division = [&parts](std::int64_t i) {
    return reference_division_step(parts.integer, i);
  };
  const auto doubling = [&parts](std::int64_t i) {
    return reference_doubling_step(parts.fraction, i);
  };
  std::string expected =
      "integer " + decimal_string(parts.integer) + " = " + bit_string(parts.integer, 0) +
      " division " + run_text(reference_run<DivisionStep>(integer_bits, division)) + " fraction " +
      plain_rational(parts.fraction) + " = " + fraction_bits(parts.fraction, doublings) +
      " doubling " + run_text(reference_run<DoublingStep>(doublings, doubling)) + " left " +
      (fraction_left(parts.fraction, doublings) ? "yes" : "no");
  std::string actual = "integer " + work.integer + " = " + work.integer_bits + " division " +
                       run_text(work.division) + " fraction " + work.fraction + " = " +
                       work.fraction_bits + " doubling " + run_text(work.doubling) + " left " +
                       (work.fraction_left ? "yes" : "no");
  compare_range<DivisionStep>(format, e, "division", integer_bits, case_number, division, expected,
                              actual);
  // Dividing the case number by 7 places the doubling range independently of the division range.
  compare_range<DoublingStep>(format, e, "doubling", doublings, case_number / 7, doubling, expected,
                              actual);
  checker.expect(parts_check, case_number, expected, actual);
}

// The period: the order of 2 modulo m = 5^b, the least divisor of phi(m) = 4 * 5^(b-1) that is a
// period, found by taking the prime factors 2 and 5 out of phi(m) one at a time for as long as
// what is left still brings 2 back to 1. Written in decimal; "0" for m = 1.
std::string order_of_two(const Mpz& modulus) {
  // When m = 1 there is no period.
  if (mpz_cmp_ui(modulus.get(), 1) == 0) return "0";
  Mpz rest, five, order, smaller, power, two;
  mpz_set_ui(five.get(), 5);
  const mp_bitcnt_t fives = mpz_remove(rest.get(), modulus.get(), five.get());
  // Throws for any modulus that is not 5^b with b >= 1, for example 3 or 10.
  if (mpz_cmp_ui(rest.get(), 1) != 0 || fives == 0) throw std::logic_error("not a power of 5");
  mpz_ui_pow_ui(order.get(), 5, fives - 1);
  mpz_mul_ui(order.get(), order.get(), 4);
  mpz_set_ui(two.get(), 2);
  for (const unsigned long prime : {2UL, 5UL}) {
    // The order divides phi(m). Each try divides it by the prime and keeps the smaller value only
    // while 2 raised to that value is still 1 mod m. For m = 25, phi = 20; 2^10 = 24 mod 25, and
    // then 2^4 = 16, so the order stays 20.
    while (mpz_divisible_ui_p(order.get(), prime)) {
      mpz_divexact_ui(smaller.get(), order.get(), prime);
      mpz_powm(power.get(), two.get(), smaller.get(), modulus.get());
      // Once dividing by this prime fails, further divisions by it are not tried, and the loop
      // moves on to the next prime.
      if (mpz_cmp_ui(power.get(), 1) != 0) break;
      mpz_set(order.get(), smaller.get());
    }
  }
  return decimal_string(order);
}

// The same, remembered by b and shared by the threads: modulo 5^5000 one power takes a few tenths
// of a second, modulo 5^16500 several seconds, and the texts of a run meet the same powers of 5
// again and again.
std::string remembered_order_of_two(const Mpz& modulus) {
  // Function-local statics are shared by every call on every thread, and the mutex guards the map.
  static std::mutex mutex;
  static std::map<std::size_t, std::string> orders;
  // 5^b has floor(b log2 5) + 1 bits: distinct b, distinct sizes.
  const std::size_t size = mpz_sizeinbase(modulus.get(), 2);
  {
    // The lock is held only for the lookup and the insertion, not for the computation. Two threads
    // can therefore compute the same order at once; emplace then keeps the first entry, and both
    // get the same text.
    const std::lock_guard lock(mutex);
    const auto found = orders.find(size);
    if (found != orders.end()) return found->second;
  }
  std::string order = order_of_two(modulus);
  const std::lock_guard lock(mutex);
  orders.emplace(size, order);
  return order;
}

std::string written_bits(const Mpz& length, const std::string& bits) {
  // The length is written in decimal, followed by the bits, or by "none" when the length exceeds
  // most_written_bits, whatever the bits argument holds.
  return decimal_string(length) + " " +
         (mpz_cmp_ui(length.get(), static_cast<unsigned long>(most_written_bits)) <= 0 ? bits
                                                                                       : "none");
}

std::string reference_period(const Mpq& fraction) {
  FractionExpansion expansion;
  expansion_of(fraction, expansion);
  const long a = expansion.preperiod_length;
  Mpz preperiod_length, period_length;
  mpz_set_si(preperiod_length.get(), a);
  mpz_set_str(period_length.get(), remembered_order_of_two(expansion.odd_part).c_str(), 10);
  std::string preperiod, period;
  // A pre-period longer than the limit leaves the string empty, and written_bits then writes
  // "none".
  if (a <= most_written_bits) preperiod = fraction_bits(fraction, a);
  if (mpz_cmp_ui(period_length.get(), static_cast<unsigned long>(most_written_bits)) <= 0) {
    // The bits after the pre-period: those of the fraction part of f * 2^a, by long division.
    Mpz rest;
    mpz_mul_2exp(rest.get(), mpq_numref(fraction.get()), static_cast<mp_bitcnt_t>(a));
    mpz_mod(rest.get(), rest.get(), mpq_denref(fraction.get()));
    Mpq after;
    mpq_set_num(after.get(), rest.get());
    mpq_set_den(after.get(), mpq_denref(fraction.get()));
    mpq_canonicalize(after.get());
    // Because the period length is at most most_written_bits here, mpz_get_ui is exact. A period
    // length of 0 writes no bits.
    period = fraction_bits(after, static_cast<std::int64_t>(mpz_get_ui(period_length.get())));
  }
  return "pre-period " + written_bits(preperiod_length, preperiod) + " period " +
         written_bits(period_length, period);
}

std::string working_period(const EncodingWork& work) {
  // Absent pre-period or period bits are written as "none", matching written_bits.
  return "pre-period " + work.preperiod_length + " " + work.preperiod.value_or("none") +
         " period " + work.period_length + " " + work.period.value_or("none");
}

// A value of the format with sign and magnitude significand * 2^unit, or the infinity beyond.
std::string storage_of(const BinaryFormat& format, bool negative, const Mpz& significand,
                       long unit) {
  FormatValue value(format);
  // Only the leading bit's position is checked here. A value within the format's range is left to
  // set_value.
  if (beyond_format(significand, unit, format)) {
    mpfr_set_inf(value.value.get(), negative ? -1 : 1);
  } else {
    set_value(value, negative, significand, unit);
  }
  return storage_text(value, format);
}

// What IEEE 754 gives beyond the largest finite value when rounding in a direction: the infinity
// when the direction points away from zero, the largest finite value otherwise.
void set_overflow(FormatValue& out, const BinaryFormat& format, bool negative,
                  mpfr_rnd_t direction) {
  // Rounding toward zero never reaches infinity. Upward rounding reaches it only for a positive
  // value, and downward rounding only for a negative one.
  const bool to_infinity = direction == MPFR_RNDU ? !negative : direction == MPFR_RNDD && negative;
  if (to_infinity) {
    mpfr_set_inf(out.value.get(), negative ? -1 : 1);
    return;
  }
  Mpz largest;
  // The largest finite value is (2^p - 1) * 2^(Emax-p+1). With p = 24 and Emax = 127, that is
  // (2^24 - 1) * 2^104.
  set_power_of_two(largest, format.precision);
  mpz_sub_ui(largest.get(), largest.get(), 1);
  set_value(out, negative, largest, format.max_exponent - (format.precision - 1));
}

std::string directed_storage(const std::string& text, bool negative, const BinaryFormat& format,
                             mpfr_rnd_t direction) {
  FormatValue value(format);
  // The flags are cleared so that mpfr_overflow_p reports only this one conversion.
  mpfr_clear_flags();
  char* end = nullptr;
  const int rounding = mpfr_strtofr(value.value.get(), text.c_str(), &end, 10, direction);
  // The whole text must be read as a decimal number; anything left over throws.
  if (*end != '\0') throw std::logic_error("MPFR cannot read " + text);
  // On overflow, the value MPFR produced is replaced with the result the direction calls for under
  // IEEE 754.
  if (mpfr_overflow_p()) {
    set_overflow(value, format, negative, direction);
  } else {
    // The ternary value from strtofr is passed on, so that rounding again into the subnormal range
    // takes the first rounding into account.
    mpfr_subnormalize(value.value.get(), rounding, direction);
  }
  return storage_text(value, format);
}

std::string reference_directed(const TypedCase& typed, const BinaryFormat& format) {
  return "toward zero " + directed_storage(typed.text, typed.negative, format, MPFR_RNDZ) +
         " toward +inf " + directed_storage(typed.text, typed.negative, format, MPFR_RNDU) +
         " toward -inf " + directed_storage(typed.text, typed.negative, format, MPFR_RNDD);
}

std::string working_directed(const DirectedResults& directed) {
  return "toward zero " + directed.toward_zero + " toward +inf " + directed.toward_positive +
         " toward -inf " + directed.toward_negative;
}

// To nearest, ties away from zero: the upper neighbour from the midpoint up.
std::string reference_nearest_away(const CutValue& cut, bool negative, const BinaryFormat& format) {
  Mpz result;
  // Adding the guard bit alone rounds up from the midpoint whatever the sticky bit is. A carry
  // past the largest exponent becomes infinity in storage_of.
  mpz_add_ui(result.get(), cut.kept.get(), static_cast<unsigned long>(cut.guard));
  return storage_of(format, negative, result, cut.unit);
}

// The stored bits read again, field by field.
std::string reference_decoding(const std::string& hex, const BinaryFormat& format) {
  const int t = format.significand_field_bits();
  Mpz bits, field, biased_bits;
  // The two characters of the hex prefix are skipped.
  mpz_set_str(bits.get(), hex.c_str() + 2, 16);
  // The sign is the top bit of the storage width.
  const int sign = mpz_tstbit(bits.get(), static_cast<mp_bitcnt_t>(format.storage_bits() - 1));
  // The low t bits form the significand field. The bits above them, with the sign bit cleared at
  // position exponent_bits, form the biased exponent.
  mpz_fdiv_r_2exp(field.get(), bits.get(), static_cast<mp_bitcnt_t>(t));
  mpz_tdiv_q_2exp(biased_bits.get(), bits.get(), static_cast<mp_bitcnt_t>(t));
  mpz_clrbit(biased_bits.get(), static_cast<mp_bitcnt_t>(format.exponent_bits));
  const long biased = mpz_get_si(biased_bits.get());
  const bool field_zero = mpz_sgn(field.get()) == 0;
  // The top bit of the significand field tells a quiet NaN from a signaling NaN.
  const bool quiet_bit = mpz_tstbit(field.get(), static_cast<mp_bitcnt_t>(t - 1)) != 0;
  std::string text = "S " + std::to_string(sign) + " Exp " +
                     bit_string(biased_bits, format.exponent_bits) + " = " +
                     std::to_string(biased) + " T " + bit_string(field, t);
  if (biased == format.exponent_field_all_ones()) {
    const char* value_class = field_zero ? "infinity" : quiet_bit ? "quiet_nan" : "signaling_nan";
    // Specials have no E and no powers. The empty leading is there so the layout matches
    // working_decoding.
    return text + " class " + value_class + " E none leading  powers" + " quiet " +
           (!field_zero && quiet_bit ? "yes" : "no");
  }
  const bool normal = biased != 0;
  const char* value_class = normal ? "normal" : field_zero ? "zero" : "subnormal";
  // Zero and subnormals take the exponent min_exponent. A normal value gets the hidden 1 set at
  // bit t.
  const long exponent = normal ? biased - format.bias() : format.min_exponent;
  if (normal) mpz_setbit(field.get(), static_cast<mp_bitcnt_t>(t));
  text += std::string(" class ") + value_class + " E " + std::to_string(exponent) + " leading " +
          (normal ? "1" : "0") + " powers";
  // Each set bit i stands for 2^(E-t+i), listed from highest to lowest. For binary32 0x3f800000,
  // the biased exponent is 127, E = 0, and only the hidden bit gives the single power 0. Zero
  // lists no powers.
  for (long i = t; i >= 0; --i) {
    if (mpz_tstbit(field.get(), static_cast<mp_bitcnt_t>(i)) != 0) {
      text.append(" ").append(std::to_string(exponent - t + i));
    }
  }
  return text + " quiet no";
}

// Writes the working's decoding in the same layout as reference_decoding.
std::string working_decoding(const DecodingWork& work) {
  std::string text = "S " + std::to_string(work.sign) + " Exp " + work.exponent_field + " = " +
                     std::to_string(work.biased_exponent) + " T " + work.significand_field +
                     " class " + std::string(key_name(work.value_class)) + " E " +
                     (work.exponent ? std::to_string(*work.exponent) : "none") + " leading " +
                     work.leading + " powers";
  for (const int power : work.powers) text.append(" ").append(std::to_string(power));
  return text + " quiet " + (work.quiet ? "yes" : "no");
}

// Lays out the sign, exponent and significand fields and the hex text as "sign | exponent |
// significand hex".
std::string fields_text(const std::string& sign, const std::string& exponent,
                        const std::string& significand, const std::string& hex) {
  return sign + " | " + exponent + " | " + significand + " " + hex;
}

const Exploration* explored(const std::variant<Exploration, ExploreRefusal>& result, int check,
                            std::uint64_t case_number, Checker& checker) {
  // A refusal is recorded as a failed expectation under the caller's check, and the caller stops.
  if (const auto* refusal = std::get_if<ExploreRefusal>(&result)) {
    checker.expect(check, case_number, "explored", "refused: " + refusal_json(*refusal));
    return nullptr;
  }
  // The pointer refers into `result`, so it is valid only while `result` lives.
  return &std::get<Exploration>(result);
}

// An input given as bits has a decoding and no encoding.
void check_bits_working(const ExploreFormat& format, std::uint64_t case_number,
                        const Exploration& e, Checker& checker) {
  const Working working = work_conversion(format, e);
  // Decoding raw bits must not produce an encoding, and the decoding itself is compared
  // separately.
  checker.expect(steps_bits_check, case_number, "bits: no encoding",
                 working.encoding ? "bits: an encoding" : "bits: no encoding");
  checker.expect(decoding_check, case_number, reference_decoding(e.hex, format.format),
                 working_decoding(working.decoding));
}

void check_nonzero_steps(const ExploreFormat& format, std::uint64_t case_number,
                         const TypedCase& typed, const Exploration& e, const EncodingWork& work,
                         Checker& checker) {
  const BinaryFormat& f = format.format;
  TypedParts parts;
  split(typed, parts);
  CutValue cut;
  cut_at_format(parts.magnitude, f, cut);
  // If the working calls a nonzero value zero, the actual text is "zero", which cannot equal the
  // reference text.
  checker.expect(guard_sticky_check, case_number, reference_rounding_steps(cut, f),
                 work.zero ? "zero" : working_rounding_steps(work));
  check_parts(format, case_number, e, work, parts, cut.exponent, checker);
  checker.expect(period_check, case_number, reference_period(parts.fraction), working_period(work));
  checker.expect(nearest_away_check, case_number, reference_nearest_away(cut, typed.negative, f),
                 work.directed.nearest_away);
}

}  // namespace

void check_steps(const ExploreFormat& format, std::uint64_t case_number, const TypedCase& typed,
                 Checker& checker) {
  const auto result = explore(format, typed.text);
  // When checked_as_too_long has handled the case, nothing else is checked.
  if (checked_as_too_long(typed, result, steps_bits_check, case_number, checker)) return;
  const Exploration* e = explored(result, steps_bits_check, case_number, checker);
  if (e == nullptr) return;
  const Working working = work_conversion(format, *e);
  // Only an encoding of a number is compared further; a missing encoding or a special one fails
  // here.
  if (!working.encoding || working.encoding->special) {
    checker.expect(steps_bits_check, case_number, "the encoding of a number", "none");
    return;
  }
  const EncodingWork& work = *working.encoding;
  checker.expect(
      steps_bits_check, case_number,
      fields_text(e->sign_field, e->exponent_field, e->significand_field, e->hex),
      fields_text(work.sign_field, work.exponent_field, work.significand_field, work.hex));
  checker.expect(directed_check, case_number, reference_directed(typed, format.format),
                 working_directed(work.directed));
  checker.expect(decoding_check, case_number, reference_decoding(e->hex, format.format),
                 working_decoding(working.decoding));
  // Digits that are all '0' give a zero magnitude, which has no rounding steps. Its nearest-away
  // storage must equal the exploration's own hex.
  if (typed.digits.find_first_not_of('0') == std::string::npos) {
    checker.expect(guard_sticky_check, case_number, "zero", work.zero ? "zero" : "not zero");
    checker.expect(nearest_away_check, case_number, e->hex, work.directed.nearest_away);
    return;
  }
  check_nonzero_steps(format, case_number, typed, *e, work, checker);
}

void check_steps_around(const ExploreFormat& format, std::uint64_t case_number,
                        const FormatValue& x, Checker& checker) {
  const auto result = explore(format, storage_text(x, format.format));
  const Exploration* e = explored(result, decoding_check, case_number, checker);
  if (e == nullptr) return;
  check_bits_working(format, case_number, *e, checker);
  // The texts around x are built from its shortest digits, so a shortest text that is not decimal
  // digits stops here.
  const std::optional<SignificantDigits> shortest = significant_digits_of(e->shortest);
  if (!shortest) {
    checker.expect(steps_bits_check, case_number, "a decimal shortest text", e->shortest);
    return;
  }
  for (const TypedCase& typed : texts_around(format.format, case_number, x, *shortest)) {
    check_steps(format, case_number, typed, checker);
  }
}

void check_decoding_of_bits(const ExploreFormat& format, std::uint64_t case_number,
                            std::uint64_t bits, Checker& checker) {
  // The width is the storage width in hex digits, so 32 bits and bits = 1 give "0x00000001".
  char hex[24];
  std::snprintf(hex, sizeof hex, "0x%0*llx", format.format.storage_bits() / 4,
                static_cast<unsigned long long>(bits));
  const auto result = explore(format, hex);
  const Exploration* e = explored(result, decoding_check, case_number, checker);
  if (e != nullptr) check_bits_working(format, case_number, *e, checker);
}

}  // namespace repr::exhaustive
