#include "explore/exploration.h"

#include <algorithm>
#include <utility>

#include "explore/display_text.h"
#include "explore/exact_decimal.h"
#include "explore/format_codes.h"
#include "explore/plain_decimal.h"
#include "explore/shortest.h"
#include "explore/wide_conversion.h"
#include "numeric/assert.h"
#include "numeric/decimal_conversion.h"
#include "numeric/real_parts.h"
#include "text/real_syntax.h"

namespace repr {

namespace {

// The relative error is a quotient of two decimals, which may have no finite expansion: it is
// rounded to as many significant digits as tell binary64 values apart.
constexpr int relative_error_digits = 17;

// ---- Bits

// Hexadecimal without leading zeros, "0x0" for zero.
std::string short_hex_text(const Uint256& value) {
  const std::string full = hex_text(value, 256);
  const std::size_t first = full.find_first_not_of('0', 2);
  return first == std::string::npos ? "0x0" : "0x" + full.substr(first);
}

bool is_finite(const CodeParts& parts) {
  return parts.real_class != RealClass::infinity && parts.real_class != RealClass::nan;
}

// The exponent of the spacing at a finite value: its q, and for a zero that of the subnormals.
int spacing_exponent(const CodeParts& parts, const BinaryFormat& format) {
  return parts.real_class == RealClass::zero ? format.subnormal_exponent() : parts.exponent;
}

std::string with_sign(bool negative, const std::string& magnitude) {
  return negative ? "-" + magnitude : magnitude;
}

std::string_view without_sign(std::string_view text) {
  return text.starts_with('-') ? text.substr(1) : text;
}

// M * 2^q of a finite value: the power of two written out, times M in decimal.
std::string exact_text(const CodeParts& finite, const BinaryFormat& format) {
  const std::string significand = to_big_uint(finite.significand).to_decimal();
  return with_sign(
      finite.negative,
      plain_product(plain_power_of_two(spacing_exponent(finite, format)), significand));
}

// The exact value of a finite neighbour (`bits`, `neighbour`) of the finite value that `out`
// describes, from the value's own and the gap between them: away from zero the value's ulp; toward
// zero the neighbour's, which below a power of two is half the value's own (the binade below is
// finer).
std::string neighbour_exact(const Exploration& out, const CodeParts& value,
                            const Uint256& value_bits, const Uint256& bits,
                            const CodeParts& neighbour, const BinaryFormat& format) {
  const std::string_view magnitude = without_sign(*out.exact);
  const Uint256 magnitudes = Uint256::low_mask(format.storage_bits() - 1);
  if (is_less(value_bits & magnitudes, bits & magnitudes)) {
    return with_sign(neighbour.negative, plain_sum(magnitude, *out.ulp));
  }
  const int finer = spacing_exponent(value, format) - spacing_exponent(neighbour, format);
  REPR_ASSERT(finer == 0 || finer == 1);
  const std::string gap = finer == 0 ? *out.ulp : plain_half(*out.ulp);
  return with_sign(neighbour.negative, plain_difference(magnitude, gap));
}

// The neighbour with the arithmetic's bits `bits` of the value with the bits `value_bits`.
ValueSummary neighbour_summary(const Exploration& out, const CodeParts& value,
                               const Uint256& value_bits, const Uint256& bits,
                               const ExploreFormat& format) {
  const BinaryFormat& f = format.format;
  const CodeParts parts = decompose_code(format, bits);
  const Uint256 code = code_of(format, bits);
  ValueSummary summary{code, hex_text(code, format.storage_bits()), shortest_text(parts, f),
                       std::nullopt};
  if (!is_finite(parts)) return summary;
  // Beside an infinity: the largest finite value, written out on its own.
  summary.exact = is_finite(value) ? neighbour_exact(out, value, value_bits, bits, parts, f)
                                   : exact_text(parts, f);
  return summary;
}

ValueClass value_class(const CodeParts& parts, const ExploreFormat& format) {
  switch (parts.real_class) {
    case RealClass::zero:
      return ValueClass::zero;
    case RealClass::subnormal:
      return ValueClass::subnormal;
    case RealClass::normal:
      return ValueClass::normal;
    case RealClass::infinity:
      return ValueClass::infinity;
    case RealClass::nan:
      break;
  }
  if (format.special_codes == SpecialCodes::nan_only) return ValueClass::nan;
  const bool quiet = bit_is_set(parts.significand, format.format.significand_field_bits() - 1);
  return quiet ? ValueClass::quiet_nan : ValueClass::signaling_nan;
}

void describe_number(Exploration& out, const CodeParts& parts, const BinaryFormat& format) {
  out.exponent = out.value_class == ValueClass::normal
                     ? static_cast<int>(out.biased_exponent) - format.bias()
                     : format.min_exponent;
  out.significand = to_big_uint(parts.significand).to_decimal();
  out.q = spacing_exponent(parts, format);
  // The value is M ulps: the value and its neighbours follow from the digits of its ulp.
  out.ulp = plain_power_of_two(*out.q);
  out.exact = with_sign(parts.negative, plain_product(*out.ulp, *out.significand));
}

// ---- Typed values

ExploreRefusal refusal(RefusalKey key, std::string_view text, MessageParameters more = {}) {
  return message_about_text(key, text, std::move(more));
}

// A refusal of the character that starts at byte `index`, the bytes before it all ASCII.
ExploreRefusal refusal_at(RefusalKey key, std::string_view text, std::size_t index) {
  return message_about_character(key, text, index);
}

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  return static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

std::variant<Uint256, ExploreRefusal> read_bits(std::string_view input,
                                                const ExploreFormat& format) {
  const std::string_view digits = input.substr(2);
  const int width = format.storage_bits();
  const std::int64_t most = (width + 3) / 4;
  if (digits.empty()) return refusal(RefusalKey::bits_empty, input, {{"most", most}});
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (!is_hex_digit(digits[i])) return refusal_at(RefusalKey::bits_character, input, i + 2);
  }
  if (static_cast<std::int64_t>(digits.size()) > most) {
    return refusal(RefusalKey::bits_too_long, input,
                   {{"format", std::string(format.name)},
                    {"digits", static_cast<std::int64_t>(digits.size())},
                    {"most", most}});
  }
  Uint256 bits;
  for (const char c : digits) {
    bits = shift_left(bits, 4) | from_word(hex_digit_value(c));
  }
  if (width < 256 && !is_less(bits, Uint256::power_of_two(width))) {
    return refusal(RefusalKey::bits_too_wide, input,
                   {{"format", format.name}, {"width", std::int64_t{width}}});
  }
  return bits;
}

std::variant<RealText, ExploreRefusal> read_value_text(std::string_view input) {
  RealTextBuilder builder;
  for (std::size_t i = 0; i < input.size(); ++i) {
    builder.add(input[i]);
    if (builder.failed()) return refusal_at(RefusalKey::value_character, input, i);
  }
  RealText text;
  const int status = builder.finish(text);
  if (status == status_syntax_error) return refusal(RefusalKey::value_incomplete, input);
  if (status != status_ok) return refusal(RefusalKey::value_special, input);
  if (text.digits.size() > RealTextBuilder::kept_digits) {
    return refusal(RefusalKey::too_many_digits, input,
                   {{"limit", static_cast<std::int64_t>(RealTextBuilder::kept_digits)}});
  }
  return text;
}

// A typed number reduced to its significant digits, none for zero.
struct TypedNumber {
  bool negative = false;
  std::string_view digits;
  std::int64_t exponent = 0;
};

TypedNumber significant_part(const RealText& text) {
  std::string_view digits = text.digits;
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string_view::npos) return {text.negative, {}, 0};
  const std::size_t last = digits.find_last_not_of('0');
  return {text.negative, digits.substr(first, last + 1 - first),
          text.exponent + static_cast<std::int64_t>(digits.size() - 1 - last)};
}

// A candidate of the rounding: a value of the format, or for an infinity the power of two where
// the next binade would start, beyond the largest finite value.
RoundingCandidates::Candidate candidate(const Uint256& bits, const std::string& hex,
                                        const std::optional<std::string>& exact,
                                        const BinaryFormat& format) {
  if (exact) return {bits, hex, *exact};
  const bool negative = bit_is_set(bits, format.storage_bits() - 1);
  return {std::nullopt, "", with_sign(negative, plain_power_of_two(format.max_exponent + 1))};
}

// The step past the largest finite value `largest` of a format with no infinity, where rounding
// may go before a conversion saturates.
RoundingCandidates::Candidate beyond_candidate(const Exploration& largest) {
  const std::string beyond = plain_sum(without_sign(*largest.exact), *largest.ulp);
  return {std::nullopt, "", with_sign(largest.negative, beyond)};
}

// The two candidates around a typed value that was not stored exactly: the stored value and its
// neighbour on the other side of the typed one, both written out by the stored value's
// exploration (an overflow's infinity stands for the power of two beyond the largest finite
// value, and so does the step past it in a format with no infinity).
RoundingCandidates rounding_candidates(const Exploration& stored, std::string_view typed,
                                       bool stored_above, const BinaryFormat& format) {
  const std::optional<ValueSummary>& other = stored_above ? stored.next_down : stored.next_up;
  RoundingCandidates::Candidate stored_candidate =
      candidate(stored.bits, stored.hex, stored.exact, format);
  RoundingCandidates::Candidate other_candidate =
      other ? candidate(other->bits, other->hex, other->exact, format) : beyond_candidate(stored);
  RoundingCandidates candidates;
  candidates.below = std::move(stored_above ? other_candidate : stored_candidate);
  candidates.above = std::move(stored_above ? stored_candidate : other_candidate);
  candidates.midpoint = plain_half(plain_sum(candidates.below.exact, candidates.above.exact));
  candidates.tie = plain_compare(typed, candidates.midpoint) == 0;
  candidates.chose_above = stored_above;
  return candidates;
}

void describe_error(TypedValue& typed, const std::string& typed_text,
                    const std::string& stored_text, int spacing) {
  typed.error = plain_difference(stored_text, typed_text);
  typed.error_ulps = plain_product(*typed.error, plain_power_of_two(-spacing));
  if (plain_compare(typed_text, "0") != 0) {
    // A zero error is "0", without a sign.
    const bool negative =
        *typed.error != "0" && typed.error->starts_with('-') != typed_text.starts_with('-');
    std::string relative = negative ? "-" : "";
    typed.relative_error =
        relative.append(rounded_ratio(*typed.error, typed_text, relative_error_digits));
  }
}

RoundingReason overflow_reason(const Exploration& stored, const ExploreFormat& format,
                               bool negative) {
  const MessageParameter format_name{"format", format.name};
  if (format.has_infinities()) {
    const std::string power = "2^" + std::to_string(format.format.max_exponent + 1);
    return {ReasonKey::overflow, {format_name, {"power", negative ? "-" + power : power}}};
  }
  MessageParameters parameters{
      format_name, {"largest", *stored.exact}, {"beyond", stored.typed->candidates->above.exact}};
  if (negative) parameters.back().text = stored.typed->candidates->below.exact;
  if (!format.has_nans()) return {ReasonKey::overflow_saturated_no_nan, std::move(parameters)};
  const Uint256 nan = code_of(format, default_nan_bits(format, negative));
  parameters.push_back({"nan", hex_text(nan, format.storage_bits())});
  return {ReasonKey::overflow_saturated, std::move(parameters)};
}

RoundingReason reason_of(const Exploration& stored, const ExploreFormat& format, bool negative) {
  const TypedValue& typed = *stored.typed;
  const MessageParameter format_name{"format", format.name};
  switch (*typed.rounding) {
    case Rounding::exact:
      return {ReasonKey::exact, {format_name}};
    case Rounding::overflow:
      return overflow_reason(stored, format, negative);
    case Rounding::underflow:
      return {ReasonKey::underflow, {format_name}};
    case Rounding::up:
    case Rounding::down:
      break;
  }
  const RoundingCandidates& c = *typed.candidates;
  if (c.tie)
    return {ReasonKey::tie_even, {format_name, {"chosen", c.chose_above ? "above" : "below"}}};
  return {c.chose_above ? ReasonKey::nearer_above : ReasonKey::nearer_below, {format_name}};
}

void describe_overflow(TypedValue& typed, const Exploration& out, const ExploreFormat& format) {
  const std::string& typed_text = *typed.typed_exact;
  typed.rounding = Rounding::overflow;
  if (format.has_infinities()) {
    // The infinity's side: a positive overflow went up, a negative one down.
    typed.candidates = rounding_candidates(out, typed_text, !out.negative, format.format);
    return;
  }
  // The largest finite value stored, and the step past it where rounding went before the
  // conversion saturated.
  typed.candidates = rounding_candidates(out, typed_text, out.negative, format.format);
  typed.candidates->chose_above = !out.negative;
  describe_error(typed, typed_text, *out.exact, *out.q);
}

Exploration explore_typed_number(const ExploreFormat& format, const TypedNumber& number,
                                 TypedValue typed) {
  const CodeConversion stored = to_nearest_code(
      DecimalNumber{number.negative, number.digits, number.exponent}, format.format);
  const bool overflow = stored.overflow || beyond_largest(format, stored.value);
  const Uint256 stored_bits =
      overflow ? overflow_bits(format, number.negative) : compose_code(format, stored.value);
  Exploration out = explore_bits(format, code_of(format, stored_bits));
  typed.typed_exact = plain_text(number.negative, number.digits, number.exponent);
  const std::string& typed_text = *typed.typed_exact;
  if (overflow) {
    describe_overflow(typed, out, format);
  } else {
    const int order = plain_compare(*out.exact, typed_text);
    if (order == 0) {
      typed.rounding = Rounding::exact;
    } else {
      const bool underflow = stored.value.real_class == RealClass::zero;
      typed.rounding = underflow ? Rounding::underflow : order > 0 ? Rounding::up : Rounding::down;
      typed.candidates = rounding_candidates(out, typed_text, order > 0, format.format);
    }
    describe_error(typed, typed_text, *out.exact, *out.q);
  }
  out.typed = std::move(typed);
  out.typed->reason = reason_of(out, format, number.negative);
  return out;
}

// An infinity or a NaN, stored as the dialogue stores them: a NaN is the quiet one with only the
// top bit of its significand field set (or the format's one NaN code), negative unless written
// with "+". A format without them refuses them.
std::variant<Exploration, ExploreRefusal> explore_special(const ExploreFormat& format,
                                                          const RealText& text, TypedValue typed,
                                                          std::string_view input) {
  const bool nan = text.form == RealText::Form::nan;
  if (nan ? !format.has_nans() : !format.has_infinities()) {
    return refusal(nan ? RefusalKey::no_nan : RefusalKey::no_infinity, input,
                   {{"format", format.name}});
  }
  const Uint256 bits =
      nan ? default_nan_bits(format, !text.plus_sign) : overflow_bits(format, text.negative);
  Exploration out = explore_bits(format, code_of(format, bits));
  if (!nan) typed.rounding = Rounding::exact;
  typed.reason = {nan ? ReasonKey::nan : ReasonKey::infinity, {}};
  out.typed = std::move(typed);
  return out;
}

// The refusal of a number whose exact value is too long to write out, or none.
std::optional<ExploreRefusal> length_refusal(const ExploreFormat& format, const RealText& text,
                                             const TypedNumber& number, std::string_view input) {
  if (number.digits.empty()) return std::nullopt;
  if (text.exponent_saturated) {
    return refusal(RefusalKey::huge_exponent, input, {{"limit", max_exact_length(format)}});
  }
  // The longest number its exploration would write: its exact value with its sign, or for a
  // positive number below 1 its error, which takes a minus sign. (A number below 1 long enough to
  // matter has more zeros after the point than the format's smallest subnormal and rounds to a
  // zero: its error is the number negated.)
  const auto digit_count = static_cast<std::int64_t>(number.digits.size());
  const bool below_one = digit_count + number.exponent <= 0;
  const std::int64_t length =
      plain_length(digit_count, number.exponent) + (number.negative || below_one ? 1 : 0);
  const std::int64_t limit = max_exact_length(format);
  if (length <= limit) return std::nullopt;
  return refusal(RefusalKey::too_long_exact, input, {{"length", length}, {"limit", limit}});
}

std::variant<Exploration, ExploreRefusal> explore_text(const ExploreFormat& format,
                                                       std::string_view input) {
  std::variant<RealText, ExploreRefusal> read = read_value_text(input);
  if (auto* refused = std::get_if<ExploreRefusal>(&read)) return std::move(*refused);
  const RealText& text = std::get<RealText>(read);
  TypedValue typed;
  typed.text = std::string(input);
  if (text.form != RealText::Form::number) {
    return explore_special(format, text, std::move(typed), input);
  }
  const TypedNumber number = significant_part(text);
  if (std::optional<ExploreRefusal> refused = length_refusal(format, text, number, input)) {
    return std::move(*refused);
  }
  return explore_typed_number(format, number, std::move(typed));
}

template <typename Key, std::size_t count>
std::string_view key_in(const std::string_view (&names)[count], Key key) {
  const auto index = static_cast<std::size_t>(key);
  REPR_ASSERT(index < count);
  return names[index];
}

constexpr std::string_view class_keys[] = {
    "zero", "subnormal",       "normal",   "infinity",        "quiet_nan", "signaling_nan",
    "nan",  "pseudo_denormal", "unnormal", "pseudo_infinity", "pseudo_nan"};
constexpr std::string_view rounding_keys[] = {"exact", "up", "down", "overflow", "underflow"};
constexpr std::string_view reason_keys[] = {
    "exact",    "infinity", "nan",       "nearer_below",       "nearer_above",
    "tie_even", "overflow", "underflow", "overflow_saturated", "overflow_saturated_no_nan"};
constexpr std::string_view refusal_keys[] = {"empty",
                                             "bits_empty",
                                             "bits_character",
                                             "bits_too_long",
                                             "bits_too_wide",
                                             "no_infinity",
                                             "no_nan",
                                             "value_character",
                                             "value_incomplete",
                                             "value_special",
                                             "too_many_digits",
                                             "too_long_exact",
                                             "huge_exponent",
                                             "unknown_format",
                                             "format_widths",
                                             "format_exponents",
                                             "bits_in_all",
                                             "table_too_wide"};
static_assert(std::size(class_keys) == static_cast<std::size_t>(ValueClass::pseudo_nan) + 1);
static_assert(std::size(rounding_keys) == static_cast<std::size_t>(Rounding::underflow) + 1);
static_assert(std::size(reason_keys) ==
              static_cast<std::size_t>(ReasonKey::overflow_saturated_no_nan) + 1);
static_assert(std::size(refusal_keys) == static_cast<std::size_t>(RefusalKey::table_too_wide) + 1);

}  // namespace

std::string_view without_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

bool is_bit_pattern(std::string_view text) {
  return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

std::string hex_text(const Uint256& bits, int storage_bits) {
  static constexpr char hex_digits[] = "0123456789abcdef";
  std::string text = "0x";
  for (int shift = (storage_bits + 3) / 4 * 4 - 4; shift >= 0; shift -= 4) {
    text += hex_digits[shift_right(bits, shift).words[0] & 0xf];
  }
  return text;
}

std::string binary_text(const Uint256& bits, int storage_bits) {
  std::string text;
  for (int position = storage_bits - 1; position >= 0; --position) {
    text += bit_is_set(bits, position) ? '1' : '0';
  }
  return text;
}

std::string_view key_name(ValueClass value_class) {
  return key_in(class_keys, value_class);
}

std::string_view key_name(Rounding rounding) {
  return key_in(rounding_keys, rounding);
}

std::string_view key_name(ReasonKey key) {
  return key_in(reason_keys, key);
}

std::string_view key_name(RefusalKey key) {
  return key_in(refusal_keys, key);
}

std::int64_t max_exact_length(const ExploreFormat& format) {
  // "-0." and a digit for each place down to the smallest subnormal's last.
  const std::int64_t smallest = 3 - std::int64_t{format.format.subnormal_exponent()};
  constexpr std::int64_t round = 10000;
  return std::max(exact_length_least, (smallest + round) / round * round);
}

FormatFacts format_facts(const ExploreFormat& format) {
  const BinaryFormat& f = format.format;
  return FormatFacts{format.name,
                     f.precision,
                     f.min_exponent,
                     f.max_exponent,
                     f.bias(),
                     format.storage_bits(),
                     f.exponent_bits,
                     f.significand_field_bits(),
                     format.explicit_integer_bit,
                     exact_text(decompose_code(format, largest_finite_bits(format)), f),
                     plain_power_of_two(f.min_exponent),
                     plain_power_of_two(f.subnormal_exponent())};
}

namespace {

// The fields of a code as the binary digits show them: S, Exp, the x87's J, T.
void describe_fields(Exploration& out, const ExploreFormat& format) {
  const int width = format.storage_bits();
  out.hex = hex_text(out.bits, width);
  out.binary = binary_text(out.bits, width);
  const auto exponent_bits = static_cast<std::size_t>(format.format.exponent_bits);
  const std::size_t integer_bits = format.explicit_integer_bit ? 1 : 0;
  out.sign_field = out.binary.substr(0, 1);
  out.exponent_field = out.binary.substr(1, exponent_bits);
  out.integer_field = out.binary.substr(1 + exponent_bits, integer_bits);
  out.significand_field = out.binary.substr(1 + exponent_bits + integer_bits);
  out.negative = out.sign_field == "1";
  out.biased_exponent = static_cast<std::uint32_t>(std::stoul(out.exponent_field, nullptr, 2));
}

constexpr ValueClass invalid_classes[] = {ValueClass::pseudo_denormal, ValueClass::unnormal,
                                          ValueClass::pseudo_infinity, ValueClass::pseudo_nan};

}  // namespace

Exploration explore_bits(const ExploreFormat& format, const Uint256& code) {
  Exploration out;
  out.format = format;
  out.bits = code & Uint256::low_mask(format.storage_bits());
  describe_fields(out, format);
  if (const std::optional<InvalidEncoding> invalid = invalid_encoding(format, out.bits)) {
    out.value_class = invalid_classes[static_cast<std::size_t>(*invalid)];
    return out;
  }
  const BinaryFormat& f = format.format;
  const Uint256 bits = arithmetic_bits(format, out.bits);
  const CodeParts parts = decompose_code(format, bits);
  out.value_class = value_class(parts, format);
  if (is_finite(parts)) describe_number(out, parts, f);
  if (out.value_class == ValueClass::quiet_nan || out.value_class == ValueClass::signaling_nan) {
    out.payload =
        short_hex_text(parts.significand & Uint256::low_mask(f.significand_field_bits() - 1));
  }
  out.shortest = shortest_text(parts, f);
  if (const std::optional<Uint256> down = next_down_bits(format, bits)) {
    out.next_down = neighbour_summary(out, parts, bits, *down, format);
  }
  if (const std::optional<Uint256> up = next_up_bits(format, bits)) {
    out.next_up = neighbour_summary(out, parts, bits, *up, format);
  }
  return out;
}

std::variant<Exploration, ExploreRefusal> explore(const ExploreFormat& format,
                                                  std::string_view input) {
  const std::string_view text = without_blanks(input);
  if (text.empty()) return ExploreRefusal{RefusalKey::empty, {}};
  if (is_bit_pattern(text)) {
    std::variant<Uint256, ExploreRefusal> bits = read_bits(text, format);
    if (auto* refused = std::get_if<ExploreRefusal>(&bits)) return std::move(*refused);
    return explore_bits(format, std::get<Uint256>(bits));
  }
  return explore_text(format, text);
}

}  // namespace repr
