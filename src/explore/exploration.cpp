#include "explore/exploration.h"

#include <utility>

#include "explore/display_text.h"
#include "explore/exact_decimal.h"
#include "explore/plain_decimal.h"
#include "explore/shortest.h"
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
std::string short_hex_text(Uint128 value) {
  const std::string full = hex_text(value, 128);
  const std::size_t first = full.find_first_not_of('0', 2);
  return first == std::string::npos ? "0x0" : "0x" + full.substr(first);
}

Uint128 sign_bit(const BinaryFormat& format) {
  return power_of_two(format.storage_bits() - 1);
}

Uint128 infinity_bits(const BinaryFormat& format) {
  return shift_left(Uint128{0, static_cast<std::uint64_t>(format.exponent_field_all_ones())},
                    format.significand_field_bits());
}

Uint128 magnitude_bits(Uint128 bits, const BinaryFormat& format) {
  return bits & low_mask(format.storage_bits() - 1);
}

bool is_nan_bits(Uint128 bits, const BinaryFormat& format) {
  return is_less(infinity_bits(format), magnitude_bits(bits, format));
}

Uint128 negated(Uint128 bits, const BinaryFormat& format) {
  const Uint128 sign = sign_bit(format);
  return bit_is_set(bits, format.storage_bits() - 1) ? magnitude_bits(bits, format) : bits | sign;
}

// IEEE 754's nextUp: the least value above, +inf staying +inf; none for a NaN.
std::optional<Uint128> next_up_bits(Uint128 bits, const BinaryFormat& format) {
  if (is_nan_bits(bits, format)) return std::nullopt;
  const Uint128 magnitude = magnitude_bits(bits, format);
  if (!bit_is_set(bits, format.storage_bits() - 1)) {
    return magnitude == infinity_bits(format) ? bits : add(bits, Uint128{0, 1});
  }
  // Negative: a smaller magnitude; -0 goes to the smallest positive subnormal.
  return is_zero(magnitude) ? Uint128{0, 1} : subtract(bits, Uint128{0, 1});
}

// nextDown(x) = -nextUp(-x).
std::optional<Uint128> next_down_bits(Uint128 bits, const BinaryFormat& format) {
  const std::optional<Uint128> up = next_up_bits(negated(bits, format), format);
  if (!up) return std::nullopt;
  return negated(*up, format);
}

bool is_finite(const RealParts& parts) {
  return parts.real_class != RealClass::infinity && parts.real_class != RealClass::nan;
}

// The exponent of the spacing at a finite value: its q, and for a zero that of the subnormals.
int spacing_exponent(const RealParts& parts, const BinaryFormat& format) {
  return parts.real_class == RealClass::zero ? format.subnormal_exponent() : parts.exponent;
}

std::string with_sign(bool negative, const std::string& magnitude) {
  return negative ? "-" + magnitude : magnitude;
}

std::string_view without_sign(std::string_view text) {
  return text.starts_with('-') ? text.substr(1) : text;
}

// M * 2^q of a finite value: the power of two written out, times M in decimal.
std::string exact_text(const RealParts& finite, const BinaryFormat& format) {
  const std::string significand =
      BigUint(finite.significand.high, finite.significand.low).to_decimal();
  return with_sign(
      finite.negative,
      plain_product(plain_power_of_two(spacing_exponent(finite, format)), significand));
}

// The exact value of a finite neighbour (`bits`, `neighbour`) of the finite value that `out`
// describes, from the value's own and the gap between them: away from zero the value's ulp; toward
// zero the neighbour's, which below a power of two is half the value's own (the binade below is
// finer).
std::string neighbour_exact(const Exploration& out, const RealParts& value, Uint128 bits,
                            const RealParts& neighbour, const BinaryFormat& format) {
  const std::string_view magnitude = without_sign(*out.exact);
  if (is_less(magnitude_bits(out.bits, format), magnitude_bits(bits, format))) {
    return with_sign(neighbour.negative, plain_sum(magnitude, *out.ulp));
  }
  const int finer = spacing_exponent(value, format) - spacing_exponent(neighbour, format);
  REPR_ASSERT(finer == 0 || finer == 1);
  const std::string gap = finer == 0 ? *out.ulp : plain_half(*out.ulp);
  return with_sign(neighbour.negative, plain_difference(magnitude, gap));
}

ValueSummary neighbour_summary(const Exploration& out, const RealParts& value, Uint128 bits,
                               const BinaryFormat& format) {
  const RealParts parts = decompose_storage(bits, format);
  ValueSummary summary{bits, hex_text(bits, format.storage_bits()), shortest_text(parts, format),
                       std::nullopt};
  if (!is_finite(parts)) return summary;
  // Beside an infinity: the largest finite value, written out on its own.
  summary.exact = is_finite(value) ? neighbour_exact(out, value, bits, parts, format)
                                   : exact_text(parts, format);
  return summary;
}

ValueClass value_class(const RealParts& parts, const BinaryFormat& format) {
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
  const bool quiet = bit_is_set(parts.significand, format.significand_field_bits() - 1);
  return quiet ? ValueClass::quiet_nan : ValueClass::signaling_nan;
}

void describe_number(Exploration& out, const RealParts& parts, const BinaryFormat& format) {
  out.exponent = out.value_class == ValueClass::normal
                     ? static_cast<int>(out.biased_exponent) - format.bias()
                     : format.min_exponent;
  out.significand = BigUint(parts.significand.high, parts.significand.low).to_decimal();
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

std::string_view without_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") + 1 - first);
}

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  return static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

std::variant<Uint128, ExploreRefusal> read_bits(std::string_view input,
                                                const ExploreFormat& format) {
  const std::string_view digits = input.substr(2);
  const std::int64_t most = format.format.storage_bits() / 4;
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
  Uint128 bits;
  for (const char c : digits) bits = shift_left(bits, 4) | Uint128{0, hex_digit_value(c)};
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
RoundingCandidates::Candidate candidate(Uint128 bits, const std::string& hex,
                                        const std::optional<std::string>& exact,
                                        const BinaryFormat& format) {
  if (exact) return {bits, hex, *exact};
  const bool negative = bit_is_set(bits, format.storage_bits() - 1);
  return {std::nullopt, "", with_sign(negative, plain_power_of_two(format.max_exponent + 1))};
}

// The two candidates around a typed value that was not stored exactly: the stored value and its
// neighbour on the other side of the typed one, both written out by the stored value's
// exploration (an overflow's infinity stands for the power of two beyond the largest finite
// value).
RoundingCandidates rounding_candidates(const Exploration& stored, std::string_view typed,
                                       bool stored_above, const BinaryFormat& format) {
  const std::optional<ValueSummary>& other = stored_above ? stored.next_down : stored.next_up;
  REPR_ASSERT(other.has_value());
  RoundingCandidates::Candidate stored_candidate =
      candidate(stored.bits, stored.hex, stored.exact, format);
  RoundingCandidates::Candidate other_candidate =
      candidate(other->bits, other->hex, other->exact, format);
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

RoundingReason reason_of(const TypedValue& typed, const ExploreFormat& format, bool negative) {
  const MessageParameter format_name{"format", std::string(format.name)};
  switch (*typed.rounding) {
    case Rounding::exact:
      return {ReasonKey::exact, {format_name}};
    case Rounding::overflow: {
      const std::string power = "2^" + std::to_string(format.format.max_exponent + 1);
      return {ReasonKey::overflow, {format_name, {"power", negative ? "-" + power : power}}};
    }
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

Exploration explore_typed_number(const ExploreFormat& format, const TypedNumber& number,
                                 TypedValue typed) {
  const BinaryFormat& f = format.format;
  const BinaryConversion stored =
      to_nearest_binary(DecimalNumber{number.negative, number.digits, number.exponent}, f);
  const Uint128 stored_bits = compose_storage(stored.value, f);
  Exploration out = explore_bits(format, stored_bits);
  typed.typed_exact = plain_text(number.negative, number.digits, number.exponent);
  const std::string& typed_text = *typed.typed_exact;
  if (stored.overflow) {
    typed.rounding = Rounding::overflow;
    // The infinity's side: a positive overflow went up, a negative one down.
    typed.candidates = rounding_candidates(out, typed_text, !number.negative, f);
  } else {
    const int order = plain_compare(*out.exact, typed_text);
    if (order == 0) {
      typed.rounding = Rounding::exact;
    } else {
      const bool underflow = stored.value.real_class == RealClass::zero;
      typed.rounding = underflow ? Rounding::underflow : order > 0 ? Rounding::up : Rounding::down;
      typed.candidates = rounding_candidates(out, typed_text, order > 0, f);
    }
    describe_error(typed, typed_text, *out.exact, *out.q);
  }
  typed.reason = reason_of(typed, format, number.negative);
  out.typed = std::move(typed);
  return out;
}

// An infinity or a NaN, stored as the dialogue stores them: a NaN is the quiet one with only the
// top bit of its significand field set, negative unless written with "+".
Exploration explore_special(const ExploreFormat& format, const RealText& text, TypedValue typed) {
  const bool nan = text.form == RealText::Form::nan;
  RealParts special;
  special.negative = nan ? !text.plus_sign : text.negative;
  special.real_class = nan ? RealClass::nan : RealClass::infinity;
  Exploration out = explore_bits(format, compose_storage(special, format.format));
  if (!nan) typed.rounding = Rounding::exact;
  typed.reason = {nan ? ReasonKey::nan : ReasonKey::infinity, {}};
  out.typed = std::move(typed);
  return out;
}

// The refusal of a number whose exact value is too long to write out, or none.
std::optional<ExploreRefusal> length_refusal(const RealText& text, const TypedNumber& number,
                                             std::string_view input) {
  if (number.digits.empty()) return std::nullopt;
  if (text.exponent_saturated) {
    return refusal(RefusalKey::huge_exponent, input, {{"limit", max_exact_length}});
  }
  // The longest number its exploration would write: its exact value with its sign, or for a
  // positive number below 1 its error, which takes a minus sign. (A number below 1 long enough to
  // matter has more than 38000 zeros after the point and rounds to a zero in every format: its
  // error is the number negated.)
  const auto digit_count = static_cast<std::int64_t>(number.digits.size());
  const bool below_one = digit_count + number.exponent <= 0;
  const std::int64_t length =
      plain_length(digit_count, number.exponent) + (number.negative || below_one ? 1 : 0);
  if (length <= max_exact_length) return std::nullopt;
  return refusal(RefusalKey::too_long_exact, input,
                 {{"length", length}, {"limit", max_exact_length}});
}

std::variant<Exploration, ExploreRefusal> explore_text(const ExploreFormat& format,
                                                       std::string_view input) {
  std::variant<RealText, ExploreRefusal> read = read_value_text(input);
  if (auto* refused = std::get_if<ExploreRefusal>(&read)) return std::move(*refused);
  const RealText& text = std::get<RealText>(read);
  TypedValue typed;
  typed.text = std::string(input);
  if (text.form != RealText::Form::number) return explore_special(format, text, std::move(typed));
  const TypedNumber number = significant_part(text);
  if (std::optional<ExploreRefusal> refused = length_refusal(text, number, input)) {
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

constexpr std::string_view class_keys[] = {"zero",     "subnormal", "normal",
                                           "infinity", "quiet_nan", "signaling_nan"};
constexpr std::string_view rounding_keys[] = {"exact", "up", "down", "overflow", "underflow"};
constexpr std::string_view reason_keys[] = {"exact",        "infinity", "nan",      "nearer_below",
                                            "nearer_above", "tie_even", "overflow", "underflow"};
constexpr std::string_view refusal_keys[] = {"empty",         "bits_empty",      "bits_character",
                                             "bits_too_long", "value_character", "value_incomplete",
                                             "value_special", "too_many_digits", "too_long_exact",
                                             "huge_exponent", "unknown_format"};
static_assert(std::size(class_keys) == static_cast<std::size_t>(ValueClass::signaling_nan) + 1);
static_assert(std::size(rounding_keys) == static_cast<std::size_t>(Rounding::underflow) + 1);
static_assert(std::size(reason_keys) == static_cast<std::size_t>(ReasonKey::underflow) + 1);
static_assert(std::size(refusal_keys) == static_cast<std::size_t>(RefusalKey::unknown_format) + 1);

}  // namespace

std::string hex_text(Uint128 bits, int storage_bits) {
  static constexpr char hex_digits[] = "0123456789abcdef";
  std::string text = "0x";
  for (int shift = storage_bits - 4; shift >= 0; shift -= 4) {
    text += hex_digits[shift_right(bits, shift).low & 0xf];
  }
  return text;
}

std::string binary_text(Uint128 bits, int storage_bits) {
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

ExploreRefusal unknown_format_refusal(std::string_view name) {
  return {RefusalKey::unknown_format, {{"format", display_text(name).text}}};
}

FormatFacts format_facts(const ExploreFormat& format) {
  const BinaryFormat& f = format.format;
  const Uint128 largest_bits = subtract(infinity_bits(f), Uint128{0, 1});
  return FormatFacts{format.name,
                     f.precision,
                     f.min_exponent,
                     f.max_exponent,
                     f.bias(),
                     f.storage_bits(),
                     f.exponent_bits,
                     f.significand_field_bits(),
                     exact_text(decompose_storage(largest_bits, f), f),
                     plain_power_of_two(f.min_exponent),
                     plain_power_of_two(f.subnormal_exponent())};
}

Exploration explore_bits(const ExploreFormat& format, Uint128 bits) {
  const BinaryFormat& f = format.format;
  const int width = f.storage_bits();
  bits = bits & low_mask(width);
  const RealParts parts = decompose_storage(bits, f);
  Exploration out;
  out.format = format;
  out.bits = bits;
  out.hex = hex_text(bits, width);
  out.binary = binary_text(bits, width);
  out.sign_field = out.binary.substr(0, 1);
  out.exponent_field = out.binary.substr(1, static_cast<std::size_t>(f.exponent_bits));
  out.significand_field = out.binary.substr(1 + static_cast<std::size_t>(f.exponent_bits));
  out.value_class = value_class(parts, f);
  out.negative = parts.negative;
  out.biased_exponent =
      static_cast<std::uint32_t>(shift_right(bits, f.significand_field_bits()).low &
                                 static_cast<std::uint64_t>(f.exponent_field_all_ones()));
  if (is_finite(parts)) describe_number(out, parts, f);
  if (parts.real_class == RealClass::nan) {
    out.payload = short_hex_text(parts.significand & low_mask(f.significand_field_bits() - 1));
  }
  out.shortest = shortest_text(parts, f);
  if (const std::optional<Uint128> down = next_down_bits(bits, f)) {
    out.next_down = neighbour_summary(out, parts, *down, f);
  }
  if (const std::optional<Uint128> up = next_up_bits(bits, f)) {
    out.next_up = neighbour_summary(out, parts, *up, f);
  }
  return out;
}

std::variant<Exploration, ExploreRefusal> explore(const ExploreFormat& format,
                                                  std::string_view input) {
  const std::string_view text = without_blanks(input);
  if (text.empty()) return ExploreRefusal{RefusalKey::empty, {}};
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    std::variant<Uint128, ExploreRefusal> bits = read_bits(text, format);
    if (auto* refused = std::get_if<ExploreRefusal>(&bits)) return std::move(*refused);
    return explore_bits(format, std::get<Uint128>(bits));
  }
  return explore_text(format, text);
}

}  // namespace repr
