// Smoke test of SkinH_EL.dll on real windows:
//   kit_smoke DLL SKIN_A.she SKIN_A.theme SKIN_B.she SKIN_B.theme BAD_THEME.she
// Refuses bad input with the documented codes, then attaches skin A and reads
// pixels back from a window with the usual controls, then switches to skin B.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pelk_kit/skinh.h"
#include "pelk_kit/theme.h"

namespace {

using Attach = int(__stdcall*)(const unsigned char*, int, const char*, int, int, int);
using Bytes = std::vector<unsigned char>;

int g_passed = 0, g_failed = 0;

void check(bool ok, const char* what, const std::string& detail = {}) {
  (ok ? g_passed : g_failed)++;
  std::printf("%s %s%s%s\n", ok ? "ok  " : "FAIL", what, detail.empty() ? "" : ": ", detail.c_str());
  std::fflush(stdout);
}

Bytes readFile(const wchar_t* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool readTheme(const wchar_t* path, pelk::kit::Theme& t) {
  const Bytes b = readFile(path);
  pelk::kit::ThemeError err;
  return pelk::kit::parseTheme(std::string(b.begin(), b.end()), t, err);
}

COLORREF rgbOf(pelk::kit::Color c) { return RGB(c.r, c.g, c.b); }

std::string hex(COLORREF c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return buf;
}

HWND g_label = nullptr;

LRESULT CALLBACK mainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(lp) == g_label) {
    // The program wants this label red, as a warning.
    SetTextColor(reinterpret_cast<HDC>(wp), RGB(255, 0, 0));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  if (msg == WM_CLOSE) {
    DestroyWindow(hwnd);
    return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void pump() {
  for (int round = 0; round < 5; ++round) {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
    Sleep(20);
  }
}

// The colour at client point (x, y): read from the screen DC first, then
// from a PrintWindow copy if the screen read is not available.
COLORREF pixel(HWND hwnd, int x, int y) {
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  pump();
  HDC dc = GetDC(hwnd);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(hwnd, dc);
  if (c != CLR_INVALID) return c;
  RECT r;
  GetClientRect(hwnd, &r);
  HDC screen = GetDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bmp = CreateCompatibleBitmap(screen, r.right, r.bottom);
  HGDIOBJ old = SelectObject(mem, bmp);
  PrintWindow(hwnd, mem, PW_CLIENTONLY);
  c = GetPixel(mem, x, y);
  SelectObject(mem, old);
  DeleteObject(bmp);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  return c;
}

// True if some pixel of the window is clearly red. Text is anti-aliased, so
// red text over any background leaves pixels whose red channel stands far
// above green and blue; the skins' own label colours are near-neutral.
bool anyReddishPixel(HWND hwnd) {
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  pump();
  RECT r;
  GetClientRect(hwnd, &r);
  HDC dc = GetDC(hwnd);
  bool found = false;
  for (int y = 0; y < r.bottom && !found; ++y) {
    for (int x = 0; x < r.right && !found; ++x) {
      const COLORREF c = GetPixel(dc, x, y);
      if (c == CLR_INVALID) continue;
      found = GetRValue(c) - std::max(GetGValue(c), GetBValue(c)) > 100;
    }
  }
  ReleaseDC(hwnd, dc);
  return found;
}

HWND child(HWND parent, const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h,
           DWORD ex = 0) {
  return CreateWindowExW(ex, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

HWND makeWindow(const wchar_t* title, int x) {
  return CreateWindowExW(0, L"PelkKitSmoke", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, x, 0, 420, 360, nullptr,
                         nullptr, GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 7) {
    std::printf("usage: kit_smoke DLL SKIN_A.she SKIN_A.theme SKIN_B.she SKIN_B.theme BAD_THEME.she\n");
    return 2;
  }
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);

  HMODULE dll = LoadLibraryW(argv[1]);
  check(dll != nullptr, "DLL loads by full path");
  if (!dll) return 1;
  auto attach = reinterpret_cast<Attach>(reinterpret_cast<void*>(GetProcAddress(dll, "SkinH_AttachRes")));
  check(attach != nullptr, "SkinH_AttachRes is exported undecorated");
  if (!attach) return 1;

  const Bytes skinA = readFile(argv[2]), skinB = readFile(argv[4]), badTheme = readFile(argv[6]);
  pelk::kit::Theme themeA, themeB;
  check(skinA.size() > 20 && skinB.size() > 20 && !badTheme.empty(), "test skins read");
  if (skinA.size() <= 20 || skinB.size() <= 20 || badTheme.empty()) return 1;
  check(readTheme(argv[3], themeA) && readTheme(argv[5], themeB), "test themes parse");
  check(themeA.window.background != themeB.window.background, "the two skins have different backgrounds");

  // --- bad input ---------------------------------------------------------------
  using namespace pelk::kit;
  Bytes badMagic = skinA;
  badMagic[1] = 'X';
  Bytes badStream = skinA;
  badStream.resize(skinA.size() - 1);
  Bytes oversize = skinA;
  oversize[9] = 0x7F;  // size field far above 16 MiB
  void* noAccess = VirtualAlloc(nullptr, 4096, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS);
  struct Bad {
    const char* what;
    const unsigned char* data;
    int length;
    int expected;
  };
  const Bad bad[] = {
      {"null data", nullptr, 100, attachNullData},
      {"zero length", skinA.data(), 0, attachBadLength},
      {"negative length", skinA.data(), -5, attachBadLength},
      {"length past the data's memory", static_cast<const unsigned char*>(noAccess), 4096, attachUnreadable},
      {"three bytes", skinA.data(), 3, attachBadHeader},
      {"wrong magic", badMagic.data(), static_cast<int>(badMagic.size()), attachBadHeader},
      {"oversized size field", oversize.data(), static_cast<int>(oversize.size()), attachBadHeader},
      {"truncated stream", badStream.data(), static_cast<int>(badStream.size()), attachBadStream},
      {"packed text that is not a theme", badTheme.data(), static_cast<int>(badTheme.size()), attachBadTheme},
  };
  for (const Bad& b : bad) {
    const int got = attach(b.data, b.length, nullptr, 0, 0, 0);
    check(got == b.expected, b.what, "returned " + std::to_string(got) + ", want " + std::to_string(b.expected));
  }

  // --- a window with the usual controls -----------------------------------------
  WNDCLASSW wc{};
  wc.lpfnWndProc = mainProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = L"PelkKitSmoke";
  RegisterClassW(&wc);
  HWND main = makeWindow(L"Before attach", 0);
  HMENU bar = CreateMenu();
  AppendMenuW(bar, MF_STRING, 1, L"&File");
  AppendMenuW(bar, MF_STRING, 2, L"&Help");
  SetMenu(main, bar);
  HWND button = child(main, L"Button", L"Start", BS_PUSHBUTTON, 200, 20, 100, 30);
  HWND group = child(main, L"Button", L"Options", BS_GROUPBOX, 10, 60, 180, 100);
  HWND radio = child(main, L"Button", L"Fast", BS_AUTORADIOBUTTON, 20, 85, 150, 20);
  HWND edit = child(main, L"Edit", L"abc", ES_AUTOHSCROLL, 200, 70, 150, 24, WS_EX_CLIENTEDGE);
  HWND off = child(main, L"Edit", L"off", ES_AUTOHSCROLL, 200, 100, 150, 24, WS_EX_CLIENTEDGE);
  EnableWindow(off, FALSE);
  g_label = child(main, L"Static", L"WARNING WARNING", SS_LEFT, 20, 180, 170, 30);
  HWND plainLabel = child(main, L"Static", L"", SS_LEFT, 20, 220, 100, 20);
  HWND combo = child(main, L"ComboBox", L"", CBS_DROPDOWNLIST | WS_VSCROLL, 200, 140, 150, 200);
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"one"));
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  HWND tab = child(main, WC_TABCONTROLW, L"", 0, 200, 180, 200, 80);
  TCITEMW ti{};
  ti.mask = TCIF_TEXT;
  ti.pszText = const_cast<wchar_t*>(L"Main");
  SendMessageW(tab, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&ti));
  HWND status = child(main, STATUSCLASSNAMEW, L"Ready", 0, 0, 0, 0, 0);
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  for (HWND h : {button, group, radio, edit, off, g_label, plainLabel, combo, tab, status}) {
    SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  }
  SetFocus(main);
  pump();
  const COLORREF before = pixel(main, 5, 5);

  // --- attach skin A --------------------------------------------------------------
  const int rc = attach(skinA.data(), static_cast<int>(skinA.size()), "", 0, 0, 0);
  check(rc == attachOk, "good skin attaches", "returned " + std::to_string(rc));
  SetWindowTextW(main, L"After attach");

  const COLORREF bgA = rgbOf(themeA.window.background);
  const COLORREF gotBg = pixel(main, 5, 5);
  check(gotBg == bgA, "existing window background takes the skin", "got " + hex(gotBg) + " want " + hex(bgA) +
                                                                        " (before " + hex(before) + ")");
  const COLORREF gotButton = pixel(button, 50, 3 + themeA.metrics.border);
  check(gotButton == rgbOf(themeA.button.normal.face), "push button face",
        "got " + hex(gotButton) + " want " + hex(rgbOf(themeA.button.normal.face)));
  const COLORREF gotEdit = pixel(edit, 120, 10);
  check(gotEdit == rgbOf(themeA.edit.background), "edit background",
        "got " + hex(gotEdit) + " want " + hex(rgbOf(themeA.edit.background)));
  const COLORREF gotOff = pixel(off, 120, 10);
  check(gotOff == rgbOf(themeA.edit.disabledBackground), "disabled edit background",
        "got " + hex(gotOff) + " want " + hex(rgbOf(themeA.edit.disabledBackground)));
  const COLORREF gotLabel = pixel(plainLabel, 50, 10);
  check(gotLabel == rgbOf(themeA.label.background), "label background",
        "got " + hex(gotLabel) + " want " + hex(rgbOf(themeA.label.background)));
  check(anyReddishPixel(g_label), "a label the program colours red stays red");
  RECT sr;
  GetClientRect(status, &sr);
  const COLORREF gotStatus = pixel(status, sr.right / 2, sr.bottom - 3);
  check(gotStatus == rgbOf(themeA.statusbar.background), "status bar background",
        "got " + hex(gotStatus) + " want " + hex(rgbOf(themeA.statusbar.background)));
  const COLORREF gotRadio = pixel(radio, 140, 2);
  check(gotRadio == rgbOf(themeA.radio.background), "radio button background",
        "got " + hex(gotRadio) + " want " + hex(rgbOf(themeA.radio.background)));

  // --- a window created after the attach is dressed too --------------------------
  HWND later = makeWindow(L"Later", 430);
  HWND laterButton = child(later, L"Button", L"Later", BS_PUSHBUTTON, 20, 20, 100, 30);
  pump();
  const COLORREF gotLater = pixel(later, 5, 5);
  check(gotLater == bgA, "new window background", "got " + hex(gotLater) + " want " + hex(bgA));
  const COLORREF gotLaterButton = pixel(laterButton, 50, 3 + themeA.metrics.border);
  check(gotLaterButton == rgbOf(themeA.button.normal.face), "new window's button face",
        "got " + hex(gotLaterButton) + " want " + hex(rgbOf(themeA.button.normal.face)));

  // --- classes keep their own brushes --------------------------------------------
  // A class owns its brush: UnregisterClass deletes it. Had the kit put its
  // shared brush into a class, the next unregistration would kill the brush
  // every other dressed window paints with.
  check(GetClassLongPtrW(main, GCLP_HBRBACKGROUND) == static_cast<ULONG_PTR>(COLOR_BTNFACE + 1),
        "the program's window class keeps its own brush");
  WNDCLASSW other = wc;
  other.lpszClassName = L"PelkKitSmokeOther";
  other.hbrBackground = CreateSolidBrush(RGB(1, 2, 3));
  RegisterClassW(&other);
  HWND passing = CreateWindowExW(0, other.lpszClassName, L"Passing", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 430, 380, 200,
                                 100, nullptr, nullptr, wc.hInstance, nullptr);
  pump();
  const COLORREF gotPassing = pixel(passing, 5, 5);
  check(gotPassing == bgA, "a window of a class with its own brush shows the skin",
        "got " + hex(gotPassing) + " want " + hex(bgA));
  check(GetClassLongPtrW(passing, GCLP_HBRBACKGROUND) == reinterpret_cast<ULONG_PTR>(other.hbrBackground),
        "that class keeps its brush too");
  DestroyWindow(passing);
  pump();
  UnregisterClassW(other.lpszClassName, wc.hInstance);  // deletes the class's brush
  const COLORREF stillBg = pixel(main, 5, 5);
  check(stillBg == bgA, "other windows still paint the skin after a class is unregistered",
        "got " + hex(stillBg) + " want " + hex(bgA));

  // --- controls keep working and the window survives some traffic ----------------
  SendMessageW(button, BM_SETSTATE, TRUE, 0);
  const COLORREF gotPressed = pixel(button, 50, 3 + themeA.metrics.border);
  SendMessageW(button, BM_SETSTATE, FALSE, 0);
  check(gotPressed == rgbOf(themeA.button.pressed.face), "pressed button face",
        "got " + hex(gotPressed) + " want " + hex(rgbOf(themeA.button.pressed.face)));
  SendMessageW(radio, BM_CLICK, 0, 0);
  check(SendMessageW(radio, BM_GETCHECK, 0, 0) == BST_CHECKED, "radio button still checks");
  SetWindowTextW(edit, L"typed");
  wchar_t buf[16] = {};
  GetWindowTextW(edit, buf, 16);
  check(std::wstring(buf) == L"typed", "edit keeps its text");

  // --- switching skins ----------------------------------------------------------
  const int rcB = attach(skinB.data(), static_cast<int>(skinB.size()), nullptr, 0, 0, 0);
  check(rcB == attachOk, "second skin attaches", "returned " + std::to_string(rcB));
  const COLORREF gotB = pixel(main, 5, 5);
  check(gotB == rgbOf(themeB.window.background), "background follows the second skin",
        "got " + hex(gotB) + " want " + hex(rgbOf(themeB.window.background)));
  check(attach(nullptr, 0, nullptr, 0, 0, 0) == attachNullData, "bad input after attaching still refused");

  // PELK_SMOKE_HOLD_MS keeps the windows up for a look (screenshots).
  wchar_t hold[16] = {};
  if (GetEnvironmentVariableW(L"PELK_SMOKE_HOLD_MS", hold, 16)) {
    const DWORD until = GetTickCount() + static_cast<DWORD>(_wtoi(hold));
    while (GetTickCount() < until) pump();
  }
  DestroyWindow(later);
  DestroyWindow(main);
  pump();
  VirtualFree(noAccess, 0, MEM_RELEASE);
  std::printf("%d passed, %d failed\n", g_passed, g_failed);
  return g_failed == 0 ? 0 : 1;
}
