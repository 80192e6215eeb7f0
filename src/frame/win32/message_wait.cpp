// The message loop's wait, with the mask the running system accepts.
#include "frame/win32/message_wait.h"

namespace pelk {

MessageWait::MessageWait() : mask_(kWindows7Wake | kWindows8Wake) {
  // A wait that cannot block tells whether the newer bits are known: the
  // system rejects the mask before it looks at the queue.
  if (MsgWaitForMultipleObjectsEx(0, nullptr, 0, mask_, MWMO_INPUTAVAILABLE) == WAIT_FAILED) mask_ = kWindows7Wake;
}

MessageWait::Result MessageWait::wait(HANDLE handle, DWORD timeoutMs) {
  if (degraded_) {
    // A handle cannot be waited on with WaitMessage, nor a time limit kept:
    // the caller is told, and goes on without either.
    if (handle || timeoutMs != INFINITE) return Result::failed;
    // Should even WaitMessage fail, a short sleep keeps the loop from
    // spinning; the messages are still read after it.
    if (!WaitMessage()) Sleep(10);
    return Result::message;
  }
  const DWORD count = handle ? 1 : 0;
  DWORD woke = MsgWaitForMultipleObjectsEx(count, handle ? &handle : nullptr, timeoutMs, mask_, MWMO_INPUTAVAILABLE);
  if (woke == WAIT_FAILED && mask_ != kWindows7Wake) {
    // Accepted at the probe, refused now: keep to the bits every system has.
    mask_ = kWindows7Wake;
    woke = MsgWaitForMultipleObjectsEx(count, handle ? &handle : nullptr, timeoutMs, mask_, MWMO_INPUTAVAILABLE);
  }
  if (woke == WAIT_TIMEOUT) return Result::timeout;
  if (handle && woke == WAIT_OBJECT_0) return Result::signalled;
  if (woke == WAIT_OBJECT_0 + count) return Result::message;
  // WAIT_FAILED, or an abandoned handle (WAIT_ABANDONED_0): either way the
  // handle is of no use to the wait. Without one, the wait itself is what
  // fails, and WaitMessage takes over from here.
  if (!handle) degraded_ = true;
  return Result::failed;
}

}  // namespace pelk
