#pragma once

namespace repr {

// Waits until a key press is pending at the console without reading it, so that the key stays
// typed-ahead input for whatever reads the console next. Returns at once when the process has no
// console (a pipe, a scheduled job): no key can ever come.
void wait_for_key_press();

}  // namespace repr
