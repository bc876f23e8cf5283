/*
 * Turns a worked conversion into reader-facing lines, all worded through the catalogue's "steps."
 * keys. write_encoding writes the encoding of a typed number as numbered steps when the working
 * has one: sign, integer part, fraction, normalisation, rounding, biased exponent, fields, check
 * and directed results. write_decoding then always writes the decoding of the stored bits as plain
 * lines. Each writer first names its section on the shared Writer, so that working_step_text can
 * keep one section's lines while step numbers still count every step. Long runs of division or
 * doubling steps are folded to their ends, or fetched whole in chunks when all steps are asked
 * for.
 */
#include "explore/working_text.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "explore/display_text.h"

namespace repr {

namespace {

// Lines of a working: a numbered step ("  3. "), its continuation lines under its text, the lines
// of a run of steps further in, and the decoding's plain lines.
// With a step named, the writer keeps the lines of that step alone (its number as in the whole
// working) and drops the rest.
class Writer {
 public:
  // An empty only_step keeps every line; otherwise only lines written while section_ equals it
  // survive.
  explicit Writer(const Catalogue& words, std::string_view only_step = {})
      : words_(words), only_step_(only_step) {}

  // All keys this writer uses are looked up under "steps.", so "sign" becomes "steps.sign".
  std::string say(std::string_view name, const MessageParameters& parameters = {}) const {
    return words_.say("steps." + std::string(name), parameters);
  }

  // The lines that follow belong to the step (or part) `name`.
  void section(std::string_view name) { section_ = name; }

  void title(const std::string& text) { add(text + "\n"); }
  void step(const std::string& text) {
    // The counter rises even when the line is dropped, so a lone step keeps the number it has in
    // the whole working.
    add("  " + std::to_string(++step_number_) + ". " + text + "\n");
  }
  // The five blanks put continuation text under the step's text after "  N. " for one-digit step
  // numbers.
  void more(const std::string& text) { add("     " + text + "\n"); }
  // Indented two columns further than more(), so a run reads as nested under its step.
  void run_line(const std::string& text) { add("       " + text + "\n"); }
  void line(const std::string& text) { add("  " + text + "\n"); }
  void blank() { add("\n"); }

  // Callable only on an rvalue Writer, so the buffer is moved out rather than copied.
  std::string text() && { return std::move(out_); }

 private:
  // Every public writer funnels through here, so this is the one place where section filtering
  // happens.
  void add(const std::string& text) {
    if (only_step_.empty() || section_ == only_step_) out_ += text;
  }

  const Catalogue& words_;
  std::string_view only_step_;
  std::string_view section_;
  std::string out_;
  int step_number_ = 0;
};

// Widths count characters as character_count measures them, not bytes, so a multibyte character
// such as "…" counts once in the column arithmetic.
std::int64_t width_of(const std::string& text) {
  return character_count(text);
}

// `text` with blanks before it (right-aligned) or after it (left-aligned) up to `width`.
std::string aligned(const std::string& text, std::int64_t width, bool right) {
  // Example: "101" with width 5 gives "  101" when right-aligned and "101  " when left-aligned; a
  // text already at least as wide comes back unchanged.
  const std::int64_t count = width_of(text);
  if (count >= width) return text;
  const std::string blanks(static_cast<std::size_t>(width - count), ' ');
  return right ? blanks + text : text + blanks;
}

// Member is a pointer to a string member of Step, so one helper measures any column of either step
// type; an empty list gives width 0.
template <class Step, class Member>
std::int64_t widest(const std::vector<Step>& steps, Member member) {
  std::int64_t width = 0;
  for (const Step& step : steps) width = std::max(width, width_of(step.*member));
  return width;
}

// The lines of a group of steps, their numbers in columns: a division's right-aligned, as
// written under each other on paper, a doubling's left-aligned, their points under each other.
void write_steps(Writer& w, const std::vector<DivisionStep>& steps) {
  // Both columns are measured over the whole group before any line is written, so every line pads
  // to the same widths.
  const std::int64_t dividends = widest(steps, &DivisionStep::dividend);
  const std::int64_t quotients = widest(steps, &DivisionStep::quotient);
  for (const DivisionStep& step : steps) {
    w.run_line(w.say("division_step", {{"dividend", aligned(step.dividend, dividends, true)},
                                       {"quotient", aligned(step.quotient, quotients, true)},
                                       {"remainder", std::int64_t{step.remainder}}}));
  }
}

void write_steps(Writer& w, const std::vector<DoublingStep>& steps) {
  const std::int64_t fractions = widest(steps, &DoublingStep::fraction);
  const std::int64_t doubled = widest(steps, &DoublingStep::doubled);
  for (const DoublingStep& step : steps) {
    w.run_line(w.say("doubling_step", {{"fraction", aligned(step.fraction, fractions, false)},
                                       {"doubled", aligned(step.doubled, doubled, false)},
                                       {"bit", std::int64_t{step.bit}}}));
  }
}

// Every step of a run, fetched max_steps_range at a time.
template <class Step>
std::vector<Step> whole_run(const ExploreFormat& format, const Exploration& e,
                            std::string_view name, std::int64_t count) {
  // Example: a count of two and a half times max_steps_range makes three requests, the last asking
  // only for the half that remains.
  std::vector<Step> steps;
  for (std::int64_t start = 0; start < count; start += max_steps_range) {
    const StepsRange part =
        work_steps_range(format, e, name, start, std::min(max_steps_range, count - start));
    // std::get throws std::bad_variant_access if the range comes back holding the other step type,
    // so name must match Step.
    const auto& taken = std::get<std::vector<Step>>(part);
    steps.insert(steps.end(), taken.begin(), taken.end());
  }
  return steps;
}

// The context a run is written in.
struct RunContext {
  // Held by reference, so a RunContext must not outlive the format and exploration it was built
  // from.
  const ExploreFormat& format;
  const Exploration& exploration;
  WorkingDetail detail;
};

// A run: whole when short (or asked for whole and at most max_whole_run steps), else its first
// steps, how many are left out, and its last steps.
template <class Step>
void write_run(Writer& w, const StepRun<Step>& run, std::string_view name,
               const RunContext& context) {
  // Example: all_steps with 1500 steps fetches the whole run; with 2500 steps it falls back to the
  // folded form plus the limit note.
  const bool whole = context.detail == WorkingDetail::all_steps && run.count <= max_whole_run;
  // An empty last list means first already holds the entire run, so there is nothing to fetch or
  // fold.
  if (run.last.empty() || whole) {
    write_steps(w, run.last.empty()
                       ? run.first
                       : whole_run<Step>(context.format, context.exploration, name, run.count));
    return;
  }
  write_steps(w, run.first);
  // Example: 100 steps with 5 first and 5 last report 90 left out.
  const auto left_out = run.count - static_cast<std::int64_t>(run.first.size() + run.last.size());
  w.run_line(w.say("steps_left_out", {{"count", left_out}}));
  write_steps(w, run.last);
  // Tells a reader who asked for every step why this run was still folded.
  if (context.detail == WorkingDetail::all_steps) {
    w.more(w.say("whole_run_limit", {{"limit", max_whole_run}}));
  }
}

// Widens an int to the 64-bit integer that message parameters carry.
std::int64_t number(int value) {
  return value;
}

std::string sign_word(const Writer& w, bool negative) {
  return w.say(negative ? "negative" : "positive");
}

// ---- Steps 2 and 3: the integer part and the fraction

void write_integer_part(Writer& w, const EncodingWork& work, const RunContext& context) {
  // A zero count means no divisions were needed, so there are no integer bits to show.
  if (work.division.count == 0) {
    w.step(w.say("integer_none"));
    return;
  }
  w.step(w.say("integer", {{"integer", work.integer}}));
  write_run(w, work.division, "division", context);
  w.more(w.say("integer_bits", {{"integer", work.integer}, {"bits", work.integer_bits}}));
}

std::string ellipsis_if(bool more) {
  return more ? "\u2026" : "";
}

// "{bits} bits", worded for a length given in decimal: by its plural form when it fits a count,
// else (a period 4 * 5^(b-1) that long ends in 00) by the form of many.
std::string length_words(const Writer& w, std::string_view name, const std::string& length) {
  // Eighteen decimal digits always fit std::stoll, so only such a length is passed as a number; a
  // longer one stays text under the "_long" key.
  if (length.size() <= 18) return w.say(name, {{"bits", std::stoll(length)}});
  return w.say(std::string(name) + "_long", {{"bits", length}});
}

void write_expansion(Writer& w, const EncodingWork& work) {
  // A period length of "0" means the expansion terminates; any other length means it repeats.
  const bool ends = work.period_length == "0";
  if (ends) {
    // With no period, the preperiod length is the total number of bits, which this message gives
    // as a count.
    w.more(w.say("expansion_ends", {{"bits", std::stoll(work.preperiod_length)}}));
  } else {
    w.more(w.say("expansion_repeats",
                 {{"preperiod", length_words(w, "preperiod", work.preperiod_length)},
                  {"period", length_words(w, "period", work.period_length)}}));
  }
  // The expansion written out, unless the doublings above already wrote all of it.
  const bool written_above =
      ends && !work.fraction_left &&
      static_cast<std::int64_t>(work.fraction_bits.size()) == std::stoll(work.preperiod_length);
  if (written_above) return;
  // Preperiod or period may be absent when they are too long to spell out; the message then gives
  // max_expansion_bits instead.
  if (!work.preperiod || (!ends && !work.period)) {
    w.more(w.say("expansion_too_long", {{"limit", max_expansion_bits}}));
    return;
  }
  // Example: preperiod "0" with period "0011" is written "0.0(0011)"; with no period it is just
  // "0." and the preperiod.
  const std::string bits = "0." + *work.preperiod + (ends ? "" : "(" + *work.period + ")");
  w.more(w.say("expansion_bits", {{"fraction", work.fraction}, {"bits", bits}}));
}

void write_fraction(Writer& w, const EncodingWork& work, const RunContext& context) {
  const BinaryFormat& f = context.format.format;
  const MessageParameter precision{"precision", number(f.precision)};
  if (work.fraction == "0") {
    w.step(w.say("fraction_none"));
    return;
  }
  // A nonzero fraction with no doublings means no fraction bits were generated; the message
  // carries the precision and only the expansion follows.
  if (work.doubling.count == 0) {
    w.step(w.say("fraction_unneeded", {{"fraction", work.fraction}, precision}));
    write_expansion(w, work);
    return;
  }
  w.step(w.say("fraction", {{"fraction", work.fraction}}));
  write_run(w, work.doubling, "doubling", context);
  const MessageParameters bits{
      {"fraction", work.fraction},
      {"bits", "0." + work.fraction_bits + ellipsis_if(work.fraction_left)}};
  // The line ends one of three ways: the fraction ran out exactly, it was cut at the subnormal
  // guard bit, or it was cut at the precision.
  if (!work.fraction_left) {
    w.more(w.say("fraction_bits_end", bits));
  } else if (work.subnormal) {
    MessageParameters more = bits;
    // For a subnormal result the cut falls at the bit of weight 2^(subnormal_exponent - 1), not at
    // a count of significant bits.
    more.push_back({"guard", number(f.subnormal_exponent() - 1)});
    w.more(w.say("fraction_bits_guard", more));
  } else {
    MessageParameters more = bits;
    more.push_back(precision);
    w.more(w.say("fraction_bits_cut", more));
  }
  write_expansion(w, work);
}

// ---- Step 4: normalisation

// The number's bits as the two runs gave them, the first at 2^top_position.
struct NumberBits {
  std::string bits;
  int top_position = 0;
};

// Example: integer 5 with bits "101" and fraction bits "1" give "1011" with its first bit at 2^2.
// With no integer part, the first fraction bit is 2^-1.
NumberBits number_bits(const EncodingWork& work) {
  if (work.integer != "0") {
    return {work.integer_bits + work.fraction_bits, static_cast<int>(work.integer_bits.size()) - 1};
  }
  return {work.fraction_bits, -1};
}

// The bits computed, without their trailing zeros when nothing follows them, else with "…" after
// them.
std::string bits_as_computed(std::string_view bits, bool more) {
  // Example: "1010" gives "101" and "000" gives "", because npos + 1 wraps to 0; with more bits
  // pending, the bits are kept whole and "…" is appended.
  if (more) return std::string(bits) + ellipsis_if(more);
  return std::string(bits.substr(0, bits.find_last_not_of('0') + 1));
}

// "1.f" from the bits after the one at `from` ("1.0" for none).
std::string point_after_first(std::string_view bits, std::size_t from, bool more) {
  // Example: "1011" from index 0 gives "1.011", while "01" from index 1 gives "1.0" because
  // nothing nonzero follows.
  const std::string rest = bits_as_computed(bits.substr(from + 1), more);
  return std::string(1, bits[from]) + "." + (rest.empty() ? "0" : rest);
}

std::string point_move(const Writer& w, int exponent) {
  if (exponent == 0) return w.say("point_stays");
  if (exponent > 0) return w.say("point_left", {{"places", number(exponent)}});
  return w.say("point_right", {{"places", -number(exponent)}});
}

void write_normalisation(Writer& w, const EncodingWork& work, const BinaryFormat& f) {
  const NumberBits all = number_bits(work);
  // The leading one's index within all.bits. Example: 5.5 has top position 2 and exponent 2,
  // giving index 0; 0.25 has bits "01", top -1 and exponent -2, giving index 1.
  const auto leading = static_cast<std::int64_t>(all.top_position) - work.exponent;
  const MessageParameter exponent{"exponent", number(work.exponent)};
  const MessageParameter emin{"emin", number(f.min_exponent)};
  // An index past the end means the leading one was never computed, so no normalised form can be
  // written.
  if (leading >= static_cast<std::int64_t>(all.bits.size())) {
    // The leading one lies below the last bit computed, the guard bit.
    w.step(w.say("below_guard", {exponent, emin, {"guard", number(f.subnormal_exponent() - 1)}}));
    return;
  }
  const auto first = static_cast<std::size_t>(leading);
  w.step(w.say("normal", {{"normalised", point_after_first(all.bits, first, work.fraction_left)},
                          exponent,
                          {"point", point_move(w, work.exponent)}}));
  if (!work.subnormal) return;
  // Below the normal range: the bits from 2^(Emin - 1) on, after "0.".
  const std::string_view below =
      std::string_view(work.fraction_bits).substr(static_cast<std::size_t>(-f.min_exponent));
  w.more(w.say("subnormal", {exponent,
                             emin,
                             {"subnormal", "0." + bits_as_computed(below, work.fraction_left)},
                             {"shift", number(work.subnormal_shift)}}));
}

// ---- Step 5: rounding

std::string with_point(const std::string& bits) {
  // Example: "1101" gives "1.101", the first kept bit before the point.
  return bits.substr(0, 1) + "." + bits.substr(1);
}

// What rounding to nearest decides from the guard bit, the sticky bit and the last kept bit,
// before the range of exponents has its say.
std::string_view nearest_key(const EncodingWork& work) {
  // Example: guard 1 with sticky 0 is a tie; it rounds up when the last kept bit is 1, which makes
  // the result even, and down when it is 0.
  if (work.guard == 0) return work.sticky == 0 ? "exact" : "down";
  if (work.sticky == 1) return "up";
  return work.kept.back() == '1' ? "tie-up" : "tie-down";
}

void write_rounding(Writer& w, const EncodingWork& work, const ExploreFormat& format) {
  const BinaryFormat& f = format.format;
  w.step(w.say("rounding", {{"precision", number(f.precision)}}));
  w.more(w.say("kept", {{"kept", with_point(work.kept)},
                        {"guard", number(work.guard)},
                        {"sticky", number(work.sticky)}}));
  w.more(w.say("decision." + std::string(nearest_key(work))));
  // A kept significand starting with 0 has no leading one, so a carry out of it reaches the
  // smallest normal exponent rather than exponent + 1.
  const bool was_subnormal = work.kept.front() == '0';
  if (work.carry) {
    w.more(was_subnormal ? w.say("carry_normal", {{"emin", number(f.min_exponent)}})
                         : w.say("carry", {{"exponent", number(work.exponent + 1)}}));
  }
  // A format without infinities saturates on overflow, which is stated instead of the overflow
  // line.
  if (work.decision == RoundingDecision::overflow && !format.has_infinities()) {
    w.more(w.say("saturated"));
    return;
  }
  if (work.decision == RoundingDecision::overflow) {
    // The exponent is first raised to Emin for a subnormal, then the carry adds one, so the line
    // shows the exponent that exceeded Emax.
    const int after = std::max(work.exponent, f.min_exponent) + (work.carry ? 1 : 0);
    w.more(w.say("decision.overflow", {{"exponent", number(after)},
                                       {"emax", number(f.max_exponent)},
                                       {"power", number(f.max_exponent + 1)}}));
    return;
  }
  if (work.decision == RoundingDecision::underflow) {
    w.more(w.say("decision.underflow"));
    return;
  }
  // Shown only when rounding changed the kept bits, so a round-down prints no extra line.
  if (work.rounded != work.kept) w.more(w.say("rounded", {{"rounded", with_point(work.rounded)}}));
}

// ---- Steps 6 to 9

void write_biased_exponent(Writer& w, const EncodingWork& work, const ExploreFormat& format) {
  const BinaryFormat& f = format.format;
  const MessageParameter bits{"bits", work.biased_exponent_bits};
  // Overflow and underflow fix the exponent field, so they are reported before the biased value is
  // read.
  switch (work.decision) {
    case RoundingDecision::overflow:
      w.step(w.say(format.has_infinities() ? "biased_infinity" : "biased_saturated", {bits}));
      return;
    case RoundingDecision::underflow:
      w.step(w.say("biased_zero", {bits}));
      return;
    default:
      break;
  }
  if (work.biased_exponent == 0) {
    w.step(w.say("biased_subnormal", {bits}));
    return;
  }
  // Undoes the bias to show the relation. Example: with bias 127, a biased 130 is shown as
  // exponent 3.
  const int exponent = static_cast<int>(work.biased_exponent) - f.bias();
  w.step(w.say("biased", {{"exponent", number(exponent)},
                          {"bias", number(f.bias())},
                          {"biased", std::int64_t{work.biased_exponent}},
                          bits}));
}

void write_fields(Writer& w, const EncodingWork& work) {
  MessageParameters fields{{"S", work.sign_field},
                           {"Exp", work.exponent_field},
                           {"T", work.significand_field},
                           {"hex", work.hex}};
  // An empty integer field marks a format without an explicit integer bit, so J is added only for
  // formats that store one.
  if (work.integer_field.empty()) {
    w.step(w.say("fields", fields));
    return;
  }
  fields.push_back({"J", work.integer_field});
  w.step(w.say("fields_integer", fields));
}

void write_check(Writer& w, const Exploration& e) {
  const TypedValue& typed = *e.typed;
  // With no exact value or no error to compare, the check step is worded as the infinity case.
  if (!e.exact || !typed.error) {
    w.step(w.say("check_infinity"));
    return;
  }
  w.step(w.say("check", {{"exact", *e.exact}, {"error", *typed.error}}));
}

void write_directed(Writer& w, const DirectedResults& directed) {
  const std::pair<std::string_view, const std::string*> rows[] = {
      {"toward_zero", &directed.toward_zero},
      {"toward_positive", &directed.toward_positive},
      {"toward_negative", &directed.toward_negative},
      {"nearest_away", &directed.nearest_away}};
  // The widest of the four translated labels sets the column, so the hex values line up in any
  // language.
  std::int64_t width = 0;
  for (const auto& [name, hex] : rows) {
    width = std::max(width, width_of(w.say("direction." + std::string(name))));
  }
  w.step(w.say("directed"));
  for (const auto& [name, hex] : rows) {
    // Two blanks beyond the widest label separate label from value.
    w.more(aligned(w.say("direction." + std::string(name)), width + 2, false) + *hex);
  }
}

// The section names here are the step names that working_step_text accepts; the order gives the
// step numbers.
void write_number(Writer& w, const EncodingWork& work, const RunContext& context) {
  const BinaryFormat& f = context.format.format;
  w.section("sign");
  w.step(w.say("sign", {{"sign", sign_word(w, work.negative)}, {"S", work.sign_field}}));
  w.section("integer");
  write_integer_part(w, work, context);
  w.section("fraction");
  write_fraction(w, work, context);
  w.section("normalisation");
  write_normalisation(w, work, f);
  w.section("rounding");
  write_rounding(w, work, context.format);
  w.section("biased_exponent");
  write_biased_exponent(w, work, context.format);
  w.section("fields");
  write_fields(w, work);
  w.section("check");
  write_check(w, context.exploration);
  w.section("directed");
  write_directed(w, work.directed);
}

void write_encoding(Writer& w, const EncodingWork& work, const RunContext& context) {
  const Exploration& e = context.exploration;
  w.section("title");
  // Under "title", so a request for any single step leaves the heading out.
  w.title(w.say("title", {{"text", e.typed->text}, {"format", std::string(e.format.name)}}));
  if (work.special) {
    w.section("fields");
    // A special value's whole encoding is one step, filed under "fields".
    w.step(w.say("special_" + *work.special));
  } else if (work.zero) {
    w.section("sign");
    w.step(w.say("sign", {{"sign", sign_word(w, work.negative)}, {"S", work.sign_field}}));
    w.section("normalisation");
    // A zero skips integer, fraction, rounding and exponent; its one line stands in the
    // "normalisation" section.
    w.step(w.say("zero"));
    w.section("fields");
    write_fields(w, work);
    w.section("directed");
    write_directed(w, work.directed);
  } else {
    write_number(w, work, context);
  }
  // The trailing blank is filed under "title", so it appears only in the whole working, where it
  // separates encoding from decoding.
  w.section("title");
  w.blank();
}

// ---- The decoding

// (-1)^S * (2^e1 + 2^e2 + ...): "2^3 + 2^-1", "-(2^3 + 2^-1)", "-2^-3".
std::string power_sum(const DecodingWork& work) {
  std::string sum;
  for (const int power : work.powers) {
    if (!sum.empty()) sum += " + ";
    sum += "2^" + std::to_string(power);
  }
  // An empty powers list gives an empty sum; write_decoding does not call this in that case.
  if (work.sign == 0) return sum;
  // A single negative power takes a bare minus; a sum of several is bracketed.
  return work.powers.size() == 1 ? "-" + sum : "-(" + sum + ")";
}

void write_decoding_class(Writer& w, const DecodingWork& work, const Exploration& e,
                          const Catalogue& words) {
  const BinaryFormat& f = e.format.format;
  const MessageParameter field{"field", work.exponent_field};
  switch (work.value_class) {
    case ValueClass::normal:
      w.line(w.say("decoding_normal", {field,
                                       {"biased", std::int64_t{work.biased_exponent}},
                                       {"bias", number(f.bias())},
                                       {"exponent", number(*work.exponent)}}));
      return;
    case ValueClass::subnormal:
      w.line(w.say("decoding_subnormal", {field, {"exponent", number(*work.exponent)}}));
      return;
    case ValueClass::zero:
      w.line(w.say("decoding_zero", {field}));
      return;
    case ValueClass::infinity:
      w.line(w.say("decoding_infinity", {field}));
      return;
    case ValueClass::nan:
      w.line(w.say("decoding_nan_only", {field}));
      return;
    case ValueClass::pseudo_denormal:
    case ValueClass::unnormal:
    case ValueClass::pseudo_infinity:
    case ValueClass::pseudo_nan:
      // These class names come from words directly, not through w.say, so their keys sit under
      // "class." and not under "steps.".
      w.line(w.say("decoding_invalid",
                   {{"class", words.say("class." + std::string(key_name(work.value_class)))}}));
      return;
    case ValueClass::quiet_nan:
    case ValueClass::signaling_nan:
      break;
  }
  // Quiet and signalling NaNs break out of the switch to this line, which also gives the quiet
  // bit.
  w.line(w.say("decoding_nan",
               {field,
                {"quiet", std::int64_t{work.quiet ? 1 : 0}},
                {"class", words.say("class." + std::string(key_name(work.value_class)))}}));
}

void write_decoding(Writer& w, const DecodingWork& work, const Exploration& e,
                    const Catalogue& words) {
  w.section("decoding_title");
  // The title has its own section, so step "decoding" yields the lines without it.
  w.title(w.say("decoding_title", {{"hex", e.hex}, {"format", std::string(e.format.name)}}));
  w.section("decoding");
  w.line(w.say("decoding_sign",
               {{"S", std::int64_t{work.sign}}, {"sign", sign_word(w, work.sign == 1)}}));
  write_decoding_class(w, work, e, words);
  // No leading bit means no significand to interpret, so the class line is the last.
  if (work.leading.empty()) return;
  if (!work.integer_field.empty())
    w.line(w.say("decoding_integer_bit", {{"J", work.integer_field}}));
  w.line(w.say(
      "decoding_significand",
      {{"significand", work.leading + "." + work.significand_field}, {"leading", work.leading}}));
  // With no powers listed, the exact value is written directly instead of a sum of powers followed
  // by the exact value.
  if (work.powers.empty()) {
    w.line(w.say("decoding_value", {{"value", *e.exact}}));
    return;
  }
  w.line(w.say("decoding_value", {{"value", power_sum(work)}}));
  w.line(w.say("decoding_exact", {{"exact", *e.exact}}));
}

}  // namespace

std::string working_text(const ExploreFormat& format, const Exploration& exploration,
                         const Working& working, const Catalogue& words, WorkingDetail detail) {
  return working_step_text(format, exploration, working, words, detail, {});
}

std::string working_step_text(const ExploreFormat& format, const Exploration& exploration,
                              const Working& working, const Catalogue& words, WorkingDetail detail,
                              std::string_view step) {
  // The writer filters by step; every writer below runs regardless, so numbering is identical to
  // the whole text.
  Writer w(words, step);
  // Without an encoding, only the decoding of the bits is written.
  if (working.encoding) {
    write_encoding(w, *working.encoding, RunContext{format, exploration, detail});
  }
  write_decoding(w, working.decoding, exploration, words);
  return std::move(w).text();
}

}  // namespace repr
