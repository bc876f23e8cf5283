#pragma once

#include <cstdio>
#include <string_view>

#include "representation/field_layout.h"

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

// Tells the console that the dialogue has just shown a value: its kind, x, and the value text it
// was read from (blank-padded, or all blanks when the answer gave no value and x kept the one it
// had). In a browser the page's explorer panel follows the session through it; a terminal has no
// use for it. It writes nothing to the console or the report.
void announce_value(RealKind kind, const KindValues& x, std::string_view value_text);

// Tells the console that the dialogue has refused a value text (blank-padded, as read) for `kind`,
// after it said so in its own words. In a browser the page's explorer panel shows why; like
// announce_value it writes nothing to the console or the report.
void announce_refused_value(RealKind kind, std::string_view value_text);

}  // namespace repr
