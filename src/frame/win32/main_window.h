// The main window and its units: the window classes, the window and every
// unit made from the layout table, placed and given fonts at the window's
// DPI, their texts, borders and colours, and the subclasses that turn a
// unit's input into the unit's events. Which handler runs is not decided
// here: events go to the owner (UnitEvents).
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string_view>

#include "core/port.h"
#include "frame/wiring.h"
#include "frame/win32/dpi_fonts.h"
#include "core/win32/win32_handles.h"
#include "frame/layout.h"

namespace pelk {

// Extended styles for an edit box's border style.
DWORD borderExStyle(BorderStyle style);
inline constexpr DWORD kBorderExStyles = WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME;

// What the units' input turns into, for whoever owns the window.
class UnitEvents {
 public:
  virtual void fire(Role role, Event event) = 0;
  // The browser pane's client area changed size.
  virtual void paneResized() = 0;

 protected:
  ~UnitEvents() = default;
};

class MainWindow {
 public:
  // `applyBordersMessage` is the message the window procedure answers with
  // applyBorderStyles().
  MainWindow(HINSTANCE instance, UnitEvents& events, UINT applyBordersMessage);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // The main window's class (with `windowProc`) and the browser pane's.
  bool registerClasses(WNDPROC windowProc);
  // Creates the window with its menu; `param` reaches `windowProc` with
  // WM_NCCREATE, which must hand the window to adopt().
  bool create(void* param);
  void adopt(HWND hwnd) { hwnd_ = hwnd; }
  HWND hwnd() const { return hwnd_; }

  // Takes the DPI of the window and sizes it for it.
  void fitToDpi();
  void createFonts();
  void createUnits();

  HWND unitWindow(Role role) const;
  // Whether `w` is a window of the page inside the browser pane.
  bool inBrowserPane(HWND w) const;

  Text editText(Role box);
  void setEditText(Role box, std::string_view text);
  void setDisabled(Role box, bool disabled);
  void setBorderStyle(Role box, BorderStyle style);
  void applyBorderStyles();
  void popUpMenu();

  LRESULT onControlColor(UINT msg, WPARAM wp, LPARAM lp);
  void onDpiChanged(UINT dpi, const RECT* suggested);
  // The outer size that holds the layout's client area at `dpi`.
  SIZE windowSizeAt(UINT dpi) const;

 private:
  // The units' subclasses. Each is the unit's window procedure, with the
  // MainWindow in the unit's user data and the procedure it replaced kept in
  // unitProcs_: looking either up costs no call into the system, which a
  // window property would (a server round trip per message under Wine, on
  // every message of every unit).
  static LRESULT CALLBACK buttonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK paneProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK containerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK editProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static MainWindow* ownerOf(HWND unit);
  void subclassUnit(HWND unit, WNDPROC proc);
  // The unit's own window procedure, for what its subclass does not take.
  LRESULT passOn(HWND unit, UINT msg, WPARAM wp, LPARAM lp) const;

  void fire(Role role, Event event) { events_.fire(role, event); }
  // Drops the copy of a box's text (see editText).
  void forgetText(HWND box);
  void applyBorderStyle(Role box, BorderStyle style);
  HMENU buildMenu();
  void createUnit(const layout::Unit& unit);
  // Places every unit again, after a DPI change.
  void placeUnits();
  // A unit's window rectangle in its container at the current DPI.
  RECT unitBounds(const layout::Unit& unit) const;
  // The main window at its exact client size for the current DPI; at the
  // system's suggested rectangle, when there is one.
  void fitClientArea(const RECT* suggested);
  void setStatusParts(HWND bar) const;
  static void fitComboHeight(HWND combo, int height);
  int scale(int value) const { return scaleToDpi(value, dpi_); }
  HWND container(int id) const;

  HINSTANCE instance_;
  UnitEvents& events_;
  UINT applyBordersMessage_;
  HWND hwnd_ = nullptr;  // owned by the window manager; destroyed on close
  UINT dpi_ = 96;
  // One slot per unit of the layout table, which holds exactly kUnitCount
  // (checked when the table is compiled).
  std::array<HWND, static_cast<std::size_t>(Role::count)> roleWindows_{};
  std::array<HWND, layout::kUnitCount> idWindows_{};
  std::array<int, layout::kUnitCount> idOf_{};
  std::array<WNDPROC, layout::kUnitCount> unitProcs_{};  // replaced by a subclass; null if none
  std::size_t unitCount_ = 0;
  UnitFonts fonts_;
  // The class icons (from LoadImage, which gives an icon the class does not
  // free).
  win::UniqueIcon classIcon_, classIconSmall_;
  HWND pressedButton_ = nullptr;  // the button held down with the left mouse button, if any
  struct TextCopy {
    bool valid = false;
    Text text;
  };
  std::array<TextCopy, static_cast<std::size_t>(Role::count)> textCache_{};
  // Border styles written and not yet drawn (see setBorderStyle).
  std::array<std::optional<BorderStyle>, static_cast<std::size_t>(Role::count)> pendingBorder_{};
  bool borderPosted_ = false;
};

}  // namespace pelk
