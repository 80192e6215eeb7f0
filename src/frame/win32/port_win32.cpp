// The runtime port on top of the real windows, files and shell: each call
// handed to the object whose job it is, or answered here when it is one
// system call.
#include "frame/win32/runtime.h"

#include "core/win32/file_write.h"
#include "core/win32/program_folder.h"
#include "core/win32/resource_ids.h"
#include "core/win32/win32_text.h"

namespace pelk {

namespace {

HWND toHwnd(WindowRef ref) {
  // Window handles carry 32 significant bits on every Windows; sign-extend as
  // the system does when a 32-bit handle reaches 64-bit code.
  return reinterpret_cast<HWND>(static_cast<INT_PTR>(static_cast<std::int32_t>(ref)));
}

DWORD toFileAttributes(FileAttribute attribute) {
  switch (attribute) {
    case FileAttribute::hidden: return FILE_ATTRIBUTE_HIDDEN;
  }
  return FILE_ATTRIBUTE_NORMAL;
}

}  // namespace

Text Win32Runtime::editText(Role box) { return window_.editText(box); }

void Win32Runtime::setEditText(Role box, std::string_view text) { window_.setEditText(box, text); }

void Win32Runtime::setDisabled(Role box, bool disabled) { window_.setDisabled(box, disabled); }

void Win32Runtime::setBorderStyle(Role box, BorderStyle style) { window_.setBorderStyle(box, style); }

void Win32Runtime::setTimerInterval(Role timer, std::int32_t milliseconds) {
  if (timer == Role::keyTimer) {
    keyTimer_.setInterval(milliseconds);
    return;
  }
  for (const layout::Timer& t : layout::timers()) {
    if (t.role != timer) continue;
    if (milliseconds == 0) {
      KillTimer(window_.hwnd(), static_cast<UINT_PTR>(t.id));
    } else {
      // A negative interval reaches SetTimer as a huge unsigned value, which
      // the system clamps to its maximum (about 24.8 days): in effect stopped.
      SetTimer(window_.hwnd(), static_cast<UINT_PTR>(t.id), static_cast<UINT>(milliseconds), nullptr);
    }
  }
}

void Win32Runtime::setPlacement(Placement placement) {
  if (placement != Placement::normal) return;
  ShowWindow(window_.hwnd(), SW_SHOWNORMAL);
  SetForegroundWindow(window_.hwnd());
}

void Win32Runtime::setBrowserAddress(std::string_view address) {
  // An address asked for before the first paint is done makes the control
  // then, so no load is lost. Without the control the pane stays empty and
  // the address goes nowhere.
  startBrowser();
  if (browser_) browser_->navigate(win::toWide(address));
}

PostOutcome Win32Runtime::postKeyDown(WindowRef target, std::int32_t keyCode) {
  if (PostMessageA(toHwnd(target), WM_KEYDOWN, static_cast<WPARAM>(static_cast<std::uint32_t>(keyCode)), 0))
    return PostOutcome::posted;
  switch (GetLastError()) {
    case ERROR_NOT_ENOUGH_QUOTA: return PostOutcome::queueFull;  // 10,000 posted messages waiting in that queue
    case ERROR_ACCESS_DENIED: return PostOutcome::refused;       // blocked by UIPI: the target runs higher
    default: return PostOutcome::failed;                         // e.g. the window is gone
  }
}

WindowRef Win32Runtime::windowFromPoint(int x, int y) {
  return static_cast<WindowRef>(reinterpret_cast<UINT_PTR>(WindowFromPoint(POINT{x, y})));
}

Text Win32Runtime::windowTitle(WindowRef window) { return win::toCodePage(win::windowText(toHwnd(window))); }

int Win32Runtime::mouseX() {
  POINT p{};
  GetCursorPos(&p);
  return p.x;
}

int Win32Runtime::mouseY() {
  POINT p{};
  GetCursorPos(&p);
  return p.y;
}

bool Win32Runtime::programFileExists(std::string_view name) {
  return GetFileAttributesW(win::fileCallPath(win::programFilePath(name)).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void Win32Runtime::writeProgramFile(std::string_view name, std::string_view bytes) {
  win::writeFileWhole(win::programFilePath(name), bytes);
}

void Win32Runtime::setProgramFileAttribute(std::string_view name, FileAttribute attribute) {
  SetFileAttributesW(win::fileCallPath(win::programFilePath(name)).c_str(), toFileAttributes(attribute));
}

void Win32Runtime::installTrayIcon(std::string_view tooltip) {
  tray_.install(instance_, res::kAppIcon, win::toWide(tooltip));
}

void Win32Runtime::popUpMenu() { window_.popUpMenu(); }

void Win32Runtime::showNoticeOnce(std::string_view title, std::string_view text) {
  tray_.showNoticeOnce(win::toWide(title), win::toWide(text));
}

void Win32Runtime::endProgram(int exitCode) {
  // The orderly way out: the window's destruction takes the browser control
  // and the tray icon down, WM_QUIT carries the code out of the loop, and
  // OLE is uninitialised as the runtime goes.
  exitCode_ = exitCode;
  if (HWND hwnd = window_.hwnd()) DestroyWindow(hwnd);
  else PostQuitMessage(exitCode);
}

std::int32_t Win32Runtime::attachSkin(const void* skin, std::uint32_t length, char* options) {
  return kit_.attach(skin, length, options);
}

std::string_view Win32Runtime::skinEntry(int number) { return kit_.skin(number); }

std::string Win32Runtime::kitLibrary() { return kit_.library(); }

}  // namespace pelk
