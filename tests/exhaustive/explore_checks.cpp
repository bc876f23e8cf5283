/*
 * Compares what the explorer reports against references worked out directly with MPFR and GMP, and
 * records each pair through Checker::expect under one check number. check_value explores a value
 * by its storage text and checks its exact digits, its shortest text (round trip, minimality,
 * closeness), both neighbours and its ulp. check_typed explores a decimal text and checks its
 * exact value, the stored bits, the kind of rounding, the three errors and the rounding
 * candidates. Each reference is built in the same layout as the text joined from the explorer's
 * fields, so any disagreement shows as two differing strings. A refusal ends the case after one
 * recorded mismatch.
 */
#include "exhaustive/explore_checks.h"

#include <optional>
#include <stdexcept>
#include <variant>

#include "explore/exploration.h"
#include "explore/explore_json.h"
#include "text/real_syntax.h"

namespace repr::exhaustive {

namespace {

// An absent field is written as "none", the same text the references give where no value applies,
// such as the error after an overflow.
std::string value_or_none(const std::optional<std::string>& text) {
  return text.value_or("none");
}

// The explorer's view of an input; a refusal is written into every check that asked.
const Exploration* explored(const std::variant<Exploration, ExploreRefusal>& result, int check,
                            std::uint64_t case_number, Checker& checker) {
  // Callers stop on the nullptr, so no later check runs against an exploration that does not
  // exist.
  if (const auto* refusal = std::get_if<ExploreRefusal>(&result)) {
    checker.expect(check, case_number, "explored", "refused: " + refusal_json(*refusal));
    return nullptr;
  }
  return &std::get<Exploration>(result);
}

// Every digit of x: its integer significand times 5^k or 2^k, in GMP integers.
std::string reference_exact(const FormatValue& x) {
  const bool negative = mpfr_signbit(x.value.get()) != 0;
  Mpz significand;
  // Zero leaves by this early return with exponent 0, and its sign still reaches the text.
  if (mpfr_zero_p(x.value.get())) return plain_dyadic(negative, significand, 0);
  // x equals significand × 2^exponent exactly, so the text built from the two loses no digit.
  const long exponent = mpfr_get_z_2exp(significand.get(), x.value.get());
  return plain_dyadic(negative, significand, exponent);
}

// The storage text of what MPFR reads from `text`, or why it cannot.
std::string read_as_storage(const std::string& text, const BinaryFormat& format) {
  FormatValue read(format);
  // The unreadable text is kept in the message, so the mismatch shows what was produced.
  if (!read_text(read, text)) return "unreadable: " + text;
  return storage_text(read, format);
}

bool reads_back(const SignificantDigits& decimal, const std::string& storage,
                const BinaryFormat& format) {
  // Agreement is judged on storage texts, that is on bits, so a text reads back only if it gives
  // the very same stored pattern.
  return read_as_storage(decimal.text(), format) == storage;
}

// |decimal - x| compared for two decimals: -1, 0 or 1 as a is closer, as close, further.
int compare_distances(const SignificantDigits& a, const SignificantDigits& b, const Mpq& x) {
  Mpq da, db;
  // A SignificantDigits exponent places the point before the digits: "125" with exponent 1 is 125
  // × 10^(1−3) = 1.25.
  set_decimal(da, a.negative, a.digits, a.exponent - static_cast<long>(a.digits.size()));
  set_decimal(db, b.negative, b.digits, b.exponent - static_cast<long>(b.digits.size()));
  mpq_sub(da.get(), da.get(), x.get());
  mpq_sub(db.get(), db.get(), x.get());
  mpq_abs(da.get(), da.get());
  mpq_abs(db.get(), db.get());
  // Callers use only the sign of this result.
  return mpq_cmp(da.get(), db.get());
}

// Of the decimals of `count` digits just below and above |x|, the closest that reads back (an even
// last digit between two as close); none when neither does.
std::optional<SignificantDigits> closest_reading_back(const FormatValue& x,
                                                      const BinaryFormat& format, int count) {
  const bool negative = mpfr_signbit(x.value.get()) != 0;
  const std::string storage = storage_text(x, format);
  SignificantDigits below = digits_below(x, count);
  SignificantDigits above = digits_above(x, count);
  // digits_below and digits_above work on |x|, so both get x's sign before being read back.
  below.negative = above.negative = negative;
  const bool below_reads = reads_back(below, storage, format);
  const bool above_reads = reads_back(above, storage, format);
  // When only one reads back, it is taken even if it is further away; distance decides only when
  // both do.
  if (!below_reads || !above_reads) {
    if (below_reads) return below;
    if (above_reads) return above;
    return std::nullopt;
  }
  Mpq exact;
  exact_of(x, format, exact);
  const int order = compare_distances(below, above, exact);
  if (order != 0) return order < 0 ? below : above;
  // A tie goes to the even last digit: 0.25 at one digit lies between 0.2 and 0.3 at equal
  // distance, and 0.2 is chosen.
  return (below.digits.back() - '0') % 2 == 0 ? below : above;
}

void check_shortest(const ExploreFormat& format, std::uint64_t case_number, const FormatValue& x,
                    const std::string& shortest, Checker& checker) {
  const BinaryFormat& f = format.format;
  const std::string storage = storage_text(x, f);
  // The round trip is checked for zero too; the digit-count checks after it need a nonzero x.
  checker.expect(shortest_round_trip, case_number, storage, read_as_storage(shortest, f));
  if (mpfr_zero_p(x.value.get())) return;
  const std::optional<SignificantDigits> digits = significant_digits_of(shortest);
  // A shortest that is no decimal gets count 0, which skips minimality and makes the closest
  // reference "none".
  const int count = digits ? static_cast<int>(digits->digits.size()) : 0;
  if (count > 1) {
    const std::string none = "no " + std::to_string(count - 1) + "-digit decimal reads back";
    std::string found;
    // Only the nearest decimals of one digit fewer below and above |x| are tried: the texts that
    // read back to x form an interval around it, so if any of that length reads back, the nearest
    // on its side does too.
    for (SignificantDigits shorter : {digits_below(x, count - 1), digits_above(x, count - 1)}) {
      shorter.negative = digits->negative;
      if (reads_back(shorter, storage, f)) found += shorter.text() + " reads back ";
    }
    // The expected text is the "none" message itself; any shorter decimal found is listed in the
    // seen text instead.
    checker.expect(shortest_minimal, case_number, none, found.empty() ? none : found);
  }
  const std::optional<SignificantDigits> closest =
      count > 0 ? closest_reading_back(x, f, count) : std::nullopt;
  checker.expect(shortest_closest, case_number,
                 closest ? closest->text() : "none of the digit count reads back",
                 digits ? digits->text() : "not a decimal: " + shortest);
}

std::string reference_neighbour(const FormatValue& x, const BinaryFormat& format, bool up) {
  FormatValue neighbour(format);
  mpfr_set(neighbour.value.get(), x.value.get(), MPFR_RNDN);
  if (up) {
    next_above(neighbour);
  } else {
    next_below(neighbour);
  }
  const std::string storage = storage_text(neighbour, format);
  const bool infinite = mpfr_inf_p(neighbour.value.get()) != 0;
  // The storage is written twice because the explorer's side ends with the bits its shortest text
  // reads back to, which must be the neighbour's own; an infinite neighbour has no exact value.
  return storage + " " + (infinite ? "none" : reference_exact(neighbour)) + " " + storage;
}

// The neighbour's bits and exact value, and the bits its shortest text reads back to.
std::string explorer_neighbour(const std::optional<ValueSummary>& summary,
                               const BinaryFormat& format) {
  if (!summary) return "none";
  return summary->hex + " " + value_or_none(summary->exact) + " " +
         read_as_storage(summary->shortest, format);
}

std::string reference_ulp(const FormatValue& x, const BinaryFormat& format) {
  Mpq gap;
  // The gap is taken away from zero, so at a power of two it is the larger one: for 1.0 in
  // binary32 it is 2^-23, not 2^-24.
  gap_away_from_zero(x, format, gap);
  return plain_rational(gap);
}

// A candidate's bits ("none" for the power of two beyond the largest finite value) and exact value.
std::string candidate_text(const FormatValue& c, const BinaryFormat& format) {
  Mpq exact;
  exact_of(c, format, exact);
  const bool infinite = mpfr_inf_p(c.value.get()) != 0;
  return (infinite ? "none" : storage_text(c, format)) + " " +
         plain_rational(exact, mpfr_signbit(c.value.get()) != 0);
}

std::string candidates_text(const std::string& below, const std::string& midpoint,
                            const std::string& above, bool tie, bool chose_above) {
  return "below " + below + " | midpoint " + midpoint + " | above " + above +
         (tie ? " | tie" : " | no tie") + " | chosen " + (chose_above ? "above" : "below");
}

// The stored value and its neighbour on the other side of the typed one, and their midpoint.
std::string reference_candidates(const FormatValue& stored, const Mpq& typed, bool stored_above,
                                 const BinaryFormat& format) {
  FormatValue other(format);
  mpfr_set(other.value.get(), stored.value.get(), MPFR_RNDN);
  // The other candidate is the neighbour on the typed value's side: when the stored value lies
  // above the typed one, the other lies below.
  if (stored_above) {
    next_below(other);
  } else {
    next_above(other);
  }
  const FormatValue& below = stored_above ? other : stored;
  const FormatValue& above = stored_above ? stored : other;
  Mpq low, high, midpoint;
  exact_of(below, format, low);
  exact_of(above, format, high);
  mpq_add(midpoint.get(), low.get(), high.get());
  // The midpoint is (low + high) / 2 exactly, and a tie means the typed value equals it exactly.
  mpq_div_2exp(midpoint.get(), midpoint.get(), 1);
  return candidates_text(candidate_text(below, format), plain_rational(midpoint),
                         candidate_text(above, format), mpq_equal(midpoint.get(), typed.get()) != 0,
                         stored_above);
}

std::string explorer_candidates(const std::optional<RoundingCandidates>& c) {
  if (!c) return "none";
  const auto text = [](const RoundingCandidates::Candidate& x) {
    // A candidate without bits, the power of two beyond the range, is written "none", as in
    // candidate_text.
    return (x.bits ? x.hex : "none") + " " + x.exact;
  };
  return candidates_text(text(c->below), c->midpoint, text(c->above), c->tie, c->chose_above);
}

std::string reference_rounding(const FormatValue& stored, const Mpq& stored_exact,
                               const Mpq& typed) {
  // Overflow is tested first, before any comparison; underflow only after exactness, so a typed
  // zero stored as zero counts as exact.
  if (mpfr_inf_p(stored.value.get())) return "overflow";
  const int order = mpq_cmp(stored_exact.get(), typed.get());
  if (order == 0) return "exact";
  if (mpfr_zero_p(stored.value.get())) return "underflow";
  return order > 0 ? "up" : "down";
}

// The error, in ulps of the stored value and relative to the typed one; none after an overflow.
void check_errors(std::uint64_t case_number, const FormatValue& stored, const Mpq& stored_exact,
                  const Mpq& typed, const TypedValue& explorer, const BinaryFormat& format,
                  Checker& checker) {
  // After an overflow all three stay "none"; the relative error also stays "none" for a typed
  // zero.
  std::string error = "none", in_ulps = "none", relative = "none";
  if (!mpfr_inf_p(stored.value.get())) {
    Mpq difference, gap, quotient;
    mpq_sub(difference.get(), stored_exact.get(), typed.get());
    error = plain_rational(difference);
    gap_away_from_zero(stored, format, gap);
    // For example, a stored 1.0 and a typed 1 + 2^-25 in binary32 give −2^-25 over 2^-23, that is
    // −1/4 ulp.
    mpq_div(quotient.get(), difference.get(), gap.get());
    in_ulps = plain_rational(quotient);
    if (mpq_sgn(typed.get()) != 0) {
      mpq_div(quotient.get(), difference.get(), typed.get());
      relative = rounded_scientific(quotient, 17);
    }
  }
  checker.expect(error_check, case_number, error, value_or_none(explorer.error));
  checker.expect(error_ulps_check, case_number, in_ulps, value_or_none(explorer.error_ulps));
  checker.expect(relative_error_check, case_number, relative,
                 value_or_none(explorer.relative_error));
}

}  // namespace

bool checked_as_too_long(const TypedCase& typed,
                         const std::variant<Exploration, ExploreRefusal>& result, int check,
                         std::uint64_t case_number, Checker& checker) {
  const std::string_view digits = typed.digits;
  const std::size_t first = digits.find_first_not_of('0');
  // Significant digits run from the first to the last nonzero digit, so "0012300" has 3; an
  // all-zero string is never too long and the ordinary checks run.
  if (first == std::string_view::npos ||
      digits.find_last_not_of('0') + 1 - first <= RealTextBuilder::kept_digits) {
    return false;
  }
  const auto* refusal = std::get_if<ExploreRefusal>(&result);
  // Anything but a refusal with the key "too_many_digits" is a mismatch, an exploration showing as
  // "explored".
  checker.expect(check, case_number, "too_many_digits",
                 refusal != nullptr ? std::string(key_name(refusal->key)) : "explored");
  return true;
}

void check_value(const ExploreFormat& format, std::uint64_t case_number, const FormatValue& x,
                 Checker& checker) {
  const BinaryFormat& f = format.format;
  // The storage text names x's bits, so the explorer receives exactly x.
  const auto result = explore(format, storage_text(x, f));
  // A refusal is recorded under exact_check alone, and no other check of the value runs.
  const Exploration* e = explored(result, exact_check, case_number, checker);
  if (e == nullptr) return;
  checker.expect(exact_check, case_number, reference_exact(x), value_or_none(e->exact));
  check_shortest(format, case_number, x, e->shortest, checker);
  checker.expect(next_down_check, case_number, reference_neighbour(x, f, false),
                 explorer_neighbour(e->next_down, f));
  checker.expect(next_up_check, case_number, reference_neighbour(x, f, true),
                 explorer_neighbour(e->next_up, f));
  checker.expect(ulp_check, case_number, reference_ulp(x, f), value_or_none(e->ulp));
}

void check_typed(const ExploreFormat& format, std::uint64_t case_number, const TypedCase& typed,
                 Checker& checker) {
  const BinaryFormat& f = format.format;
  const auto result = explore(format, typed.text);
  // This comes first, or the refusal it expects would be recorded as a stored_check mismatch.
  if (checked_as_too_long(typed, result, long_text_refused, case_number, checker)) return;
  const Exploration* e = explored(result, stored_check, case_number, checker);
  if (e == nullptr) return;
  if (!e->typed) {
    checker.expect(typed_exact_check, case_number, "a typed value", "none");
    return;
  }
  const TypedValue& explorer = *e->typed;
  Mpq typed_value, stored_exact;
  // The typed value comes from the case's digits and exponent, not from its text, and its sign is
  // passed apart so a negative zero keeps it.
  set_decimal(typed_value, typed.negative, typed.digits, typed.exponent);
  checker.expect(typed_exact_check, case_number, plain_rational(typed_value, typed.negative),
                 value_or_none(explorer.typed_exact));
  FormatValue stored(f);
  // MPFR reading the same text gives the reference stored value; a failure here is a fault of the
  // case generator and stops the run rather than counting as a mismatch.
  if (!read_text(stored, typed.text)) throw std::logic_error("MPFR cannot read " + typed.text);
  checker.expect(stored_check, case_number, storage_text(stored, f), e->hex);
  exact_of(stored, f, stored_exact);
  const std::string rounding = reference_rounding(stored, stored_exact, typed_value);
  const std::string explorer_rounding =
      explorer.rounding ? std::string(key_name(*explorer.rounding)) : "none";
  checker.expect(rounding_check, case_number, rounding, explorer_rounding);
  // Only the cases at the edges carry a rule, and the explorer's rounding must match it as well.
  if (!typed.rule.empty()) {
    checker.expect(threshold_rule, case_number, typed.rule, explorer_rounding);
  }
  check_errors(case_number, stored, stored_exact, typed_value, explorer, f, checker);
  // After an overflow the stored value is an infinity of the text's sign, so a positive text lies
  // below it and the stored value counts as above.
  const bool stored_above =
      rounding == "overflow" ? !typed.negative : mpq_cmp(stored_exact.get(), typed_value.get()) > 0;
  checker.expect(
      candidates_check, case_number,
      rounding == "exact" ? "none" : reference_candidates(stored, typed_value, stored_above, f),
      explorer_candidates(explorer.candidates));
}

}  // namespace repr::exhaustive
