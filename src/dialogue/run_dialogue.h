#pragma once

#include <cstdio>
#include <functional>

namespace repr {

// The whole run of the tool, from the kind prompt to the final key press, over the given console
// streams and key wait. Throws FatalIoError when a read, open or write fails; the report file
// keeps every line written until then.
void run_dialogue(std::FILE* console_in, std::FILE* console_out,
                  const std::function<void()>& wait_for_key);

}  // namespace repr
