#pragma once

#include <string>

#include "explore/exploration.h"

namespace repr {

// The explorations as JSON objects on one line each, the keys named as the page and repr-explore
// --json show them (see man/repr-explore.1.in). Numbers that may exceed what a JSON reader holds
// exactly (significands, exact values) are strings; absent quantities are null.
std::string exploration_json(const Exploration& exploration);
// The constants and exact limits of a format.
std::string format_json(const FormatFacts& facts);
// {"refused": {"key": ..., and the refusal's parameters}}
std::string refusal_json(const ExploreRefusal& refusal);
}  // namespace repr
