#include <cstdio>

#include "dialogue/key_wait.h"
#include "dialogue/run_dialogue.h"
#include "text/fatal_io_error.h"

int main() {
  repr::prepare_console();
  try {
    repr::run_dialogue();
  } catch (const repr::FatalIoError& error) {
    std::fflush(stdout);
    std::fprintf(stderr, "repr: %s\n", error.what());
    return error.status();
  }
  return repr::exit_normal;
}
