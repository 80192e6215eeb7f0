// Crosshair capture: while the crosshair button is held, the window under the
// cursor is written into the target box as "<handle>|<title>".
#pragma once

#include <cstdint>

#include "core/port.h"

namespace pelk {

inline constexpr std::int32_t kCaptureInterval = 50;
// GetWindowTextA's room of 255 bytes holds at most 254 bytes of title.
inline constexpr std::size_t kTitleLimit = 254;

Text formatTargetReference(WindowRef window, std::string_view title);

void onCrosshairPressed(RuntimePort& rt);
void onCrosshairReleased(RuntimePort& rt);
void captureTarget(RuntimePort& rt);

}  // namespace pelk
