// Telling a keystroke the user typed from a key message a key pass posted.
// The system fills lParam of every keyboard message it makes from real input
// with the repeat count (at least 1 for a key-down, always 1 for a key-up)
// and the scan code; a key pass posts WM_KEYDOWN with lParam 0.
#pragma once

#include <cstdint>

namespace pelk {

// The keyboard messages, WM_KEYFIRST (0x0100) to WM_KEYLAST (0x0109): key
// down and up, characters, dead characters, their system forms and WM_UNICHAR.
inline constexpr unsigned kFirstKeyMessage = 0x0100;
inline constexpr unsigned kLastKeyMessage = 0x0109;

// Whether a message is a keyboard message made by the system from real
// input. Only those are offered to the page's own accelerators (Tab,
// Backspace, Delete, the arrows, Ctrl+C): a pass's keys go to the page as
// posted, and cannot fire the browser's shortcuts.
constexpr bool isTypedKeystroke(unsigned message, std::intptr_t lParam) {
  return message >= kFirstKeyMessage && message <= kLastKeyMessage && lParam != 0;
}

}  // namespace pelk
