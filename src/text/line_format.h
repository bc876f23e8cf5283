#pragma once

#include <array>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <string_view>

#include "text/characters.h"

namespace repr {

// A line format lays out one write or read statement, written in the notation of the output:
// "(A, 1P, E11.3, T49, A, I4)", "(8(A8, A1, $))", "(/, A, I{nE}, A)". Items are separated by
// commas; a scale factor may stand directly before the descriptor it governs ("1PE11.3"). A
// parameter in braces is a VariableWidth: its value comes from the call, in the order the braces
// first appear; the name inside the braces tells which quantity supplies it, and braces with the
// same name take the same value ("B{nBits}.{nBits}" takes one value).

enum class DescriptorKind : unsigned char {
  text,         // A, Aw
  integer,      // Iw
  bits,         // B, Bw, Bw.m
  exponent_e,   // Ew.d
  exponent_d,   // Dw.d
  fixed,        // Fw.d
  scale,        // kP
  tab,          // Tn
  tab_right,    // TRn
  slash,        // /
  dollar,       // $
  group_begin,  // r(
  group_end,    // )
};

// A numeric parameter of a descriptor: a constant, or the index of a braced parameter.
struct VariableWidth {
  bool present = false;
  bool braced = false;
  int value = 0;  // the constant, or the index of the braced parameter
};

struct EditDescriptor {
  DescriptorKind kind = DescriptorKind::slash;
  VariableWidth first;   // w, n, k or the repeat count r
  VariableWidth second;  // d or m
  int partner = 0;       // for group_begin and group_end: the index of the other end of the group
};

inline constexpr std::size_t max_format_items = 32;

// The largest number a format may write: far beyond any width the tool's formats use (128, the
// binary128 bit string), and small enough that the parser's value * 10 + digit, and the sums of a
// few widths and counts that a statement makes, stay far inside an int.
inline constexpr int max_format_parameter = 100000;
static_assert(max_format_parameter <= (std::numeric_limits<int>::max() - 9) / 10 / 1000);

struct LineFormat {
  std::array<EditDescriptor, max_format_items> items{};
  std::size_t count = 0;
  std::size_t braced_count = 0;
};

namespace line_format_detail {

class Parser {
 public:
  explicit constexpr Parser(std::string_view text) : text_(text) {}

  constexpr LineFormat parse() {
    expect('(');
    parse_list();
    expect(')');
    skip_blanks();
    if (pos_ != text_.size()) fail("text after the closing parenthesis");
    return format_;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  LineFormat format_{};
  std::array<std::string_view, 8> braced_names_{};

  // Throwing is what makes a malformed literal a build error (the literal cannot be a constant).
  static constexpr void fail(const char* what) {
    if (what != nullptr) throw std::invalid_argument(what);
  }

  constexpr void skip_blanks() {
    while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
  }
  constexpr char peek() {
    skip_blanks();
    return pos_ < text_.size() ? text_[pos_] : '\0';
  }
  constexpr char peek_upper() { return upper(peek()); }
  constexpr void expect(char c) {
    if (peek() != c) fail("unexpected character in line format");
    ++pos_;
  }

  // Braces with the same name share one value; empty braces always take a value of their own.
  constexpr int braced_index(std::string_view name) {
    for (std::size_t i = 0; i < format_.braced_count && !name.empty(); ++i) {
      if (braced_names_[i] == name) return static_cast<int>(i);
    }
    if (format_.braced_count == braced_names_.size()) fail("too many braced parameters");
    braced_names_[format_.braced_count] = name;
    return static_cast<int>(format_.braced_count++);
  }

  constexpr EditDescriptor& append(DescriptorKind kind) {
    if (format_.count == max_format_items) fail("line format has too many items");
    EditDescriptor& item = format_.items[format_.count++];
    item.kind = kind;
    return item;
  }

  constexpr VariableWidth parameter(bool required) {
    VariableWidth param;
    const char c = peek();
    if (c == '{') {
      const std::size_t name_start = ++pos_;
      while (pos_ < text_.size() && text_[pos_] != '}') ++pos_;
      if (pos_ == text_.size()) fail("unclosed brace in line format");
      param.present = true;
      param.braced = true;
      param.value = braced_index(text_.substr(name_start, pos_ - name_start));
      ++pos_;
    } else if (is_digit(c)) {
      param.present = true;
      while (pos_ < text_.size() && is_digit(text_[pos_])) {
        param.value = param.value * 10 + (text_[pos_++] - '0');
        if (param.value > max_format_parameter) fail("parameter too large in line format");
      }
    } else if (required) {
      fail("missing parameter in line format");
    }
    return param;
  }

  constexpr void parse_list() {
    parse_item();
    while (peek() == ',') {
      ++pos_;
      parse_item();
    }
  }

  constexpr void parse_item() {
    const char c = peek();
    if (c == '/' || c == '$') {
      ++pos_;
      append(c == '/' ? DescriptorKind::slash : DescriptorKind::dollar);
    } else if (c == '(' || c == '{' || is_digit(c) || c == '-') {
      parse_counted_item();
    } else {
      parse_descriptor();
    }
  }

  // An item that starts with a number: a repeated group r(...) or a scale factor kP.
  constexpr void parse_counted_item() {
    bool negative = false;
    if (peek() == '-') {
      ++pos_;
      negative = true;
    }
    VariableWidth count = parameter(false);
    if (negative) count.value = -count.value;
    if (peek() == '(') {
      if (negative) fail("negative repeat count in line format");
      parse_group(count);
    } else if (peek_upper() == 'P') {
      if (!count.present) fail("scale factor without a value");
      ++pos_;
      append(DescriptorKind::scale).first = count;
      const char next = peek_upper();
      if (next == 'E' || next == 'D' || next == 'F') parse_descriptor();
    } else {
      fail("number not followed by a group or P in line format");
    }
  }

  constexpr void parse_group(VariableWidth count) {
    if (!count.present) count = VariableWidth{true, false, 1};
    const std::size_t begin = format_.count;
    append(DescriptorKind::group_begin).first = count;
    expect('(');
    parse_list();
    expect(')');
    const std::size_t end = format_.count;
    append(DescriptorKind::group_end).partner = static_cast<int>(begin);
    format_.items[begin].partner = static_cast<int>(end);
  }

  constexpr void parse_descriptor() {
    const char letter = peek_upper();
    ++pos_;
    switch (letter) {
      case 'A':
        append(DescriptorKind::text).first = parameter(false);
        return;
      case 'I':
        append(DescriptorKind::integer).first = parameter(true);
        return;
      case 'B':
        parse_bits();
        return;
      case 'E':
        parse_real(DescriptorKind::exponent_e);
        return;
      case 'D':
        parse_real(DescriptorKind::exponent_d);
        return;
      case 'F':
        parse_real(DescriptorKind::fixed);
        return;
      case 'T':
        parse_tab();
        return;
      default:
        fail("unknown edit descriptor in line format");
    }
  }

  constexpr void parse_bits() {
    EditDescriptor& item = append(DescriptorKind::bits);
    item.first = parameter(false);
    if (item.first.present && peek() == '.') {
      ++pos_;
      item.second = parameter(true);
    }
  }

  constexpr void parse_real(DescriptorKind kind) {
    EditDescriptor& item = append(kind);
    item.first = parameter(true);
    expect('.');
    item.second = parameter(true);
  }

  constexpr void parse_tab() {
    bool right = false;
    if (peek_upper() == 'R') {
      ++pos_;
      right = true;
    }
    append(right ? DescriptorKind::tab_right : DescriptorKind::tab).first = parameter(true);
  }
};

}  // namespace line_format_detail

// Parses a line format; throws std::invalid_argument on a malformed one. Evaluated at compile time
// through the _fmt literal, where a malformed format is a build error.
constexpr LineFormat parse_line_format(std::string_view text) {
  return line_format_detail::Parser(text).parse();
}

namespace line_format_literals {
consteval LineFormat operator""_fmt(const char* text, std::size_t length) {
  return parse_line_format(std::string_view(text, length));
}
}  // namespace line_format_literals

}  // namespace repr
