#pragma once

#include "representation/field_layout.h"
#include "text/destination.h"

namespace repr {

// The two destinations of a value's report.
struct Outputs {
  Destination& console;
  Destination& report;
};

// Shows how x is stored in the chosen kind: on the console the echo, the storage bits and the bit
// string bx in groups of eight (the last line left open); in the report file the echo, the groups,
// the fields S, Exp and T and the quantities decoded from them.
void represent_value(RealKind kind, const KindValues& x, Outputs outputs);

}  // namespace repr
