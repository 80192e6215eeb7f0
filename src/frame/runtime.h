// The Win32 runtime: builds the main window from the layout table, runs the
// message loop, turns notifications into unit events for the wired handlers,
// and implements the runtime port on top of the real windows.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/port.h"
#include "core/wiring.h"
#include "frame/browser_host.h"
#include "frame/key_timer.h"
#include "frame/layout.h"
#include "frame/win32_handles.h"

namespace pelk {

// Extended styles for an edit box's border style: 1 sunken, 2 raised,
// 3 shallow sunken, anything else none.
DWORD borderExStyle(int style);
inline constexpr DWORD kBorderExStyles = WS_EX_CLIENTEDGE | WS_EX_STATICEDGE | WS_EX_WINDOWEDGE | WS_EX_DLGMODALFRAME;

// Messages the main window posts or receives by design.
inline constexpr UINT kTrayMessage = WM_APP + 1;
inline constexpr UINT kApplyBordersMessage = WM_APP + 2;  // border styles written since the last one

class Win32Runtime final : public RuntimePort {
 public:
  explicit Win32Runtime(HINSTANCE instance);
  ~Win32Runtime() override;
  Win32Runtime(const Win32Runtime&) = delete;
  Win32Runtime& operator=(const Win32Runtime&) = delete;

  // Creates the window, runs the start-up steps and the message loop; the
  // process's exit code.
  int run();

  // RuntimePort.
  Text editText(Role box) override;
  void setEditText(Role box, std::string_view text) override;
  void setDisabled(Role box, bool disabled) override;
  void setBorderStyle(Role box, int style) override;
  void setTimerInterval(Role timer, std::int32_t milliseconds) override;
  std::string windowIcon() override;
  void setPlacementState(int state) override;
  void setBrowserAddress(std::string_view address) override;
  PostOutcome postKeyDown(WindowRef target, std::int32_t keyCode) override;
  WindowRef windowFromPoint(int x, int y) override;
  Text windowTitle(WindowRef window) override;
  int mouseX() override;
  int mouseY() override;
  bool programFileExists(std::string_view name) override;
  void writeProgramFile(std::string_view name, std::string_view bytes) override;
  void setProgramFileAttributes(std::string_view name, std::uint32_t attributes) override;
  void setTrayIcon(std::string_view iconBytes, std::string_view tooltip) override;
  void popUpMenu() override;
  void showNoticeOnce(std::string_view title, std::string_view text) override;
  void endProgram(int exitCode) override;
  std::int32_t attachSkin(const void* skin, std::uint32_t length, char* options) override;
  std::string_view skinEntry(int number) override;
  std::string kitLibrary() override;

 private:
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK buttonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR self);
  static LRESULT CALLBACK paneProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK containerProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR self);
  static LRESULT CALLBACK editProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR self);

  // Drops the copy of a box's text (see editText).
  void forgetText(HWND box);
  void applyBorderStyles();
  void applyBorderStyle(Role box, int style);

  LRESULT handleMessage(UINT msg, WPARAM wp, LPARAM lp);
  LRESULT onCommand(WPARAM wp, LPARAM lp);
  LRESULT onControlColor(UINT msg, WPARAM wp, LPARAM lp);
  void onDpiChanged(UINT dpi, const RECT* suggested);

  bool createMainWindow();
  HMENU buildMenu();
  void createUnits();
  // What waits for the first paint: the tray icon, then the browser control.
  void finishStartUp();
  // Makes the browser control in the pane and starts loading the game; once,
  // after the first paint (or at the first address asked for before it).
  void startBrowser();
  void createUnit(const layout::Unit& unit);
  // Places every unit again, after a DPI change.
  void placeUnits();
  // A unit's window rectangle in its container at the current DPI.
  RECT unitBounds(const layout::Unit& unit) const;
  void createFonts();
  HFONT fontFor(const layout::Unit& unit) const;
  // The main window at its exact client size for the current DPI; at the
  // system's suggested rectangle, when there is one.
  void fitClientArea(const RECT* suggested);
  // The outer size that holds the layout's client area at `dpi`.
  SIZE windowSizeAt(UINT dpi) const;
  void setStatusParts(HWND bar) const;
  static void fitComboHeight(HWND combo, int height);
  int scale(int value) const { return MulDiv(value, static_cast<int>(dpi_), 96); }
  void fire(Role role, Event event);
  HWND unitWindow(Role role) const;
  // Whether `w` is a window of the page inside the browser pane.
  bool inBrowserPane(HWND w) const;
  HWND container(int id) const;
  void removeTrayIcon();
  void notifyTray();  // adds or updates the icon, whichever the shell needs
  std::string_view resourceBytes(LPCWSTR name) const;
  // The program file's folder, without a final separator, and a file in it.
  std::wstring programFolder() const;
  std::wstring programFilePath(std::string_view name) const;

  // Holds OLE for the GUI thread from the browser control's start as long as
  // the runtime lives; declared first so it is released last, after the
  // control.
  std::optional<win::OleSession> ole_;
  HINSTANCE instance_;
  HWND hwnd_ = nullptr;  // owned by the window manager; destroyed on close
  UINT dpi_ = 96;
  std::array<HWND, static_cast<std::size_t>(Role::count)> roleWindows_{};
  std::array<HWND, layout::kUnitCount> idWindows_{};
  std::array<int, layout::kUnitCount> idOf_{};
  std::size_t unitCount_ = 0;
  win::UniqueFont standardFont_, crosshairFont_, refreshFont_;
  // The class icons (from LoadImage, which gives an icon the class does not
  // free) and the tray's own copy.
  win::UniqueIcon classIcon_, classIconSmall_, trayIcon_;
  win::UniqueModule kit_;
  KeyTimer keyTimer_;
  int exitCode_ = 0;  // what endProgram asked for; WM_QUIT carries it out
  HWND pressedButton_ = nullptr;  // the button held down with the left mouse button, if any
  bool trayInstalled_ = false;
  // Set once the icon was asked for, until it is removed; the icon is added
  // once start-up is finished.
  bool trayWanted_ = false;
  bool noticeShown_ = false;  // the user is told once per run
  UINT taskbarCreated_ = 0;
  std::wstring trayTip_;
  std::unique_ptr<BrowserHost> browser_;  // null when the control could not be made
  struct TextCopy {
    bool valid = false;
    Text text;
  };
  std::array<TextCopy, static_cast<std::size_t>(Role::count)> textCache_{};
  static constexpr int kNoBorderChange = -1;
  std::array<int, static_cast<std::size_t>(Role::count)> pendingBorder_ = [] {
    std::array<int, static_cast<std::size_t>(Role::count)> a{};
    a.fill(kNoBorderChange);
    return a;
  }();
  bool borderPosted_ = false;
  bool browserStarted_ = false;
  bool startUpFinished_ = false;  // the first paint is done; see run()
};

}  // namespace pelk
