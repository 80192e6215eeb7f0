// The message loop's wait: sleeps until the thread has a message or input,
// or a handle (the key timer's) is signalled, asking the system only for
// what the running system knows.
//
// Windows checks the wake mask: a bit it does not know fails the whole call
// with ERROR_INVALID_FLAGS. QS_TOUCH and QS_POINTER came with Windows 8, so
// they are asked for only where a first, non-blocking wait accepts them.
// Should the wait fail all the same, the caller is told, never left to spin:
// with a handle it can go on without one; without one the wait falls back
// to WaitMessage, which needs no mask at all.
#pragma once

#include <windows.h>

namespace pelk {

class MessageWait {
 public:
  enum class Result {
    message,   // a message or input is there (or may be: look at the queue)
    signalled, // the handle was signalled
    timeout,   // nothing came within the time given
    failed,    // the system could not wait: drop the handle, do not retry at once
  };

  MessageWait();

  // Waits up to `timeoutMs` (INFINITE: for ever) for a message, input, or
  // `handle` (may be null).
  Result wait(HANDLE handle, DWORD timeoutMs);

  // The queue bits asked for; the bits of Windows 7 at least.
  DWORD mask() const { return mask_; }
  // The system's wait failed without a handle; WaitMessage stands in.
  bool degraded() const { return degraded_; }

 private:
  DWORD mask_;
  bool degraded_ = false;
};

// Every input and message bit Windows 7 knows (its QS_ALLINPUT), spelled out
// because newer headers put the newer bits into QS_ALLINPUT.
inline constexpr DWORD kWindows7Wake = QS_KEY | QS_MOUSEMOVE | QS_MOUSEBUTTON | QS_RAWINPUT | QS_POSTMESSAGE |
                                       QS_TIMER | QS_PAINT | QS_HOTKEY | QS_SENDMESSAGE;
// Windows 8's additions: touch and pointer input.
inline constexpr DWORD kWindows8Wake = 0x0800 /* QS_TOUCH */ | 0x1000 /* QS_POINTER */;

}  // namespace pelk
