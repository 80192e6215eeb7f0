// The main window and its units: the window classes, the window with its own
// window procedure, every unit made from the layout table, placed and given
// fonts at the window's DPI, their texts, borders and colours, and the
// subclasses that turn a unit's input into the unit's events. What the
// window is for is not decided here: unit events, and every message that is
// not about the window's own looks and size, go to its owner (WindowEvents).
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string_view>

#include "core/port.h"
#include "core/win32/win32_handles.h"
#include "frame/layout.h"
#include "frame/win32/dpi_fonts.h"
#include "frame/wiring.h"

namespace pelk {

// What the window hands on to whoever owns it.
class WindowEvents {
 public:
  // A unit's input, or a menu entry chosen.
  virtual void fire(Role role, Event event) = 0;
  // The browser pane's client area changed size.
  virtual void paneResized() = 0;
  // A message of the main window that it does not handle itself (the
  // owner's own messages, timers, modal loops, the window's end); answered
  // as the window procedure would, DefWindowProc for what nobody takes.
  virtual LRESULT onMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) = 0;

 protected:
  ~WindowEvents() = default;
};

class MainWindow {
 public:
  // The messages the window posts to itself are WM_APP + 0x100 and up; its
  // owner's own messages are kept below that.
  static constexpr UINT kFirstOwnMessage = WM_APP + 0x100;
  // The browser pane's window class, registered beside the main window's.
  static constexpr wchar_t kBrowserPaneClass[] = L"PelkBrowserPane";

  MainWindow(HINSTANCE instance, WindowEvents& events);
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // The main window's class and the browser pane's.
  bool registerClasses();
  // Creates the window with its menu.
  bool create();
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
  void popUpMenu();

  // The outer size that holds the layout's client area at `dpi`.
  SIZE windowSizeAt(UINT dpi) const;

 private:
  // One unit of the table as it stands: its window, its row, and what the
  // window keeps for it. A subclassed unit holds its record in its user
  // data, so a unit's message finds it, and the procedure it replaced,
  // without a call into the system (a window property would cost a server
  // round trip per message under Wine, on every message of every unit).
  struct UnitRecord {
    MainWindow* owner = nullptr;
    HWND hwnd = nullptr;
    const layout::Unit* unit = nullptr;  // its row: ID, role, kind, flags
    WNDPROC original = nullptr;          // replaced by a subclass; null if none
    std::optional<Text> text;            // a copy of the text (see editText)
    std::optional<BorderStyle> pendingBorder;  // written, not yet drawn (see setBorderStyle)
  };

  // Border styles written since they were last drawn (see setBorderStyle).
  static constexpr UINT kApplyBordersMessage = kFirstOwnMessage;

  static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp);
  void onCommand(WPARAM wp, LPARAM lp);
  LRESULT onControlColor(UINT msg, WPARAM wp, LPARAM lp);
  void onDpiChanged(UINT dpi, const RECT* suggested);
  LRESULT onGetDpiScaledSize(WPARAM wp, LPARAM lp) const;
  void fire(Role role, Event event) { events_.fire(role, event); }

  // The units' subclasses (main_window_units.cpp).
  static LRESULT CALLBACK buttonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK paneProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK containerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK editProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static UnitRecord& recordOf(HWND subclassed);
  static void subclass(UnitRecord& record, WNDPROC proc);
  // The unit's own window procedure, for what its subclass does not take.
  static LRESULT passOn(const UnitRecord& record, UINT msg, WPARAM wp, LPARAM lp);

  void applyBorderStyles();
  static void applyBorderStyle(HWND box, BorderStyle style);
  HMENU buildMenu();
  void createUnit(const layout::Unit& unit);
  // Fills in what a unit of `unit`'s kind needs once it has its font.
  void finishUnit(UnitRecord& record);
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
  const UnitRecord* find(HWND w) const;
  UnitRecord* find(Role role) const;

  HINSTANCE instance_;
  WindowEvents& events_;
  HWND hwnd_ = nullptr;  // owned by the window manager; destroyed on close
  UINT dpi_ = 96;
  // One record per unit of the layout table, which holds exactly
  // kUnitCount (checked when the table is compiled), in table order.
  std::array<UnitRecord, layout::kUnitCount> units_{};
  std::size_t unitCount_ = 0;
  std::array<UnitRecord*, static_cast<std::size_t>(Role::count)> byRole_{};
  UnitFonts fonts_;
  // The class icons (from LoadImage, which gives an icon the class does not
  // free).
  win::UniqueIcon classIcon_, classIconSmall_;
  HWND pressedButton_ = nullptr;  // the button held down with the left mouse button, if any
  bool borderPosted_ = false;
};

}  // namespace pelk
