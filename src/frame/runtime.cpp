// The main window: creation from the layout table, event dispatch, loop.
#include "frame/runtime.h"

#include <commctrl.h>

#include <string>
#include <utility>

#include "core/keystroke.h"
#include "frame/browser_mode.h"
#include "frame/menu_layout.h"
#include "frame/test_hooks.h"
#include "frame/resource_ids.h"
#include "gameview/game_view.h"
#include "frame/unit_ids.h"

namespace pelk {

namespace {

constexpr wchar_t kBrowserPaneClass[] = L"PelkBrowserPane";
constexpr UINT_PTR kSubclassId = 1;
// Timer IDs of the layout's timers are small; the runtime's own start high.
constexpr UINT_PTR kTrayEventTimer = 0x7001;
constexpr UINT_PTR kKeyTimerCompanion = 0x7002;

DWORD windowStyle() { return WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN; }

UINT dpiOf(HWND hwnd) {
  // GetDpiForWindow exists from Windows 10 1607; older systems have one DPI.
  using Fn = UINT(WINAPI*)(HWND);
  static const auto fn =
      reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (fn && hwnd) {
    const UINT dpi = fn(hwnd);
    if (dpi) return dpi;
  }
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  return dpi > 0 ? static_cast<UINT>(dpi) : 96;
}

// The outer size that gives the main window a client area of `width` x
// `height` at `dpi`. AdjustWindowRectExForDpi (Windows 10 1607 on) measures
// the caption, frame and menu bar at the window's own DPI; before it, the
// system metrics are the only ones there are.
SIZE outerSizeFor(int width, int height, DWORD style, UINT dpi) {
  using Fn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  static const auto fn = reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
  RECT outer{0, 0, width, height};
  if (!fn || !fn(&outer, style, TRUE, 0, dpi)) AdjustWindowRectEx(&outer, style, TRUE, 0);
  return {outer.right - outer.left, outer.bottom - outer.top};
}

// Run elevated, the program is above the shell's integrity level, and UIPI
// drops the shell's TaskbarCreated broadcast unless the window lets it in:
// the tray icon would never come back after the shell restarts.
// ChangeWindowMessageFilterEx (Windows 7 on) lets it in for this window;
// Vista has only the process-wide ChangeWindowMessageFilter.
void allowShellAnnouncement(HWND window, UINT message) {
  if (message == 0) return;
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  using ForWindow = BOOL(WINAPI*)(HWND, UINT, DWORD, void*);
  using ForProcess = BOOL(WINAPI*)(UINT, DWORD);
  if (const auto forWindow = reinterpret_cast<ForWindow>(
          reinterpret_cast<void*>(GetProcAddress(user32, "ChangeWindowMessageFilterEx")))) {
    forWindow(window, message, MSGFLT_ALLOW, nullptr);
  } else if (const auto forProcess = reinterpret_cast<ForProcess>(
                 reinterpret_cast<void*>(GetProcAddress(user32, "ChangeWindowMessageFilter")))) {
    forProcess(message, MSGFLT_ADD);
  }
}

}  // namespace

DWORD borderExStyle(int style) {
  switch (style) {
    case 1: return WS_EX_CLIENTEDGE;
    case 2: return WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME;
    case 3: return WS_EX_STATICEDGE;
    default: return 0;
  }
}

Win32Runtime::Win32Runtime(HINSTANCE instance)
    : instance_(instance), keyTimer_(static_cast<UINT_PTR>(ids::kKeyTimer), kKeyTimerCompanion) {}

Win32Runtime::~Win32Runtime() {
  removeTrayIcon();
  // The classes go before the icons they point at (the members below).
  UnregisterClassW(ids::kMainWindowClass, instance_);
  UnregisterClassW(kBrowserPaneClass, instance_);
}

int Win32Runtime::run() {
  if (!createMainWindow()) return 1;
  MSG msg;
  for (;;) {
    // Sleep until a message or the key timer's deadline. MWMO_INPUTAVAILABLE
    // also wakes for messages that arrived while the queue was being drained.
    // Until start-up is finished the wait is a short one: when it times
    // out, every unit has painted (paints are the last messages a queue
    // gives out) and the program has sat waiting for input, so the window
    // stands complete and skinned and the system counts the program as
    // started (WaitForInputIdle; a wait that cannot block does not count
    // under Wine). Only then come the tray icon (a call that waits for the
    // shell's answer) and the browser control (OLE, the control's
    // libraries, the first request), which takes longer than everything
    // before it; input that comes meanwhile waits for it.
    HANDLE timer = keyTimer_.waitHandle();
    const DWORD woke = MsgWaitForMultipleObjectsEx(timer ? 1 : 0, timer ? &timer : nullptr,
                                                   startUpFinished_ ? INFINITE : 1, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (woke == WAIT_TIMEOUT) {
      finishStartUp();
      continue;
    }
    if (timer && woke == WAIT_OBJECT_0) {
      // A tick goes straight back to the wait, which returns at once for any
      // message that came meanwhile: looking at the queue here as well would
      // add a round trip to the system on every tick. The wait returns the
      // timer first only while it is signalled, and a signal is spent by
      // the wait that sees it, so messages are never held back for long.
      keyTimer_.onSignalled();
      continue;
    }
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        win::testReport("loop ended with " + std::to_string(static_cast<int>(msg.wParam)));
        return static_cast<int>(msg.wParam);
      }
      // Tab moves between the units that are tab stops, as in a dialog. Keys
      // for the page in the browser pane (typed, or posted by a key pass to
      // the game there) are the page's: the dialog manager would turn Tab,
      // Enter and the arrow keys into moves between our units instead.
      // Typed ones go to the control's accelerators first, which handle
      // Tab, Backspace, Delete, the arrows and Ctrl+C for the page; a pass's
      // keys do not, so a pass cannot fire the browser's shortcuts.
      const bool forPage = inBrowserPane(msg.hwnd);
      const bool taken = forPage && browser_ && isTypedKeystroke(msg.message, msg.lParam) &&
                         browser_->translateAccelerator(msg);
      if (!taken && (forPage || !IsDialogMessageW(hwnd_, &msg))) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      // A key timer tick that fell due during that message runs now, before
      // the next one: a busy queue must not hold the keys back.
      keyTimer_.serviceIfDue();
    }
    keyTimer_.serviceIfDue();
  }
}

bool Win32Runtime::createMainWindow() {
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

  taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");

  // Made at the size it will have on a monitor at the system's DPI, so the
  // usual case needs no second trip through sizing; fitClientArea corrects
  // it where the window's monitor has another DPI.
  const SIZE expected = windowSizeAt(dpiOf(nullptr));
  hwnd_ = CreateWindowExW(0, ids::kMainWindowClass, ids::kMainWindowTitle, windowStyle(), layout::kWindowLeft,
                          layout::kWindowTop, expected.cx, expected.cy, nullptr, buildMenu(), instance_, this);
  if (!hwnd_) return false;
  allowShellAnnouncement(hwnd_, taskbarCreated_);
  dpi_ = dpiOf(hwnd_);
  fitClientArea(nullptr);
  keyTimer_.attach(hwnd_, [this] { fire(Role::keyTimer, Event::tick); });

  createFonts();
  createUnits();
  fire(Role::mainWindow, Event::creationFinished);
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  UpdateWindow(hwnd_);
  return true;
}

SIZE Win32Runtime::windowSizeAt(UINT dpi) const {
  const int width = MulDiv(layout::kClientWidth, static_cast<int>(dpi), 96);
  const int height = MulDiv(layout::kClientHeight, static_cast<int>(dpi), 96);
  return outerSizeFor(width, height, windowStyle(), dpi);
}

void Win32Runtime::fitClientArea(const RECT* suggested) {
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

HMENU Win32Runtime::buildMenu() {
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

void Win32Runtime::createFonts() {
  // New fonts are made before the old ones go: a unit must never be left
  // holding a deleted font, even between two messages.
  win::UniqueFont standard, crosshair, refresh;
  auto make = [this](const wchar_t* face, int height, int weight, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                     BYTE pitchAndFamily) {
    LOGFONTW lf{};
    lf.lfHeight = -scale(height);
    lf.lfWeight = weight;
    lf.lfCharSet = GB2312_CHARSET;
    lf.lfOutPrecision = outPrecision;
    lf.lfClipPrecision = clipPrecision;
    lf.lfQuality = quality;
    lf.lfPitchAndFamily = pitchAndFamily;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    return win::UniqueFont(CreateFontIndirectW(&lf));
  };
  // The default font, the same for every unit of every kind (buttons,
  // labels, edit boxes, group boxes, tabs, the combo box, the status bar):
  // 9-point 宋体, -12 pixels at 96 DPI, GB2312. Every rectangle in the layout
  // table was sized around this face and size, so that one-line captions fit
  // their units and the wrapped labels break where they should; the GB2312
  // character set makes the font mapper pick a face with the Chinese
  // glyphs (under Wine, the replacement the prefix maps 宋体 to). The system's
  // dialog font would be a different width and height per system and
  // language, and the fixed layout would clip or misalign its texts.
  standard = make(L"宋体", 12, FW_NORMAL, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                  DEFAULT_PITCH | FF_DONTCARE);
  // Two buttons have fonts of their own: the crosshair's "＋" fills its small
  // button, and 刷新游戏 stands one bold character per line.
  crosshair = make(L"宋体", 48, FW_NORMAL, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS, DRAFT_QUALITY, VARIABLE_PITCH);
  refresh = make(L"楷体_GB2312", 21, FW_BOLD, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS, DRAFT_QUALITY,
                 FF_MODERN | FIXED_PITCH);
  win::UniqueFont oldStandard = std::exchange(standardFont_, std::move(standard));
  win::UniqueFont oldCrosshair = std::exchange(crosshairFont_, std::move(crosshair));
  win::UniqueFont oldRefresh = std::exchange(refreshFont_, std::move(refresh));
  for (std::size_t i = 0; i < unitCount_; ++i)
    if (const layout::Unit* unit = layout::findUnit(idOf_[i]))
      SendMessageW(idWindows_[i], WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(*unit)), TRUE);
}  // the old fonts are deleted here, after every unit has let go of them

HFONT Win32Runtime::fontFor(const layout::Unit& unit) const {
  switch (unit.font) {
    case layout::FontId::crosshair: return crosshairFont_.get();
    case layout::FontId::refreshGame: return refreshFont_.get();
    case layout::FontId::standard: break;
  }
  return standardFont_.get();
}

void Win32Runtime::createUnits() {
  for (const layout::Unit& unit : layout::units()) createUnit(unit);
  // The tab strips stay reachable where the browser pane overlaps them.
  SetWindowPos(unitWindow(Role::browserPane), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

RECT Win32Runtime::unitBounds(const layout::Unit& unit) const {
  int height = scale(unit.height);
  // A drop-down list's window height includes its list; the closed box
  // takes its height from the font (fitComboHeight).
  if (unit.kind == layout::Kind::comboBox) height = scale(unit.height + 200);
  const int x = scale(unit.x), y = scale(unit.y);
  return {x, y, x + scale(unit.width), y + height};
}

void Win32Runtime::finishStartUp() {
  if (startUpFinished_) return;
  startUpFinished_ = true;
  if (trayWanted_) notifyTray();
  startBrowser();
}

void Win32Runtime::startBrowser() {
  if (browserStarted_) return;
  browserStarted_ = true;
  // The web browser control lives inside the pane's own window, which keeps
  // the pane's place, style and ID whether or not the control can be made.
  // The pane starts loading the game address now; nothing waits for it.
  if (HWND pane = unitWindow(Role::browserPane)) {
    // The control reads its document mode once, when it is made.
    optIntoCurrentDocumentMode();
    ole_.emplace();
    browser_ = BrowserHost::create(pane);
    setBrowserAddress(kGameAddress);
  }
}

void Win32Runtime::createUnit(const layout::Unit& unit) {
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
  if (unitCount_ < idWindows_.size()) {
    idWindows_[unitCount_] = w;
    idOf_[unitCount_] = unit.id;
    ++unitCount_;
  }
  if (unit.role != Role::count) roleWindows_[static_cast<std::size_t>(unit.role)] = w;

  SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(unit)), FALSE);

  switch (unit.kind) {
    case Kind::button: SetWindowSubclass(w, buttonProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this)); break;
    case Kind::radioButton:
      if (unit.flags & layout::kChecked) SendMessageW(w, BM_SETCHECK, BST_CHECKED, 0);
      break;
    case Kind::groupBox: SetWindowSubclass(w, containerProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this)); break;
    case Kind::tabControl: {
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = const_cast<wchar_t*>(unit.text);
      SendMessageW(w, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
      SetWindowSubclass(w, containerProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
      break;
    }
    case Kind::editBox:
      // Pasted key lists may be long; the default limit would cut them.
      if (unit.role == Role::keyBox) SendMessageW(w, EM_SETLIMITTEXT, 0, 0);
      SetWindowSubclass(w, editProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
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

void Win32Runtime::placeUnits() {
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

void Win32Runtime::setStatusParts(HWND bar) const {
  int edges[2] = {scale(layout::kStatusPanelWidths[0]),
                  scale(layout::kStatusPanelWidths[0] + layout::kStatusPanelWidths[1])};
  SendMessageW(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(edges));
}

void Win32Runtime::fitComboHeight(HWND combo, int height) {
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

HWND Win32Runtime::container(int id) const {
  if (id == 0) return hwnd_;
  // The layout table is checked when it is compiled: every container comes
  // before its units. A container that could not be created leaves its units
  // uncreated too, rather than strewn over the main window.
  for (std::size_t i = 0; i < unitCount_; ++i)
    if (idOf_[i] == id) return idWindows_[i];
  return nullptr;
}

bool Win32Runtime::inBrowserPane(HWND w) const {
  HWND pane = unitWindow(Role::browserPane);
  return pane && w && w != pane && IsChild(pane, w);
}

HWND Win32Runtime::unitWindow(Role role) const {
  const auto i = static_cast<std::size_t>(role);
  return i < roleWindows_.size() ? roleWindows_[i] : nullptr;
}

void Win32Runtime::fire(Role role, Event event) {
  if (Handler handler = findHandler(role, event)) handler(*this);
}

LRESULT CALLBACK Win32Runtime::windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<Win32Runtime*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Win32Runtime*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return self ? self->handleMessage(msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT Win32Runtime::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_COMMAND: return onCommand(wp, lp);
    case WM_TIMER:
      if (wp == kTrayEventTimer) {
        KillTimer(hwnd_, kTrayEventTimer);
        fire(Role::mainWindow, Event::trayIcon);
        return 0;
      }
      if (wp == kKeyTimerCompanion) {
        keyTimer_.onCompanionTimer();
        return 0;
      }
      for (const layout::Timer& t : layout::timers())
        if (static_cast<UINT_PTR>(t.id) == wp) fire(t.role, Event::tick);
      return 0;
    // Menus and moving or sizing the window run loops of their own, which
    // never wait on the key timer: a SetTimer companion stands in meanwhile.
    case WM_ENTERMENULOOP:
    case WM_ENTERSIZEMOVE: keyTimer_.enterModalLoop(); return DefWindowProcW(hwnd_, msg, wp, lp);
    case WM_EXITMENULOOP:
    case WM_EXITSIZEMOVE: keyTimer_.exitModalLoop(); return DefWindowProcW(hwnd_, msg, wp, lp);
    case WM_ENTERIDLE: keyTimer_.serviceIfDue(); return DefWindowProcW(hwnd_, msg, wp, lp);
    case kApplyBordersMessage: applyBorderStyles(); return 0;
    case kTrayMessage:
      // Button releases count as the icon's event; hovering does not.
      switch (LOWORD(lp)) {
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
          // The tray is still finishing its own handling of the click (under
          // Wine it re-activates its window after a right click, which would
          // cancel a menu opened right now): raise the event a moment later.
          SetTimer(hwnd_, kTrayEventTimer, 60, nullptr);
          break;
        default: break;
      }
      return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN: return onControlColor(msg, wp, lp);
    case WM_DPICHANGED: onDpiChanged(HIWORD(wp), reinterpret_cast<const RECT*>(lp)); return 0;
    case WM_GETDPISCALEDSIZE: {
      // Before a move to a monitor of another DPI the system asks for the
      // window's size there. A linear scale of the whole window would be
      // wrong (the caption and frame do not scale with the client area), and
      // the suggested rectangle of WM_DPICHANGED is made from this answer.
      auto* size = reinterpret_cast<SIZE*>(lp);
      const UINT dpi = static_cast<UINT>(wp);
      if (!size || dpi == 0) return FALSE;
      *size = windowSizeAt(dpi);
      return TRUE;
    }
    case WM_DESTROY:
      // No key pass runs for a window that is going away.
      keyTimer_.setInterval(0);
      // The control leaves while its windows still stand.
      browser_.reset();
      removeTrayIcon();
      win::testReport("window destroyed");
      PostQuitMessage(exitCode_);
      return 0;
    default:
      if (msg == taskbarCreated_ && taskbarCreated_ != 0 && trayWanted_) {
        // A shell that (re)started knows no icons: ours must come back, also
        // when the first one could not be added because no shell was running.
        trayInstalled_ = false;
        notifyTray();
        return 0;
      }
      return DefWindowProcW(hwnd_, msg, wp, lp);
  }
}

LRESULT Win32Runtime::onCommand(WPARAM wp, LPARAM lp) {
  const int id = LOWORD(wp);
  if (lp == 0 && HIWORD(wp) == 0) {  // a menu entry
    if (id == ids::kMenuShowMainWindow) fire(Role::showMainWindowItem, Event::selected);
    if (id == ids::kMenuExitProgram) fire(Role::exitProgramItem, Event::selected);
    return 0;
  }
  if (HIWORD(wp) == BN_CLICKED) {
    if (const layout::Unit* unit = layout::findUnit(id); unit && unit->role != Role::count)
      fire(unit->role, Event::clicked);
  }
  return 0;
}

LRESULT Win32Runtime::onControlColor(UINT msg, WPARAM wp, LPARAM lp) {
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

void Win32Runtime::onDpiChanged(UINT dpi, const RECT* suggested) {
  dpi_ = dpi ? dpi : 96;
  createFonts();  // sets the new fonts on every unit
  fitClientArea(suggested);
  placeUnits();
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

LRESULT CALLBACK Win32Runtime::buttonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
  auto* rt = reinterpret_cast<Win32Runtime*>(self);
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
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, buttonProc, kSubclassId);
  return DefSubclassProc(hwnd, msg, wp, lp);
}

LRESULT CALLBACK Win32Runtime::editProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
  auto* rt = reinterpret_cast<Win32Runtime*>(self);
  // Any message but a reading may change the text (typing, pasting, undo,
  // WM_SETTEXT from anywhere): the copy goes, before and after, so that a
  // reading made while the box is still at work is not kept either.
  const bool reading = msg == WM_GETTEXT || msg == WM_GETTEXTLENGTH;
  if (!reading) rt->forgetText(hwnd);
  if (msg == WM_NCDESTROY) RemoveWindowSubclass(hwnd, editProc, kSubclassId);
  const LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
  if (!reading) rt->forgetText(hwnd);
  return result;
}

LRESULT CALLBACK Win32Runtime::paneProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE)
    SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
  auto* rt = reinterpret_cast<Win32Runtime*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_SIZE && rt && rt->browser_) rt->browser_->fit();
  return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK Win32Runtime::containerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
  auto* rt = reinterpret_cast<Win32Runtime*>(self);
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
      const LRESULT result = DefSubclassProc(hwnd, msg, wp, lp);
      if (saved) RestoreDC(dc, saved);
      return result;
    }
    case WM_NCDESTROY: RemoveWindowSubclass(hwnd, containerProc, kSubclassId); break;
    default: break;
  }
  return DefSubclassProc(hwnd, msg, wp, lp);
}

}  // namespace pelk
