#pragma once

#include <string>

#include "explore/exploration.h"

namespace repr {

// An exploration as a block of lines for a reader: a title (the typed text, or the bits), then one
// labelled line per quantity, every line ended by "\n".
std::string exploration_text(const Exploration& exploration);

// The constants and exact limits of a format, as a block of lines.
std::string format_text(const FormatFacts& facts);

}  // namespace repr
