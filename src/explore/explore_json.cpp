/*
 * Turns explorations, their working, format constants, refusals and code tables into JSON text on
 * one line. The large objects are appended straight into one std::string by ObjectWriter: a writer
 * opens '{' when built and closes '}' when destroyed. A nested object is therefore a child writer
 * built on the string that name() returns, and it must be destroyed before the parent writes its
 * next member. The small documents (format lists, limits, refusals) are built as ordered_json
 * values, which keep members in insertion order, and serialized by dump. Both paths send any text
 * that is not plain through the same dump.
 */
#include "explore/explore_json.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

namespace repr {

namespace {

using Json = nlohmann::ordered_json;

// A user's text may not be valid UTF-8: its faulty bytes become U+FFFD rather than an exception.
std::string dump(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// An object written member by member into one string. The explorations' numbers run to 16,500
// characters and more, and the JSON library's serializer, which decodes every byte of a string as
// UTF-8, would take longer over them than the exploration itself: a string of printable ASCII
// characters other than '"' and '\\' (every number, bit pattern and key) is copied as it is, and
// only any other text goes through the library, which writes it as it always has.
class ObjectWriter {
 public:
  // The closing brace is written only by the destructor, so the object is complete only once the
  // writer is gone. For that reason the callers that return the string scope their writer in an
  // inner block.
  explicit ObjectWriter(std::string& out) : out_(out) { out_ += '{'; }
  ObjectWriter(const ObjectWriter&) = delete;
  ObjectWriter& operator=(const ObjectWriter&) = delete;
  ~ObjectWriter() { out_ += '}'; }

  // The member's name; its value is written next.
  std::string& name(std::string_view key) {
    // A comma goes before each member but the first. The string is returned so that the caller
    // appends the value itself, or builds a nested writer on it. A name with no value after it
    // leaves the text invalid.
    if (!first_) out_ += ',';
    first_ = false;
    // Keys go through the same plain-text test as values.
    append_string(out_, key);
    out_ += ':';
    return out_;
  }
  void text(std::string_view key, std::string_view value) { append_string(name(key), value); }
  // An absent value is written as null, so the key is present either way.
  void optional_text(std::string_view key, const std::optional<std::string>& value) {
    if (value) {
      text(key, *value);
    } else {
      null(key);
    }
  }
  // to_string writes the full 64-bit value with no rounding.
  void number(std::string_view key, std::int64_t value) { name(key) += std::to_string(value); }
  void optional_number(std::string_view key, const std::optional<int>& value) {
    if (value) {
      number(key, *value);
    } else {
      null(key);
    }
  }
  void boolean(std::string_view key, bool value) { name(key) += value ? "true" : "false"; }
  void null(std::string_view key) { name(key) += "null"; }

  // The fast path applies only when every character is printable ASCII and is neither '"' nor
  // '\\'. For example, "0x3C00" is copied between quotes as it stands. Any byte of a multibyte
  // UTF-8 character fails the range test whether char is signed or unsigned, so such text goes
  // through the library's escaping.
  static void append_string(std::string& out, std::string_view text) {
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
      return c >= ' ' && c <= '~' && c != '"' && c != '\\';
    });
    if (plain) {
      out.append(1, '"').append(text).append(1, '"');
    } else {
      out += dump(Json(std::string(text)));
    }
  }

 private:
  // A reference: the string must outlive the writer.
  std::string& out_;
  // Cleared by the first name(), after which every member is preceded by a comma.
  bool first_ = true;
};

// Writes a nested object of "hex", "shortest" and "exact", or null when there is no such
// neighbour; "exact" itself may be null.
void write_summary(ObjectWriter& object, std::string_view key,
                   const std::optional<ValueSummary>& value) {
  if (!value) {
    object.null(key);
    return;
  }
  // The child writer closes its '}' when this function returns, before the caller writes its next
  // member.
  ObjectWriter summary(object.name(key));
  summary.text("hex", value->hex);
  summary.text("shortest", value->shortest);
  summary.optional_text("exact", value->exact);
}

// "hex" is null when the candidate's bits test false, and "exact" is always written.
void write_candidate(ObjectWriter& object, std::string_view key,
                     const RoundingCandidates::Candidate& candidate) {
  ObjectWriter written(object.name(key));
  if (candidate.bits) {
    written.text("hex", candidate.hex);
  } else {
    written.null("hex");
  }
  written.text("exact", candidate.exact);
}

// The candidates object, or null when the typed value has none.
void write_candidates(ObjectWriter& object, const std::optional<RoundingCandidates>& candidates) {
  if (!candidates) {
    object.null("candidates");
    return;
  }
  ObjectWriter written(object.name("candidates"));
  write_candidate(written, "below", candidates->below);
  written.text("midpoint", candidates->midpoint);
  write_candidate(written, "above", candidates->above);
  written.boolean("tie", candidates->tie);
  // Names which of the two neighbours the rounding picked.
  written.text("chosen", candidates->chose_above ? "above" : "below");
}

// Writes its members into the enclosing object rather than into a nested one. All six keys appear
// every time, null where the typed value lacks them, so a reader sees one fixed set of keys.
void write_typed(ObjectWriter& object, const TypedValue& typed) {
  object.optional_text("typed_exact", typed.typed_exact);
  object.optional_text("error", typed.error);
  object.optional_text("relative_error", typed.relative_error);
  object.optional_text("error_ulps", typed.error_ulps);
  if (typed.rounding) {
    object.text("rounding", key_name(*typed.rounding));
  } else {
    object.null("rounding");
  }
  write_candidates(object, typed.candidates);
}

// The reason's parameters sit beside "key" in one flat object. A number parameter is written as a
// JSON number, and any other parameter as a string.
void write_reason(ObjectWriter& object, const RoundingReason& reason) {
  ObjectWriter written(object.name("reason"));
  written.text("key", key_name(reason.key));
  for (const MessageParameter& parameter : reason.parameters) {
    if (parameter.is_number) {
      written.number(parameter.name, parameter.number);
    } else {
      written.text(parameter.name, parameter.text);
    }
  }
}

// ---- The working

void write_step(std::string& out, const DivisionStep& step) {
  // One step of the "division" run. The overload on the step type is what lets the single
  // write_steps template serve both runs.
  ObjectWriter json(out);
  json.text("dividend", step.dividend);
  json.text("quotient", step.quotient);
  json.number("remainder", step.remainder);
}

// One step of the "doubling" run, in the same way.
void write_step(std::string& out, const DoublingStep& step) {
  ObjectWriter json(out);
  json.text("fraction", step.fraction);
  json.text("doubled", step.doubled);
  json.number("bit", step.bit);
}

// An array of steps written straight into `out`, with commas between them. An empty vector gives
// "[]".
template <class Step>
void write_steps(std::string& out, const std::vector<Step>& steps) {
  out += '[';
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (i != 0) out += ',';
    write_step(out, steps[i]);
  }
  out += ']';
}

template <class Step>
void write_run(ObjectWriter& object, std::string_view key, const StepRun<Step>& run) {
  ObjectWriter json(object.name(key));
  json.number("count", run.count);
  write_steps(json.name("first"), run.first);
  write_steps(json.name("last"), run.last);
}

// "J" appears only when the work has an integer field. Its position between Exp and T mirrors the
// order of the bits.
void write_fields(ObjectWriter& object, const EncodingWork& work) {
  ObjectWriter json(object.name("fields"));
  json.text("S", work.sign_field);
  json.text("Exp", work.exponent_field);
  if (!work.integer_field.empty()) json.text("J", work.integer_field);  // the x87's alone
  json.text("T", work.significand_field);
  json.text("hex", work.hex);
}

void write_directed(ObjectWriter& object, const DirectedResults& directed) {
  ObjectWriter json(object.name("directed"));
  json.text("toward_zero", directed.toward_zero);
  json.text("toward_positive", directed.toward_positive);
  json.text("toward_negative", directed.toward_negative);
  json.text("nearest_away", directed.nearest_away);
}

// The full conversion of a finite nonzero value, written in a fixed order of keys that readers
// rely on.
void write_number_work(ObjectWriter& json, const EncodingWork& work) {
  json.text("integer", work.integer);
  json.text("integer_bits", work.integer_bits);
  write_run(json, "division", work.division);
  json.text("fraction", work.fraction);
  json.text("fraction_bits", work.fraction_bits);
  write_run(json, "doubling", work.doubling);
  json.text("fraction_preperiod_length", work.preperiod_length);
  json.text("fraction_period_length", work.period_length);
  json.optional_text("fraction_preperiod", work.preperiod);
  json.optional_text("fraction_period", work.period);
  json.number("exponent", work.exponent);
  json.boolean("subnormal", work.subnormal);
  json.number("subnormal_shift", work.subnormal_shift);
  json.text("kept", work.kept);
  json.number("guard", work.guard);
  json.number("sticky", work.sticky);
  json.text("decision", key_name(work.decision));
  json.boolean("carry", work.carry);
  json.text("rounded", work.rounded);
  json.number("biased_exponent", work.biased_exponent);
  json.text("biased_exponent_bits", work.biased_exponent_bits);
  write_fields(json, work);
  write_directed(json, work.directed);
}

// There are three shapes. A special value gives only "special", with no sign. Zero gives "sign",
// "zero": true, the fields and the directed results. Any other value gives the sign followed by
// the full working.
void write_encoding(ObjectWriter& json, const EncodingWork& work) {
  if (work.special) {
    json.text("special", *work.special);
    return;
  }
  json.number("sign", work.negative ? 1 : 0);
  if (work.zero) {
    json.boolean("zero", true);
    write_fields(json, work);
    write_directed(json, work.directed);
    return;
  }
  write_number_work(json, work);
}

// "exponent" is null when the decoding has none. "integer_field" is omitted when empty, as in
// write_fields.
void write_decoding(ObjectWriter& object, const DecodingWork& work) {
  ObjectWriter json(object.name("decoding"));
  json.number("sign", work.sign);
  json.text("exponent_field", work.exponent_field);
  json.number("biased_exponent", work.biased_exponent);
  json.text("class", key_name(work.value_class));
  json.optional_number("exponent", work.exponent);
  json.text("leading", work.leading);
  if (!work.integer_field.empty()) json.text("integer_field", work.integer_field);
  json.text("significand_field", work.significand_field);
  // The powers are raw integers, written as an array directly into the member's value.
  std::string& powers = json.name("powers");
  powers += '[';
  for (std::size_t i = 0; i < work.powers.size(); ++i) {
    if (i != 0) powers += ',';
    powers += std::to_string(work.powers[i]);
  }
  powers += ']';
  json.boolean("quiet", work.quiet);
}

// When the working has no encoding, "steps" holds only "decoding".
void write_working(ObjectWriter& object, const Working& working) {
  ObjectWriter json(object.name("steps"));
  if (working.encoding) write_encoding(json, *working.encoding);
  write_decoding(json, working.decoding);
}

// {"key": key, and each parameter by its name}.
Json keyed_json(std::string_view key, const MessageParameters& parameters) {
  Json json;
  json["key"] = key;
  for (const MessageParameter& parameter : parameters) {
    Json& value = json[std::string(parameter.name)];
    if (parameter.is_number) {
      value = parameter.number;
    } else {
      value = parameter.text;
    }
  }
  return json;
}

// One bit field, given by its first position counted from the sign bit at 0 and by its width.
Json field_json(std::string_view field, int first, int count) {
  Json json;
  json["field"] = field;
  json["first"] = first;
  json["count"] = count;
  return json;
}

// The field positions are derived from the exponent width. For example, with 5 exponent bits and
// 10 significand field bits: S starts at 0 with count 1, Exp at 1 with count 5, and T at 6 with
// count 10. With an explicit integer bit and 15 exponent bits, J sits at 16 and T starts at 17.
Json format_entry_json(const ExploreFormat& format) {
  const BinaryFormat& f = format.format;
  Json json;
  json["name"] = format.name;
  // null for a format that no dialogue kind stores values in.
  json["kind"] = format.dialogue_kind ? Json(*format.dialogue_kind) : Json(nullptr);
  json["family"] = key_name(format.family);
  json["special_codes"] = key_name(format.special_codes);
  json["storage_bits"] = format.storage_bits();
  json["exponent_bits"] = f.exponent_bits;
  json["significand_field_bits"] = f.significand_field_bits();
  json["precision"] = f.precision;
  json["emin"] = f.min_exponent;
  json["emax"] = f.max_exponent;
  json["bias"] = f.bias();
  Json& fields = json["fields"];
  fields.push_back(field_json("S", 0, 1));
  fields.push_back(field_json("Exp", 1, f.exponent_bits));
  // The explicit integer bit moves the start of T one place further along.
  const int integer_bits = format.explicit_integer_bit ? 1 : 0;
  if (format.explicit_integer_bit) fields.push_back(field_json("J", 1 + f.exponent_bits, 1));
  fields.push_back(field_json("T", 1 + f.exponent_bits + integer_bits, f.significand_field_bits()));
  return json;
}

}  // namespace

namespace {

// Key order is fixed: the typed value's keys, then "steps" when a working is given, then "reason"
// last. "text", the typed keys and a non-null "reason" appear only for a typed input; "J" appears
// only for a format with an explicit integer bit.
void write_exploration(std::string& out, const Exploration& e, const Working* working) {
  {
    ObjectWriter json(out);
    json.text("format", e.format.name);
    if (e.typed) json.text("text", e.typed->text);
    json.text("hex", e.hex);
    json.text("binary", e.binary);
    json.text("S", e.sign_field);
    json.text("Exp", e.exponent_field);
    if (e.format.explicit_integer_bit) json.text("J", e.integer_field);
    json.text("T", e.significand_field);
    json.text("class", key_name(e.value_class));
    json.number("sign", e.negative ? 1 : 0);
    json.number("biased_exponent", e.biased_exponent);
    json.optional_number("exponent", e.exponent);
    json.optional_text("significand", e.significand);
    json.optional_number("q", e.q);
    json.optional_text("payload", e.payload);
    json.optional_text("exact", e.exact);
    json.text("shortest", e.shortest);
    write_summary(json, "next_down", e.next_down);
    write_summary(json, "next_up", e.next_up);
    json.optional_text("ulp", e.ulp);
    if (e.typed) write_typed(json, *e.typed);
    // "steps" is placed before "reason", as the header promises.
    if (working != nullptr) write_working(json, *working);
    if (e.typed) {
      write_reason(json, e.typed->reason);
    } else {
      json.null("reason");
    }
  }
}

// A refused row carries only "format" and "refused".
void write_row(std::string& out, const FormatRow& row) {
  ObjectWriter json(out);
  json.text("format", row.format.name);
  if (const auto* refusal = std::get_if<ExploreRefusal>(&row.result)) {
    // The refusal is built as JSON, serialized and appended raw as the member's value.
    json.name("refused") += dump(keyed_json(key_name(refusal->key), refusal->parameters));
    return;
  }
  const Exploration& e = std::get<Exploration>(row.result);
  json.text("hex", e.hex);
  json.text("class", key_name(e.value_class));
  json.optional_text("exact", e.exact);
  json.text("shortest", e.shortest);
  json.optional_text("ulp", e.ulp);
  // This dereferences e.typed with no check, so every explored row needs a typed value.
  write_typed(json, *e.typed);
  write_reason(json, e.typed->reason);
}

// The short form of one code for the table: no "J", no neighbours and no typed keys.
void write_code(std::string& out, const Exploration& e) {
  ObjectWriter json(out);
  json.text("hex", e.hex);
  json.text("binary", e.binary);
  json.text("S", e.sign_field);
  json.text("Exp", e.exponent_field);
  json.text("T", e.significand_field);
  json.text("class", key_name(e.value_class));
  json.number("sign", e.negative ? 1 : 0);
  json.optional_text("exact", e.exact);
  json.text("shortest", e.shortest);
}

}  // namespace

// The object without "steps".
std::string exploration_json(const Exploration& e) {
  std::string out;
  write_exploration(out, e, nullptr);
  return out;
}

// The object with "steps".
std::string exploration_json(const Exploration& e, const Working& working) {
  std::string out;
  write_exploration(out, e, &working);
  return out;
}

// std::visit picks the write_steps overload that matches the vector held in the variant.
std::string steps_range_json(std::string_view run, std::int64_t start, const StepsRange& steps) {
  std::string out;
  {
    // The inner block destroys the writer, which appends the closing '}', before `out` is
    // returned. Otherwise the returned string could be copied without its brace.
    ObjectWriter json(out);
    json.text("run", run);
    json.number("start", start);
    std::visit([&](const auto& list) { write_steps(json.name("steps"), list); }, steps);
  }
  return out;
}

// Built as ordered_json, so the keys come out in the order listed here.
std::string format_json(const FormatFacts& facts) {
  const Json json{{"format", facts.name},
                  {"precision", facts.precision},
                  {"emin", facts.min_exponent},
                  {"emax", facts.max_exponent},
                  {"bias", facts.bias},
                  {"storage_bits", facts.storage_bits},
                  {"exponent_bits", facts.exponent_bits},
                  {"significand_field_bits", facts.significand_field_bits},
                  {"largest", facts.largest},
                  {"smallest_normal", facts.smallest_normal},
                  {"smallest_subnormal", facts.smallest_subnormal}};
  return dump(json);
}

// The same refused object that write_row embeds, here standing alone.
std::string refusal_json(const ExploreRefusal& refusal) {
  return dump(Json{{"refused", keyed_json(key_name(refusal.key), refusal.parameters)}});
}

// For each format, the aliases list is collected by scanning every alias for one whose name
// matches the format's. The exact largest value is computed for every format.
std::string formats_list_json() {
  Json json = Json::array();
  for (const ExploreFormat& format : explore_formats) {
    Json entry = format_entry_json(format);
    // Set to an empty array first, so a format with no other names gets [] rather than a missing
    // key.
    Json& aliases = entry["aliases"] = Json::array();
    for (const FormatAlias& alias : format_aliases()) {
      if (alias.name == format.name) aliases.push_back(alias.alias);
    }
    entry["largest"] = format_facts(format).largest;
    json.push_back(std::move(entry));
  }
  return dump(json);
}

// The writer is scoped to close '}' before `out` is returned. The rows array is written raw into
// the "formats" member.
std::string every_format_json(const EveryFormat& every) {
  std::string out;
  {
    ObjectWriter json(out);
    json.text("text", every.text);
    std::string& rows = json.name("formats");
    rows += '[';
    for (std::size_t i = 0; i < every.rows.size(); ++i) {
      if (i != 0) rows += ',';
      write_row(rows, every.rows[i]);
    }
    rows += ']';
  }
  return out;
}

// The codes are written in the order given, as one array.
std::string code_table_json(const std::vector<Exploration>& codes) {
  std::string out = "[";
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (i != 0) out += ',';
    write_code(out, codes[i]);
  }
  return out + "]";
}

// The same entries as formats_list_json, without aliases or largest values.
std::string formats_json() {
  Json json = Json::array();
  for (const ExploreFormat& format : explore_formats) json.push_back(format_entry_json(format));
  return dump(json);
}

}  // namespace repr
