#pragma once

namespace repr {

// The whole run of the tool, from the kind prompt to the final key press. Throws FatalIoError when
// a read, open or write fails; the report file is closed by then.
void run_dialogue();

}  // namespace repr
