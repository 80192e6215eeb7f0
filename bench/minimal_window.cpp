// The smallest honest Win32 window program: one window, shown, and a message
// loop. The start-up and footprint figures of the real program are given as
// ratios against this one.
//
// Built three times: as it stands (a small window); with PELK_MINIMAL_SAME_SIZE
// at the main window's frame and client size (caption, menu bar, the
// layout's client area), since showing a larger window costs more on its own
// (a larger surface to fill and hand to the display); and with
// PELK_MINIMAL_WITH_UNITS, that window holding the layout's controls made
// plainly (their classes, places and texts; no fonts, no skin, nothing of
// their own): what any program with these controls pays the system to show
// them, and so the floor for a window like ours.
#include <windows.h>

#ifdef PELK_MINIMAL_WITH_UNITS
#include <commctrl.h>

#include <iterator>
#define PELK_MINIMAL_SAME_SIZE
#endif

#ifdef PELK_MINIMAL_SAME_SIZE
#include "frame/layout.h"
#endif

namespace {

LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

#ifdef PELK_MINIMAL_WITH_UNITS
// Each unit at its 96-DPI rectangle in its container, with the style its
// kind needs to be that control and nothing more.
void createUnits(HWND main, HINSTANCE instance, const wchar_t* paneClass) {
  using pelk::layout::Kind;
  struct Made {
    int id;
    HWND hwnd;
  };
  Made made[pelk::layout::kUnitCount] = {};
  std::size_t count = 0;
  for (const pelk::layout::Unit& unit : pelk::layout::units()) {
    HWND parent = main;
    for (std::size_t i = 0; i < count; ++i)
      if (made[i].id == unit.container) parent = made[i].hwnd;
    DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, exStyle = 0;
    const wchar_t* cls = L"STATIC";
    switch (unit.kind) {
      case Kind::button: cls = L"BUTTON"; style |= BS_PUSHBUTTON | BS_MULTILINE; break;
      case Kind::radioButton: cls = L"BUTTON"; style |= BS_AUTORADIOBUTTON; break;
      case Kind::groupBox: cls = L"BUTTON"; style |= BS_GROUPBOX | WS_CLIPCHILDREN; break;
      case Kind::tabControl: cls = WC_TABCONTROLW; style |= WS_CLIPCHILDREN; break;
      case Kind::editBox: cls = L"EDIT"; style |= ES_AUTOHSCROLL; exStyle |= WS_EX_CLIENTEDGE; break;
      case Kind::label: break;
      case Kind::comboBox: cls = WC_COMBOBOXW; style |= CBS_DROPDOWNLIST | WS_VSCROLL; break;
      case Kind::statusBar: cls = STATUSCLASSNAMEW; style |= CCS_NORESIZE | CCS_NOPARENTALIGN; break;
      case Kind::browser: cls = paneClass; break;
    }
    const bool hasCaption = unit.kind != Kind::tabControl && unit.kind != Kind::comboBox;
    HWND w = CreateWindowExW(exStyle, cls, hasCaption ? unit.text : L"", style, unit.x, unit.y, unit.width,
                             unit.height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(unit.id)), instance,
                             nullptr);
    if (w && count < std::size(made)) made[count++] = {unit.id, w};
  }
}
#endif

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
#ifdef PELK_MINIMAL_WITH_UNITS
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);
  WNDCLASSW pane{};
  pane.lpfnWndProc = DefWindowProcW;
  pane.hInstance = instance;
  pane.lpszClassName = L"PelkBenchPane";
  if (!RegisterClassW(&pane)) return 1;
  createUnits(hwnd, instance, pane.lpszClassName);
#endif
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
