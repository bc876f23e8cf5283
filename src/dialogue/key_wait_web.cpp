// The console in a browser. The page's terminal serves the dialogue's input, output and error
// streams and the final key wait through three functions that the page provides (see
// web/console_imports.js). A read or the key wait suspends the program until the terminal has
// what it waits for, and the page's event loop runs in the meantime, so the dialogue reads as it
// does from a console that blocks.

#include <sys/types.h>

#include <cstddef>
#include <cstdio>

#include "dialogue/key_wait.h"

extern "C" {
// Copies at most `capacity` bytes of typed input into `buffer` once the terminal has any (a line
// ended by Enter, or what stands before Ctrl-D) and returns their count; 0 is the end of input.
int repr_console_read(char* buffer, int capacity);
// Shows `count` bytes of the output (`stream` 1) or error (`stream` 2) stream in the terminal.
void repr_console_write(int stream, const char* bytes, int count);
// Returns once a key that ends the wait has been pressed in the terminal.
void repr_console_wait_for_key();
}

namespace repr {

namespace {

constexpr int output_stream = 1;
constexpr int error_stream = 2;
// The page's functions count bytes in an int; a transfer stays well inside it.
constexpr std::size_t largest_transfer = 1 << 16;

int transfer_size(std::size_t size) {
  return static_cast<int>(size < largest_transfer ? size : largest_transfer);
}

ssize_t read_terminal(void* /*cookie*/, char* buffer, std::size_t size) {
  return repr_console_read(buffer, transfer_size(size));
}

template <int stream>
ssize_t write_terminal(void* /*cookie*/, const char* bytes, std::size_t size) {
  for (std::size_t written = 0; written < size;) {
    const int count = transfer_size(size - written);
    repr_console_write(stream, bytes + written, count);
    written += static_cast<std::size_t>(count);
  }
  return static_cast<ssize_t>(size);
}

}  // namespace

ConsoleStreams prepare_console() {
  std::FILE* input = fopencookie(nullptr, "r", {read_terminal, nullptr, nullptr, nullptr});
  std::FILE* output =
      fopencookie(nullptr, "w", {nullptr, write_terminal<output_stream>, nullptr, nullptr});
  std::FILE* error =
      fopencookie(nullptr, "w", {nullptr, write_terminal<error_stream>, nullptr, nullptr});
  // An error report shows at once, whatever happens after it.
  setvbuf(error, nullptr, _IONBF, 0);
  return {input, output, error};
}

void wait_for_key_press() {
  repr_console_wait_for_key();
}

}  // namespace repr
