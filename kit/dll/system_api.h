// The system functions the kit needs from Windows versions after 7, looked up
// once at run time, each with the answer Windows 7 gives as its fallback. The
// kit is built against Windows 7's API; no other file of the kit looks a
// function up, so this is the one list of what newer systems add.
#pragma once

#include <windows.h>

namespace pelk::skin::sys {

// The DPI the system draws the window at: GetDpiForWindow (Windows 10 1607),
// else the system DPI, which is every window's DPI on older systems.
UINT dpiForWindow(HWND hwnd);
// The DPI of the screen, as a process that is not per-monitor aware sees it.
UINT systemDpi();
// GetSystemMetricsForDpi, else GetSystemMetrics scaled from the system DPI.
int metricForDpi(int index, UINT dpi);
// Stops the desktop compositor from drawing the window's frame, so what the
// kit paints is what shows (Vista and later; nothing on systems without it).
// dwmapi.dll is loaded from the system folder by its full path.
void useClassicFrame(HWND hwnd);

}  // namespace pelk::skin::sys
