// Which Windows console input records end the final key wait. The records are built as the console
// delivers them: a typed character comes as a key press with its character and a release; the
// modifier and lock keys, function keys and arrows come with a character of 0.

#include "dialogue/console_key_event.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace repr {
namespace {

constexpr std::uint32_t enhanced_key = 0x0100;
constexpr std::uint32_t shift_pressed = 0x0010;
constexpr std::uint32_t left_ctrl_pressed = 0x0008;
constexpr std::uint32_t left_alt_pressed = 0x0002;
constexpr std::uint32_t caps_lock_on = 0x0080;

struct RecordCase {
  const char* name;
  ConsoleKeyEvent event;
  bool ends_wait;
};

ConsoleKeyEvent press(std::uint16_t key, char16_t character, std::uint32_t state = 0) {
  return ConsoleKeyEvent{true, true, key, character, state};
}
ConsoleKeyEvent release(std::uint16_t key, char16_t character, std::uint32_t state = 0) {
  return ConsoleKeyEvent{true, false, key, character, state};
}

class ConsoleRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(ConsoleRecord, EndsTheWaitOnlyForAKeyOfItsOwn) {
  EXPECT_EQ(ends_key_wait(GetParam().event), GetParam().ends_wait);
}

INSTANTIATE_TEST_SUITE_P(
    Records, ConsoleRecord,
    ::testing::Values(
        // Keys that give a character, whatever modifier is held.
        RecordCase{"LetterA", press(0x41, u'a'), true},
        RecordCase{"ShiftedLetter", press(0x41, u'A', shift_pressed), true},
        RecordCase{"Space", press(0x20, u' '), true}, RecordCase{"Enter", press(0x0D, u'\r'), true},
        RecordCase{"Escape", press(0x1B, 0x1B), true},
        RecordCase{"CtrlZ", press(0x5A, 0x1A, left_ctrl_pressed), true},
        RecordCase{"LetterWithCapsLockOn", press(0x41, u'A', caps_lock_on), true},
        RecordCase{"NonLatinCharacter", press(0xDE, u'\u0103'), true},
        RecordCase{"CharacterWithoutKeyCode", press(0, u'x'), true},
        // Keys of their own without a character, marked enhanced or not.
        RecordCase{"F1", press(0x70, 0), true},
        RecordCase{"UpArrow", press(0x26, 0, enhanced_key), true},
        RecordCase{"KeypadArrowWithNumLockOff", press(0x26, 0), true},
        RecordCase{"Delete", press(0x2E, 0, enhanced_key), true},
        RecordCase{"AltF4", press(0x73, 0, left_alt_pressed), true},
        // Modifier and lock keys alone, left and right, and the Windows keys.
        RecordCase{"Shift", press(0x10, 0, shift_pressed), false},
        RecordCase{"LeftShift", press(0xA0, 0, shift_pressed), false},
        RecordCase{"Control", press(0x11, 0, left_ctrl_pressed), false},
        RecordCase{"RightControl", press(0x11, 0, enhanced_key), false},
        RecordCase{"Alt", press(0x12, 0, left_alt_pressed), false},
        RecordCase{"RightAlt", press(0xA5, 0, enhanced_key), false},
        RecordCase{"CapsLock", press(0x14, 0, caps_lock_on), false},
        RecordCase{"NumLock", press(0x90, 0, enhanced_key), false},
        RecordCase{"ScrollLock", press(0x91, 0), false},
        RecordCase{"LeftWindows", press(0x5B, 0, enhanced_key), false},
        RecordCase{"RightWindows", press(0x5C, 0, enhanced_key), false},
        // Releases, even of keys whose press ends the wait.
        RecordCase{"LetterReleased", release(0x41, u'a'), false},
        RecordCase{"EnterReleased", release(0x0D, u'\r'), false},
        RecordCase{"F1Released", release(0x70, 0), false},
        RecordCase{"AltReleased", release(0x12, 0), false},
        // A character typed as Alt plus keypad digits arrives with the Alt release.
        RecordCase{"AltKeypadCharacter", release(0x12, u'\u00e9'), true},
        // A press with neither a key code nor a character, and records that are not keys.
        RecordCase{"EmptyPress", press(0, 0), false},
        RecordCase{"MouseOrFocusRecord", ConsoleKeyEvent{}, false},
        RecordCase{"NotAKeyDespiteFields", ConsoleKeyEvent{false, true, 0x41, u'a', 0}, false}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace repr
