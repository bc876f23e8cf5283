/*
 * Runs the dialogue on the prepared console; a FatalIoError flushes pending output, reports its
 * message on the error stream and becomes the exit status.
 */
#include <cstdio>

#include "dialogue/console.h"
#include "dialogue/run_dialogue.h"
#include "text/fatal_io_error.h"

int main() {
  const repr::ConsoleStreams console = repr::prepare_console();
  try {
    repr::run_dialogue(console.input, console.output, repr::wait_for_key_press);
  } catch (const repr::FatalIoError& error) {
    std::fflush(console.output);
    std::fprintf(console.error, "repr: %s\n", error.what());
    std::fflush(console.error);
    return error.status();
  }
  return repr::exit_normal;
}
