// What the skin kit's own test programs (kit_smoke, kit_gdi_check) share:
// the kit's entry point looked up in a loaded library, files read whole, a
// top-level window class and child controls for the kit to dress, and a
// message pump.
#pragma once

#include <windows.h>
// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kit_test {

// SkinH_AttachRes: skin bytes, their length, a password and three colour
// adjustments.
using Attach = int(__stdcall*)(const unsigned char*, int, const char*, int, int, int);
using Bytes = std::vector<unsigned char>;

inline Bytes readFile(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An export of the kit, looked up by its undecorated name; null if missing.
template <typename F>
F kitExport(HMODULE dll, const char* name) {
  return dll ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(dll, name))) : nullptr;
}

// The common controls the kit dresses: tabs, status bars and the standard ones.
inline void initCommonControls() {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
}

// Registers a top-level window class on the button-face brush, as a dialog
// program's main window has it.
inline WNDCLASSW registerWindowClass(const wchar_t* name, WNDPROC proc) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  RegisterClassW(&wc);
  return wc;
}

inline HWND child(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h,
                  DWORD ex = 0) {
  return CreateWindowExW(ex, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

// Dispatches the messages waiting for this thread.
inline void pump() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

}  // namespace kit_test
