// The main window's units, made from the layout table (frame/unit_style.h
// says how each kind is made): creation, fonts and placement at the window's
// DPI, their texts and borders, and the subclasses that turn a unit's input
// into events for the owner.
#include "frame/win32/main_window.h"

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <utility>

#include "core/win32/win32_text.h"
#include "frame/unit_ids.h"
#include "frame/unit_style.h"

namespace pelk {

namespace {

// The style bits the unit table is made with are the system's own.
namespace bits = unit_style::bits;
static_assert(bits::kChild == WS_CHILD && bits::kVisible == WS_VISIBLE && bits::kDisabled == WS_DISABLED &&
              bits::kClipSiblings == WS_CLIPSIBLINGS && bits::kClipChildren == WS_CLIPCHILDREN &&
              bits::kVScroll == WS_VSCROLL && bits::kGroup == WS_GROUP && bits::kTabStop == WS_TABSTOP);
static_assert(bits::kPushButton == BS_PUSHBUTTON && bits::kGroupBox == BS_GROUPBOX &&
              bits::kAutoRadio == BS_AUTORADIOBUTTON && bits::kCenter == BS_CENTER && bits::kVCenter == BS_VCENTER &&
              bits::kButtonLines == BS_MULTILINE);
static_assert(bits::kEditLines == ES_MULTILINE && bits::kUpperCase == ES_UPPERCASE &&
              bits::kAutoVScroll == ES_AUTOVSCROLL && bits::kAutoHScroll == ES_AUTOHSCROLL &&
              bits::kWantReturn == ES_WANTRETURN && bits::kNumber == ES_NUMBER);
static_assert(bits::kLeft == SS_LEFT && bits::kLeftNoWrap == SS_LEFTNOWORDWRAP && bits::kNoPrefix == SS_NOPREFIX &&
              bits::kCenterImage == SS_CENTERIMAGE);
static_assert(bits::kDropDownList == CBS_DROPDOWNLIST && bits::kNoResize == CCS_NORESIZE &&
              bits::kNoParentAlign == CCS_NOPARENTALIGN && bits::kNoDivider == CCS_NODIVIDER);
static_assert(bits::kDlgModalFrame == WS_EX_DLGMODALFRAME && bits::kWindowEdge == WS_EX_WINDOWEDGE &&
              bits::kClientEdge == WS_EX_CLIENTEDGE && bits::kControlParent == WS_EX_CONTROLPARENT &&
              bits::kStaticEdge == WS_EX_STATICEDGE);

const wchar_t* className(unit_style::WindowClass windowClass) {
  using unit_style::WindowClass;
  switch (windowClass) {
    case WindowClass::button: return L"BUTTON";
    case WindowClass::edit: return L"EDIT";
    case WindowClass::comboBox: return WC_COMBOBOXW;
    case WindowClass::tabControl: return WC_TABCONTROLW;
    case WindowClass::statusBar: return STATUSCLASSNAMEW;
    case WindowClass::browserPane: return MainWindow::kBrowserPaneClass;
    case WindowClass::label: break;
  }
  return L"STATIC";
}

}  // namespace

void MainWindow::createFonts() {
  // New fonts are made before the old ones go: a unit must never be left
  // holding a deleted font, even between two messages.
  UnitFonts old = std::exchange(fonts_, UnitFonts::make(dpi_));
  for (std::size_t i = 0; i < unitCount_; ++i)
    SendMessageW(units_[i].hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.forUnit(*units_[i].unit)), TRUE);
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
  // The layout table holds exactly kUnitCount units, which is checked when
  // the table is compiled: there is always a record left.
  HWND parent = container(unit.container);
  if (!parent || unitCount_ == units_.size()) return;
  const unit_style::Style style = unit_style::of(unit);
  // Made in place: moving ~40 windows afterwards would cost a trip through
  // sizing and repainting for each before the window could show.
  const RECT at = unitBounds(unit);
  HWND w = CreateWindowExW(style.exStyle, className(style.windowClass), style.startsWithText ? unit.text : L"",
                           style.style, at.left, at.top, at.right - at.left, at.bottom - at.top, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(unit.id)), instance_,
                           unit.kind == layout::Kind::browser ? this : nullptr);
  if (!w) return;
  UnitRecord& record = units_[unitCount_++];
  record.owner = this;
  record.hwnd = w;
  record.unit = &unit;
  if (unit.role != Role::count) byRole_[static_cast<std::size_t>(unit.role)] = &record;
  SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(fonts_.forUnit(unit)), FALSE);
  finishUnit(record);
}

void MainWindow::finishUnit(UnitRecord& record) {
  const layout::Unit& unit = *record.unit;
  HWND w = record.hwnd;
  switch (unit.kind) {
    case layout::Kind::button: subclass(record, buttonProc); break;
    case layout::Kind::radioButton:
      if (unit.flags & layout::kChecked) SendMessageW(w, BM_SETCHECK, BST_CHECKED, 0);
      break;
    case layout::Kind::groupBox: subclass(record, containerProc); break;
    case layout::Kind::tabControl: {
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = const_cast<wchar_t*>(unit.text);
      SendMessageW(w, TCM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
      subclass(record, containerProc);
      break;
    }
    case layout::Kind::editBox:
      // Pasted key lists may be long; the default limit would cut them.
      if (unit.role == Role::keyBox) SendMessageW(w, EM_SETLIMITTEXT, 0, 0);
      subclass(record, editProc);
      break;
    case layout::Kind::comboBox: {
      const std::wstring entries(unit.text);
      for (std::size_t start = 0; start <= entries.size();) {
        const std::size_t end = std::min(entries.find(L'\n', start), entries.size());
        const std::wstring entry = entries.substr(start, end - start);
        SendMessageW(w, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
        start = end + 1;
      }
      fitComboHeight(w, scale(unit.height));  // now that it has its font
      break;
    }
    case layout::Kind::statusBar:
      // A panel's text can only be set once the panel exists.
      setStatusParts(w);
      for (int i = 0; i < 2; ++i)
        SendMessageW(w, SB_SETTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(layout::kStatusPanelTexts[i]));
      break;
    case layout::Kind::label:
    case layout::Kind::browser: break;
  }
}

void MainWindow::placeUnits() {
  for (std::size_t i = 0; i < unitCount_; ++i) {
    const layout::Unit& unit = *units_[i].unit;
    HWND w = units_[i].hwnd;
    const RECT at = unitBounds(unit);
    SetWindowPos(w, nullptr, at.left, at.top, at.right - at.left, at.bottom - at.top, SWP_NOZORDER | SWP_NOACTIVATE);
    if (unit.kind == layout::Kind::comboBox) fitComboHeight(w, scale(unit.height));
    if (unit.kind == layout::Kind::statusBar) setStatusParts(w);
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
    if (units_[i].unit->id == id) return units_[i].hwnd;
  return nullptr;
}

const MainWindow::UnitRecord* MainWindow::find(HWND w) const {
  for (std::size_t i = 0; i < unitCount_; ++i)
    if (units_[i].hwnd == w) return &units_[i];
  return nullptr;
}

MainWindow::UnitRecord* MainWindow::find(Role role) const {
  const auto i = static_cast<std::size_t>(role);
  return i < byRole_.size() ? byRole_[i] : nullptr;
}

HWND MainWindow::unitWindow(Role role) const {
  const UnitRecord* record = find(role);
  return record ? record->hwnd : nullptr;
}

bool MainWindow::inBrowserPane(HWND w) const {
  HWND pane = unitWindow(Role::browserPane);
  return pane && w && w != pane && IsChild(pane, w);
}

Text MainWindow::editText(Role box) {
  // Every tick reads the key box and the target box. Their texts change only
  // in the edit boxes' own window procedures, and editProc drops the copy on
  // every message that reaches one: a copy that is there is the text now,
  // and a tick costs no messages to the boxes (under Wine each passes the
  // subclass chain at several round trips to the server).
  UnitRecord* record = find(box);
  if (!record) return {};
  if (!record->text) record->text = win::toCodePage(win::windowText(record->hwnd));
  return *record->text;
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
  UnitRecord* record = find(box);
  if (!record) return;
  record->pendingBorder = style;
  if (!borderPosted_) borderPosted_ = PostMessageW(hwnd_, kApplyBordersMessage, 0, 0) != FALSE;
  if (!borderPosted_) applyBorderStyles();  // no queue to wait in: at once
}

void MainWindow::applyBorderStyles() {
  borderPosted_ = false;
  for (std::size_t i = 0; i < unitCount_; ++i)
    if (std::optional<BorderStyle> style = std::exchange(units_[i].pendingBorder, std::nullopt))
      applyBorderStyle(units_[i].hwnd, *style);
}

void MainWindow::applyBorderStyle(HWND box, BorderStyle style) {
  const auto ex = static_cast<DWORD>(GetWindowLongPtrW(box, GWL_EXSTYLE));
  const DWORD wanted = (ex & ~unit_style::kBorderExStyles) | unit_style::borderExStyle(style);
  if (wanted == ex) return;
  SetWindowLongPtrW(box, GWL_EXSTYLE, static_cast<LONG_PTR>(wanted));
  // The new frame is measured now and drawn at the next paint.
  SetWindowPos(box, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOREDRAW);
  RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

// --- the units' subclasses ---------------------------------------------------

void MainWindow::subclass(UnitRecord& record, WNDPROC proc) {
  SetWindowLongPtrW(record.hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&record));
  record.original =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrW(record.hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc)));
}

MainWindow::UnitRecord& MainWindow::recordOf(HWND subclassed) {
  return *reinterpret_cast<UnitRecord*>(GetWindowLongPtrW(subclassed, GWLP_USERDATA));
}

LRESULT MainWindow::passOn(const UnitRecord& record, UINT msg, WPARAM wp, LPARAM lp) {
  return CallWindowProcW(record.original, record.hwnd, msg, wp, lp);
}

LRESULT CALLBACK MainWindow::buttonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  UnitRecord& record = recordOf(hwnd);
  MainWindow& window = *record.owner;
  if (const Role role = record.unit->role; role != Role::count) {
    // A fast second press arrives as a double-click; the button treats it as
    // a press, and so do we. The button's own handling always follows.
    if (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK) {
      window.pressedButton_ = hwnd;
      window.fire(role, Event::leftButtonPressed);
    }
    // A press ends with the release, or when the button loses the mouse
    // while it is held (Alt+Tab, the Windows key, a UAC prompt, anything
    // that sends WM_CANCELMODE): no WM_LBUTTONUP comes then, and the crosshair
    // would go on sampling whatever lies under the pointer. The release
    // clears the press first, so the capture change it causes is no second
    // release.
    const bool lostMouse = msg == WM_CAPTURECHANGED || msg == WM_CANCELMODE;
    if (msg == WM_LBUTTONUP || (lostMouse && window.pressedButton_ == hwnd)) {
      if (window.pressedButton_ == hwnd) window.pressedButton_ = nullptr;
      window.fire(role, Event::leftButtonReleased);
    }
  }
  return passOn(record, msg, wp, lp);
}

LRESULT CALLBACK MainWindow::editProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  UnitRecord& record = recordOf(hwnd);
  // Any message but a reading may change the text (typing, pasting, undo,
  // WM_SETTEXT from anywhere): the copy goes, before and after, so that a
  // reading made while the box is still at work is not kept either.
  const bool reading = msg == WM_GETTEXT || msg == WM_GETTEXTLENGTH;
  if (!reading) record.text.reset();
  const LRESULT result = passOn(record, msg, wp, lp);
  if (!reading) record.text.reset();
  return result;
}

LRESULT CALLBACK MainWindow::paneProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The pane is a window of our own class, made with its MainWindow.
  if (msg == WM_NCCREATE)
    SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams));
  auto* window = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (msg == WM_SIZE && window) window->events_.paneResized();
  return DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT CALLBACK MainWindow::containerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  UnitRecord& record = recordOf(hwnd);
  switch (msg) {
    // Group boxes and tab controls hold units of their own; their
    // notifications belong to the main window, as if the units were its own.
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_DRAWITEM: return SendMessageW(record.owner->hwnd_, msg, wp, lp);
    case WM_NOTIFY:
      if (reinterpret_cast<NMHDR*>(lp)->hwndFrom != hwnd) return SendMessageW(record.owner->hwnd_, msg, wp, lp);
      break;
    case WM_ERASEBKGND: {
      // A group box paints only its frame and caption; behind its units it
      // shows the panel colour, as a dialog would.
      if (record.unit->kind != layout::Kind::groupBox) break;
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
      const LRESULT result = passOn(record, msg, wp, lp);
      if (saved) RestoreDC(dc, saved);
      return result;
    }
    default: break;
  }
  return passOn(record, msg, wp, lp);
}

}  // namespace pelk
