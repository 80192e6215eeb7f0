// The main window itself: its classes, its creation and window procedure,
// its size at each DPI, the units' colours, and the commands of its units
// and menu turned into events. The units are made and kept in
// main_window_units.cpp.
#include "frame/win32/main_window.h"

#include <commctrl.h>

#include "core/win32/resource_ids.h"
#include "frame/menu.h"
#include "frame/unit_ids.h"

namespace pelk {

namespace {

// WM_GETDPISCALEDSIZE (Windows 10 1703 on), which Windows 7's API does not
// declare; older systems never send it.
constexpr UINT kGetDpiScaledSize = 0x02E4;

DWORD windowStyle() { return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN; }

}  // namespace

MainWindow::MainWindow(HINSTANCE instance, WindowEvents& events) : instance_(instance), events_(events) {}

MainWindow::~MainWindow() {
  // The classes go before the icons they point at (the members).
  UnregisterClassW(ids::kMainWindowClass, instance_);
  UnregisterClassW(kBrowserPaneClass, instance_);
}

bool MainWindow::registerClasses() {
  INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES | ICC_TAB_CLASSES | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&icc);

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = windowProc;
  wc.hInstance = instance_;
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = ids::kMainWindowClass;
  // Not shared (LR_SHARED) icons: ours to destroy, after the class is gone.
  classIcon_.reset(static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(res::kAppIcon), IMAGE_ICON, 32, 32, 0)));
  classIconSmall_.reset(
      static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(res::kAppIcon), IMAGE_ICON, 16, 16, 0)));
  wc.hIcon = classIcon_.get();
  wc.hIconSm = classIconSmall_.get();
  if (!RegisterClassExW(&wc)) return false;

  WNDCLASSEXW pane{};
  pane.cbSize = sizeof(pane);
  pane.lpfnWndProc = paneProc;
  pane.hInstance = instance_;
  pane.hCursor = wc.hCursor;
  pane.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  pane.lpszClassName = kBrowserPaneClass;
  RegisterClassExW(&pane);
  return true;
}

bool MainWindow::create() {
  // Made at the size it will have on a monitor at the system's DPI, so the
  // usual case needs no second trip through sizing; fitToDpi corrects it
  // where the window's monitor has another DPI.
  const SIZE expected = windowSizeAt(dpiOf(nullptr));
  return CreateWindowExW(0, ids::kMainWindowClass, ids::kMainWindowTitle, windowStyle(), layout::kWindowLeft,
                         layout::kWindowTop, expected.cx, expected.cy, nullptr, buildMenu(), instance_,
                         this) != nullptr;
}

LRESULT CALLBACK MainWindow::windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return self ? self->handleMessage(msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT MainWindow::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case kApplyBordersMessage: applyBorderStyles(); return 0;
    case WM_COMMAND: onCommand(wp, lp); return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN: return onControlColor(msg, wp, lp);
    case WM_DPICHANGED: onDpiChanged(HIWORD(wp), reinterpret_cast<const RECT*>(lp)); return 0;
    case kGetDpiScaledSize: return onGetDpiScaledSize(wp, lp);
    default: return events_.onMessage(hwnd_, msg, wp, lp);
  }
}

void MainWindow::onCommand(WPARAM wp, LPARAM lp) {
  const int id = LOWORD(wp);
  if (lp == 0 && HIWORD(wp) == 0) {  // a menu entry
    if (const layout::MenuEntry* entry = layout::findMenuEntry(id)) fire(entry->role, Event::selected);
    return;
  }
  if (HIWORD(wp) != BN_CLICKED) return;
  if (const layout::Unit* unit = layout::findUnit(id); unit && unit->role != Role::count) fire(unit->role, Event::clicked);
}

void MainWindow::fitToDpi() {
  dpi_ = dpiOf(hwnd_);
  fitClientArea(nullptr);
}

SIZE MainWindow::windowSizeAt(UINT dpi) const {
  return outerSizeFor(scaleToDpi(layout::kClientWidth, dpi), scaleToDpi(layout::kClientHeight, dpi), windowStyle(), dpi);
}

LRESULT MainWindow::onGetDpiScaledSize(WPARAM wp, LPARAM lp) const {
  // Before a move to a monitor of another DPI the system asks for the
  // window's size there. A linear scale of the whole window would be wrong
  // (the caption and frame do not scale with the client area), and the
  // suggested rectangle of WM_DPICHANGED is made from this answer.
  auto* size = reinterpret_cast<SIZE*>(lp);
  const UINT dpi = static_cast<UINT>(wp);
  if (!size || dpi == 0) return FALSE;
  *size = windowSizeAt(dpi);
  return TRUE;
}

void MainWindow::onDpiChanged(UINT dpi, const RECT* suggested) {
  dpi_ = dpi ? dpi : 96;
  createFonts();  // sets the new fonts on every unit
  fitClientArea(suggested);
  placeUnits();
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void MainWindow::fitClientArea(const RECT* suggested) {
  const int width = scale(layout::kClientWidth), height = scale(layout::kClientHeight);
  if (suggested) {
    // The system's rectangle for the new DPI is taken as it comes: it was
    // sized from our answer to WM_GETDPISCALEDSIZE, and a window that ends up
    // elsewhere or at another size may land on the other monitor and have
    // its DPI flip back.
    SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    const SIZE outer = windowSizeAt(dpi_);
    RECT now{};
    GetWindowRect(hwnd_, &now);
    if (now.right - now.left != outer.cx || now.bottom - now.top != outer.cy)
      SetWindowPos(hwnd_, nullptr, 0, 0, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  }
  // The computed frame can still miss by a few pixels: a menu bar that wraps,
  // or a system that draws its frame at another DPI than the one asked for.
  // The client area is what the layout is drawn in, so it must come out exact.
  RECT client{}, window{};
  GetClientRect(hwnd_, &client);
  GetWindowRect(hwnd_, &window);
  const int dx = width - client.right, dy = height - client.bottom;
  if (dx != 0 || dy != 0)
    SetWindowPos(hwnd_, nullptr, 0, 0, window.right - window.left + dx, window.bottom - window.top + dy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT MainWindow::onControlColor(UINT msg, WPARAM wp, LPARAM lp) {
  const UnitRecord* record = find(reinterpret_cast<HWND>(lp));
  const layout::Unit* unit = record ? record->unit : nullptr;
  if (unit && unit->kind == layout::Kind::label) {
    HDC dc = reinterpret_cast<HDC>(wp);
    SetTextColor(dc, (unit->flags & layout::kRedText) ? RGB(255, 0, 0) : RGB(0, 0, 0));
    SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  if (unit && unit->kind == layout::Kind::editBox) {
    // Black on white, enabled or not: a disabled edit box asks with
    // WM_CTLCOLORSTATIC and would otherwise get the panel colour. The edit
    // box itself greys the text of a disabled box.
    HDC dc = reinterpret_cast<HDC>(wp);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

HMENU MainWindow::buildMenu() {
  HMENU bar = CreateMenu();
  HMENU popup = CreatePopupMenu();
  for (const layout::MenuEntry& entry : layout::kMenuEntries) {
    if (entry.caption)
      AppendMenuW(popup, MF_STRING, static_cast<UINT_PTR>(entry.id), entry.caption);
    else
      AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
  }
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), layout::kMenuCaption);
  return bar;  // owned by the window from CreateWindowEx on
}

void MainWindow::popUpMenu() {
  HMENU bar = GetMenu(hwnd_);
  HMENU popup = bar ? GetSubMenu(bar, 0) : nullptr;
  if (!popup) return;
  POINT at{};
  GetCursorPos(&at);
  // The owner must be in front for the menu to close when the user clicks
  // elsewhere; the WM_NULL lets it open again at the next click.
  SetForegroundWindow(hwnd_);
  TrackPopupMenuEx(popup, TPM_RIGHTBUTTON, at.x, at.y, hwnd_, nullptr);
  PostMessageW(hwnd_, WM_NULL, 0, 0);
}

}  // namespace pelk
