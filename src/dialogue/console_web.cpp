// The console in a browser. The page's terminal serves the dialogue's input, output and error
// streams and the final key wait through three functions that the page provides (see
// web/console_imports.js). A read or the key wait suspends the program until the terminal has
// what it waits for, and the page's event loop runs in the meantime, so the dialogue reads as it
// does from a console that blocks.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "dialogue/console.h"
#include "numeric/bit_cast.h"

extern "C" {
// Copies at most `capacity` bytes of typed input into `buffer` once the terminal has any (a line
// ended by Enter, or what stands before Ctrl-D) and returns their count; 0 is the end of input.
int repr_console_read(char* buffer, int capacity);
// Shows `count` bytes of the output (`stream` 1) or error (`stream` 2) stream in the terminal.
void repr_console_write(int stream, const char* bytes, int count);
// Returns once a key that ends the wait has been pressed in the terminal.
void repr_console_wait_for_key();
// Tells the page that the dialogue has shown a value of `kind` (4, 8 or 16), read from the
// `text_length` bytes of `text`, whose storage bits are the lowercase hexadecimal digits of `hex`
// (with "0x", NUL-terminated).
void repr_console_value_shown(int kind, const char* text, int text_length, const char* hex);
// Tells the page that the dialogue has refused the `text_length` bytes of `text` as a value of
// `kind` (4, 8 or 16).
void repr_console_value_refused(int kind, const char* text, int text_length);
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

// "0x" and the storage bits of x's member of `kind` in lowercase hexadecimal.
std::string storage_hex(RealKind kind, const KindValues& x) {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  int digits = 0;
  switch (kind) {
    case RealKind::binary32:
      low = bit_cast<std::uint32_t>(x.x4);
      digits = 8;
      break;
    case RealKind::binary64:
      low = bit_cast<std::uint64_t>(x.x8);
      digits = 16;
      break;
    case RealKind::binary128:
      high = x.x16.high;
      low = x.x16.low;
      digits = 32;
      break;
  }
  static constexpr char hex_digits[] = "0123456789abcdef";
  std::string hex = "0x";
  for (int i = digits - 1; i >= 0; --i) {
    const std::uint64_t word = i >= 16 ? high : low;
    hex += hex_digits[(word >> (4 * (i % 16))) & 0xf];
  }
  return hex;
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

void announce_value(RealKind kind, const KindValues& x, std::string_view value_text) {
  repr_console_value_shown(static_cast<int>(kind), value_text.data(),
                           transfer_size(value_text.size()), storage_hex(kind, x).c_str());
}

void announce_refused_value(RealKind kind, std::string_view value_text) {
  repr_console_value_refused(static_cast<int>(kind), value_text.data(),
                             transfer_size(value_text.size()));
}

}  // namespace repr
