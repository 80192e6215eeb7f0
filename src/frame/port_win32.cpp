// The runtime port on top of the real windows, files and shell.
#include "frame/runtime.h"

#include <shellapi.h>

#include <climits>
#include <cstring>
#include <utility>

#include "frame/file_write.h"
#include "frame/late_libraries.h"
#include "frame/module_loading.h"
#include "frame/resource_ids.h"
#include "skin/skin_loader.h"
#include "pelk_kit/container.h"

namespace pelk {

namespace {

std::wstring windowText(HWND w) {
  const int n = GetWindowTextLengthW(w);
  if (n <= 0) return {};
  std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
  const int got = GetWindowTextW(w, text.data(), n + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

HWND toHwnd(WindowRef ref) {
  // Window handles carry 32 significant bits on every Windows; sign-extend as
  // the system does when a 32-bit handle reaches 64-bit code.
  return reinterpret_cast<HWND>(static_cast<INT_PTR>(static_cast<std::int32_t>(ref)));
}

// The first image of an ICO file as an icon of the given size; null when the
// bytes are not a usable icon file.
HICON iconFromFile(std::string_view bytes, int size) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  auto u16 = [&](std::size_t at) { return static_cast<unsigned>(p[at] | (p[at + 1] << 8)); };
  auto u32 = [&](std::size_t at) { return static_cast<std::size_t>(u16(at) | (u16(at + 2) << 16)); };
  if (bytes.size() < 6 + 16 || u16(0) != 0 || u16(2) != 1 || u16(4) == 0) return nullptr;
  const std::size_t length = u32(6 + 8), offset = u32(6 + 12);
  if (offset > bytes.size() || length > bytes.size() - offset || length > UINT_MAX) return nullptr;
  return CreateIconFromResourceEx(const_cast<unsigned char*>(p + offset), static_cast<DWORD>(length), TRUE, 0x00030000,
                                  size, size, LR_DEFAULTCOLOR);
}

}  // namespace

Text Win32Runtime::editText(Role box) {
  // Every tick reads the key box and the target box. Their texts change only
  // in the edit boxes' own window procedures, and editProc drops the copy on
  // every message that reaches one: a copy that is there is the text now,
  // and a tick costs no messages to the boxes (under Wine each passes the
  // subclass chain at several round trips to the server).
  const auto i = static_cast<std::size_t>(box);
  if (i >= textCache_.size()) return {};
  TextCopy& copy = textCache_[i];
  if (!copy.valid) {
    copy.text = win::toCodePage(windowText(unitWindow(box)));
    copy.valid = true;
  }
  return copy.text;
}

void Win32Runtime::forgetText(HWND box) {
  for (std::size_t i = 0; i < roleWindows_.size(); ++i)
    if (roleWindows_[i] == box) textCache_[i].valid = false;
}

void Win32Runtime::setEditText(Role box, std::string_view text) {
  SetWindowTextW(unitWindow(box), win::toWide(text).c_str());
}

void Win32Runtime::setDisabled(Role box, bool disabled) { EnableWindow(unitWindow(box), disabled ? FALSE : TRUE); }

void Win32Runtime::setBorderStyle(Role box, int style) {
  // Written now, drawn once the message that asked for it is done: a press
  // and release of Start come back to back in one click, and the click's
  // pass follows them; changing the frame twice on the way, at dozens of
  // round trips to the system each, would hold up the keys for nothing.
  const auto i = static_cast<std::size_t>(box);
  if (i >= pendingBorder_.size()) return;
  pendingBorder_[i] = style;
  if (!borderPosted_) borderPosted_ = PostMessageW(hwnd_, kApplyBordersMessage, 0, 0) != FALSE;
  if (!borderPosted_) applyBorderStyles();  // no queue to wait in: at once
}

void Win32Runtime::applyBorderStyles() {
  borderPosted_ = false;
  for (std::size_t i = 0; i < pendingBorder_.size(); ++i) {
    if (pendingBorder_[i] == kNoBorderChange) continue;
    const int style = std::exchange(pendingBorder_[i], kNoBorderChange);
    applyBorderStyle(static_cast<Role>(i), style);
  }
}

void Win32Runtime::applyBorderStyle(Role box, int style) {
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

void Win32Runtime::setTimerInterval(Role timer, std::int32_t milliseconds) {
  if (timer == Role::keyTimer) {
    keyTimer_.setInterval(milliseconds);
    return;
  }
  for (const layout::Timer& t : layout::timers()) {
    if (t.role != timer) continue;
    if (milliseconds == 0) {
      KillTimer(hwnd_, static_cast<UINT_PTR>(t.id));
    } else {
      // A negative interval reaches SetTimer as a huge unsigned value, which
      // the system clamps to its maximum (about 24.8 days): in effect stopped.
      SetTimer(hwnd_, static_cast<UINT_PTR>(t.id), static_cast<UINT>(milliseconds), nullptr);
    }
  }
}

std::string Win32Runtime::windowIcon() { return std::string(resourceBytes(MAKEINTRESOURCEW(res::kAppIconFile))); }

void Win32Runtime::setPlacementState(int state) {
  if (state != kPlacementNormal) return;
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  SetForegroundWindow(hwnd_);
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

Text Win32Runtime::windowTitle(WindowRef window) { return win::toCodePage(windowText(toHwnd(window))); }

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

std::wstring Win32Runtime::programFolder() const {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring Win32Runtime::programFilePath(std::string_view name) const {
  // The folder stays wide from GetModuleFileName to the file call: a round
  // trip through code page 936 would turn Hangul, Thai or emoji into "?".
  return programFolder() + L"\\" + win::toWide(name);
}

bool Win32Runtime::programFileExists(std::string_view name) {
  return GetFileAttributesW(programFilePath(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void Win32Runtime::writeProgramFile(std::string_view name, std::string_view bytes) {
  win::writeFileWhole(programFilePath(name), bytes);
}

void Win32Runtime::setProgramFileAttributes(std::string_view name, std::uint32_t attributes) {
  SetFileAttributesW(programFilePath(name).c_str(), attributes);
}

void Win32Runtime::setTrayIcon(std::string_view iconBytes, std::string_view tooltip) {
  const int size = GetSystemMetrics(SM_CXSMICON);
  trayIcon_.reset(iconFromFile(iconBytes, size > 0 ? size : 16));
  trayTip_ = win::toWide(tooltip);
  trayWanted_ = true;
  // The shell answers in its own time; the window does not wait for it.
  if (startUpFinished_) notifyTray();
}

void Win32Runtime::notifyTray() {
  NOTIFYICONDATAW nid{};
  nid.cbSize = sizeof(nid);
  nid.hWnd = hwnd_;
  nid.uID = 1;
  nid.uFlags = NIF_MESSAGE | NIF_TIP | (trayIcon_ ? NIF_ICON : 0);
  nid.uCallbackMessage = kTrayMessage;
  nid.hIcon = trayIcon_.get();
  lstrcpynW(nid.szTip, trayTip_.c_str(), static_cast<int>(std::size(nid.szTip)));
  // The shell may know the icon when we think it does not (TaskbarCreated
  // also comes on a mere settings change) or have lost it when we think it
  // has it (it restarted): whichever verb fails, the other one is right.
  const DWORD first = trayInstalled_ ? NIM_MODIFY : NIM_ADD;
  const DWORD second = trayInstalled_ ? NIM_ADD : NIM_MODIFY;
  trayInstalled_ = win::late::shellNotifyIcon(first, &nid) != FALSE || win::late::shellNotifyIcon(second, &nid) != FALSE;
}

void Win32Runtime::showNoticeOnce(std::string_view title, std::string_view text) {
  // A balloon at our icon: nothing to close, no change to the window. Without
  // the icon (no shell yet) nobody was told, so a later notice may try again.
  if (noticeShown_ || !trayInstalled_) return;
  NOTIFYICONDATAW nid{};
  nid.cbSize = sizeof(nid);
  nid.hWnd = hwnd_;
  nid.uID = 1;
  nid.uFlags = NIF_INFO;
  nid.dwInfoFlags = NIIF_WARNING;
  lstrcpynW(nid.szInfoTitle, win::toWide(title).c_str(), static_cast<int>(std::size(nid.szInfoTitle)));
  lstrcpynW(nid.szInfo, win::toWide(text).c_str(), static_cast<int>(std::size(nid.szInfo)));
  noticeShown_ = win::late::shellNotifyIcon(NIM_MODIFY, &nid) != FALSE;
}

void Win32Runtime::removeTrayIcon() {
  const bool known = trayInstalled_ || trayWanted_;
  trayWanted_ = false;
  trayInstalled_ = false;
  if (!known) return;
  NOTIFYICONDATAW nid{};
  nid.cbSize = sizeof(nid);
  nid.hWnd = hwnd_;
  nid.uID = 1;
  win::late::shellNotifyIcon(NIM_DELETE, &nid);
}

void Win32Runtime::popUpMenu() {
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

void Win32Runtime::endProgram(int exitCode) {
  // The orderly way out: the window's destruction takes the browser control
  // and the tray icon down, WM_QUIT carries the code out of the loop, and
  // OLE is uninitialised as the runtime goes.
  exitCode_ = exitCode;
  if (hwnd_) DestroyWindow(hwnd_);
  else PostQuitMessage(exitCode);
}

std::int32_t Win32Runtime::attachSkin(const void* skin, std::uint32_t length, char* options) {
  if (!kit_) {
    // Only the program's own folder, by full path: a library of that name in
    // the current directory or on PATH is never picked up.
    kit_.reset(win::loadLibraryQuietly(programFilePath(kKitFileName)));
    if (!kit_) return -1;
  }
  using AttachRes = int(WINAPI*)(const void*, int, const char*, int, int, int);
  const auto attach =
      reinterpret_cast<AttachRes>(reinterpret_cast<void*>(GetProcAddress(kit_.get(), "SkinH_AttachRes")));
  if (!attach) {
    kit_.reset();  // not a usable kit: run on unskinned
    return -1;
  }
  return attach(skin, static_cast<int>(length), options, 0, 0, 0);
}

std::string_view Win32Runtime::resourceBytes(LPCWSTR name) const {
  HRSRC found = FindResourceW(instance_, name, MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (!found) return {};
  HGLOBAL loaded = LoadResource(instance_, found);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return {};
  return {static_cast<const char*>(data), SizeofResource(instance_, found)};
}

std::string_view Win32Runtime::skinEntry(int number) {
  if (number < 1 || number > 33) return {};
  return resourceBytes(MAKEINTRESOURCEW(res::kFirstSkin + number - 1));
}

std::string Win32Runtime::kitLibrary() {
  // Carried LZMA-packed in the skin files' container (a third of its size),
  // and expanded only here: on a first start, for the one write that needs
  // it. A damaged copy gives nothing, so no half library is ever written.
  const std::string_view packed = resourceBytes(MAKEINTRESOURCEW(res::kKitLibrary));
  std::string library;
  const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size());
  if (kit::unpack(bytes, library) != kit::ContainerError::none) return {};
  return library;
}

}  // namespace pelk
