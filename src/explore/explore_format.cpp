/*
 * Turns a name a user gives into one of the explorer's formats, or into a refusal that says why it
 * cannot. The name is lowercased and passed once through the alias table. It is then matched
 * against explore_formats, and failing that read as a width form eXmY or eXmYbZ and checked
 * against the arithmetic's bounds. small_format, x87_format and machine_learning build the table's
 * non-IEEE entries from interchange formats, and find_explore_format drops the refusal.
 */
#include "explore/explore_format.h"

#include <charconv>
#include <cstdint>

#include "explore/display_text.h"
#include "explore/exploration.h"

namespace repr {

namespace {

// A machine-learning format by its widths, its bias and what its all-ones exponent codes are:
// with no infinity the top binade holds finite values, one more than IEEE 754's rules give.
ExploreFormat small_format(std::string name, int exponent_bits, int fraction_bits, int bias,
                           SpecialCodes special_codes) {
  // With infinities_and_nans the all-ones exponent field is kept for specials and Emax loses one;
  // otherwise that top binade is finite. For float8_e4m3fn, 15 - 7 gives Emax 8; for float8_e5m2,
  // 31 - 15 - 1 gives 15.
  const int top_field = (1 << exponent_bits) - 1;
  const int max_exponent =
      top_field - bias - (special_codes == SpecialCodes::infinities_and_nans ? 1 : 0);
  // Precision counts the implicit bit and Emin is 1 - bias: float4_e2m1fn, with bias 1, gets p = 2
  // and Emin = 0.
  return ExploreFormat{
      std::move(name), BinaryFormat{fraction_bits + 1, 1 - bias, max_exponent, exponent_bits},
      std::nullopt,    special_codes,
      false,           FormatFamily::machine_learning};
}

ExploreFormat x87_format() {
  // Built as a 79-bit interchange format; the explicit J bit set below makes storage_bits() count
  // it, giving 80.
  ExploreFormat format = interchange_explore_format("x87", 79, 15);
  format.explicit_integer_bit = true;
  format.family = FormatFamily::x87;
  return format;
}

ExploreFormat machine_learning(ExploreFormat format) {
  format.family = FormatFamily::machine_learning;
  return format;
}

// Each alias names an entry of explore_formats directly, since read_explore_format substitutes in
// one pass and does not follow one alias to another.
constexpr FormatAlias aliases[] = {
    {"half", "binary16"},          {"float16", "binary16"},       {"fp16", "binary16"},
    {"bf16", "bfloat16"},          {"single", "binary32"},        {"float32", "binary32"},
    {"fp32", "binary32"},          {"double", "binary64"},        {"float64", "binary64"},
    {"fp64", "binary64"},          {"quad", "binary128"},         {"float128", "binary128"},
    {"fp128", "binary128"},        {"octuple", "binary256"},      {"e4m3", "float8_e4m3fn"},
    {"e4m3fn", "float8_e4m3fn"},   {"fp8_e4m3", "float8_e4m3fn"}, {"e5m2", "float8_e5m2"},
    {"fp8_e5m2", "float8_e5m2"},   {"e3m2", "float6_e3m2fn"},     {"fp6_e3m2", "float6_e3m2fn"},
    {"e2m3", "float6_e2m3fn"},     {"fp6_e2m3", "float6_e2m3fn"}, {"e2m1", "float4_e2m1fn"},
    {"fp4_e2m1", "float4_e2m1fn"}, {"extended", "x87"},           {"float80", "x87"},
};

// Only ASCII letters change, so a name with other bytes keeps them and matches no entry.
std::string lowercase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// Reads the whole number at the start of `text` (a '-' allowed when `sign`), at most 6 digits;
// moves `text` past it.
std::optional<int> read_number(std::string_view& text, bool sign) {
  // A leading '-' is taken only when `sign` allows it; otherwise the number must start with a
  // digit.
  std::size_t length = sign && text.starts_with('-') ? 1 : 0;
  while (length < text.size() && text[length] >= '0' && text[length] <= '9') ++length;
  const std::size_t digits = length - (text.starts_with('-') ? 1 : 0);
  // Six digits at most keeps the value within int, and a lone '-' or no digit gives none with
  // `text` left unmoved.
  if (digits == 0 || digits > 6) return std::nullopt;
  int value = 0;
  // The scan above guarantees digits throughout, so the result of from_chars is not checked.
  std::from_chars(text.data(), text.data() + length, value);
  text.remove_prefix(length);
  return value;
}

struct Widths {
  int exponent_bits = 0;
  int fraction_bits = 0;
  std::optional<int> bias;
};

// "eXmY" or "eXmYbZ", already in lower case.
std::optional<Widths> read_widths(std::string_view text) {
  // Any text after the last number refuses the whole form: "e4m3b-2" reads as 4, 3 and bias -2,
  // while "e4m3x" reads as nothing.
  if (!text.starts_with('e')) return std::nullopt;
  text.remove_prefix(1);
  Widths widths;
  const std::optional<int> exponent_bits = read_number(text, false);
  if (!exponent_bits || !text.starts_with('m')) return std::nullopt;
  text.remove_prefix(1);
  const std::optional<int> fraction_bits = read_number(text, false);
  if (!fraction_bits) return std::nullopt;
  widths.exponent_bits = *exponent_bits;
  widths.fraction_bits = *fraction_bits;
  if (text.starts_with('b')) {
    text.remove_prefix(1);
    widths.bias = read_number(text, true);
    if (!widths.bias) return std::nullopt;
  }
  if (!text.empty()) return std::nullopt;
  return widths;
}

// The name is rebuilt from the numbers read, so a user's "E04M3" is named "e4m3".
std::string widths_name(const Widths& widths) {
  // (Appended piece by piece: g++ 12 warns wrongly of overlapping copies in a chain of +.)
  std::string name = "e";
  name.append(std::to_string(widths.exponent_bits)).append("m");
  name.append(std::to_string(widths.fraction_bits));
  if (widths.bias) name.append("b").append(std::to_string(*widths.bias));
  return name;
}

std::variant<ExploreFormat, ExploreRefusal> own_format(const Widths& widths,
                                                       std::string_view given) {
  // Messages quote the name as the user typed it, not the lowercased text.
  const MessageParameter format_name{"format", display_text(given).text};
  if (widths.exponent_bits < own_exponent_bits_least ||
      widths.exponent_bits > own_exponent_bits_most ||
      widths.fraction_bits < own_fraction_bits_least ||
      widths.fraction_bits > own_fraction_bits_most) {
    return ExploreRefusal{RefusalKey::format_widths,
                          {format_name,
                           {"exponent_least", std::int64_t{own_exponent_bits_least}},
                           {"exponent_most", std::int64_t{own_exponent_bits_most}},
                           {"fraction_least", std::int64_t{own_fraction_bits_least}},
                           {"fraction_most", std::int64_t{own_fraction_bits_most}}}};
  }
  // With no bias given, the IEEE 754 one applies: 5 exponent bits give 15.
  const int bias = widths.bias.value_or((1 << (widths.exponent_bits - 1)) - 1);
  const int min_exponent = 1 - bias;
  // Own formats follow IEEE 754 and keep the top field: e5m2 gets Emin -14 and Emax 15.
  const int max_exponent = (1 << widths.exponent_bits) - 2 - bias;
  // e15m1b0 gives Emin 1 but Emax 32766, beyond 16383, and is refused; e15m1 with its default bias
  // 16383 lands exactly on binary128's limits and passes.
  if (min_exponent < binary128_format.min_exponent ||
      max_exponent > binary128_format.max_exponent) {
    return ExploreRefusal{RefusalKey::format_exponents,
                          {format_name,
                           {"emin", std::int64_t{min_exponent}},
                           {"emax", std::int64_t{max_exponent}},
                           {"emin_least", std::int64_t{binary128_format.min_exponent}},
                           {"emax_most", std::int64_t{binary128_format.max_exponent}}}};
  }
  // Every own format has infinities and NaNs, no dialogue kind and no explicit integer bit.
  return ExploreFormat{
      widths_name(widths),
      BinaryFormat{widths.fraction_bits + 1, min_exponent, max_exponent, widths.exponent_bits},
      std::nullopt,
      SpecialCodes::infinities_and_nans,
      false,
      FormatFamily::own};
}

}  // namespace

ExploreFormat interchange_explore_format(std::string name, int storage_bits, int exponent_bits,
                                         std::optional<int> dialogue_kind) {
  return ExploreFormat{std::move(name), interchange_format(storage_bits, exponent_bits),
                       dialogue_kind};
}

// The first five entries must stay the course formats, since course_formats() returns that prefix;
// the count must match the header's declaration.
const ExploreFormat explore_formats[13] = {
    interchange_explore_format("binary16", 16, 5),
    interchange_explore_format("bfloat16", 16, 8),
    interchange_explore_format("binary32", 32, 8, 4),
    interchange_explore_format("binary64", 64, 11, 8),
    interchange_explore_format("binary128", 128, 15, 16),
    interchange_explore_format("binary256", 256, 19),
    machine_learning(interchange_explore_format("tf32", 19, 8)),
    small_format("float8_e4m3fn", 4, 3, 7, SpecialCodes::nan_only),
    small_format("float8_e5m2", 5, 2, 15, SpecialCodes::infinities_and_nans),
    small_format("float6_e3m2fn", 3, 2, 3, SpecialCodes::none),
    small_format("float6_e2m3fn", 2, 3, 1, SpecialCodes::none),
    small_format("float4_e2m1fn", 2, 1, 1, SpecialCodes::none),
    x87_format(),
};

std::span<const ExploreFormat> course_formats() {
  return std::span<const ExploreFormat>(explore_formats, 5);
}

// The array is indexed by the enumerator's value, so its order must follow the enum's declaration.
std::string_view key_name(SpecialCodes codes) {
  constexpr std::string_view keys[] = {"infinities_and_nans", "nan_only", "none"};
  return keys[static_cast<std::size_t>(codes)];
}

std::string_view key_name(FormatFamily family) {
  constexpr std::string_view keys[] = {"ieee", "machine_learning", "x87", "own"};
  return keys[static_cast<std::size_t>(family)];
}

std::span<const FormatAlias> format_aliases() {
  return aliases;
}

// Named formats and aliases are tried before the width form, so "e4m3" becomes float8_e4m3fn,
// whereas "e4m3b7" becomes an own format with IEEE 754's special codes. The width form is read
// from the lowercased text, not from the alias result.
std::variant<ExploreFormat, ExploreRefusal> read_explore_format(std::string_view name) {
  const std::string lower = lowercase(name);
  std::string_view wanted = lower;
  for (const FormatAlias& alias : aliases) {
    if (alias.alias == wanted) wanted = alias.name;
  }
  for (const ExploreFormat& format : explore_formats) {
    if (format.name == wanted) return format;
  }
  if (const std::optional<Widths> widths = read_widths(lower)) return own_format(*widths, name);
  return ExploreRefusal{RefusalKey::unknown_format, {{"format", display_text(name).text}}};
}

std::optional<ExploreFormat> find_explore_format(std::string_view name) {
  std::variant<ExploreFormat, ExploreRefusal> read = read_explore_format(name);
  // The format is moved out of the local variant, which is not used afterwards.
  if (auto* format = std::get_if<ExploreFormat>(&read)) return std::move(*format);
  return std::nullopt;
}

}  // namespace repr
