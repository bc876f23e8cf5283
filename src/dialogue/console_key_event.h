#pragma once

// Which console input event ends the final key wait on Windows. The console delivers every key
// press and release, modifier changes, mouse and focus events as input records; the wait must end
// on a key a person would call "a key" and leave that record unread. The fields mirror those of
// a KEY_EVENT_RECORD, so the decision is plain code that is tested on every platform.

#include <cstdint>

namespace repr {

struct ConsoleKeyEvent {
  bool is_key_event = false;  // a keyboard record; mouse, focus, menu and size records are not
  bool key_down = false;
  std::uint16_t virtual_key_code = 0;
  char16_t unicode_char = 0;  // UTF-16 code unit the key gives; 0 for a key that gives none
  std::uint32_t control_key_state = 0;
};

namespace console_keys {

// Virtual-key codes of the keys that only change how other keys act.
constexpr std::uint16_t shift = 0x10;
constexpr std::uint16_t control = 0x11;
constexpr std::uint16_t alt = 0x12;  // VK_MENU
constexpr std::uint16_t caps_lock = 0x14;
constexpr std::uint16_t left_windows = 0x5B;
constexpr std::uint16_t right_windows = 0x5C;
constexpr std::uint16_t num_lock = 0x90;
constexpr std::uint16_t scroll_lock = 0x91;
constexpr std::uint16_t left_shift = 0xA0;  // the left/right variants run to right Alt, 0xA5
constexpr std::uint16_t right_alt = 0xA5;

}  // namespace console_keys

constexpr bool is_modifier_or_lock_key(std::uint16_t virtual_key_code) {
  using namespace console_keys;
  switch (virtual_key_code) {
    case shift:
    case control:
    case alt:
    case caps_lock:
    case left_windows:
    case right_windows:
    case num_lock:
    case scroll_lock:
      return true;
    default:
      return virtual_key_code >= left_shift && virtual_key_code <= right_alt;
  }
}

// A key press ends the wait when it gives a character or is a key of its own (function keys,
// arrows, Home, Insert, Delete and the like, whether or not the console marks them ENHANCED_KEY),
// as each of these sends input on a POSIX terminal too. Releases, the modifier and lock keys alone
// and a record with neither a key code nor a character do not. The one release that counts is that
// of Alt after a character typed as Alt plus numeric-keypad digits: the console delivers that
// character with the Alt release.
constexpr bool ends_key_wait(const ConsoleKeyEvent& event) {
  if (!event.is_key_event) return false;
  if (!event.key_down) {
    return event.virtual_key_code == console_keys::alt && event.unicode_char != 0;
  }
  if (event.unicode_char != 0) return true;
  return event.virtual_key_code != 0 && !is_modifier_or_lock_key(event.virtual_key_code);
}

}  // namespace repr
