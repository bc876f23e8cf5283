/*
 * Carries out formatted write and read statements driven by a LineFormat. walk_items expands
 * repeated groups and hands each descriptor to the statement's carry_out; Parameters turns braced
 * parameters into values from the call's widths. WriteStatement turns each data descriptor and its
 * item into a field placed by a LineBuilder, and hands the line to a Destination at each slash and
 * at the end. ReadStatement takes one line and cuts fields from it by column to fill text and
 * integer targets. Either statement stops at the first data descriptor with nothing left to take,
 * after carrying out every control descriptor before it.
 */
#include "text/format_io.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "numeric/assert.h"
#include "text/fatal_io_error.h"
#include "text/fields.h"
#include "text/render_real.h"

namespace repr {

namespace {

// Every fault in a format or in its pairing with items and targets ends here, so callers never
// continue after it.
[[noreturn]] void format_error(const std::string& what) {
  throw FatalIoError(exit_format_error, "line format error: " + what);
}

// The numeric parameters of one statement: constants, or braced values taken from the call.
class Parameters {
 public:
  explicit Parameters(std::span<const int> braced) : braced_(braced) {}

  // A braced parameter holds its position in the widths: with widths {8, 3}, the second braced
  // parameter reads 3; a position past the end is a format error.
  int value(const VariableWidth& parameter) const {
    if (!parameter.braced) return parameter.value;
    const auto index = static_cast<std::size_t>(parameter.value);
    if (index >= braced_.size()) format_error("a braced parameter has no value");
    return braced_[index];
  }
  // A width, a minimum number of digits or a column: never negative.
  int count(const VariableWidth& parameter) const {
    const int result = value(parameter);
    if (result < 0) format_error("negative width or count " + std::to_string(result));
    return result;
  }
  // A group must run at least once; a count of 0 is rejected rather than skipping the group.
  int repeat(const VariableWidth& parameter) const {
    const int result = value(parameter);
    if (result < 1) format_error("repeat count " + std::to_string(result) + " below 1");
    return result;
  }

 private:
  std::span<const int> braced_;
};

// The line being built: its characters, the current column (1-based) and its length, the highest
// column written so far. Columns that nothing wrote are blanks.
class LineBuilder {
 public:
  // The field overwrites whatever an earlier field left at those columns, and columns skipped by a
  // tab become blanks: "ab" at column 5 of an empty line gives "    ab", column 7 and length 6.
  void put(std::string_view field) {
    const std::size_t start = column_ - 1;
    if (chars_.size() < start + field.size()) chars_.resize(start + field.size(), ' ');
    chars_.replace(start, field.size(), field);
    column_ += field.size();
    // The length keeps the highest column ever written, so a tab back followed by a shorter field
    // does not shorten the line.
    length_ = std::max(length_, column_ - 1);
  }
  // A tab to column 0 is taken as column 1, so column_ - 1 in put never wraps.
  void tab(std::size_t column) { column_ = std::max<std::size_t>(column, 1); }
  void tab_right(std::size_t columns) { column_ += columns; }
  // Resets the builder, so the line after a slash starts empty at column 1.
  std::string take() {
    chars_.resize(length_, ' ');
    std::string line = std::move(chars_);
    chars_.clear();
    column_ = 1;
    length_ = 0;
    return line;
  }

 private:
  std::string chars_;
  std::size_t column_ = 1;
  std::size_t length_ = 0;
};

RealValue real_item(const WriteItem& item) {
  if (const auto* single = std::get_if<float>(&item)) return *single;
  if (const auto* dbl = std::get_if<double>(&item)) return *dbl;
  if (const auto* quad = std::get_if<Binary128>(&item)) return *quad;
  format_error("a real descriptor met an item that is not a real");
}

std::int64_t integer_item(const WriteItem& item) {
  if (const auto* narrow = std::get_if<std::int32_t>(&item)) return *narrow;
  if (const auto* wide = std::get_if<std::int64_t>(&item)) return *wide;
  format_error("an I descriptor met an item that is not an integer");
}

// With A5, "abc" becomes "  abc"; with A2 it becomes "ab". Unlike right_justified, a narrow field
// keeps the leftmost characters instead of asterisks.
std::string text_field(const WriteItem& item, const VariableWidth& width,
                       const Parameters& params) {
  const auto* text = std::get_if<std::string_view>(&item);
  if (text == nullptr) format_error("an A descriptor met an item that is not a text");
  if (!width.present) return std::string(*text);
  const auto w = static_cast<std::size_t>(params.count(width));
  if (w >= text->size()) return std::string(w - text->size(), ' ') + std::string(*text);
  return std::string(text->substr(0, w));
}

// Reached only for the kinds that fall to the default of field(): E, D, and F for fixed.
char real_letter(DescriptorKind kind) {
  switch (kind) {
    case DescriptorKind::exponent_e:
      return 'E';
    case DescriptorKind::exponent_d:
      return 'D';
    default:
      return 'F';
  }
}

// Data descriptors take an item or a target; every other kind is control and takes none.
bool is_data(DescriptorKind kind) {
  switch (kind) {
    case DescriptorKind::text:
    case DescriptorKind::integer:
    case DescriptorKind::bits:
    case DescriptorKind::exponent_e:
    case DescriptorKind::exponent_d:
    case DescriptorKind::fixed:
      return true;
    default:
      return false;
  }
}

// Walks the items of a format in [begin, end), repeating groups, and hands each other item to
// `carry_out`, which returns false when the statement ends there. False once it has ended.
template <typename CarryOut>
bool walk_items(const LineFormat& format, const Parameters& params, std::size_t begin,
                std::size_t end, CarryOut& carry_out) {
  // partner is the index of a group's closing item. The inner walk covers the items between the
  // brackets, and i = group_end makes the loop step past the closing item. For
  // [group_begin(partner 3, repeat 2), I, A, group_end], I, A, I, A are carried out.
  REPR_ASSERT(begin <= end && end <= format.count && format.count <= format.items.size());
  for (std::size_t i = begin; i < end; ++i) {
    const EditDescriptor& item = format.items[i];
    if (item.kind == DescriptorKind::group_begin) {
      const auto group_end = static_cast<std::size_t>(item.partner);
      for (int round = params.repeat(item.first); round > 0; --round) {
        // A false from a nested group ends every level at once, so the statement stops mid-group.
        if (!walk_items(format, params, i + 1, group_end, carry_out)) return false;
      }
      i = group_end;
    } else if (!carry_out(item)) {
      return false;
    }
  }
  return true;
}

class WriteStatement {
 public:
  WriteStatement(Destination& destination, const LineFormat& format,
                 std::span<const WriteItem> items, std::span<const int> widths)
      : destination_(destination), format_(format), items_(items), params_(widths) {}

  void run() {
    auto step = [this](const EditDescriptor& item) { return carry_out(item); };
    // The walk ends early only when the items run out at a data descriptor, so leftover items mean
    // the format ended first.
    walk_items(format_, params_, 0, format_.count, step);
    if (next_item_ < items_.size()) format_error("more items than the line format takes");
    destination_.put_line(line_.take(), !ended_on_dollar_);
  }

 private:
  Destination& destination_;
  const LineFormat& format_;
  std::span<const WriteItem> items_;
  Parameters params_;
  LineBuilder line_;
  std::size_t next_item_ = 0;
  // Set by a scale descriptor and kept for the rest of the statement, applying to every later real
  // field.
  int scale_ = 0;
  bool ended_on_dollar_ = false;

  // Carries out one item; false when it is a data descriptor and no item is left.
  bool carry_out(const EditDescriptor& item) {
    if (!is_data(item.kind)) {
      control(item);
      return true;
    }
    if (next_item_ == items_.size()) return false;
    line_.put(field(item, items_[next_item_++]));
    ended_on_dollar_ = false;
    return true;
  }

  void control(const EditDescriptor& item) {
    // Any control descriptor other than $ clears the flag, so a $ only counts when nothing follows
    // it before the end.
    ended_on_dollar_ = item.kind == DescriptorKind::dollar;
    switch (item.kind) {
      case DescriptorKind::slash:
        // A slash always ends a line, even an empty one.
        destination_.put_line(line_.take(), true);
        break;
      case DescriptorKind::scale:
        // value, not count: a scale factor may be negative.
        scale_ = params_.value(item.first);
        break;
      case DescriptorKind::tab:
        line_.tab(static_cast<std::size_t>(params_.count(item.first)));
        break;
      case DescriptorKind::tab_right:
        line_.tab_right(static_cast<std::size_t>(params_.count(item.first)));
        break;
      default:
        break;
    }
  }

  std::string field(const EditDescriptor& descriptor, const WriteItem& item) const {
    switch (descriptor.kind) {
      case DescriptorKind::text:
        return text_field(item, descriptor.first, params_);
      case DescriptorKind::integer:
        return integer_field(integer_item(item), params_.count(descriptor.first));
      case DescriptorKind::bits: {
        // B without a width is exactly as wide as its digits, and at least one digit.
        const int w = descriptor.first.present ? params_.count(descriptor.first) : 0;
        const int m = descriptor.second.present ? params_.count(descriptor.second) : 1;
        return bits_field(real_item(item), w, m);
      }
      default:
        return render_real(real_item(item), real_letter(descriptor.kind),
                           params_.count(descriptor.first), params_.count(descriptor.second),
                           scale_);
    }
  }
};

// Takes a base-2 numeral from a field: blanks are ignored, a field without digits gives 0.
std::int64_t read_bits(std::string_view field, int target_bits, std::string_view source_name) {
  std::uint64_t value = 0;
  // For 32 bits the limit is 2147483647, so a numeral of 32 ones fails and every result is
  // non-negative.
  const std::uint64_t limit = (std::uint64_t{1} << (target_bits - 1)) - 1;
  for (const char c : field) {
    if (c == ' ') continue;
    if (c != '0' && c != '1') {
      throw FatalIoError(exit_syntax_error,
                         "syntax error in a binary numeral read from " + std::string(source_name));
    }
    value = value * 2 + static_cast<std::uint64_t>(c - '0');
    // Checking after each digit keeps value within the limit, so value * 2 + 1 never overflows 64
    // bits. Blanks anywhere are skipped: "1 0 1" reads as 5.
    if (value > limit) {
      throw FatalIoError(exit_conversion_error,
                         "binary numeral too large, read from " + std::string(source_name));
    }
  }
  return static_cast<std::int64_t>(value);
}

class ReadStatement {
 public:
  ReadStatement(std::string_view line, std::string_view source_name, const LineFormat& format,
                std::span<const ReadTarget> targets, std::span<const int> widths)
      : line_(line),
        source_name_(source_name),
        format_(format),
        targets_(targets),
        params_(widths) {}

  // A format that ends before the targets do leaves the remaining targets unchanged; no count
  // check follows the walk.
  void run() {
    auto step = [this](const EditDescriptor& item) { return carry_out(item); };
    walk_items(format_, params_, 0, format_.count, step);
  }

 private:
  std::string_view line_;
  std::string_view source_name_;
  const LineFormat& format_;
  std::span<const ReadTarget> targets_;
  Parameters params_;
  std::size_t column_ = 1;
  std::size_t next_target_ = 0;

  // Carries out one item; false when it is a data descriptor and no target is left.
  bool carry_out(const EditDescriptor& item) {
    if (is_data(item.kind)) {
      if (next_target_ == targets_.size()) return false;
      fill(item, targets_[next_target_++]);
    } else if (item.kind == DescriptorKind::tab) {
      // Clamped to column 1 as in LineBuilder::tab; scale and $ are ignored when reading.
      column_ = static_cast<std::size_t>(std::max(1, params_.count(item.first)));
    } else if (item.kind == DescriptorKind::tab_right) {
      column_ += static_cast<std::size_t>(params_.count(item.first));
    } else if (item.kind == DescriptorKind::slash) {
      // The statement has only the one line it was given.
      format_error("a read statement takes exactly one line");
    }
    return true;
  }

  // The next w columns of the line; columns past its end count as blanks.
  std::string take_field(std::size_t w) {
    // With line "abc", column 2 and w = 4 the field is "bc  " and the column moves to 6; substr
    // stops at the line's end.
    std::string field(w, ' ');
    const std::size_t start = column_ - 1;
    if (start < line_.size()) {
      const std::string_view present = line_.substr(start, w);
      field.replace(0, present.size(), present);
    }
    column_ += w;
    return field;
  }

  void fill(const EditDescriptor& descriptor, const ReadTarget& target) {
    if (descriptor.kind == DescriptorKind::text) {
      fill_text(descriptor, target);
    } else if (descriptor.kind == DescriptorKind::bits) {
      fill_bits(descriptor, target);
    } else {
      format_error("this descriptor is not available for reading");
    }
  }

  void fill_text(const EditDescriptor& descriptor, const ReadTarget& target) {
    auto* const* text = std::get_if<std::string*>(&target);
    if (text == nullptr) format_error("an A descriptor met a target that is not a text");
    std::string& out = **text;
    // Without a width, the field is as wide as the target's current length.
    const std::size_t w = descriptor.first.present
                              ? static_cast<std::size_t>(params_.count(descriptor.first))
                              : out.size();
    const std::string field = take_field(w);
    // The target keeps its length. A target of 3 read with A5 from "hello" gets "llo"; a target of
    // 5 read with A2 gets "ab   ".
    if (w >= out.size()) {
      out = field.substr(w - out.size());
    } else {
      out.replace(0, w, field);
      out.replace(w, out.size() - w, out.size() - w, ' ');
    }
  }

  // B without a width takes one column more than its target has bits: 33 for a 32-bit integer,
  // 65 for a 64-bit one, never fewer than the internal texts it reads.
  static constexpr std::size_t default_bits_width(int target_bits) {
    return static_cast<std::size_t>(target_bits) + 1;
  }

  void fill_bits(const EditDescriptor& descriptor, const ReadTarget& target) {
    constexpr int narrow_bits = std::numeric_limits<std::uint32_t>::digits;
    constexpr int wide_bits = std::numeric_limits<std::uint64_t>::digits;
    static_assert(default_bits_width(narrow_bits) == 33 && default_bits_width(wide_bits) == 65);
    if (auto* const* narrow = std::get_if<std::int32_t*>(&target)) {
      // read_bits caps the value at 2^31 - 1, so the narrowing cast keeps it unchanged.
      const std::size_t w = width_or(descriptor, default_bits_width(narrow_bits));
      **narrow = static_cast<std::int32_t>(read_bits(take_field(w), narrow_bits, source_name_));
    } else if (auto* const* wide = std::get_if<std::int64_t*>(&target)) {
      const std::size_t w = width_or(descriptor, default_bits_width(wide_bits));
      **wide = read_bits(take_field(w), wide_bits, source_name_);
    } else {
      format_error("a B descriptor met a target that is not an integer");
    }
  }

  std::size_t width_or(const EditDescriptor& descriptor, std::size_t fallback) const {
    return descriptor.first.present ? static_cast<std::size_t>(params_.count(descriptor.first))
                                    : fallback;
  }
};

// A read keeps at most this many characters of its line: far more than any line format of the
// tool reaches, and a bound on memory whatever the length of the typed line.
constexpr std::size_t kept_line_length = 4096;

}  // namespace

void format_write(Destination& destination, const LineFormat& format,
                  std::span<const WriteItem> items, std::span<const int> widths) {
  // The statement object lives for this call only; it holds references to the format and items,
  // which outlive it.
  WriteStatement(destination, format, items, widths).run();
}

void format_write(Destination& destination, const LineFormat& format,
                  std::initializer_list<WriteItem> items, std::initializer_list<int> widths) {
  format_write(destination, format, std::span<const WriteItem>(items.begin(), items.size()),
               std::span<const int>(widths.begin(), widths.size()));
}

void format_write(std::string& text, const LineFormat& format,
                  std::initializer_list<WriteItem> items, std::initializer_list<int> widths) {
  // The text is written as exactly one line through an InternalText.
  InternalText destination(text);
  format_write(destination, format, items, widths);
}

void format_read(CharSource& source, const LineFormat& format,
                 std::initializer_list<ReadTarget> targets, std::initializer_list<int> widths) {
  source.begin_read();
  // Columns beyond the kept characters read as blanks through take_field.
  const std::optional<std::string> line = source.read_line(kept_line_length);
  // Running out of lines is fatal here; there is no status to return.
  if (!line) {
    throw FatalIoError(exit_end_of_input,
                       "end of file while reading " + std::string(source.name()));
  }
  ReadStatement(*line, source.name(), format,
                std::span<const ReadTarget>(targets.begin(), targets.size()),
                std::span<const int>(widths.begin(), widths.size()))
      .run();
}

void format_read(std::string_view text, const LineFormat& format,
                 std::initializer_list<ReadTarget> targets, std::initializer_list<int> widths) {
  // The text itself is the line, so there is no end-of-input case. "an internal text" names the
  // source in error messages.
  ReadStatement(text, "an internal text", format,
                std::span<const ReadTarget>(targets.begin(), targets.size()),
                std::span<const int>(widths.begin(), widths.size()))
      .run();
}

}  // namespace repr
