#include "representation/represent_value.h"

#include "text/format_io.h"
#include "text/free_form.h"

namespace repr {

namespace {

WriteItem member_of(RealKind kind, const KindValues& x) {
  switch (kind) {
    case 8:
      return x.x8;
    case 16:
      return x.x16;
    default:
      return x.x4;
  }
}

// bx: all storage bits of the value, the minimum number of digits equal to the width keeping the
// leading zeros.
std::string bit_string(const WriteItem& value, std::int32_t nBits) {
  std::string bx(static_cast<std::size_t>(nBits), ' ');
  format_write(bx, "(B{nBits}.{nBits})"_fmt, {value}, {nBits});
  return bx;
}

// The groups of eight bits after "bx:", on both destinations; kind 16 continues on a second line
// under the label after the 64th bit.
void write_bit_groups(const std::string& bx, Outputs outputs) {
  format_write(outputs.console, "(A, $)"_fmt, {"bx:"});
  format_write(outputs.report, "(A, $)"_fmt, {"bx:"});
  const auto nBits = bx.size();
  for (std::size_t i = 1; i + 7 <= nBits; i += 8) {
    const std::string_view group = std::string_view(bx).substr(i - 1, 8);
    format_write(outputs.console, "(8(A8, A1, $))"_fmt, {group, " "});
    format_write(outputs.report, "(8(A8, A1, $))"_fmt, {group, " "});
    if (i + 8 == 65 && i + 8 + 7 <= nBits) {
      format_write(outputs.console, "(/, A, $)"_fmt, {"   "});
      format_write(outputs.report, "(/, A, $)"_fmt, {"   "});
    }
  }
}

void write_field_lines(RealKind kind, const std::string& bx, const std::string& t_text,
                       const FieldLayout& layout, Destination& report) {
  const std::string_view bits(bx);
  const std::string_view t(t_text);
  format_write(report, "(/, A, A)"_fmt, {"  S:", bits.substr(0, 1)});
  format_write(report, "(A, A)"_fmt,
               {"Exp:", bits.substr(1, static_cast<std::size_t>(layout.expBits))});
  if (kind == 4) {
    format_write(report, "(A, A)"_fmt, {"  T:", t.substr(0, 23)});
    return;
  }
  format_write(report, "(A, A)"_fmt, {"T:", t.substr(0, 32)});
  if (kind == 8) {
    free_write(report, {t.substr(32, 20)});
    return;
  }
  free_write(report, {t.substr(32, 32)});
  free_write(report, {t.substr(64, 32)});
  free_write(report, {t.substr(96, 16)});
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
  t_text.resize(112, ' ');
  write_bit_groups(bx, outputs);

  std::int32_t E_stocat = 0;
  format_read(std::string_view(bx).substr(1, static_cast<std::size_t>(layout.expBits)), "(B)"_fmt,
              {&E_stocat});
  write_field_lines(kind, bx, t_text, layout, outputs.report);

  const FieldTexts fields{layout,
                          bx,
                          t_text,
                          E_stocat,
                          digit_count(E_stocat),
                          digit_count(E_stocat - layout.bias),
                          digit_count(layout.Emin)};
  switch (kind) {
    case 8:
      decode_binary64(x.x8, fields, outputs.report);
      break;
    case 16:
      decode_binary128(x.x16, fields, outputs.report);
      break;
    default:
      decode_binary32(x.x4, fields, outputs.report);
      break;
  }
}

}  // namespace repr
