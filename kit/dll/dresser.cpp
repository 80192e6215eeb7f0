#include "dresser.h"

#include <windows.h>
#include <commctrl.h>

#include <atomic>
#include <cwchar>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "frame.h"
#include "gdi_guard.h"
#include "paint.h"
#include "palette.h"
#include "system_api.h"

namespace pelk::skin {
namespace {

enum class Kind {
  none,       // left exactly as it is
  container,  // top-level windows, dialogs, custom parents: background and child colours
  pushButton,
  checkBox,
  radio,
  groupBox,
  edit,
  comboBox,
  tab,
  statusBar,
};

struct WindowData {
  Kind kind;
  WNDPROC previous = nullptr;  // the procedure dressedProc replaced
  bool hot = false;       // mouse over a push button
  bool tracking = false;  // TrackMouseEvent asked for WM_MOUSELEAVE
  // Top-level windows: the frame's parts and what it shows.
  FrameLayout layout;
  FrameLook look;                   // look.active follows WM_NCACTIVATE
  LRESULT pressing = HTNOWHERE;     // the caption button a press began on
  bool trackingNonClient = false;   // TrackMouseEvent asked for WM_NCMOUSELEAVE
  UINT dpi = 0;                     // top-level windows: their DPI, once asked
  int depth = 0;                // dressedProc calls for this window under way
  bool repaintPending = false;  // a state change to show when they are done
};

struct ThreadHook {
  DWORD thread;
  HHOOK hook;
};
std::mutex g_hooksLock;
std::vector<ThreadHook> g_hooks;

// The windows we dressed and their data. A dressed window's procedure is
// dressedProc itself, which finds its data here on every message: a window
// property or the common controls' subclass chain would ask the system for
// it each time (under Wine a round trip to the server, several per message
// of every control). Entries go at WM_NCDESTROY.
std::mutex g_dressedLock;
std::unordered_map<HWND, WindowData*> g_dressed;

WindowData* dressedData(HWND hwnd) {
  std::lock_guard<std::mutex> hold(g_dressedLock);
  const auto found = g_dressed.find(hwnd);
  return found == g_dressed.end() ? nullptr : found->second;
}

bool classIs(const wchar_t* cls, const wchar_t* name) { return _wcsicmp(cls, name) == 0; }

// Windows hosting browsers or ActiveX controls draw themselves through the
// control; repainting them, or anything inside them, breaks that.
bool isForeignHost(HWND hwnd) {
  wchar_t cls[64] = {};
  if (!GetClassNameW(hwnd, cls, static_cast<int>(std::size(cls)))) return false;
  return classIs(cls, L"Shell Embedding") || classIs(cls, L"Shell DocObject View") ||
         classIs(cls, L"Internet Explorer_Server") || _wcsnicmp(cls, L"AtlAxWin", 8) == 0 ||
         _wcsnicmp(cls, L"ATL:", 4) == 0;
}

bool insideForeignHost(HWND hwnd, HWND parentHint) {
  HWND h = hwnd;
  for (int depth = 0; h && depth < 64; ++depth) {
    if (isForeignHost(h)) return true;
    HWND up = GetAncestor(h, GA_PARENT);
    if (!up && h == hwnd) up = parentHint;  // not linked to its parent yet (CBT create)
    if (up == GetDesktopWindow()) break;
    h = up;
  }
  return parentHint && parentHint != GetDesktopWindow() && isForeignHost(parentHint);
}

Kind classify(HWND hwnd, HWND parentHint) {
  // Message-only windows are never seen (EnumThreadWindows skips them too).
  if (parentHint == HWND_MESSAGE) return Kind::none;
  wchar_t cls[64] = {};
  if (!GetClassNameW(hwnd, cls, static_cast<int>(std::size(cls)))) return Kind::none;
  if (insideForeignHost(hwnd, parentHint)) return Kind::none;
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);

  if (classIs(cls, L"Button")) {
    if (style & (BS_BITMAP | BS_ICON)) return Kind::none;
    switch (style & BS_TYPEMASK) {
      case BS_PUSHBUTTON:
      case BS_DEFPUSHBUTTON: return Kind::pushButton;
      case BS_GROUPBOX: return Kind::groupBox;
      case BS_CHECKBOX:
      case BS_AUTOCHECKBOX:
      case BS_3STATE:
      case BS_AUTO3STATE: return (style & BS_PUSHLIKE) ? Kind::pushButton : Kind::checkBox;
      case BS_RADIOBUTTON:
      case BS_AUTORADIOBUTTON: return (style & BS_PUSHLIKE) ? Kind::pushButton : Kind::radio;
      default: return Kind::none;  // owner-drawn, split and command-link buttons
    }
  }
  if (classIs(cls, L"Edit")) {
    // The edit inside a combo box gets its colours through the combo box.
    wchar_t pc[32] = {};
    HWND parent = parentHint ? parentHint : GetParent(hwnd);
    if (parent && GetClassNameW(parent, pc, static_cast<int>(std::size(pc))) && classIs(pc, L"ComboBox")) {
      return Kind::none;
    }
    return Kind::edit;
  }
  if (classIs(cls, L"ComboBox")) {
    return (style & 0x3) == CBS_SIMPLE || (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) ? Kind::none
                                                                                               : Kind::comboBox;
  }
  if (classIs(cls, WC_TABCONTROLW)) {
    return (style & (TCS_OWNERDRAWFIXED | TCS_BUTTONS)) ? Kind::none : Kind::tab;
  }
  if (classIs(cls, STATUSCLASSNAMEW)) return Kind::statusBar;

  // System classes that either draw fine with their parent's colours or
  // that we do not draw: leave them unsubclassed.
  static const wchar_t* const kLeaveAlone[] = {
      L"Static", L"ListBox", L"ComboLBox", L"ScrollBar", L"#32768", L"tooltips_class32", L"IME",
      L"MSCTFIME UI", L"SysListView32", L"SysTreeView32", L"SysHeader32", L"msctls_progress32",
      L"msctls_trackbar32", L"msctls_updown32", L"msctls_hotkey32", L"SysLink", L"SysDateTimePick32",
      L"SysMonthCal32", L"SysIPAddress32", L"ToolbarWindow32", L"ReBarWindow32", L"SysAnimate32",
      L"SysPager", L"NativeFontCtl", L"ComboBoxEx32", L"Auto-Suggest Dropdown"};
  for (const wchar_t* name : kLeaveAlone) {
    if (classIs(cls, name)) return Kind::none;
  }
  if (_wcsnicmp(cls, L"RichEdit", 8) == 0 || _wcsnicmp(cls, L"WindowsForms", 12) == 0) return Kind::none;
  return Kind::container;
}

bool isMyWindow(HWND hwnd) { return GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId(); }

// A state change (press, focus, hover) shows at the next paint, as the
// controls' own changes do: painting at once would put the drawing in the
// middle of the program's click, before the click's own work, and paint a
// button three or four times for one press and release.
void repaintSoon(HWND hwnd) {
  if (IsWindowVisible(hwnd)) RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
}

// Colours for WM_CTLCOLOR* sent by a child `child` to a window we dress.
// The program's own handler runs first (`programResult`); its text colour
// for labels is kept when it chose one.
LRESULT childColors(UINT msg, HDC dc, HWND child, LRESULT programResult, Palette& pal) {
  const kit::Theme& t = pal.theme();
  wchar_t cls[32] = {};
  if (child) GetClassNameW(child, cls, static_cast<int>(std::size(cls)));
  HWND parent = child ? GetParent(child) : nullptr;
  wchar_t parentCls[32] = {};
  if (parent) GetClassNameW(parent, parentCls, static_cast<int>(std::size(parentCls)));
  const bool inCombo = classIs(parentCls, L"ComboBox") || classIs(cls, L"ComboBox") || classIs(cls, L"ComboLBox");
  auto use = [&](kit::Color text, kit::Color back) -> LRESULT {
    SetTextColor(dc, rgb(text));
    SetBkColor(dc, rgb(back));
    return reinterpret_cast<LRESULT>(pal.brush(back));
  };

  switch (msg) {
    case WM_CTLCOLORDLG:
      return reinterpret_cast<LRESULT>(pal.brush(t.window.background));
    case WM_CTLCOLOREDIT:
      if (inCombo) return use(t.combobox.text, t.combobox.background);
      return use(t.edit.text, t.edit.background);
    case WM_CTLCOLORLISTBOX:
      if (inCombo) return use(t.combobox.text, t.combobox.background);
      return use(t.edit.text, t.edit.background);
    case WM_CTLCOLORBTN:
      return use(t.window.text, t.window.background);
    case WM_CTLCOLORSTATIC: {
      if (classIs(cls, L"Edit")) {
        // Disabled or read-only edit boxes.
        const bool enabled = child && IsWindowEnabled(child);
        return use(enabled ? t.edit.text : t.edit.disabledText, t.edit.disabledBackground);
      }
      if (classIs(cls, L"Button")) return use(t.radio.text, t.radio.background);
      // A label. A program that colours its labels (red warnings, say) sets
      // the DC's text colour in its handler: keep that, change only the
      // background. Black or the system text colour means "not chosen".
      const COLORREF chosen = GetTextColor(dc);
      const bool programColour = programResult != 0 && chosen != RGB(0, 0, 0) &&
                                 chosen != GetSysColor(COLOR_WINDOWTEXT) && chosen != GetSysColor(COLOR_BTNTEXT);
      SetTextColor(dc, programColour ? chosen : rgb(t.label.text));
      SetBkColor(dc, rgb(t.label.background));
      return reinterpret_cast<LRESULT>(pal.brush(t.label.background));
    }
    default:
      return programResult;
  }
}

bool repaintsAfter(UINT msg) {
  switch (msg) {
    case BM_SETSTATE: case BM_SETCHECK: case BM_SETSTYLE: case BM_CLICK:
    case WM_ENABLE: case WM_SETFOCUS: case WM_KILLFOCUS: case WM_SETTEXT: case WM_SETFONT:
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: case WM_KEYDOWN: case WM_KEYUP:
    case WM_CAPTURECHANGED: case WM_UPDATEUISTATE: case WM_CHANGEUISTATE:
      return true;
    default:
      return false;
  }
}

// The DPI a dressed window is painted at: its top-level window's, asked once
// and then kept until WM_DPICHANGED says it changed. Asking the system
// each time costs a check of the display configuration under Wine (three
// round trips to its server), on every paint of every control.
UINT dpiOf(HWND hwnd) {
  HWND root = GetAncestor(hwnd, GA_ROOT);
  if (!root) root = hwnd;
  WindowData* top = dressedData(root);
  if (!top) return sys::dpiForWindow(hwnd);
  if (top->dpi == 0) top->dpi = sys::dpiForWindow(root);
  return top->dpi;
}

void paintKind(HWND hwnd, HDC dc, WindowData& d, Palette& pal) {
  switch (d.kind) {
    case Kind::pushButton: paintPushButton(hwnd, dc, pal, dpiOf(hwnd), d.hot); break;
    case Kind::checkBox: paintCheckOrRadio(hwnd, dc, pal, dpiOf(hwnd), false); break;
    case Kind::radio: paintCheckOrRadio(hwnd, dc, pal, dpiOf(hwnd), true); break;
    case Kind::groupBox: paintGroupBox(hwnd, dc, pal, dpiOf(hwnd)); break;
    case Kind::tab: paintTab(hwnd, dc, pal); break;
    case Kind::statusBar: paintStatusBar(hwnd, dc, pal, dpiOf(hwnd)); break;
    default: break;
  }
}

bool paintsWholeClient(Kind k) {
  return k == Kind::pushButton || k == Kind::checkBox || k == Kind::radio || k == Kind::groupBox ||
         k == Kind::tab || k == Kind::statusBar;
}

bool statusBarHasOwnerDraw(HWND hwnd) {
  const int parts = static_cast<int>(SendMessageW(hwnd, SB_GETPARTS, 0, 0));
  for (int i = 0; i < parts && i < 256; ++i) {
    if (HIWORD(SendMessageW(hwnd, SB_GETTEXTLENGTHW, static_cast<WPARAM>(i), 0)) & SBT_OWNERDRAW) return true;
  }
  return false;
}

bool hasNonClientArea(HWND hwnd) {
  RECT window{}, client{};
  if (!GetWindowRect(hwnd, &window) || !GetClientRect(hwnd, &client)) return true;
  return window.right - window.left != client.right || window.bottom - window.top != client.bottom;
}

bool isCaptionButton(WPARAM hit) { return hit == HTMINBUTTON || hit == HTMAXBUTTON || hit == HTCLOSE || hit == HTHELP; }

// The signed coordinates of a mouse message (windowsx.h's GET_X_LPARAM).
int pointX(LPARAM lp) { return static_cast<short>(LOWORD(lp)); }
int pointY(LPARAM lp) { return static_cast<short>(HIWORD(lp)); }

bool isTopLevel(HWND hwnd) { return !(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD); }

void repaintFrame(HWND hwnd, WindowData& d, Palette& pal) {
  updateFrameLayout(hwnd, dpiOf(hwnd), d.layout);
  paintFrame(hwnd, d.layout, d.look, pal);
}

// Marks a window invisible for as long as the default procedure handles a
// message that repaints the frame of a visible window as a side effect
// (activation, a new title or icon): the kit paints the frame right after,
// and the system's frame never shows in between. Only the style bit changes,
// as WM_SETREDRAW does it: nothing on the screen is hidden or uncovered.
class QuietFrame : NoCopy {
 public:
  explicit QuietFrame(HWND hwnd) : hwnd_(hwnd) {
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    if (style & WS_VISIBLE) quiet_ = SetWindowLongPtrW(hwnd, GWL_STYLE, style & ~WS_VISIBLE) != 0;
  }
  ~QuietFrame() {
    if (quiet_ && IsWindow(hwnd_))
      SetWindowLongPtrW(hwnd_, GWL_STYLE, GetWindowLongPtrW(hwnd_, GWL_STYLE) | WS_VISIBLE);
  }

 private:
  HWND hwnd_;
  bool quiet_ = false;
};

// The caption buttons are the kit's: it shows them hot and pressed, follows
// a press to its release and sends the window command itself, so the
// default procedure never draws a button of its own. Returns true when the
// message was taken; `result` is then its answer.
bool handleCaptionButtons(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, WindowData& d, Palette& pal, LRESULT& result) {
  result = 0;
  const auto buttonOf = [&](LRESULT hit) -> const CaptionButton* {
    for (int i = 0; i < d.layout.buttonCount; ++i)
      if (d.layout.buttons[i].hit == hit) return &d.layout.buttons[i];
    return nullptr;
  };
  const auto pointerOnPressed = [&](LPARAM clientPoint) {
    POINT p{pointX(clientPoint), pointY(clientPoint)};
    ClientToScreen(hwnd, &p);
    const CaptionButton* b = captionButtonAt(hwnd, d.layout, p);
    return b && b->hit == d.pressing;
  };
  switch (msg) {
    case WM_NCMOUSEMOVE: {
      const CaptionButton* b = isCaptionButton(wp) ? buttonOf(static_cast<LRESULT>(wp)) : nullptr;
      const LRESULT hot = b && b->enabled ? b->hit : HTNOWHERE;
      const bool was = d.look.hot != HTNOWHERE;
      if (hot != HTNOWHERE && !d.trackingNonClient) {
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE | TME_NONCLIENT, hwnd, 0};
        d.trackingNonClient = TrackMouseEvent(&tme) != FALSE;
      }
      if (hot != d.look.hot) {
        d.look.hot = hot;
        repaintFrame(hwnd, d, pal);
      }
      return isCaptionButton(wp) || was;
    }
    case WM_NCMOUSELEAVE: {
      d.trackingNonClient = false;
      // A leave can come late, from tracking asked for before a press took
      // the pointer: a button the pointer is still on stays hot.
      POINT p{};
      const CaptionButton* under = GetCursorPos(&p) ? captionButtonAt(hwnd, d.layout, p) : nullptr;
      if (under && under->hit == d.look.hot && WindowFromPoint(p) == hwnd) {
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE | TME_NONCLIENT, hwnd, 0};
        d.trackingNonClient = TrackMouseEvent(&tme) != FALSE;
        return true;
      }
      if (d.look.hot != HTNOWHERE) {
        d.look.hot = HTNOWHERE;
        repaintFrame(hwnd, d, pal);
      }
      return true;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: {
      if (!isCaptionButton(wp)) return false;
      updateFrameLayout(hwnd, dpiOf(hwnd), d.layout);
      const CaptionButton* b = buttonOf(static_cast<LRESULT>(wp));
      if (!b || !b->enabled) return true;  // a button out of use does nothing
      d.pressing = b->hit;
      d.look.pressed = b->hit;
      d.trackingNonClient = false;  // taking the pointer ends the tracking
      SetCapture(hwnd);
      repaintFrame(hwnd, d, pal);
      return true;
    }
    case WM_NCLBUTTONUP:
      return isCaptionButton(wp);
    case WM_MOUSEMOVE: {
      if (d.pressing == HTNOWHERE) return false;
      const LRESULT pressed = pointerOnPressed(lp) ? d.pressing : HTNOWHERE;
      if (pressed != d.look.pressed) {
        d.look.pressed = pressed;
        repaintFrame(hwnd, d, pal);
      }
      return true;
    }
    case WM_LBUTTONUP: {
      if (d.pressing == HTNOWHERE) return false;
      const LRESULT target = d.pressing;
      const bool on = pointerOnPressed(lp);
      d.pressing = HTNOWHERE;
      d.look.pressed = HTNOWHERE;
      d.look.hot = on ? target : HTNOWHERE;
      ReleaseCapture();
      if (on) {  // the button stays hot until the pointer leaves it
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE | TME_NONCLIENT, hwnd, 0};
        d.trackingNonClient = TrackMouseEvent(&tme) != FALSE;
      }
      repaintFrame(hwnd, d, pal);
      if (on) {
        POINT p{pointX(lp), pointY(lp)};
        ClientToScreen(hwnd, &p);
        // The command may destroy the window: `d` is not read after it.
        SendMessageW(hwnd, WM_SYSCOMMAND, commandOf(hwnd, target), MAKELPARAM(p.x, p.y));
      }
      return true;
    }
    case WM_CAPTURECHANGED:
      if (d.pressing != HTNOWHERE) {  // another window took the pointer: the press ends here
        d.pressing = HTNOWHERE;
        d.look.pressed = HTNOWHERE;
        repaintFrame(hwnd, d, pal);
      }
      return false;
    default:
      return false;
  }
}

// A container whose class erases its background (it has a class brush) gets
// the skin's background instead. Classes without a brush paint everything
// themselves: they are left to it. The kit answers before the program's own
// window procedure, so a program that erases such a window itself is painted
// over here; it keeps its look by registering its class without a brush.
bool eraseContainer(HWND hwnd, HDC dc, Palette& pal) {
  if (!dc || GetClassLongPtrW(hwnd, GCLP_HBRBACKGROUND) == 0) return false;
  RECT rc{};
  GetClientRect(hwnd, &rc);
  FillRect(dc, &rc, pal.brush(pal.theme().window.background));
  return true;
}

#if defined(PELK_FRAME_CHECKS)
std::atomic<long> g_defaultFramePaints{0};

// Whether the default handling of `msg` paints the frame of `hwnd`, a window
// whose frame the kit paints: the system's frame would show, if only for a
// moment, before the kit paints over it.
bool defaultPaintsFrame(HWND hwnd, UINT msg, WPARAM wp) {
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  if ((style & WS_CHILD) || !(style & WS_VISIBLE) || !paintsFrame(hwnd)) return false;
  switch (msg) {
    case WM_NCPAINT: case WM_NCACTIVATE: case WM_SETTEXT: case WM_SETICON: case WM_NCMOUSELEAVE:
      return true;
    case WM_NCLBUTTONDOWN: case WM_NCLBUTTONDBLCLK: case WM_NCLBUTTONUP: case WM_NCMOUSEMOVE:
      return isCaptionButton(wp);
    default:
      return false;
  }
}
#endif

// One message of a dressed window, other than its last. The window's own
// procedure may destroy the window, and WM_NCDESTROY frees `d`: after
// passOn() the data is looked up again, never read through `d`.
LRESULT handleDressed(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, WindowData* d) {
  const WNDPROC previous = d->previous;
#if defined(PELK_FRAME_CHECKS)
  const bool framed = d->kind == Kind::container;
  const auto passOn = [&] {
    if (framed && defaultPaintsFrame(hwnd, msg, wp)) {
      ++g_defaultFramePaints;
      wchar_t line[96];
      wsprintfW(line, L"SkinH_EL: the default procedure may paint the frame: message 0x%04X, wParam %u\n", msg,
                static_cast<unsigned>(wp));
      OutputDebugStringW(line);
    }
    return CallWindowProcW(previous, hwnd, msg, wp, lp);
  };
#else
  const auto passOn = [&] { return CallWindowProcW(previous, hwnd, msg, wp, lp); };
#endif
  Palette* pal = currentPalette();
  if (!pal) return passOn();
  // A window without a frame has nothing to paint outside its client area,
  // but the default handling still takes a window DC for it: when a window
  // full of controls is shown, that is one more DC for every control.
  if (msg == WM_NCPAINT && !hasNonClientArea(hwnd)) return 0;

  switch (msg) {
    case WM_CTLCOLORDLG: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN: case WM_CTLCOLORSTATIC:
      if (d->kind == Kind::comboBox) break;  // it passes them on to its parent
      {
        const LRESULT programResult = passOn();
        return childColors(msg, reinterpret_cast<HDC>(wp), reinterpret_cast<HWND>(lp), programResult, *pal);
      }
    default:
      break;
  }

  const bool paintMessage = msg == WM_PAINT || msg == WM_PRINTCLIENT || msg == WM_ERASEBKGND;
  // Only asked for paint messages: the question itself sends messages to
  // the status bar, which come back through here.
  if (paintMessage && paintsWholeClient(d->kind) &&
      !(d->kind == Kind::statusBar && statusBarHasOwnerDraw(hwnd))) {
    switch (msg) {
      case WM_PAINT: {
        if (wp) {
          paintKind(hwnd, reinterpret_cast<HDC>(wp), *d, *pal);
          return 0;
        }
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (dc) paintKind(hwnd, dc, *d, *pal);
        EndPaint(hwnd, &ps);
        return 0;
      }
      case WM_PRINTCLIENT:
        if (wp) paintKind(hwnd, reinterpret_cast<HDC>(wp), *d, *pal);
        return 0;
      case WM_ERASEBKGND:
        if (d->kind != Kind::groupBox) return 1;  // the painter covers everything
        break;
      default:
        break;
    }
  }

  switch (d->kind) {
    case Kind::pushButton:
    {
      // Pointer messages come from a message loop. One that arrives inside
      // another message of this window comes from a modal loop that message
      // runs (a dialog the button's click opened, say), which can last: the
      // hover shows now rather than when the dialog closes.
      const auto hoverChanged = [&] {
        if (d->depth > 1) repaintSoon(hwnd);
        else d->repaintPending = true;
      };
      if (msg == WM_MOUSEMOVE && !d->hot) {
        d->hot = true;
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hwnd, 0};
        d->tracking = TrackMouseEvent(&tme) != FALSE;
        hoverChanged();
      } else if (msg == WM_MOUSELEAVE) {
        d->hot = false;
        d->tracking = false;
        hoverChanged();
      }
      break;
    }
    case Kind::comboBox:
      if (msg == WM_PAINT || msg == WM_PRINTCLIENT) {
        const LRESULT r = passOn();
        if (msg == WM_PRINTCLIENT && wp) {
          paintComboOverlay(hwnd, reinterpret_cast<HDC>(wp), *pal);
        } else if (HDC dc = GetDC(hwnd)) {
          paintComboOverlay(hwnd, dc, *pal);
          ReleaseDC(hwnd, dc);
        }
        return r;
      }
      break;
    case Kind::edit:
      if (msg == WM_NCPAINT || msg == WM_NCACTIVATE) {
        const LRESULT r = passOn();
        if (dressedData(hwnd)) paintEditBorder(hwnd, *pal);
        return r;
      }
      break;
    case Kind::container: {
      if (msg == WM_ERASEBKGND && eraseContainer(hwnd, reinterpret_cast<HDC>(wp), *pal)) return 1;
      if (msg == WM_NCACTIVATE) d->look.active = wp != 0;
      if (msg == WM_DPICHANGED) d->dpi = 0;  // asked again: the system has the window's new DPI by now
      const bool frameMessage = msg == WM_NCPAINT || msg == WM_NCACTIVATE || msg == WM_SETTEXT || msg == WM_SETICON ||
                                msg == WM_EXITMENULOOP || msg == WM_DPICHANGED || msg == WM_NCMOUSEMOVE ||
                                msg == WM_NCMOUSELEAVE || msg == WM_NCLBUTTONDOWN || msg == WM_NCLBUTTONDBLCLK ||
                                msg == WM_NCLBUTTONUP ||
                                ((msg == WM_MOUSEMOVE || msg == WM_LBUTTONUP || msg == WM_CAPTURECHANGED) &&
                                 d->pressing != HTNOWHERE);
      if (!frameMessage || !isTopLevel(hwnd)) break;
      if (!paintsFrame(hwnd)) {
        // Scroll bars or an owner-drawn menu bar of the window's own: the
        // system paints the frame with them, and the kit paints its parts
        // over it.
        if (msg != WM_NCPAINT && msg != WM_NCACTIVATE && msg != WM_SETTEXT && msg != WM_EXITMENULOOP) break;
        const LRESULT r = passOn();
        if (WindowData* still = dressedData(hwnd)) repaintFrame(hwnd, *still, *pal);
        return r;
      }
      LRESULT taken = 0;
      if (handleCaptionButtons(hwnd, msg, wp, lp, *d, *pal, taken)) return taken;
      switch (msg) {
        case WM_NCPAINT:
          repaintFrame(hwnd, *d, *pal);
          return 0;
        case WM_NCACTIVATE: case WM_SETTEXT: case WM_SETICON: {
          LRESULT r;
          {
            const QuietFrame quiet(hwnd);
            r = passOn();
          }
          WindowData* still = dressedData(hwnd);
          if (still && msg == WM_SETICON) {
            // A new icon may take the handle of one destroyed before it.
            still->layout.iconChosen = false;
            still->layout.iconSizes = {};
          }
          if (still && IsWindowVisible(hwnd)) repaintFrame(hwnd, *still, *pal);
          return r;
        }
        case WM_EXITMENULOOP: case WM_DPICHANGED: {
          // After a menu, the bar the system highlighted; after a DPI
          // change, the frame at its new size.
          const LRESULT r = passOn();
          WindowData* still = dressedData(hwnd);
          if (still && IsWindowVisible(hwnd)) repaintFrame(hwnd, *still, *pal);
          return r;
        }
        default:
          break;
      }
      break;
    }
    default:
      break;
  }

  const Kind kind = d->kind;
  const LRESULT r = passOn();
  WindowData* still = dressedData(hwnd);
  if (repaintsAfter(msg) && still) {
    if (paintsWholeClient(kind)) still->repaintPending = true;
    else if (kind == Kind::comboBox && IsWindowVisible(hwnd)) {
      if (HDC dc = GetDC(hwnd)) {
        paintComboOverlay(hwnd, dc, *pal);
        ReleaseDC(hwnd, dc);
      }
    }
  }
  return r;
}

LRESULT CALLBACK dressedProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  WindowData* d = dressedData(hwnd);
  // Only dressed windows come here, and their entry stays until the last
  // message; without one there is no procedure to hand the message on to.
  if (!d) return DefWindowProcW(hwnd, msg, wp, lp);
  if (msg == WM_NCDESTROY) {
    const LRESULT r = CallWindowProcW(d->previous, hwnd, msg, wp, lp);
    {
      std::lock_guard<std::mutex> hold(g_dressedLock);
      g_dressed.erase(hwnd);
    }
    delete d;
    return r;
  }
  ++d->depth;
  const LRESULT r = handleDressed(hwnd, msg, wp, lp, d);
  // The state changes met while this message ran show in one repaint, after
  // the message's own work: a click brings a press, a focus change, a
  // capture change and a release, each sent inside the one before, and the
  // program's click handler runs inside them all.
  WindowData* still = dressedData(hwnd);
  if (still && still->depth > 0 && --still->depth == 0 && still->repaintPending) {
    still->repaintPending = false;
    repaintSoon(hwnd);
  }
  return r;
}

// Menu bars take the skin's colour through the menu's own background brush.
// A container's background is painted on WM_ERASEBKGND instead (see
// eraseContainer): the kit registers no window class, so it puts no brush
// into one. A class owns its brush, and UnregisterClass deletes it, which
// would destroy the palette's shared brush under every other window.
void setMenuBackground(HWND hwnd, Palette& pal) {
  HMENU menu = (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) ? nullptr : GetMenu(hwnd);
  if (menu && IsMenu(menu)) {
    MENUINFO mi{};
    mi.cbSize = sizeof mi;
    mi.fMask = MIM_BACKGROUND;
    mi.hbrBack = pal.brush(pal.theme().menu.background);
    SetMenuInfo(menu, &mi);
  }
}

// Dresses one window. `parentHint` is the parent from CREATESTRUCT while the
// window is still being created.
void dress(HWND hwnd, HWND parentHint) {
  Palette* pal = currentPalette();
  if (!pal || !IsWindow(hwnd) || !isMyWindow(hwnd)) return;
  const Kind kind = classify(hwnd, parentHint);
  if (kind == Kind::none) return;
  if (kind == Kind::container) {
    setMenuBackground(hwnd, *pal);
    if (!(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD)) sys::useClassicFrame(hwnd);
  }
  if (dressedData(hwnd)) return;  // already ours
  auto* d = new (std::nothrow) WindowData{kind, nullptr, false, false, {}, {}, HTNOWHERE, false, 0};
  if (!d) return;
  // Only a top-level window has a caption to show as active; asking the
  // system is a round trip, one per control otherwise.
  if (kind == Kind::container && !(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD))
    d->look.active = GetActiveWindow() == hwnd;
  {
    std::lock_guard<std::mutex> hold(g_dressedLock);
    try {
      g_dressed.emplace(hwnd, d);
    } catch (...) {  // out of memory: the window stays as it is
      delete d;
      return;
    }
  }
  // Entered before the procedure changes, so its first message finds it.
  // Changing the procedure sends no message, and none of another thread is
  // taken in before this one next waits: `previous` is set in time.
  d->previous =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(dressedProc)));
  if (!d->previous) {  // the procedure did not change
    std::lock_guard<std::mutex> hold(g_dressedLock);
    g_dressed.erase(hwnd);
    delete d;
  }
}

LRESULT CALLBACK cbtProc(int code, WPARAM wp, LPARAM lp) {
  if (code == HCBT_CREATEWND) {
    auto* cw = reinterpret_cast<CBT_CREATEWNDW*>(lp);
    HWND parent = (cw && cw->lpcs) ? cw->lpcs->hwndParent : nullptr;
    dress(reinterpret_cast<HWND>(wp), parent);
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

BOOL CALLBACK dressChild(HWND hwnd, LPARAM) {
  dress(hwnd, nullptr);
  return TRUE;
}

BOOL CALLBACK dressTopLevel(HWND hwnd, LPARAM) {
  dress(hwnd, nullptr);
  EnumChildWindows(hwnd, dressChild, 0);
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return TRUE;
}

}  // namespace

#if defined(PELK_FRAME_CHECKS)
long defaultFramePaints() { return g_defaultFramePaints.load(); }
#endif

bool dressCurrentThread() {
  const DWORD me = GetCurrentThreadId();
  {
    std::lock_guard<std::mutex> hold(g_hooksLock);
    bool hooked = false;
    for (const ThreadHook& h : g_hooks) hooked = hooked || h.thread == me;
    if (!hooked) {
      HHOOK hook = SetWindowsHookExW(WH_CBT, cbtProc, nullptr, me);
      if (!hook) return false;
      g_hooks.push_back({me, hook});
    }
  }
  EnumThreadWindows(me, dressTopLevel, 0);
  return true;
}

}  // namespace pelk::skin
