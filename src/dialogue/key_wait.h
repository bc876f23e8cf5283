#pragma once

#include <cstdio>

namespace repr {

// The console's three streams: the answers are read from `input`, the dialogue's lines go to
// `output`, and a fatal error is reported on `error`.
struct ConsoleStreams {
  std::FILE* input;
  std::FILE* output;
  std::FILE* error;
};

// Sets up the console before the dialogue starts and returns its streams. Input must deliver its
// bytes unchanged on every platform (the reader handles line ends itself). On POSIX systems these
// are the standard streams as they are; in a browser, streams served by the page's terminal.
ConsoleStreams prepare_console();

// Waits until a key press is pending at the console without reading it, so that the key stays
// typed-ahead input for whatever reads the console next. Returns at once when the process has no
// console (a pipe, a scheduled job): no key can ever come.
void wait_for_key_press();

}  // namespace repr
