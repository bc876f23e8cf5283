#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "explore/explore_format.h"
#include "explore/message.h"
#include "explore/uint256.h"

namespace repr {

// One value of a format laid open: its bits and fields, its exact decimal value, the shortest text
// that reads back to it, its neighbours and its spacing; and for a value given as a text, the
// text's own exact value, the error made in storing it and why the rounding went the way it did.
// Every decimal number here is exact and written out in plain positional notation (sign, integer
// digits, point and fraction digits) unless said otherwise.

// Each enumeration has one key per member, its name in the code, the JSON and the catalogue
// ("quiet_nan", "tie_even"): key_name gives it.
//
// A format with one NaN code (no quiet or signalling kind) calls it `nan`; the x87's codes whose J
// bit contradicts the exponent field are invalid encodings (format_codes.h), named and not read.
enum class ValueClass {
  zero,
  subnormal,
  normal,
  infinity,
  quiet_nan,
  signaling_nan,
  nan,
  pseudo_denormal,
  unnormal,
  pseudo_infinity,
  pseudo_nan
};
std::string_view key_name(ValueClass value_class);

// The constants and limits of a format.
struct FormatFacts {
  std::string name;
  int precision = 0;  // p, the implicit bit counted
  int min_exponent = 0;
  int max_exponent = 0;
  int bias = 0;
  int storage_bits = 0;
  int exponent_bits = 0;
  int significand_field_bits = 0;  // T, J left out
  bool explicit_integer_bit = false;
  std::string largest;             // the largest finite value
  std::string smallest_normal;     // 2^Emin
  std::string smallest_subnormal;  // 2^(Emin - p + 1)
};
FormatFacts format_facts(const ExploreFormat& format);

// A value of the format named by its bits.
struct ValueSummary {
  Uint256 bits;
  std::string hex;                   // "0x" and the full width in lowercase hexadecimal
  std::string shortest;              // see shortest_text
  std::optional<std::string> exact;  // none for an infinity or a NaN
};

// How a typed value became the stored one.
enum class Rounding { exact, up, down, overflow, underflow };
std::string_view key_name(Rounding rounding);

// The two values of the format between which a typed value lies, and the midpoint that decides.
// For an overflow they are the largest finite value and the power of two where the next binade
// would start: their midpoint is where overflow begins, and the typed value lies at or beyond it.
struct RoundingCandidates {
  // The lower and upper candidate; `bits` is none for the power of two beyond the format.
  struct Candidate {
    std::optional<Uint256> bits;
    std::string hex;  // empty with no bits
    std::string exact;
  };
  Candidate below;
  Candidate above;
  std::string midpoint;
  bool tie = false;          // the typed value is the midpoint: the even significand wins
  bool chose_above = false;  // the rounding went to `above`
};

// Why a typed value became the stored one, with what its message names (see message.h):
//   exact {format}             the number is a value of the format
//   infinity {}, nan {}        stored as they are
//   nearer_below {format}      below the midpoint of the candidates: the lower one is stored
//   nearer_above {format}      above it: the upper one
//   tie_even {format, chosen}  the midpoint itself: the candidate whose significand is even,
//                              chosen "below" or "above"
//   overflow {format, power}   at or beyond the midpoint between the largest finite magnitude and
//                              the power of two past it ("2^16", "-2^16"): an infinity
//   overflow_saturated {format, largest, beyond, nan}
//                              in a format with no infinity, beyond the largest finite value:
//                              rounding gives `beyond`, the step past it ("480"), so a saturating
//                              conversion stores `largest` ("448", "-448", as it is stored) and
//                              the other usual one the NaN `nan` ("0x7f")
//   overflow_saturated_no_nan {format, largest, beyond}
//                              the same in a format with no NaN either: only saturating is left
//   underflow {format}         not zero, and no farther from zero than half the smallest
//                              subnormal: a zero
enum class ReasonKey {
  exact,
  infinity,
  nan,
  nearer_below,
  nearer_above,
  tie_even,
  overflow,
  underflow,
  overflow_saturated,
  overflow_saturated_no_nan
};
std::string_view key_name(ReasonKey key);

using RoundingReason = KeyedMessage<ReasonKey>;

// What a value text adds. The optional members are none where the quantity does not exist: no
// exact value for an infinity or a NaN, no error for those or for an overflow, no relative error
// for a typed zero. (An overflow saturated to the largest finite value has an error.)
struct TypedValue {
  std::string text;  // as given, blanks around it removed
  std::optional<std::string> typed_exact;
  std::optional<std::string> error;              // stored minus typed
  std::optional<std::string> relative_error;     // error / typed, 17 significant digits, scientific
  std::optional<std::string> error_ulps;         // error / ulp, exact
  std::optional<Rounding> rounding;              // none for a NaN
  std::optional<RoundingCandidates> candidates;  // for a value that was rounded
  RoundingReason reason;
};

struct Exploration {
  ExploreFormat format;  // its constants and exact limits: format_facts(format)
  Uint256 bits;
  std::string hex;
  std::string binary;  // storage_bits characters '0'/'1', the sign bit first
  std::string sign_field, exponent_field, significand_field;  // S, Exp and T of `binary`
  std::string integer_field;  // the x87's J, between Exp and T; empty in the other formats
  ValueClass value_class = ValueClass::zero;
  bool negative = false;
  std::uint32_t biased_exponent = 0;
  // E: for a normal value the biased exponent less the bias, for a zero or a subnormal Emin;
  // none for an infinity, a NaN or an invalid encoding (as the members below).
  std::optional<int> exponent;
  // The value is M * 2^q: M the integer significand, the implicit bit included (decimal digits);
  // none for an infinity or a NaN.
  std::optional<std::string> significand;
  std::optional<int> q;
  std::optional<std::string> payload;  // a NaN's significand field without its quiet bit, "0x..."
  std::optional<std::string> exact;
  std::string shortest;  // empty for an invalid encoding
  // None for a NaN or an invalid encoding, and beside the largest finite magnitude of a format with
  // no infinity.
  std::optional<ValueSummary> next_down, next_up;
  std::optional<std::string> ulp;  // the gap to the next value away from zero; none if not finite
  std::optional<TypedValue> typed;
};

// The largest number of characters of a number the explorer writes out in `format`, its sign
// counted, and a bound on the memory one exploration takes whatever its input: 50000 in the
// formats up to binary128's width (more than any of their values needs: the smallest binary128
// subnormal has 16496), and in a wider format enough for its smallest subnormal, negated, with
// room to spare, rounded up to a multiple of 10000 (270000 in binary256, whose smallest subnormal
// has 262380). A typed number's exact value and its error are checked against it; the other
// numbers of an exploration (values of the format, their midpoints and spacings, the error in ulps)
// stay below it.
inline constexpr std::int64_t exact_length_least = 50000;
std::int64_t max_exact_length(const ExploreFormat& format);

// Why the explorer cannot take an input, with what its message names. `text` is the input without
// the blanks around it in its display form (display_text.h), followed by `text_length`, its
// length in characters, when the display form is cut; `character` is a character of it in display
// form and `position` its place, counted in characters from 1.
//   empty {}                                       nothing but blanks
//   bits_empty {text, most}                        "0x" alone; most: the digits the format takes
//   bits_character {text, character, position}     not a hexadecimal digit
//   bits_too_long {text, format, digits, most}     more hexadecimal digits than the format takes
//   bits_too_wide {text, format, width}            a pattern wider than the format, whose width
//                                                  is not a multiple of 4
//   no_infinity {text, format}                     an infinity, in a format that has none
//   no_nan {text, format}                          a NaN, in a format that has none
//   value_character {text, character, position}    a character no value can hold there
//   value_incomplete {text}                        ends before the number is complete
//   value_special {text}                           starts like inf or nan without being one
//   too_many_digits {text, limit}                  more significant digits than the explorer keeps
//   too_long_exact {text, length, limit}           its exact value or its error would take more
//                                                  than max_exact_length(format) characters
//                                                  (length: how many the longer takes)
//   huge_exponent {text, limit}                    an exponent so large that no count is given
//   unknown_format {format}                        a format name the explorer does not know
//   format_widths {format, exponent_least, exponent_most, fraction_least, fraction_most}
//                                                  a format of one's own whose widths the
//                                                  arithmetic does not take
//   format_exponents {format, emin, emax, emin_least, emax_most}
//                                                  a bias that puts the exponents beyond
//                                                  binary128's
//   bits_in_all {text}                             a bit pattern, given for every format at once:
//                                                  bits belong to one format
//   table_too_wide {format, width, most}           a table of codes of a format of `width` bits,
//                                                  wider than the `most` a table takes
enum class RefusalKey {
  empty,
  bits_empty,
  bits_character,
  bits_too_long,
  bits_too_wide,
  no_infinity,
  no_nan,
  value_character,
  value_incomplete,
  value_special,
  too_many_digits,
  too_long_exact,
  huge_exponent,
  unknown_format,
  format_widths,
  format_exponents,
  bits_in_all,
  table_too_wide
};
std::string_view key_name(RefusalKey key);

using ExploreRefusal = KeyedMessage<RefusalKey>;

// The format a user names (see find_explore_format), or why it is refused.
std::variant<ExploreFormat, ExploreRefusal> read_explore_format(std::string_view name);

// `text` without the blanks and tabs around it.
std::string_view without_blanks(std::string_view text);
// Whether explore() reads `text`, blanks removed, as a bit pattern: it starts with "0x" or "0X".
bool is_bit_pattern(std::string_view text);

// Explores `input` in `format`: either a bit pattern, "0x" followed by 1 to storage_bits / 4
// hexadecimal digits, rounded up (fewer mean leading zeros), or a value in the tool's value
// syntax, rounded to the format as the dialogue does (an overflow gives the infinity that IEEE
// 754's default rounding gives, where the dialogue refuses the value, or in a format with no
// infinity the largest finite value of its sign). Blanks around the input are ignored.
std::variant<Exploration, ExploreRefusal> explore(const ExploreFormat& format,
                                                  std::string_view input);

// The storage bits as an exploration writes them: "0x" and storage_bits / 4 lowercase hexadecimal
// digits, rounded up, and storage_bits characters '0'/'1', the sign bit first.
std::string hex_text(const Uint256& bits, int storage_bits);
std::string binary_text(const Uint256& bits, int storage_bits);

// The same for a bit pattern given as an integer (the bits beyond the format's width are zero).
Exploration explore_bits(const ExploreFormat& format, const Uint256& code);

}  // namespace repr
