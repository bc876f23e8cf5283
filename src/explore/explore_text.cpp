#include "explore/explore_text.h"

namespace repr {

namespace {

constexpr std::size_t label_width = 16;

// "  label" padded to the value column, then the value.
std::string line(std::string_view label, const std::string& value) {
  std::string text = "  " + std::string(label);
  text.append(label_width - text.size(), ' ');
  return text + value + "\n";
}

// A continuation line: the value column alone.
std::string more(const std::string& value) {
  return line("", value);
}

std::string or_none(const std::optional<std::string>& value) {
  return value ? *value : "none";
}

// The three fields side by side, their names under them.
std::string bit_lines(const Exploration& e) {
  std::string names = "S " + std::string("Exp");
  names.append(e.exponent_field.size() + 2 - names.size() + 1, ' ');
  names += "T";
  return more(e.sign_field + " " + e.exponent_field + " " + e.significand_field) + more(names);
}

std::string class_line(const Exploration& e) {
  std::string text(class_name(e.value_class));
  if (e.payload) text += ", payload " + *e.payload;
  return line("class", text + (e.negative ? ", negative" : ", positive"));
}

std::string exponent_line(const Exploration& e) {
  const std::string field = "Exp = " + std::to_string(e.biased_exponent);
  switch (e.value_class) {
    case ValueClass::normal:
      return line("exponent", field + ", E = Exp - bias = " + std::to_string(*e.exponent));
    case ValueClass::zero:
    case ValueClass::subnormal:
      return line("exponent", field + ", E = Emin = " + std::to_string(*e.exponent));
    case ValueClass::infinity:
    case ValueClass::quiet_nan:
    case ValueClass::signaling_nan:
      break;
  }
  return line("exponent", field + " (all ones: no exponent)");
}

std::string significand_lines(const Exploration& e) {
  if (!e.significand) return "";
  return line("significand", "M = " + *e.significand +
                                 " (the implicit bit included), q = " + std::to_string(*e.q)) +
         more("the value is M * 2^" + std::to_string(*e.q));
}

std::string neighbour_lines(std::string_view label, const std::optional<ValueSummary>& value) {
  if (!value) return line(label, "none");
  std::string text = line(label, value->hex + "  " + value->shortest);
  if (value->exact) text += more("= " + *value->exact);
  return text;
}

// "below", "midpoint" or "above", the bits (blank for the midpoint and for the power of two beyond
// the format) and the exact value, in columns.
std::string candidate_line(std::string_view label, const std::string& bits, std::size_t hex_width,
                           const std::string& exact) {
  std::string text = std::string(label);
  text.resize(10, ' ');
  text += bits;
  text.resize(10 + hex_width, ' ');
  return more(text + "  " + exact);
}

std::string reason(const Exploration& e, const TypedValue& typed) {
  const std::string format(e.format.name);
  switch (*typed.rounding) {
    case Rounding::exact:
      return "the typed value is a value of " + format + ": it is stored exactly";
    case Rounding::overflow:
      return "the typed value lies at or beyond the midpoint past the largest finite value: "
             "IEEE 754 rounds it to infinity, and the dialogue refuses it";
    case Rounding::up:
    case Rounding::down:
    case Rounding::underflow:
      break;
  }
  const RoundingCandidates& c = *typed.candidates;
  const std::string side = c.chose_above ? "upper" : "lower";
  std::string text =
      c.tie ? "the typed value is the midpoint: the tie goes to the even significand, the " + side +
                  " candidate"
            : "the typed value lies " + std::string(c.chose_above ? "above" : "below") +
                  " the midpoint: the " + side + " candidate is nearer";
  if (*typed.rounding == Rounding::underflow) text += " (an underflow to zero)";
  return text;
}

std::string typed_lines(const Exploration& e, const TypedValue& typed) {
  std::string text = line("typed", typed.text);
  if (typed.typed_exact) text += more("= " + *typed.typed_exact);
  if (typed.error) {
    text += line("error", *typed.error + " (stored minus typed)");
    text += line("relative", or_none(typed.relative_error));
    text += line("in ulps", *typed.error_ulps);
  }
  if (!typed.rounding) return text + line("rounding", "none: a NaN is not rounded");
  text += line("rounding", std::string(rounding_name(*typed.rounding)));
  if (typed.candidates) {
    const RoundingCandidates& c = *typed.candidates;
    text += candidate_line("below", c.below.hex, e.hex.size(), c.below.exact);
    text += candidate_line("midpoint", "", e.hex.size(), c.midpoint);
    text += candidate_line("above", c.above.hex, e.hex.size(), c.above.exact);
  }
  return text + more(reason(e, typed));
}

}  // namespace

std::string exploration_text(const Exploration& e) {
  std::string text = (e.typed ? e.typed->text : e.hex) + " in " + std::string(e.format.name) + "\n";
  text += line("bits", e.hex);
  text += bit_lines(e);
  text += class_line(e);
  text += exponent_line(e);
  text += significand_lines(e);
  text += line("exact", or_none(e.exact));
  text += line("shortest", e.shortest);
  text += neighbour_lines("next down", e.next_down);
  text += neighbour_lines("next up", e.next_up);
  text += line("ulp", or_none(e.ulp));
  if (e.typed) text += typed_lines(e, *e.typed);
  return text;
}

std::string format_text(const FormatFacts& f) {
  std::string text = std::string(f.name) + "\n";
  text +=
      line("precision", "p = " + std::to_string(f.precision) + " bits (the implicit bit included)");
  text += line("exponents", "Emin = " + std::to_string(f.min_exponent) +
                                ", Emax = " + std::to_string(f.max_exponent) +
                                ", bias = " + std::to_string(f.bias));
  text += line("fields", "S 1 + Exp " + std::to_string(f.exponent_bits) + " + T " +
                             std::to_string(f.significand_field_bits) + " = " +
                             std::to_string(f.storage_bits) + " bits");
  text += line("largest", f.largest);
  text += line("min normal", f.smallest_normal);
  text += line("min subnormal", f.smallest_subnormal);
  return text;
}

}  // namespace repr
