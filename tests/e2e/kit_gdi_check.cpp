// Paints every kind of control the kit draws, in every carried skin, with the
// checked build of the kit, which counts each pen, brush or font deleted
// while still selected into a DC it paints. Windows would leak such an object
// on every paint; Wine frees it anyway, so only the count shows the fault.
//   kit_gdi_check CHECKED_DLL SKIN_DIR
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kit_window.h"

namespace {

using namespace kit_test;
using Faults = long(__stdcall*)();

// Every way a control gets painted: on screen (client and frame), and into a
// memory DC through WM_PRINTCLIENT, as themed parents and PrintWindow do.
void paintEverything(HWND main, const std::vector<HWND>& controls) {
  RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  SendMessageW(main, WM_NCACTIVATE, TRUE, 0);
  SendMessageW(main, WM_NCACTIVATE, FALSE, 0);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, 400, 200);
  HGDIOBJ old = SelectObject(mem, bmp);
  for (HWND c : controls) {
    SendMessageW(c, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem), PRF_CLIENT | PRF_ERASEBKGND);
    SendMessageW(c, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));  // hot push buttons
    SendMessageW(c, WM_MOUSELEAVE, 0, 0);
  }
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  pump();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::printf("usage: kit_gdi_check CHECKED_DLL SKIN_DIR\n");
    return 2;
  }
  initCommonControls();
  HMODULE dll = LoadLibraryW(argv[1]);
  const auto attach = kitExport<Attach>(dll, "SkinH_AttachRes");
  const auto faults = kitExport<Faults>(dll, "PelkKit_GdiFaults");
  if (!attach || !faults) {
    std::printf("FAIL the checked kit does not load or lacks its exports\n");
    return 1;
  }

  const WNDCLASSW wc = registerWindowClass(L"PelkKitGdiCheck", DefWindowProcW);
  HWND main = CreateWindowExW(0, wc.lpszClassName, L"GDI check", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 420,
                              nullptr, nullptr, wc.hInstance, nullptr);
  HMENU bar = CreateMenu();
  AppendMenuW(bar, MF_STRING, 1, L"&File");
  AppendMenuW(bar, MF_STRING | MF_GRAYED, 2, L"&Help");
  SetMenu(main, bar);

  // One of every kind and state the painters tell apart.
  std::vector<HWND> controls;
  auto add = [&](HWND h) {
    controls.push_back(h);
    return h;
  };
  add(child(main, L"Button", L"Push", BS_PUSHBUTTON, 10, 10, 90, 28));
  add(child(main, L"Button", L"Default", BS_DEFPUSHBUTTON | BS_MULTILINE, 110, 10, 90, 40));
  HWND pressed = add(child(main, L"Button", L"Pressed", BS_PUSHBUTTON, 210, 10, 90, 28));
  HWND disabled = add(child(main, L"Button", L"Disabled", BS_PUSHBUTTON, 310, 10, 90, 28));
  HWND focused = add(child(main, L"Button", L"Focused", BS_PUSHBUTTON, 410, 10, 90, 28));
  add(child(main, L"Button", L"Like push", BS_AUTOCHECKBOX | BS_PUSHLIKE, 510, 10, 90, 28));
  HWND check = add(child(main, L"Button", L"Checked", BS_AUTOCHECKBOX, 10, 60, 120, 20));
  add(child(main, L"Button", L"Unchecked", BS_AUTOCHECKBOX | BS_LEFTTEXT, 140, 60, 120, 20));
  HWND third = add(child(main, L"Button", L"Third", BS_AUTO3STATE, 270, 60, 120, 20));
  HWND radio = add(child(main, L"Button", L"Radio", BS_AUTORADIOBUTTON, 400, 60, 120, 20));
  add(child(main, L"Button", L"Group", BS_GROUPBOX, 10, 90, 250, 110));
  add(child(main, L"Button", L"", BS_GROUPBOX, 270, 90, 100, 110));
  HWND tab = add(child(main, WC_TABCONTROLW, L"", 0, 380, 90, 240, 110));
  add(child(main, L"Edit", L"edit", ES_AUTOHSCROLL, 10, 210, 150, 24, WS_EX_CLIENTEDGE));
  HWND offEdit = add(child(main, L"Edit", L"off", ES_AUTOHSCROLL, 170, 210, 150, 24, WS_EX_CLIENTEDGE));
  add(child(main, L"Edit", L"bordered", ES_READONLY | WS_BORDER, 330, 210, 150, 24));
  HWND combo = add(child(main, L"ComboBox", L"", CBS_DROPDOWNLIST | WS_VSCROLL, 10, 250, 150, 200));
  HWND offCombo = add(child(main, L"ComboBox", L"", CBS_DROPDOWN | WS_VSCROLL, 170, 250, 150, 200));
  HWND status = add(child(main, STATUSCLASSNAMEW, L"", SBARS_SIZEGRIP, 0, 0, 0, 0));
  HWND simple = add(child(main, STATUSCLASSNAMEW, L"simple", CCS_NOPARENTALIGN | CCS_NORESIZE, 0, 300, 600, 22));

  SendMessageW(pressed, BM_SETSTATE, TRUE, 0);
  EnableWindow(disabled, FALSE);
  EnableWindow(offEdit, FALSE);
  EnableWindow(offCombo, FALSE);
  SendMessageW(check, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(third, BM_SETCHECK, BST_INDETERMINATE, 0);
  SendMessageW(radio, BM_SETCHECK, BST_CHECKED, 0);
  for (const wchar_t* caption : {L"One", L"Two"}) {
    TCITEMW ti{};
    ti.mask = TCIF_TEXT;
    ti.pszText = const_cast<wchar_t*>(caption);
    SendMessageW(tab, TCM_INSERTITEMW, 9, reinterpret_cast<LPARAM>(&ti));
  }
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"one"));
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  int edges[3] = {150, 300, -1};
  SendMessageW(status, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(edges));
  SendMessageW(status, SB_SETTEXTW, 0, reinterpret_cast<LPARAM>(L"left"));
  SendMessageW(status, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(L"\tcentre"));
  SendMessageW(status, SB_SETTEXTW, 2, reinterpret_cast<LPARAM>(L"\t\tright"));
  SendMessageW(simple, SB_SIMPLE, TRUE, 0);
  SetFocus(focused);
  pump();

  int failed = 0, skins = 0;
  for (int n = 1; n <= 99; ++n) {
    wchar_t name[16];
    swprintf(name, 16, L"\\%02d.she", n);
    const Bytes skin = readFile(std::wstring(argv[2]) + name);
    if (skin.empty()) break;
    ++skins;
    const long before = faults();
    const int rc = attach(skin.data(), static_cast<int>(skin.size()), "", 0, 0, 0);
    paintEverything(main, controls);
    const long now = faults() - before;
    std::printf("%s skin %02d: attach %d, %ld drawing object(s) deleted while selected\n",
                rc == 0 && now == 0 ? "ok  " : "FAIL", n, rc, now);
    if (rc != 0 || now != 0) ++failed;
  }
  std::fflush(stdout);
  DestroyWindow(main);
  pump();
  if (skins < PELK_SKIN_COUNT) {
    std::printf("FAIL only %d skin(s) found\n", skins);
    return 1;
  }
  std::printf("%d skin(s), %d failed\n", skins, failed);
  return failed == 0 ? 0 : 1;
}
