// The console on Windows: standard input in binary mode and the final key wait on the console's
// input buffer.

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "dialogue/console.h"
#include "dialogue/console_key_event.h"

namespace repr {

namespace {

ConsoleKeyEvent key_event_of(const INPUT_RECORD& record) {
  ConsoleKeyEvent event;
  if (record.EventType != KEY_EVENT) return event;
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  event.is_key_event = true;
  event.key_down = key.bKeyDown != FALSE;
  event.virtual_key_code = key.wVirtualKeyCode;
  event.unicode_char = static_cast<char16_t>(key.uChar.UnicodeChar);
  event.control_key_state = key.dwControlKeyState;
  return event;
}

// Blocks until the record at the head of the input buffer is a key that ends the wait, and
// leaves that record in the buffer. Every other record is taken out: a buffer that still holds
// one keeps the handle signalled, and the wait would turn into a busy loop.
void wait_for_ending_record(HANDLE console_input) {
  for (;;) {
    if (WaitForSingleObject(console_input, INFINITE) != WAIT_OBJECT_0) return;
    INPUT_RECORD record;
    DWORD count = 0;
    if (PeekConsoleInputW(console_input, &record, 1, &count) == FALSE) return;
    if (count == 0) continue;
    if (ends_key_wait(key_event_of(record))) return;
    if (ReadConsoleInputW(console_input, &record, 1, &count) == FALSE) return;
  }
}

}  // namespace

// Text mode would end the input at a 0x1A byte and fold CR LF before the tool's reader sees it;
// the reader handles line ends itself, the same on every platform. Standard output keeps text
// mode, so console lines end the way the platform's do.
ConsoleStreams prepare_console() {
  _setmode(_fileno(stdin), _O_BINARY);
  return {stdin, stdout, stderr};
}

void wait_for_key_press() {
  // The console's own input buffer, even when standard input is a pipe or a file.
  const HANDLE console_input =
      CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (console_input == INVALID_HANDLE_VALUE) return;
  wait_for_ending_record(console_input);
  CloseHandle(console_input);
}

// A terminal shows the value's lines and nothing else follows the session.
void announce_value(RealKind /*kind*/, const KindValues& /*x*/, std::string_view /*value_text*/) {}

void announce_refused_value(RealKind /*kind*/, std::string_view /*value_text*/) {}

}  // namespace repr
