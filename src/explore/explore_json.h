#pragma once

#include <string>

#include "explore/every_format.h"
#include "explore/exploration.h"
#include "explore/worked_conversion.h"

namespace repr {

// The explorations as JSON objects on one line each, the keys named as the page and repr-explore
// --json show them (see man/repr-explore.1.in). Numbers that may exceed what a JSON reader holds
// exactly (significands, exact values) are strings; absent quantities are null.
std::string exploration_json(const Exploration& exploration);
// The same object with the working of its value, "steps", before "reason" (repr-explore --steps
// --json): the encoding's members directly in it (none for an input given as bits), then
// "decoding".
std::string exploration_json(const Exploration& exploration, const Working& working);
// A part of a run of a working (work_steps_range):
// {"run": "division"|"doubling", "start": 5, "steps": [...]}, each step as in "steps".
std::string steps_range_json(std::string_view run, std::int64_t start, const StepsRange& steps);
// The constants and exact limits of a format.
std::string format_json(const FormatFacts& facts);
// {"refused": {"key": ..., and the refusal's parameters}}
std::string refusal_json(const ExploreRefusal& refusal);
// The formats the explorer knows, in their order, with their constants (no exact limits:
// binary128's take 16496 characters of arithmetic) and their fields, each counted from the sign
// bit, position 0:
// [{"name", "kind" (the dialogue's kind that stores values in it, or null), "storage_bits",
//   "exponent_bits", "significand_field_bits", "precision", "emin", "emax", "bias",
//   "fields": [{"field": "S", "first": 0, "count": 1}, {"field": "Exp", ...}, {"field": "T",
//   ...}]}]
std::string formats_json();
// The same entries with each format's other names and its largest finite value, exactly
// (repr-explore --formats --json): "aliases": ["half", ...], "largest": "65504".
std::string formats_list_json();
// A value in every format (repr-explore --format all --json): {"text": ..., "formats": [...]}, each
// format {"format": NAME, "hex", "class", "exact", "shortest", "ulp", the typed value's keys as
// in an exploration ("typed_exact" to "candidates"), "reason"}, or {"format": NAME, "refused":
// {"key": ..., ...}}.
std::string every_format_json(const EveryFormat& every);
// Every code of a small format (repr-explore --table --json): [{"hex", "binary", "S", "Exp", "T",
// "class", "sign", "exact", "shortest"}, ...], from code 0 up.
std::string code_table_json(const std::vector<Exploration>& codes);

}  // namespace repr
