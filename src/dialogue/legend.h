#pragma once

#include "representation/field_layout.h"
#include "text/destination.h"

namespace repr {

// The legend of the names used in the value reports (bx, S, Exp, T, iSig or xSig, E_stocat, E,
// Sig, Fr) and the rule under it, report file only.
void print_legend(RealKind kind, Destination& report);

}  // namespace repr
