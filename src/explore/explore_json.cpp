#include "explore/explore_json.h"

#include <nlohmann/json.hpp>

namespace repr {

namespace {

using Json = nlohmann::ordered_json;

// A user's text may not be valid UTF-8: its faulty bytes become U+FFFD rather than an exception.
std::string dump(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

template <typename T>
Json optional_json(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

Json summary_json(const std::optional<ValueSummary>& value) {
  if (!value) return nullptr;
  return Json{
      {"hex", value->hex}, {"shortest", value->shortest}, {"exact", optional_json(value->exact)}};
}

Json candidate_json(const RoundingCandidates::Candidate& candidate) {
  return Json{{"hex", candidate.bits ? Json(candidate.hex) : Json(nullptr)},
              {"exact", candidate.exact}};
}

Json candidates_json(const std::optional<RoundingCandidates>& candidates) {
  if (!candidates) return nullptr;
  return Json{{"below", candidate_json(candidates->below)},
              {"midpoint", candidates->midpoint},
              {"above", candidate_json(candidates->above)},
              {"tie", candidates->tie},
              {"chosen", candidates->chose_above ? "above" : "below"}};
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

void add_typed(Json& json, const TypedValue& typed) {
  json["typed_exact"] = optional_json(typed.typed_exact);
  json["error"] = optional_json(typed.error);
  json["relative_error"] = optional_json(typed.relative_error);
  json["error_ulps"] = optional_json(typed.error_ulps);
  json["rounding"] = typed.rounding ? Json(key_name(*typed.rounding)) : Json(nullptr);
  json["candidates"] = candidates_json(typed.candidates);
}

Json field_json(std::string_view field, int first, int count) {
  Json json;
  json["field"] = field;
  json["first"] = first;
  json["count"] = count;
  return json;
}

Json format_entry_json(const ExploreFormat& format) {
  const BinaryFormat& f = format.format;
  Json json;
  json["name"] = format.name;
  json["kind"] = format.dialogue_kind ? Json(*format.dialogue_kind) : Json(nullptr);
  json["storage_bits"] = f.storage_bits();
  json["exponent_bits"] = f.exponent_bits;
  json["significand_field_bits"] = f.significand_field_bits();
  json["precision"] = f.precision;
  json["emin"] = f.min_exponent;
  json["emax"] = f.max_exponent;
  json["bias"] = f.bias();
  Json& fields = json["fields"];
  fields.push_back(field_json("S", 0, 1));
  fields.push_back(field_json("Exp", 1, f.exponent_bits));
  fields.push_back(field_json("T", 1 + f.exponent_bits, f.significand_field_bits()));
  return json;
}

}  // namespace

std::string exploration_json(const Exploration& e) {
  Json json;
  json["format"] = e.format.name;
  if (e.typed) json["text"] = e.typed->text;
  json["hex"] = e.hex;
  json["binary"] = e.binary;
  json["S"] = e.sign_field;
  json["Exp"] = e.exponent_field;
  json["T"] = e.significand_field;
  json["class"] = key_name(e.value_class);
  json["sign"] = e.negative ? 1 : 0;
  json["biased_exponent"] = e.biased_exponent;
  json["exponent"] = optional_json(e.exponent);
  json["significand"] = optional_json(e.significand);
  json["q"] = optional_json(e.q);
  json["payload"] = optional_json(e.payload);
  json["exact"] = optional_json(e.exact);
  json["shortest"] = e.shortest;
  json["next_down"] = summary_json(e.next_down);
  json["next_up"] = summary_json(e.next_up);
  json["ulp"] = optional_json(e.ulp);
  if (e.typed) add_typed(json, *e.typed);
  json["reason"] =
      e.typed ? keyed_json(key_name(e.typed->reason.key), e.typed->reason.parameters) : nullptr;
  return dump(json);
}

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

std::string refusal_json(const ExploreRefusal& refusal) {
  return dump(Json{{"refused", keyed_json(key_name(refusal.key), refusal.parameters)}});
}

std::string formats_json() {
  Json json = Json::array();
  for (const ExploreFormat& format : explore_formats) json.push_back(format_entry_json(format));
  return dump(json);
}

}  // namespace repr
