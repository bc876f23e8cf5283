#pragma once

namespace repr {

// Sets up the process's standard streams before the dialogue starts: standard input must deliver
// its bytes unchanged on every platform (the reader handles line ends itself). Nothing to do on
// POSIX systems.
void prepare_console();

// Waits until a key press is pending at the console without reading it, so that the key stays
// typed-ahead input for whatever reads the console next. Returns at once when the process has no
// console (a pipe, a scheduled job): no key can ever come.
void wait_for_key_press();

}  // namespace repr
