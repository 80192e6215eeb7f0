// Crosshair capture handlers.
#include "capture/capture.h"

#include "core/text.h"
#include "keys/key_dispatch.h"

namespace pelk {

Text formatTargetReference(WindowRef window, std::string_view title) {
  // The handle is written as a signed 32-bit number: a handle with its top
  // bit set reads back to the same 32 bits.
  Text reference = numberToText(static_cast<std::int32_t>(window));
  reference += kTargetSeparator;
  reference += leftWholeCharacters(title, kTitleLimit);
  return reference;
}

void onCrosshairPressed(RuntimePort& rt) { rt.setTimerInterval(Role::captureTimer, kCaptureInterval); }
void onCrosshairReleased(RuntimePort& rt) { rt.setTimerInterval(Role::captureTimer, 0); }

void captureTarget(RuntimePort& rt) {
  const int x = rt.mouseX();
  const int y = rt.mouseY();
  const WindowRef window = rt.windowFromPoint(x, y);
  if (window == 0) return;  // nothing there: keep the previous reference
  rt.setEditText(Role::targetBox, formatTargetReference(window, rt.windowTitle(window)));
}

}  // namespace pelk
