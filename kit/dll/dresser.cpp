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

Kind classifyButton(LONG_PTR style) {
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

// System classes that either draw fine with their parent's colours or that
// we do not draw: left unsubclassed.
bool leftAlone(const wchar_t* cls) {
  static const wchar_t* const kLeaveAlone[] = {
      L"Static", L"ListBox", L"ComboLBox", L"ScrollBar", L"#32768", L"tooltips_class32", L"IME",
      L"MSCTFIME UI", L"SysListView32", L"SysTreeView32", L"SysHeader32", L"msctls_progress32",
      L"msctls_trackbar32", L"msctls_updown32", L"msctls_hotkey32", L"SysLink", L"SysDateTimePick32",
      L"SysMonthCal32", L"SysIPAddress32", L"ToolbarWindow32", L"ReBarWindow32", L"SysAnimate32",
      L"SysPager", L"NativeFontCtl", L"ComboBoxEx32", L"Auto-Suggest Dropdown"};
  for (const wchar_t* name : kLeaveAlone) {
    if (classIs(cls, name)) return true;
  }
  return _wcsnicmp(cls, L"RichEdit", 8) == 0 || _wcsnicmp(cls, L"WindowsForms", 12) == 0;
}

Kind classify(HWND hwnd, HWND parentHint) {
  // Message-only windows are never seen (EnumThreadWindows skips them too).
  if (parentHint == HWND_MESSAGE) return Kind::none;
  wchar_t cls[64] = {};
  if (!GetClassNameW(hwnd, cls, static_cast<int>(std::size(cls)))) return Kind::none;
  if (insideForeignHost(hwnd, parentHint)) return Kind::none;
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);

  if (classIs(cls, L"Button")) return classifyButton(style);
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
  return leftAlone(cls) ? Kind::none : Kind::container;
}

bool isMyWindow(HWND hwnd) { return GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId(); }

// A state change (press, focus, hover) shows at the next paint, as the
// controls' own changes do: painting at once would put the drawing in the
// middle of the program's click, before the click's own work, and paint a
// button three or four times for one press and release.
void repaintSoon(HWND hwnd) {
  if (IsWindowVisible(hwnd)) RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_NOCHILDREN);
}

// A label's colours. A program that colours its labels (red warnings, say)
// sets the DC's text colour in its handler: that is kept, only the
// background changes. Black or the system text colour means "not chosen".
LRESULT labelColours(HDC dc, LRESULT programResult, Palette& pal) {
  const kit::Theme& t = pal.theme();
  const COLORREF chosen = GetTextColor(dc);
  const bool programColour = programResult != 0 && chosen != RGB(0, 0, 0) &&
                             chosen != GetSysColor(COLOR_WINDOWTEXT) && chosen != GetSysColor(COLOR_BTNTEXT);
  SetTextColor(dc, programColour ? chosen : rgb(t.label.text));
  SetBkColor(dc, rgb(t.label.background));
  return reinterpret_cast<LRESULT>(pal.brush(t.label.background));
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
    case WM_CTLCOLORSTATIC:
      if (classIs(cls, L"Edit")) {
        // Disabled or read-only edit boxes.
        const bool enabled = child && IsWindowEnabled(child);
        return use(enabled ? t.edit.text : t.edit.disabledText, t.edit.disabledBackground);
      }
      if (classIs(cls, L"Button")) return use(t.radio.text, t.radio.background);
      return labelColours(dc, programResult, pal);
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

// One message of a dressed window, as its handlers see it. The window's own
// procedure may destroy the window, and WM_NCDESTROY frees the data: after
// passOn() it is looked up again (still()), never read through `d`.
struct Message {
  HWND hwnd;
  UINT msg;
  WPARAM wp;
  LPARAM lp;
  WindowData* d;
  Palette& pal;

  LRESULT passOn() const;
  WindowData* still() const { return dressedData(hwnd); }
};

// ---------------------------------------------------------------- caption buttons
//
// The caption buttons are the kit's: it shows them hot and pressed, follows
// a press to its release and sends the window command itself, so the
// default procedure never draws a button of its own. Each handler returns
// true when it took the message; `result` is then its answer (0).

const CaptionButton* buttonOf(const WindowData& d, LRESULT hit) {
  for (int i = 0; i < d.layout.buttonCount; ++i)
    if (d.layout.buttons[i].hit == hit) return &d.layout.buttons[i];
  return nullptr;
}

// Whether the pointer, at a client point, is on the button the press began on.
bool pointerOnPressed(HWND hwnd, const WindowData& d, LPARAM clientPoint) {
  POINT p{pointX(clientPoint), pointY(clientPoint)};
  ClientToScreen(hwnd, &p);
  const CaptionButton* b = captionButtonAt(hwnd, d.layout, p);
  return b && b->hit == d.pressing;
}

void trackNonClientLeave(HWND hwnd, WindowData& d) {
  TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE | TME_NONCLIENT, hwnd, 0};
  d.trackingNonClient = TrackMouseEvent(&tme) != FALSE;
}

bool onCaptionHover(const Message& m, LRESULT&) {
  WindowData& d = *m.d;
  const CaptionButton* b = isCaptionButton(m.wp) ? buttonOf(d, static_cast<LRESULT>(m.wp)) : nullptr;
  const LRESULT hot = b && b->enabled ? b->hit : HTNOWHERE;
  const bool was = d.look.hot != HTNOWHERE;
  if (hot != HTNOWHERE && !d.trackingNonClient) trackNonClientLeave(m.hwnd, d);
  if (hot != d.look.hot) {
    d.look.hot = hot;
    repaintFrame(m.hwnd, d, m.pal);
  }
  return isCaptionButton(m.wp) || was;
}

bool onCaptionLeave(const Message& m, LRESULT&) {
  WindowData& d = *m.d;
  d.trackingNonClient = false;
  // A leave can come late, from tracking asked for before a press took
  // the pointer: a button the pointer is still on stays hot.
  POINT p{};
  const CaptionButton* under = GetCursorPos(&p) ? captionButtonAt(m.hwnd, d.layout, p) : nullptr;
  if (under && under->hit == d.look.hot && WindowFromPoint(p) == m.hwnd) {
    trackNonClientLeave(m.hwnd, d);
    return true;
  }
  if (d.look.hot != HTNOWHERE) {
    d.look.hot = HTNOWHERE;
    repaintFrame(m.hwnd, d, m.pal);
  }
  return true;
}

bool onCaptionPress(const Message& m, LRESULT&) {
  if (!isCaptionButton(m.wp)) return false;
  WindowData& d = *m.d;
  updateFrameLayout(m.hwnd, dpiOf(m.hwnd), d.layout);
  const CaptionButton* b = buttonOf(d, static_cast<LRESULT>(m.wp));
  if (!b || !b->enabled) return true;  // a button out of use does nothing
  d.pressing = b->hit;
  d.look.pressed = b->hit;
  d.trackingNonClient = false;  // taking the pointer ends the tracking
  SetCapture(m.hwnd);
  repaintFrame(m.hwnd, d, m.pal);
  return true;
}

bool onCaptionRelease(const Message& m, LRESULT&) { return isCaptionButton(m.wp); }

// The pointer moves while a press is held: the button looks pressed while
// the pointer is on it.
bool onPressedMove(const Message& m, LRESULT&) {
  WindowData& d = *m.d;
  if (d.pressing == HTNOWHERE) return false;
  const LRESULT pressed = pointerOnPressed(m.hwnd, d, m.lp) ? d.pressing : HTNOWHERE;
  if (pressed != d.look.pressed) {
    d.look.pressed = pressed;
    repaintFrame(m.hwnd, d, m.pal);
  }
  return true;
}

// The press ends; released on its button, the button's command is sent.
bool onPressedRelease(const Message& m, LRESULT&) {
  WindowData& d = *m.d;
  if (d.pressing == HTNOWHERE) return false;
  const LRESULT target = d.pressing;
  const bool on = pointerOnPressed(m.hwnd, d, m.lp);
  d.pressing = HTNOWHERE;
  d.look.pressed = HTNOWHERE;
  d.look.hot = on ? target : HTNOWHERE;
  ReleaseCapture();
  if (on) trackNonClientLeave(m.hwnd, d);  // the button stays hot until the pointer leaves it
  repaintFrame(m.hwnd, d, m.pal);
  if (on) {
    POINT p{pointX(m.lp), pointY(m.lp)};
    ClientToScreen(m.hwnd, &p);
    // The command may destroy the window: `d` is not read after it.
    SendMessageW(m.hwnd, WM_SYSCOMMAND, commandOf(m.hwnd, target), MAKELPARAM(p.x, p.y));
  }
  return true;
}

// Another window took the pointer: the press ends here.
bool onCaptureLost(const Message& m, LRESULT&) {
  WindowData& d = *m.d;
  if (d.pressing != HTNOWHERE) {
    d.pressing = HTNOWHERE;
    d.look.pressed = HTNOWHERE;
    repaintFrame(m.hwnd, d, m.pal);
  }
  return false;
}

using Handler = bool (*)(const Message&, LRESULT&);

struct MessageHandler {
  UINT msg;
  Handler handle;
};

constexpr MessageHandler kCaptionButtonHandlers[] = {
    {WM_NCMOUSEMOVE, onCaptionHover},  {WM_NCMOUSELEAVE, onCaptionLeave},  {WM_NCLBUTTONDOWN, onCaptionPress},
    {WM_NCLBUTTONDBLCLK, onCaptionPress}, {WM_NCLBUTTONUP, onCaptionRelease}, {WM_MOUSEMOVE, onPressedMove},
    {WM_LBUTTONUP, onPressedRelease},  {WM_CAPTURECHANGED, onCaptureLost},
};

template <std::size_t N>
bool dispatch(const MessageHandler (&table)[N], const Message& m, LRESULT& result) {
  result = 0;
  for (const MessageHandler& h : table)
    if (h.msg == m.msg) return h.handle(m, result);
  return false;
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

// The window's own procedure for a message of a dressed window.
LRESULT passOnTo(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, const WindowData& d) {
  if (d.kind == Kind::container && defaultPaintsFrame(hwnd, msg, wp)) {
    ++g_defaultFramePaints;
    wchar_t line[96];
    wsprintfW(line, L"SkinH_EL: the default procedure may paint the frame: message 0x%04X, wParam %u\n", msg,
              static_cast<unsigned>(wp));
    OutputDebugStringW(line);
  }
  return CallWindowProcW(d.previous, hwnd, msg, wp, lp);
}
#else
LRESULT passOnTo(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, const WindowData& d) {
  return CallWindowProcW(d.previous, hwnd, msg, wp, lp);
}
#endif

LRESULT Message::passOn() const { return passOnTo(hwnd, msg, wp, lp, *d); }

// ---------------------------------------------------------------- containers' frames

// The messages that show on, or act on, a top-level window's frame.
bool isFrameMessage(const Message& m) {
  switch (m.msg) {
    case WM_NCPAINT: case WM_NCACTIVATE: case WM_SETTEXT: case WM_SETICON: case WM_EXITMENULOOP:
    case WM_DPICHANGED: case WM_NCMOUSEMOVE: case WM_NCMOUSELEAVE: case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: case WM_NCLBUTTONUP:
      return true;
    case WM_MOUSEMOVE: case WM_LBUTTONUP: case WM_CAPTURECHANGED:
      return m.d->pressing != HTNOWHERE;  // a caption button's press under way
    default:
      return false;
  }
}

// Scroll bars or an owner-drawn menu bar of the window's own: the system
// paints the frame with them, and the kit paints its parts over it.
bool paintOverSystemFrame(const Message& m, LRESULT& result) {
  if (m.msg != WM_NCPAINT && m.msg != WM_NCACTIVATE && m.msg != WM_SETTEXT && m.msg != WM_EXITMENULOOP) return false;
  result = m.passOn();
  if (WindowData* still = m.still()) repaintFrame(m.hwnd, *still, m.pal);
  return true;
}

bool onFramePaint(const Message& m, LRESULT& result) {
  repaintFrame(m.hwnd, *m.d, m.pal);
  result = 0;
  return true;
}

// Activation, a new title or icon: the default procedure does its work
// unseen (QuietFrame), then the kit paints.
bool onFrameStateChange(const Message& m, LRESULT& result) {
  {
    const QuietFrame quiet(m.hwnd);
    result = m.passOn();
  }
  WindowData* still = m.still();
  if (still && m.msg == WM_SETICON) {
    // A new icon may take the handle of one destroyed before it.
    still->layout.iconChosen = false;
    still->layout.iconSizes = {};
  }
  if (still && IsWindowVisible(m.hwnd)) repaintFrame(m.hwnd, *still, m.pal);
  return true;
}

// After a menu, the bar the system highlighted; after a DPI change, the
// frame at its new size.
bool repaintFrameAfter(const Message& m, LRESULT& result) {
  result = m.passOn();
  WindowData* still = m.still();
  if (still && IsWindowVisible(m.hwnd)) repaintFrame(m.hwnd, *still, m.pal);
  return true;
}

constexpr MessageHandler kOwnFrameHandlers[] = {
    {WM_NCPAINT, onFramePaint},         {WM_NCACTIVATE, onFrameStateChange}, {WM_SETTEXT, onFrameStateChange},
    {WM_SETICON, onFrameStateChange},   {WM_EXITMENULOOP, repaintFrameAfter}, {WM_DPICHANGED, repaintFrameAfter},
};

// ---------------------------------------------------------------- per kind
//
// Each returns true when it answered the message itself (`result`); false
// leaves it to passOnAndRepaint.

bool handleContainer(const Message& m, LRESULT& result) {
  WindowData& d = *m.d;
  if (m.msg == WM_ERASEBKGND && eraseContainer(m.hwnd, reinterpret_cast<HDC>(m.wp), m.pal)) {
    result = 1;
    return true;
  }
  if (m.msg == WM_NCACTIVATE) d.look.active = m.wp != 0;
  if (m.msg == WM_DPICHANGED) d.dpi = 0;  // asked again: the system has the window's new DPI by now
  if (!isFrameMessage(m) || !isTopLevel(m.hwnd)) return false;
  if (!paintsFrame(m.hwnd)) return paintOverSystemFrame(m, result);
  return dispatch(kCaptionButtonHandlers, m, result) || dispatch(kOwnFrameHandlers, m, result);
}

// Pointer messages come from a message loop. One that arrives inside another
// message of this window comes from a modal loop that message runs (a dialog
// the button's click opened, say), which can last: the hover shows now rather
// than when the dialog closes.
bool handlePushButton(const Message& m, LRESULT&) {
  WindowData& d = *m.d;
  const auto hoverChanged = [&] {
    if (d.depth > 1) repaintSoon(m.hwnd);
    else d.repaintPending = true;
  };
  if (m.msg == WM_MOUSEMOVE && !d.hot) {
    d.hot = true;
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, m.hwnd, 0};
    d.tracking = TrackMouseEvent(&tme) != FALSE;
    hoverChanged();
  } else if (m.msg == WM_MOUSELEAVE) {
    d.hot = false;
    d.tracking = false;
    hoverChanged();
  }
  return false;
}

void paintComboOverlayNow(HWND hwnd, Palette& pal) {
  if (const WindowDc dc(hwnd, WindowDc::client); dc) paintComboOverlay(hwnd, dc.get(), pal);
}

// The system paints the combo box; the kit paints its parts over it.
bool handleComboBox(const Message& m, LRESULT& result) {
  if (m.msg != WM_PAINT && m.msg != WM_PRINTCLIENT) return false;
  result = m.passOn();
  if (m.msg == WM_PRINTCLIENT && m.wp) paintComboOverlay(m.hwnd, reinterpret_cast<HDC>(m.wp), m.pal);
  else paintComboOverlayNow(m.hwnd, m.pal);
  return true;
}

bool handleEdit(const Message& m, LRESULT& result) {
  if (m.msg != WM_NCPAINT && m.msg != WM_NCACTIVATE) return false;
  result = m.passOn();
  if (m.still()) paintEditBorder(m.hwnd, m.pal);
  return true;
}

bool handleNothing(const Message&, LRESULT&) { return false; }

// By kind, in the order of `Kind`.
constexpr Handler kKindHandlers[] = {
    handleNothing,     // none
    handleContainer,   // container
    handlePushButton,  // pushButton
    handleNothing,     // checkBox
    handleNothing,     // radio
    handleNothing,     // groupBox
    handleEdit,        // edit
    handleComboBox,    // comboBox
    handleNothing,     // tab
    handleNothing,     // statusBar
};
static_assert(std::size(kKindHandlers) == static_cast<std::size_t>(Kind::statusBar) + 1, "one handler per kind");

// ---------------------------------------------------------------- every kind

// WM_CTLCOLOR* sent by a child: the program answers first, then the skin's
// colours. A combo box passes them on to its parent, which colours them.
bool handleChildColours(const Message& m, LRESULT& result) {
  switch (m.msg) {
    case WM_CTLCOLORDLG: case WM_CTLCOLOREDIT: case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN: case WM_CTLCOLORSTATIC:
      break;
    default:
      return false;
  }
  if (m.d->kind == Kind::comboBox) return false;
  const LRESULT programResult = m.passOn();
  result = childColors(m.msg, reinterpret_cast<HDC>(m.wp), reinterpret_cast<HWND>(m.lp), programResult, m.pal);
  return true;
}

// The kinds the kit paints whole: their paint messages are the kit's alone.
// (Only asked for paint messages: whether a status bar draws its own parts
// is asked with messages to it, which come back through here.)
bool handleWholeClientPaint(const Message& m, LRESULT& result) {
  const bool paintMessage = m.msg == WM_PAINT || m.msg == WM_PRINTCLIENT || m.msg == WM_ERASEBKGND;
  WindowData& d = *m.d;
  if (!paintMessage || !paintsWholeClient(d.kind) || (d.kind == Kind::statusBar && statusBarHasOwnerDraw(m.hwnd)))
    return false;
  result = 0;
  switch (m.msg) {
    case WM_PAINT: {
      if (m.wp) {
        paintKind(m.hwnd, reinterpret_cast<HDC>(m.wp), d, m.pal);
        return true;
      }
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(m.hwnd, &ps);
      if (dc) paintKind(m.hwnd, dc, d, m.pal);
      EndPaint(m.hwnd, &ps);
      return true;
    }
    case WM_PRINTCLIENT:
      if (m.wp) paintKind(m.hwnd, reinterpret_cast<HDC>(m.wp), d, m.pal);
      return true;
    default:  // WM_ERASEBKGND
      result = 1;
      return d.kind != Kind::groupBox;  // the painter covers everything
  }
}

// The window's own handling, then what it changed shows: the kinds the kit
// paints whole at the end of the message (dressedProc), a combo box's parts
// at once.
LRESULT passOnAndRepaint(const Message& m) {
  const Kind kind = m.d->kind;
  const LRESULT r = m.passOn();
  WindowData* still = m.still();
  if (!repaintsAfter(m.msg) || !still) return r;
  if (paintsWholeClient(kind)) still->repaintPending = true;
  else if (kind == Kind::comboBox && IsWindowVisible(m.hwnd)) paintComboOverlayNow(m.hwnd, m.pal);
  return r;
}

// One message of a dressed window, other than its last.
LRESULT handleDressed(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, WindowData* d) {
  Palette* pal = currentPalette();
  if (!pal) return passOnTo(hwnd, msg, wp, lp, *d);
  // A window without a frame has nothing to paint outside its client area,
  // but the default handling still takes a window DC for it: when a window
  // full of controls is shown, that is one more DC for every control.
  if (msg == WM_NCPAINT && !hasNonClientArea(hwnd)) return 0;
  const Message m{hwnd, msg, wp, lp, d, *pal};
  LRESULT result = 0;
  if (handleChildColours(m, result) || handleWholeClientPaint(m, result) ||
      kKindHandlers[static_cast<std::size_t>(d->kind)](m, result))
    return result;
  return passOnAndRepaint(m);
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
