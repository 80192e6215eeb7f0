// The smallest honest Win32 window program: one window, shown, and a message
// loop. The start-up and footprint figures of the real program are given as
// ratios against this one.
//
// Built twice: as it stands (a small window), and with PELK_MINIMAL_SAME_SIZE
// at the main window's frame and client size (caption, menu bar, the
// layout's client area). Showing a larger window costs more on its own (a
// larger surface to fill and hand to the display), so the second one is the
// floor for showing a window like ours.
#include <windows.h>

#ifdef PELK_MINIMAL_SAME_SIZE
#include "layout/layout.h"
#endif

namespace {

LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = windowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = L"PelkBenchMinimalWindow";
  if (!RegisterClassW(&wc)) return 1;
#ifdef PELK_MINIMAL_SAME_SIZE
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  HMENU bar = CreateMenu();
  AppendMenuW(bar, MF_STRING, 1, L"Menu");
  RECT frame{0, 0, pelk::layout::kClientWidth, pelk::layout::kClientHeight};
  AdjustWindowRectEx(&frame, style, TRUE, 0);
  HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"Minimal", style, 40, 40, frame.right - frame.left,
                              frame.bottom - frame.top, nullptr, bar, instance, nullptr);
#else
  HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"Minimal", WS_OVERLAPPEDWINDOW, 40, 40, 400, 300, nullptr,
                              nullptr, instance, nullptr);
#endif
  if (!hwnd) return 1;
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
