#pragma once

#include <cstdint>
#include <string>

#include "representation/field_layout.h"
#include "representation/represent_value.h"
#include "text/source.h"

namespace repr {

// Prompts for a value, reads the 20-character value text from the console and converts it into the
// member of x of the chosen kind. Returns the conversion status: 0 a value (or none given: the
// member keeps its value), -1 a text of blanks only, positive an invalid text, which is reported on
// the console and in the report file.
std::int32_t enter_value(RealKind kind, KindValues& x, std::string& value_text, CharSource& input,
                         Outputs outputs);

}  // namespace repr
