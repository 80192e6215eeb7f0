// The Win32 runtime: the port adapter and the message loop. It owns one
// object per job (the main window and its units, the key timer, the tray
// icon, the kit library, the browser control), takes the window's messages
// that the window hands on (timers, modal loops, the tray, the end) to them,
// turns unit events into the wired handlers' calls, and implements
// the runtime port by handing each call to the object whose job it is.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/port.h"
#include "frame/wiring.h"
#include "gameview/win32/browser_host.h"
#include "keys/win32/key_timer.h"
#include "skin/win32/kit_library.h"
#include "frame/win32/main_window.h"
#include "frame/win32/message_wait.h"
#include "tray/win32/tray_icon.h"
#include "core/win32/win32_handles.h"

namespace pelk {

// The tray icon's callback message, one of the window's owner's (see
// MainWindow::kFirstOwnMessage).
inline constexpr UINT kTrayMessage = WM_APP + 1;
static_assert(kTrayMessage < MainWindow::kFirstOwnMessage);
// The longest start-up waits for a quiet queue before the tray icon and the
// browser pane come all the same (a queue kept busy never times out).
inline constexpr DWORD kLongestStartUpMs = 3000;

class Win32Runtime final : public RuntimePort, private WindowEvents {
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
  void setBorderStyle(Role box, BorderStyle style) override;
  void setTimerInterval(Role timer, std::int32_t milliseconds) override;
  void setPlacement(Placement placement) override;
  void setBrowserAddress(std::string_view address) override;
  PostOutcome postKeyDown(WindowRef target, std::int32_t keyCode) override;
  WindowRef windowFromPoint(int x, int y) override;
  Text windowTitle(WindowRef window) override;
  int mouseX() override;
  int mouseY() override;
  bool programFileExists(std::string_view name) override;
  void writeProgramFile(std::string_view name, std::string_view bytes) override;
  void setProgramFileAttribute(std::string_view name, FileAttribute attribute) override;
  void installTrayIcon(std::string_view tooltip) override;
  void popUpMenu() override;
  void showNoticeOnce(std::string_view title, std::string_view text) override;
  void endProgram(int exitCode) override;
  std::int32_t attachSkin(const void* skin, std::uint32_t length, char* options) override;
  std::string_view skinEntry(int number) override;
  std::string kitLibrary() override;

 private:
  bool createMainWindow();
  // What waits for the first paint: the tray icon, then the browser control.
  void finishStartUp();
  // Makes the browser control in the pane and starts loading the game; once,
  // after the first paint (or at the first address asked for before it).
  void startBrowser();

  // WindowEvents.
  void fire(Role role, Event event) override;
  void paneResized() override;
  LRESULT onMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) override;

  // Holds OLE for the GUI thread from the browser control's start as long as
  // the runtime lives; declared first so it is released last, after the
  // control.
  std::optional<win::OleSession> ole_;
  HINSTANCE instance_;
  // The kit library outlives the window and its classes.
  KitLibrary kit_;
  MainWindow window_;
  KeyTimer keyTimer_;
  TrayIcon tray_;
  MessageWait wait_;
  int exitCode_ = 0;  // what endProgram asked for; WM_QUIT carries it out
  std::unique_ptr<BrowserHost> browser_;  // null when the control could not be made
  bool browserStarted_ = false;
  bool startUpFinished_ = false;  // the first paint is done; see run()
  ULONGLONG startUpDeadline_ = 0;  // GetTickCount64 when start-up finishes regardless
};

}  // namespace pelk
