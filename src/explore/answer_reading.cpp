/*
 * Reads a student's typed answer as bits, a storage pattern, an exact value or a word key, or as a
 * refusal that names the problem. Each public reader trims blanks and refuses empty text first.
 * Bits and patterns go through digit collectors that drop blanks and '_'. Values containing '^' go
 * to PowerReader, and all others go to the real-number syntax builder; both end in plain-decimal
 * text or an empty plain for numbers too far from 1. Words are reduced to a compared form and
 * looked up in the table for their kind.
 */
#include "explore/answer_reading.h"

#include <cstdint>
#include <optional>

#include "explore/display_text.h"
#include "explore/exact_decimal.h"
#include "explore/plain_decimal.h"
#include "text/real_syntax.h"

namespace repr {

namespace {

// A number whose leading digit lies more than this many places from the point is equal to no value
// of any format (binary128's extremes lie within 4966 places), and is not written out.
constexpr std::int64_t farthest_place = 6000;
// The largest |k| of 2^k written out: past the smallest binary128 subnormal, 2^-16494.
constexpr std::int64_t largest_power = 20000;
// The most significant digits of p in p * 2^k.
constexpr std::int64_t most_factor_digits = 100;

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Trims only the four characters of is_blank and only at the ends; blanks inside are kept for the
// readers to judge.
std::string_view without_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

AnswerRefusal refused(AnswerRefusalKey key, std::string_view text, MessageParameters more = {}) {
  return message_about_text(key, text, std::move(more));
}

// The refusal of the character that starts at byte `index` of `text`.
AnswerRefusal refused_at(AnswerRefusalKey key, std::string_view text, std::size_t index) {
  return message_about_character(key, text, index);
}

bool starts_with_prefix(std::string_view text, char letter) {
  // OR-ing 0x20 folds an upper-case letter to lower case, so "0B" and "0X" match as well as "0b"
  // and "0x"; a one-character text never matches.
  return text.size() >= 2 && text[0] == '0' && (text[1] | 0x20) == letter;
}

bool is_separator(char c) {
  // Unlike is_blank, this accepts '_' but not line breaks, so digits split across lines are
  // refused.
  return c == ' ' || c == '\t' || c == '_';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Under | 0x20 only 'A'-'F' and 'a'-'f' land in 'a'-'f', so no other character is taken as a
  // digit.
  const char lower = static_cast<char>(c | 0x20);
  if (lower >= 'a' && lower <= 'f') return lower - 'a' + 10;
  return -1;
}

// The binary digits of text[from...], or the refusal of the first character that is none.
std::variant<std::string, AnswerRefusal> binary_digits(std::string_view text, std::size_t from) {
  // The refusal index counts from the start of the whole text, prefix included, so it points at
  // the character as the student wrote it.
  std::string bits;
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == '0' || text[i] == '1') {
      bits += text[i];
    } else if (!is_separator(text[i])) {
      return refused_at(AnswerRefusalKey::bits_character, text, i);
    }
  }
  // "0b" or "0b__" with no digit gets the same refusal as a blank answer.
  if (bits.empty()) return AnswerRefusal{AnswerRefusalKey::empty, {}};
  return bits;
}

std::variant<PatternAnswer, AnswerRefusal> hexadecimal_pattern(std::string_view text,
                                                               std::size_t from) {
  PatternAnswer pattern;
  for (std::size_t i = from; i < text.size(); ++i) {
    const int digit = hex_value(text[i]);
    if (digit >= 0) {
      // Each digit expands most significant bit first, so 'A' (10) becomes "1010"; written counts
      // hexadecimal digits, not bits.
      for (int bit = 3; bit >= 0; --bit) pattern.bits += ((digit >> bit) & 1) != 0 ? '1' : '0';
      ++pattern.written;
    } else if (!is_separator(text[i])) {
      return refused_at(AnswerRefusalKey::hex_character, text, i);
    }
  }
  if (pattern.written == 0) return AnswerRefusal{AnswerRefusalKey::empty, {}};
  return pattern;
}

// Digits 0 and 1 alone (separators aside), exactly `count` of them.
bool is_binary_of_width(std::string_view text, int count) {
  int digits = 0;
  for (const char c : text) {
    if (c == '0' || c == '1') {
      ++digits;
    } else if (!is_separator(c)) {
      return false;
    }
  }
  // Decides binary against hexadecimal for unprefixed text: with count 8, "0100 0001" passes,
  // while "1010" fails and is later read as four hexadecimal digits, giving 16 bits.
  return digits == count;
}

// ---- Values

ValueAnswer number_answer(bool negative, std::string_view digits, std::int64_t exponent) {
  ValueAnswer answer;
  answer.negative = negative;
  if (digits.empty()) {
    answer.plain = negative ? "-0" : "0";
    return answer;
  }
  // The place of the leading digit is the digit count plus the exponent: digits "15" with exponent
  // -3 give -1.
  const std::int64_t place = static_cast<std::int64_t>(digits.size()) + exponent;
  // Past the limit the plain text stays empty, which marks a number that no format value can
  // equal.
  if (place > farthest_place || place < -farthest_place) return answer;
  answer.plain = plain_text(negative, digits, exponent);
  return answer;
}

// Characters are fed one at a time, so a refusal points at the first character the builder
// rejects.
std::variant<ValueAnswer, AnswerRefusal> syntax_value(std::string_view text) {
  RealTextBuilder builder;
  for (std::size_t i = 0; i < text.size(); ++i) {
    builder.add(text[i]);
    if (builder.failed()) return refused_at(AnswerRefusalKey::value_character, text, i);
  }
  RealText real;
  if (builder.finish(real) != status_ok) return refused(AnswerRefusalKey::value_incomplete, text);
  // An infinity or NaN carries only its sign and form, with no plain text.
  if (real.form != RealText::Form::number) {
    ValueAnswer answer;
    answer.negative = real.negative;
    answer.form = real.form == RealText::Form::infinity ? ValueAnswer::Form::infinity
                                                        : ValueAnswer::Form::nan;
    return answer;
  }
  // More digits than the builder keeps are refused with the limit as a parameter rather than read
  // inexactly.
  if (real.digits.size() > RealTextBuilder::kept_digits) {
    return refused(AnswerRefusalKey::too_many_digits, text,
                   {{"limit", static_cast<std::int64_t>(RealTextBuilder::kept_digits)}});
  }
  // A saturated exponent is treated like a number beyond farthest_place: form number, sign kept,
  // plain empty.
  if (real.exponent_saturated) {
    ValueAnswer far;
    far.negative = real.negative;
    return far;
  }
  return number_answer(real.negative, real.digits, real.exponent);
}

// Reads p * 2^k, p / 2^k, 2^k with their signs, a character at a time.
class PowerReader {
 public:
  explicit PowerReader(std::string_view text) : text_(text) {}

  // Order is sign, then either a factor followed by '/', '*', '×' or '·', or directly the power,
  // then nothing else. "13/2^3" gives factor "13", divided, power 3, while "2^5" skips the factor.
  std::variant<ValueAnswer, AnswerRefusal> read() {
    skip_blanks();
    const bool negative = take_sign();
    skip_blanks();
    // "2*2^5" is not a bare power, because the '2' is followed by '*', so it is read with factor
    // 2.
    if (!power_starts_here()) {
      if (!read_factor()) return failure();
      skip_blanks();
      const bool divide = take('/');
      // The multiplication sign and middle dot are matched as their UTF-8 byte sequences.
      if (!divide && !take('*') && !take_text("\u00d7") && !take_text("\u00b7")) return failure();
      divided_ = divide;
      skip_blanks();
    }
    if (!read_power()) return failure();
    skip_blanks();
    // Anything left after the power is refused at its own position.
    if (at_ < text_.size()) return failure();
    return value(negative);
  }

 private:
  // Looks ahead without moving at_, allowing blanks between '2' and '^'.
  bool power_starts_here() const {
    std::size_t i = at_;
    if (i >= text_.size() || text_[i] != '2') return false;
    ++i;
    while (i < text_.size() && is_blank(text_[i])) ++i;
    return i < text_.size() && text_[i] == '^';
  }

  // p: digits with at most one point, at least one digit.
  bool read_factor() {
    bool point = false;
    const std::size_t start = at_;
    for (; at_ < text_.size(); ++at_) {
      const char c = text_[at_];
      if (c == '.' && !point) {
        point = true;
      } else if (c >= '0' && c <= '9') {
        factor_ += c;
        // Each digit after the point lowers exponent_, so "1.25" gives factor "125" with exponent
        // -2; a second point ends the factor.
        if (point) --exponent_;
      } else {
        break;
      }
    }
    // A factor needs at least one digit, so "." alone fails.
    return at_ > start && !factor_.empty();
  }

  // "2^k", "2^-k", "2^(-k)".
  bool read_power() {
    if (!take('2')) return false;
    skip_blanks();
    if (!take('^')) return false;
    skip_blanks();
    const bool parenthesis = take('(');
    skip_blanks();
    const bool negative = take_sign();
    const std::size_t start = at_;
    for (; at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9'; ++at_) {
      // Once power_ passes largest_power, further digits are skipped, so the value cannot overflow
      // yet stays out of range and is rejected later in value().
      if (power_ <= largest_power) power_ = power_ * 10 + (text_[at_] - '0');
    }
    if (at_ == start) return false;
    if (negative) power_ = -power_;
    skip_blanks();
    // A closing parenthesis is required only when one was opened, so "2^(-3" fails.
    return !parenthesis || take(')');
  }

  std::variant<ValueAnswer, AnswerRefusal> value(bool negative) const {
    std::string_view digits = factor_;
    // A bare power acts as factor 1.
    if (digits.empty()) digits = "1";
    const std::size_t first = digits.find_first_not_of('0');
    // An all-zero factor gives zero with the sign kept: "-0*2^3" yields "-0".
    if (first == std::string_view::npos) return number_answer(negative, {}, 0);
    // Only significant digits count, leading zeros stripped but trailing ones kept, against the
    // limit of 100.
    if (static_cast<std::int64_t>(digits.size() - first) > most_factor_digits) {
      return refused(AnswerRefusalKey::too_many_digits, text_, {{"limit", most_factor_digits}});
    }
    // Division is folded into the power: "13/2^3" becomes 13 * 2^-3.
    const std::int64_t power = divided_ ? -power_ : power_;
    ValueAnswer answer;
    answer.negative = negative;
    // A power beyond ±largest_power leaves plain empty, like a number too far from 1.
    if (power > largest_power || power < -largest_power) return answer;
    // The factor is built unsigned and the minus is put in front of the product, so "-1.5*2^-2" is
    // 15 * 10^-1 times 2^-2, the value -0.375.
    const std::string factor = plain_text(false, digits.substr(first), exponent_);
    answer.plain = plain_product(plain_power_of_two(power), factor);
    if (negative) answer.plain.insert(answer.plain.begin(), '-');
    return answer;
  }

  AnswerRefusal failure() const {
    // Running out of text is reported as incomplete; otherwise the refusal points at the character
    // reached.
    if (at_ >= text_.size()) return refused(AnswerRefusalKey::value_incomplete, text_);
    return refused_at(AnswerRefusalKey::value_character, text_, at_);
  }

  // An optional sign: true for a minus.
  bool take_sign() {
    if (take('-')) return true;
    // A '+' is consumed and has no effect.
    take('+');
    return false;
  }
  void skip_blanks() {
    while (at_ < text_.size() && is_blank(text_[at_])) ++at_;
  }
  bool take(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool take_text(std::string_view part) {
    if (!text_.substr(at_).starts_with(part)) return false;
    at_ += part.size();
    return true;
  }

  std::string_view text_;
  // The cursor into text_; every helper advances it only past what it accepted.
  std::size_t at_ = 0;
  std::string factor_;         // the digits of p, empty for 2^k alone
  std::int64_t exponent_ = 0;  // p = factor_ * 10^exponent_
  std::int64_t power_ = 0;     // k, saturated past largest_power
  // Set when the operator was '/', so value() negates the power.
  bool divided_ = false;
};

// ---- Words

struct Word {
  std::string_view written;  // lower case, without diacritics
  std::string_view key;
};

// Entries must already be in compared form, lower case with single blanks and no diacritics,
// because lookup is by exact equality.
constexpr Word class_words[] = {{"zero", "zero"},
                                {"subnormal", "subnormal"},
                                {"subnormala", "subnormal"},
                                {"denormal", "subnormal"},
                                {"normal", "normal"},
                                {"normala", "normal"},
                                {"infinity", "infinity"},
                                {"inf", "infinity"},
                                {"infinit", "infinity"},
                                {"nan", "nan"},
                                {"quiet_nan", "nan"},
                                {"signaling_nan", "nan"},
                                {"not a number", "nan"}};
constexpr Word yes_no_words[] = {{"yes", "yes"}, {"y", "yes"}, {"da", "yes"},
                                 {"no", "no"},   {"n", "no"},  {"nu", "no"}};
constexpr Word direction_words[] = {
    {"up", "up"},     {"sus", "up"},       {"in sus", "up"},
    {"down", "down"}, {"jos", "down"},     {"in jos", "down"},
    {"none", "none"}, {"niciuna", "none"}, {"nicio directie", "none"}};
constexpr Word sign_words[] = {{"positive", "positive"}, {"pozitiv", "positive"},
                               {"pozitiva", "positive"}, {"+", "positive"},
                               {"negative", "negative"}, {"negativ", "negative"},
                               {"negativa", "negative"}, {"-", "negative"},
                               {"zero", "zero"},         {"0", "zero"}};

// The Romanian letters with diacritics, both cases and both forms of s and t, and the plain
// letter each one is compared as.
constexpr std::pair<std::string_view, char> plain_letters[] = {
    {"\u0103", 'a'}, {"\u0102", 'a'}, {"\u00e2", 'a'}, {"\u00c2", 'a'}, {"\u00ee", 'i'},
    {"\u00ce", 'i'}, {"\u0219", 's'}, {"\u0218", 's'}, {"\u015f", 's'}, {"\u015e", 's'},
    {"\u021b", 't'}, {"\u021a", 't'}, {"\u0163", 't'}, {"\u0162", 't'}};

// Lower case, the diacritics left out, one blank between words.
std::string compared_form(std::string_view text) {
  // Runs of blanks collapse into one space, leading blanks are dropped because form is empty, and
  // a trailing one is removed at the end: "  Nicio   Direcție " becomes "nicio directie".
  std::string form;
  for (std::size_t i = 0; i < text.size();) {
    if (is_blank(text[i])) {
      if (!form.empty() && form.back() != ' ') form += ' ';
      ++i;
      continue;
    }
    bool replaced = false;
    // Diacritic letters are checked before single bytes, so their multi-byte sequences are
    // replaced whole and never split.
    for (const auto& [letter, plain] : plain_letters) {
      if (text.substr(i).starts_with(letter)) {
        form += plain;
        i += letter.size();
        replaced = true;
        break;
      }
    }
    if (replaced) continue;
    const char c = text[i++];
    // Only ASCII 'A'-'Z' is lowered; all other bytes are copied unchanged.
    form += (c >= 'A' && c <= 'Z') ? static_cast<char>(c | 0x20) : c;
  }
  if (!form.empty() && form.back() == ' ') form.pop_back();
  return form;
}

template <std::size_t count>
std::optional<std::string> word_key(const Word (&words)[count], const std::string& form) {
  for (const Word& word : words) {
    // The first entry whose written form matches wins, and its key is returned as a copy.
    if (word.written == form) return std::string(word.key);
  }
  return std::nullopt;
}

std::optional<std::string> key_of_word(AnswerKind kind, const std::string& form) {
  switch (kind) {
    case AnswerKind::class_name:
      return word_key(class_words, form);
    case AnswerKind::yes_no:
      return word_key(yes_no_words, form);
    case AnswerKind::direction:
      return word_key(direction_words, form);
    // Any kind other than the three named ones is looked up in the sign table.
    default:
      return word_key(sign_words, form);
  }
}

}  // namespace

std::variant<BitsAnswer, AnswerRefusal> read_bits_answer(std::string_view answer) {
  const std::string_view text = without_blanks(answer);
  if (text.empty()) return AnswerRefusal{AnswerRefusalKey::empty, {}};
  // The prefix is skipped only at the very start of the trimmed text; "0b101" reads "101".
  auto digits = binary_digits(text, starts_with_prefix(text, 'b') ? 2 : 0);
  if (auto* refusal = std::get_if<AnswerRefusal>(&digits)) return std::move(*refusal);
  return BitsAnswer{std::get<std::string>(std::move(digits))};
}

std::variant<PatternAnswer, AnswerRefusal> read_pattern_answer(std::string_view answer,
                                                               int storage_bits) {
  const std::string_view text = without_blanks(answer);
  if (text.empty()) return AnswerRefusal{AnswerRefusalKey::empty, {}};
  // The order is: "0x" means hexadecimal; "0b" means binary; unprefixed text of exactly
  // storage_bits binary digits is binary; anything else is hexadecimal. With 8 bits, "41" and
  // "0100 0001" both give eight bits.
  if (starts_with_prefix(text, 'x')) return hexadecimal_pattern(text, 2);
  const bool prefixed = starts_with_prefix(text, 'b');
  if (!prefixed && !is_binary_of_width(text, storage_bits)) return hexadecimal_pattern(text, 0);
  auto digits = binary_digits(text, prefixed ? 2 : 0);
  if (auto* refusal = std::get_if<AnswerRefusal>(&digits)) return std::move(*refusal);
  PatternAnswer pattern;
  pattern.bits = std::get<std::string>(std::move(digits));
  // For binary input, written counts binary digits, one per bit.
  pattern.written = pattern.bits.size();
  pattern.hexadecimal = false;
  return pattern;
}

std::variant<ValueAnswer, AnswerRefusal> read_value_answer(std::string_view answer) {
  const std::string_view text = without_blanks(answer);
  if (text.empty()) return AnswerRefusal{AnswerRefusalKey::empty, {}};
  // Any '^' sends the text to PowerReader, even when the rest would suit the value syntax.
  if (text.find('^') != std::string_view::npos) return PowerReader(text).read();
  return syntax_value(text);
}

std::variant<std::string, AnswerRefusal> read_word_answer(std::string_view answer,
                                                          AnswerKind kind) {
  const std::string_view text = without_blanks(answer);
  if (text.empty()) return AnswerRefusal{AnswerRefusalKey::empty, {}};
  // A refusal quotes the trimmed text, not its compared form.
  if (std::optional<std::string> key = key_of_word(kind, compared_form(text))) return *key;
  return refused(AnswerRefusalKey::unknown_word, text);
}

}  // namespace repr
