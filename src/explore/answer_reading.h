#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "explore/practice.h"

namespace repr {

// A student's answer read as its field's notation: leniently as to how it is written, so that the
// checker can be strict about what it says.

// Bits: '0' and '1', separated by blanks or '_' at will, "0b" in front allowed.
struct BitsAnswer {
  std::string bits;  // the digits alone
};
std::variant<BitsAnswer, AnswerRefusal> read_bits_answer(std::string_view answer);

// Storage bits in hexadecimal, "0x" in front or not, digits in either case, blanks or '_' between
// them; or in binary, with "0b" in front or with exactly `storage_bits` digits 0 and 1.
struct PatternAnswer {
  std::string bits;         // 4 per hexadecimal digit, or the binary digits
  std::size_t written = 0;  // the digits written: hexadecimal or binary
  bool hexadecimal = true;
};
std::variant<PatternAnswer, AnswerRefusal> read_pattern_answer(std::string_view answer,
                                                               int storage_bits);

// A value: anything the value syntax reads ("0.1", "-5e-1", "1d300"), p * 2^k or p / 2^k with p a
// decimal number without an exponent ("13/2^3", "1.5*2^-2", blanks around the operators allowed),
// 2^k and -2^k; an infinity or a NaN ("inf", "-infinity", "nan").
struct ValueAnswer {
  enum class Form { number, infinity, nan };
  Form form = Form::number;
  bool negative = false;
  // A number's exact value in plain notation (plain_decimal.h), "-0" for a negative zero; empty
  // when the number lies so far from 1 that no value of any format can equal it.
  std::string plain;
};
std::variant<ValueAnswer, AnswerRefusal> read_value_answer(std::string_view answer);

// A word of the field's kind (class, yes_no, direction or sign) as its key, in English or
// Romanian, any case, with or without the diacritics; the keys themselves too, and for a sign "+",
// "-" and "0".
std::variant<std::string, AnswerRefusal> read_word_answer(std::string_view answer, AnswerKind kind);

}  // namespace repr
