#include "representation/represent_value.h"

#include "numeric/assert.h"
#include "representation/decode.h"
#include "text/format_io.h"
#include "text/free_form.h"

namespace repr {

namespace {

WriteItem member_of(RealKind kind, const KindValues& x) {
  switch (kind) {
    case RealKind::binary32:
      return x.x4;
    case RealKind::binary64:
      return x.x8;
    case RealKind::binary128:
      return x.x16;
  }
  unreachable();
}

// bx: all storage bits of the value, the minimum number of digits equal to the width keeping the
// leading zeros.
std::string bit_string(const WriteItem& value, std::int32_t nBits) {
  std::string bx(static_cast<std::size_t>(nBits), ' ');
  format_write(bx, "(B{nBits}.{nBits})"_fmt, {value}, {nBits});
  return bx;
}

// The bit groups show eight bits each, at most eight groups on a line: the bits of a binary64
// value, the eight bytes a student counts.
constexpr std::size_t group_bits = 8;
constexpr std::size_t bits_per_group_line = 8 * group_bits;

// The groups of eight bits after "bx:", on both destinations; kind 16 continues on a second line,
// under the label, after the 64th bit.
void write_bit_groups(const std::string& bx, Outputs outputs) {
  format_write(outputs.console, "(A, $)"_fmt, {"bx:"});
  format_write(outputs.report, "(A, $)"_fmt, {"bx:"});
  const std::string_view bits(bx);
  for (std::size_t start = 0; start + group_bits <= bits.size(); start += group_bits) {
    const std::string_view group = bits.substr(start, group_bits);
    format_write(outputs.console, "(8(A8, A1, $))"_fmt, {group, " "});
    format_write(outputs.report, "(8(A8, A1, $))"_fmt, {group, " "});
    const std::size_t next = start + group_bits;
    if (next % bits_per_group_line == 0 && next + group_bits <= bits.size()) {
      format_write(outputs.console, "(/, A, $)"_fmt, {"   "});
      format_write(outputs.report, "(/, A, $)"_fmt, {"   "});
    }
  }
}

// The T field is shown 32 characters to a line. A field that fits on one line stands under the
// other labels; a longer one starts right after "T:" and continues in free form, whose lines
// start with one blank.
constexpr std::size_t t_chars_per_line = 32;

void write_field_lines(const std::string& bx, const std::string& t_text, const FieldLayout& layout,
                       Destination& report) {
  const std::string_view bits(bx);
  const std::string_view t =
      std::string_view(t_text).substr(0, static_cast<std::size_t>(layout.tBits));
  format_write(report, "(/, A, A)"_fmt, {"  S:", bits.substr(0, 1)});
  format_write(report, "(A, A)"_fmt,
               {"Exp:", bits.substr(1, static_cast<std::size_t>(layout.expBits))});
  if (t.size() <= t_chars_per_line) {
    format_write(report, "(A, A)"_fmt, {"  T:", t});
    return;
  }
  format_write(report, "(A, A)"_fmt, {"T:", t.substr(0, t_chars_per_line)});
  for (std::size_t start = t_chars_per_line; start < t.size(); start += t_chars_per_line) {
    free_write(report, {t.substr(start, t_chars_per_line)});
  }
}

}  // namespace

void represent_value(RealKind kind, const KindValues& x, Outputs outputs) {
  const FieldLayout& layout = field_layout(kind);
  const WriteItem value = member_of(kind, x);
  free_write(outputs.console, {"x:", value});
  format_write(outputs.console, "(B{nBits})"_fmt, {value}, {layout.nBits});
  free_write(outputs.report, {"x:", value});

  const std::string bx = bit_string(value, layout.nBits);
  std::string t_text = bx.substr(static_cast<std::size_t>(layout.first_t_char) - 1);
  t_text.resize(t_text_length, ' ');
  write_bit_groups(bx, outputs);

  std::int32_t E_stocat = 0;
  format_read(std::string_view(bx).substr(1, static_cast<std::size_t>(layout.expBits)), "(B)"_fmt,
              {&E_stocat});
  write_field_lines(bx, t_text, layout, outputs.report);

  const FieldTexts fields{layout,
                          bx,
                          t_text,
                          E_stocat,
                          digit_count(E_stocat),
                          digit_count(E_stocat - layout.bias),
                          digit_count(layout.Emin)};
  switch (kind) {
    case RealKind::binary32:
      decode_binary32(x.x4, fields, outputs.report);
      break;
    case RealKind::binary64:
      decode_binary64(x.x8, fields, outputs.report);
      break;
    case RealKind::binary128:
      decode_binary128(x.x16, fields, outputs.report);
      break;
  }
}

}  // namespace repr
