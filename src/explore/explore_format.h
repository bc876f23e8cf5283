#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "numeric/binary_format.h"

namespace repr {

// A format the explorer knows, with the name a user gives it: the five IEEE 754 binary formats a
// course meets (binary16, bfloat16 and the three of repr's dialogue), binary256, the small formats
// of machine learning, the x87's 80-bit extended format, and formats of one's own given by their
// widths.
//
// The arithmetic sees every format as an interchange format (numeric/binary_format.h): precision
// p, Emin, Emax and the exponent field's width, the bias being 1 - Emin. What sets the others
// apart is how they use the codes IEEE 754 keeps for infinities and NaNs, and whether the leading
// bit of the significand is stored.

// What the codes with the exponent field all ones are.
enum class SpecialCodes {
  infinities_and_nans,  // IEEE 754: T = 0 an infinity, any other T a NaN
  nan_only,             // no infinity: all ones in T too is the NaN, the rest are finite
  none,                 // every code is a finite value: no infinity, no NaN
};

// How the explorer groups its formats.
enum class FormatFamily { ieee, machine_learning, x87, own };

// "infinities_and_nans", "nan_only", "none"; "ieee", "machine_learning", "x87", "own".
std::string_view key_name(SpecialCodes codes);
std::string_view key_name(FormatFamily family);

struct ExploreFormat {
  std::string name;
  // The format as the arithmetic sees it: Emax is the exponent of the largest finite binade, so
  // a format with no special codes has Emax = 2^w - 1 - bias where IEEE 754 has 2^w - 2 - bias.
  BinaryFormat format;
  // The kind (4, 8, 16) of repr's dialogue that stores values in this format, none for a format
  // the dialogue does not have.
  std::optional<int> dialogue_kind;
  SpecialCodes special_codes = SpecialCodes::infinities_and_nans;
  // The x87 stores the significand's leading bit J between Exp and T, which makes encodings with
  // the wrong J that the format leaves invalid.
  bool explicit_integer_bit = false;
  FormatFamily family = FormatFamily::ieee;

  // The width of a code, J included.
  int storage_bits() const { return format.storage_bits() + (explicit_integer_bit ? 1 : 0); }
  bool has_infinities() const { return special_codes == SpecialCodes::infinities_and_nans; }
  bool has_nans() const { return special_codes != SpecialCodes::none; }

  friend bool operator==(const ExploreFormat&, const ExploreFormat&) = default;
};

// A format of its own given by its widths: eXmY, with IEEE 754's rules and the bias 2^(X-1) - 1,
// or eXmYbZ with the bias Z. The arithmetic bounds them: 2 <= X <= 15, 1 <= Y <= 112, and the
// exponents of the finite values within binary128's, -16382 <= Emin and Emax <= 16383.
inline constexpr int own_exponent_bits_least = 2;
inline constexpr int own_exponent_bits_most = 15;
inline constexpr int own_fraction_bits_least = 1;
inline constexpr int own_fraction_bits_most = 112;

ExploreFormat interchange_explore_format(std::string name, int storage_bits, int exponent_bits,
                                         std::optional<int> dialogue_kind = std::nullopt);

// The formats with a name, in the order `repr-explore --formats` lists them: the five of the
// course first (binary16, bfloat16, binary32, binary64, binary128: the course_formats()), then
// binary256, TF32, the 8-, 6- and 4-bit formats of machine learning and the x87's.
extern const ExploreFormat explore_formats[13];
std::span<const ExploreFormat> course_formats();

// Another name that a named format is known by.
struct FormatAlias {
  std::string_view alias;
  std::string_view name;
};
std::span<const FormatAlias> format_aliases();

// The format a user names: a name or an alias, in any case, or a width form; read_explore_format
// (exploration.h) says why a name is refused.
std::optional<ExploreFormat> find_explore_format(std::string_view name);

}  // namespace repr
