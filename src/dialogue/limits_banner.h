#pragma once

#include "representation/field_layout.h"
#include "representation/represent_value.h"

namespace repr {

// The limits of the kind: xmax, xmin and the smallest subnormal on the console, and with Emax and
// Emin in the report file; each pair of lines followed by an empty line.
void print_limits_banner(RealKind kind, Outputs outputs);

}  // namespace repr
