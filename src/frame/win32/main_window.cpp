// The main window and its units, made from the layout table: creation,
// placement at the window's DPI, unit texts, borders and colours, and the
// subclasses that turn unit input into events for the owner.
#include "frame/win32/main_window.h"

#include <commctrl.h>

#include <optional>
#include <string>
#include <utility>

#include "core/win32/resource_ids.h"
#include "core/win32/win32_text.h"
#include "frame/menu.h"
#include "frame/unit_ids.h"

namespace pelk {

namespace {

constexpr wchar_t kBrowserPaneClass[] = L"PelkBrowserPane";

DWORD windowStyle() { return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN; }

}  // namespace

DWORD borderExStyle(BorderStyle style) {
  switch (style) {
    case BorderStyle::sunken: return WS_EX_CLIENTEDGE;
    case BorderStyle::raised: return WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME;
    case BorderStyle::shallowSunken: return WS_EX_STATICEDGE;
    case BorderStyle::none: break;
  }
  return 0;
}

MainWindow::MainWindow(HINSTANCE instance, UnitEvents& events, UINT applyBordersMessage)
    : instance_(instance), events_(events), applyBordersMessage_(applyBordersMessage) {}

MainWindow::~MainWindow() {
  // The classes go before the icons they point at (the members).
  UnregisterClassW(ids::kMainWindowClass, instance_);
  UnregisterClassW(kBrowserPaneClass, instance_);
}

bool MainWindow::registerClasses(WNDPROC windowProc) {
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

bool MainWindow::create(void* param) {
  // Made at the size it will have on a monitor at the system's DPI, so the
  // usual case needs no second trip through sizing; fitToDpi corrects it
  // where the window's monitor has another DPI.
  const SIZE expected = windowSizeAt(dpiOf(nullptr));
  hwnd_ = CreateWindowExW(0, ids::kMainWindowClass, ids::kMainWindowTitle, windowStyle(), layout::kWindowLeft,
                          layout::kWindowTop, expected.cx, expected.cy, nullptr, buildMenu(), instance_, param);
  return hwnd_ != nullptr;
}

void MainWindow::fitToDpi() {
  dpi_ = dpiOf(hwnd_);
  fitClientArea(nullptr);
}

SIZE MainWindow::windowSizeAt(UINT dpi) const {
  return outerSizeFor(scaleToDpi(layout::kClientWidth, dpi), scaleToDpi(layout::kClientHeight, dpi), windowStyle(), dpi);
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

void MainWindow::createFonts() {
  // New fonts are made before the old ones go: a unit must never be left
  // holding a deleted font, even between two messages.
  UnitFonts old = std::exchange(fonts_, UnitFonts::make(dpi_));
  for (std::size_t i = 0; i < unitCount_; ++i)
    if (const layout::Unit* unit = layout::findUnit(idOf_[i]))
      SendMessageW(idWindows_[i], WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.forUnit(*unit)), TRUE);
}  // the old fonts are deleted here, after every unit has let go of them

void MainWindow::createUnits() {
  for (const layout::Unit& unit : layout::units()) createUnit(unit);
  // The tab strips stay reachable where the browser pane overlaps them.
  SetWindowPos(unitWindow(Role::browserPane), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

RECT MainWindow::unitBounds(const layout::Unit& unit) const {
  int height = scale(unit.height);
  // A drop-down list's window height includes its list; the closed box
  // takes its height from the font (fitComboHeight).
  if (unit.kind == layout::Kind::comboBox) height = scale(unit.height + 200);
  const int x = scale(unit.x), y = scale(unit.y);
  return {x, y, x + scale(unit.width), y + height};
}

void MainWindow::createUnit(const layout::Unit& unit) {
  using layout::Kind;
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  DWORD exStyle = 0;
  const wchar_t* cls = L"STATIC";
  const wchar_t* text = unit.text;
  if (unit.flags & layout::kDisabled) style |= WS_DISABLED;
  if (unit.flags & layout::kTabStop) style |= WS_TABSTOP;
  if (unit.flags & layout::kGroupStart) style |= WS_GROUP;
  switch (unit.kind) {
    case Kind::button:
      cls = L"BUTTON";
      style |= BS_PUSHBUTTON | ((unit.flags & layout::kMultiLine) ? BS_MULTILINE | BS_CENTER | BS_VCENTER : 0);
      break;
    case Kind::radioButton: cls = L"BUTTON"; style |= BS_AUTORADIOBUTTON; break;
    case Kind::groupBox:
      cls = L"BUTTON";
      style |= BS_GROUPBOX | WS_CLIPCHILDREN;
      exStyle |= WS_EX_CONTROLPARENT;
      break;
    case Kind::tabControl:
      cls = WC_TABCONTROLW;
      style |= WS_CLIPCHILDREN;
      exStyle |= WS_EX_CONTROLPARENT;
      text = L"";
      break;
    case Kind::editBox:
      cls = L"EDIT";
      style |= ES_AUTOHSCROLL;
      if (unit.flags & layout::kMultiLine) style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL;
      if (unit.flags & layout::kUpperCase) style |= ES_UPPERCASE;
      if (unit.flags & layout::kNumberOnly) style |= ES_NUMBER;
      exStyle |= borderExStyle(unit.borderStyle);
      break;
    case Kind::label:
      // A one-line label stands in the middle of its height, level with the
      // edit box or combo box beside it; the overlapping rectangles of the
      // speed row (标签7, the speed box, 标签2, then 标签3 just under the
      // box) only line up that way. Wrapped labels start at the top.
      style |= SS_NOPREFIX | ((unit.flags & layout::kWordWrap) ? SS_LEFT : SS_LEFTNOWORDWRAP | SS_CENTERIMAGE);
      break;
    case Kind::comboBox:
      cls = WC_COMBOBOXW;
      style |= CBS_DROPDOWNLIST | WS_VSCROLL;
      text = L"";
      break;
    case Kind::statusBar:
      cls = STATUSCLASSNAMEW;
      style |= CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER;
      break;
    case Kind::browser: cls = kBrowserPaneClass; break;
  }
  HWND parent = container(unit.container);
  if (!parent) return;
  // Made in place: moving ~40 windows afterwards would cost a trip through
  // sizing and repainting for each before the window could show.
  const RECT at = unitBounds(unit);
  HWND w = CreateWindowExW(exStyle, cls, text, style, at.left, at.top, at.right - at.left, at.bottom - at.top, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(unit.id)), instance_,
                           unit.kind == Kind::browser ? this : nullptr);
  if (!w) return;
  // Never full: the layout table holds exactly kUnitCount units, which is
  // checked when the table is compiled.
  if (unitCount_ < idWindows_.size()) {
    idWindows_[unitCount_] = w;
    idOf_[unitCount_] = unit.id;
    ++unitCount_;
  }
  if (unit.role != Role::count) roleWindows_[static_cast<std::size_t>(unit.role)] = w;

  SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.forUnit(unit)), FALSE);

  switch (unit.kind) {
    case Kind::button: subclassUnit(w, buttonProc); break;
    case Kind::radioButton:
      if (unit.flags & layout::kChecked) SendMessageW(w, BM_SETCHECK, BST_CHECKED, 0);
      break;
    case Kind::groupBox: subclassUnit(w, containerProc); break;
    case Kind::tabControl: {
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = const_cast<wchar_t*>(unit.text);
      SendMessageW(w, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
      subclassUnit(w, containerProc);
      break;
    }
    case Kind::editBox:
      // Pasted key lists may be long; the default limit would cut them.
      if (unit.role == Role::keyBox) SendMessageW(w, EM_SETLIMITTEXT, 0, 0);
      subclassUnit(w, editProc);
      break;
    case Kind::comboBox: {
      std::wstring entries(unit.text);
      std::size_t start = 0;
      while (start <= entries.size()) {
        const std::size_t end = entries.find(L'\n', start);
        const std::wstring entry = entries.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        SendMessageW(w, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
        if (end == std::wstring::npos) break;
        start = end + 1;
      }
      fitComboHeight(w, scale(unit.height));  // now that it has its font
      break;
    }
    case Kind::statusBar:
      // A panel's text can only be set once the panel exists.
      setStatusParts(w);
      for (int i = 0; i < 2; ++i)
        SendMessageW(w, SB_SETTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(layout::kStatusPanelTexts[i]));
      break;
    default: break;
  }
}

void MainWindow::placeUnits() {
  for (std::size_t i = 0; i < unitCount_; ++i) {
    const layout::Unit* unit = layout::findUnit(idOf_[i]);
    if (!unit) continue;
    const RECT at = unitBounds(*unit);
    SetWindowPos(idWindows_[i], nullptr, at.left, at.top, at.right - at.left, at.bottom - at.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (unit->kind == layout::Kind::comboBox) fitComboHeight(idWindows_[i], scale(unit->height));
    if (unit->kind == layout::Kind::statusBar) setStatusParts(idWindows_[i]);
  }
}

void MainWindow::setStatusParts(HWND bar) const {
  int edges[2] = {scale(layout::kStatusPanelWidths[0]),
                  scale(layout::kStatusPanelWidths[0] + layout::kStatusPanelWidths[1])};
  SendMessageW(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
}

void MainWindow::fitComboHeight(HWND combo, int height) {
  // A closed drop-down list is as tall as its selection field plus the
  // frame; the field follows the font unless told otherwise. The field is
  // set by what is missing, measured again, and set once more if needed:
  // systems differ in what CB_GETITEMHEIGHT counts (Wine's answer is two
  // pixels more than the value that gives it), so only the outcome is trusted.
  LRESULT field = SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  for (int attempt = 0; attempt < 4 && field != CB_ERR; ++attempt) {
    RECT r{};
    GetWindowRect(combo, &r);
    const int missing = height - (r.bottom - r.top);
    if (missing == 0 || field + missing <= 0) return;
    field += missing;
    SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
  }
}

HWND MainWindow::container(int id) const {
  if (id == 0) return hwnd_;
  // The layout table is checked when it is compiled: every container comes
  // before its units. A container that could not be created leaves its units
  // uncreated too, rather than strewn over the main window.
  for (std::size_t i = 0; i < unitCount_; ++i)
    if (idOf_[i] == id) return idWindows_[i];
  return nullptr;
}

bool MainWindow::inBrowserPane(HWND w) const {
  HWND pane = unitWindow(Role::browserPane);
  return pane && w && w != pane && IsChild(pane, w);
}

HWND MainWindow::unitWindow(Role role) const {
  const auto i = static_cast<std::size_t>(role);
  return i < roleWindows_.size() ? roleWindows_[i] : nullptr;
}

LRESULT MainWindow::onControlColor(UINT msg, WPARAM wp, LPARAM lp) {
  const layout::Unit* unit = layout::findUnit(GetDlgCtrlID(reinterpret_cast<HWND>(lp)));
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

void MainWindow::onDpiChanged(UINT dpi, const RECT* suggested) {
  dpi_ = dpi ? dpi : 96;
  createFonts();  // sets the new fonts on every unit
  fitClientArea(suggested);
  placeUnits();
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

Text MainWindow::editText(Role box) {
  // Every tick reads the key box and the target box. Their texts change only
  // in the edit boxes' own window procedures, and editProc drops the copy on
  // every message that reaches one: a copy that is there is the text now,
  // and a tick costs no messages to the boxes (under Wine each passes the
  // subclass chain at several round trips to the server).
  const auto i = static_cast<std::size_t>(box);
  if (i >= textCache_.size()) return {};
  TextCopy& copy = textCache_[i];
  if (!copy.valid) {
    copy.text = win::toCodePage(win::windowText(unitWindow(box)));
    copy.valid = true;
  }
  return copy.text;
}

void MainWindow::forgetText(HWND box) {
  for (std::size_t i = 0; i < roleWindows_.size(); ++i)
    if (roleWindows_[i] == box) textCache_[i].valid = false;
}

void MainWindow::setEditText(Role box, std::string_view text) {
  SetWindowTextW(unitWindow(box), win::toWide(text).c_str());
}

void MainWindow::setDisabled(Role box, bool disabled) { EnableWindow(unitWindow(box), disabled ? FALSE : TRUE); }

void MainWindow::setBorderStyle(Role box, BorderStyle style) {
  // Written now, drawn once the message that asked for it is done: a press
  // and release of Start come back to back in one click, and the click's
  // pass follows them; changing the frame twice on the way, at dozens of
  // round trips to the system each, would hold up the keys for nothing.
  const auto i = static_cast<std::size_t>(box);
  if (i >= pendingBorder_.size()) return;
  pendingBorder_[i] = style;
  if (!borderPosted_) borderPosted_ = PostMessageW(hwnd_, applyBordersMessage_, 0, 0) != FALSE;
  if (!borderPosted_) applyBorderStyles();  // no queue to wait in: at once
}

void MainWindow::applyBorderStyles() {
  borderPosted_ = false;
  for (std::size_t i = 0; i < pendingBorder_.size(); ++i) {
    if (!pendingBorder_[i]) continue;
    const BorderStyle style = *std::exchange(pendingBorder_[i], std::nullopt);
    applyBorderStyle(static_cast<Role>(i), style);
  }
}

void MainWindow::applyBorderStyle(Role box, BorderStyle style) {
  HWND w = unitWindow(box);
  if (!w) return;
  const auto ex = static_cast<DWORD>(GetWindowLongPtrW(w, GWL_EXSTYLE));
  const DWORD wanted = (ex & ~kBorderExStyles) | borderExStyle(style);
  if (wanted == ex) return;
  SetWindowLongPtrW(w, GWL_EXSTYLE, static_cast<LONG_PTR>(wanted));
  // The new frame is measured now and drawn at the next paint.
  SetWindowPos(w, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOREDRAW);
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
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

void MainWindow::subclassUnit(HWND unit, WNDPROC proc) {
  // Only units of the table are subclassed, each once: its slot is the one
  // createUnit has just filled.
  for (std::size_t i = 0; i < unitCount_; ++i) {
    if (idWindows_[i] != unit || unitProcs_[i]) continue;
    SetWindowLongPtrW(unit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    unitProcs_[i] = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(unit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
    return;
  }
}

MainWindow* MainWindow::ownerOf(HWND unit) {
  return reinterpret_cast<MainWindow*>(GetWindowLongPtrW(unit, GWLP_USERDATA));
}

LRESULT MainWindow::passOn(HWND unit, UINT msg, WPARAM wp, LPARAM lp) const {
  for (std::size_t i = 0; i < unitCount_; ++i)
    if (idWindows_[i] == unit && unitProcs_[i]) return CallWindowProcW(unitProcs_[i], unit, msg, wp, lp);
  return DefWindowProcW(unit, msg, wp, lp);  // never reached: only subclassed units come here
}

LRESULT CALLBACK MainWindow::buttonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  MainWindow* rt = ownerOf(hwnd);
  const layout::Unit* unit = layout::findUnit(GetDlgCtrlID(hwnd));
  if (unit && unit->role != Role::count) {
    // A fast second press arrives as a double-click; the button treats it as
    // a press, and so do we. The button's own handling always follows.
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
      rt->pressedButton_ = hwnd;
      rt->fire(unit->role, Event::leftButtonPressed);
    }
    // A press ends with the release, or when the button loses the mouse
    // while it is held (Alt+Tab, the Windows key, a UAC prompt, anything
    // that sends WM_CANCELMODE): no WM_LBUTTONUP comes then, and the crosshair
    // would go on sampling whatever lies under the pointer. The release
    // clears the press first, so the capture change it causes is no second
    // release.
    const bool lostMouse = msg == WM_CAPTURECHANGED || msg == WM_CANCELMODE;
    if (msg == WM_LBUTTONUP || (lostMouse && rt->pressedButton_ == hwnd)) {
      if (rt->pressedButton_ == hwnd) rt->pressedButton_ = nullptr;
      rt->fire(unit->role, Event::leftButtonReleased);
    }
  }
  return rt->passOn(hwnd, msg, wp, lp);
}

LRESULT CALLBACK MainWindow::editProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  MainWindow* rt = ownerOf(hwnd);
  // Any message but a reading may change the text (typing, pasting, undo,
  // WM_SETTEXT from anywhere): the copy goes, before and after, so that a
  // reading made while the box is still at work is not kept either.
  const bool reading = msg == WM_GETTEXT || msg == WM_GETTEXTLENGTH;
  if (!reading) rt->forgetText(hwnd);
  const LRESULT result = rt->passOn(hwnd, msg, wp, lp);
  if (!reading) rt->forgetText(hwnd);
  return result;
}

LRESULT CALLBACK MainWindow::paneProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE)
    SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
  auto* rt = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_SIZE && rt) rt->events_.paneResized();
  return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK MainWindow::containerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  MainWindow* rt = ownerOf(hwnd);
  switch (msg) {
    // Group boxes and tab controls hold units of their own; their
    // notifications belong to the main window, as if the units were its own.
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_DRAWITEM: return SendMessageW(rt->hwnd_, msg, wp, lp);
    case WM_NOTIFY:
      if (reinterpret_cast<NMHDR*>(lp)->hwndFrom != hwnd) return SendMessageW(rt->hwnd_, msg, wp, lp);
      break;
    case WM_ERASEBKGND: {
      // A group box paints only its frame and caption; behind its units it
      // shows the panel colour, as a dialog would.
      wchar_t cls[16] = {};
      GetClassNameW(hwnd, cls, 16);
      if (lstrcmpiW(cls, L"Button") != 0) break;
      RECT rc;
      GetClientRect(hwnd, &rc);
      FillRect(reinterpret_cast<HDC>(wp), &rc, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_PRINTCLIENT: {
      // A themed button paints its parent into its own DC first (the corners
      // around its rounded frame show the parent). Some systems (Wine) let
      // the parent's caption font and text colour stay selected in that DC,
      // and the button then draws its caption with them: the crosshair's
      // "＋" came out in the small default font and every button caption in
      // grey. The parent's painting must leave the DC as it found it.
      HDC dc = reinterpret_cast<HDC>(wp);
      const int saved = SaveDC(dc);
      const LRESULT result = rt->passOn(hwnd, msg, wp, lp);
      if (saved) RestoreDC(dc, saved);
      return result;
    }
    default: break;
  }
  return rt->passOn(hwnd, msg, wp, lp);
}

}  // namespace pelk
