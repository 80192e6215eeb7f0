// The notification-area icon's state machine: wanted or not, known to the
// shell or not, and what a shell that (re)starts must be told.
#include "tray/win32/tray_icon.h"

#include <shellapi.h>

#include <utility>

#include "core/win32/late_libraries.h"

namespace pelk {

namespace {

// Run elevated, the program is above the shell's integrity level, and UIPI
// drops the shell's TaskbarCreated broadcast unless the window lets it in:
// the tray icon would never come back after the shell restarts.
// ChangeWindowMessageFilterEx (Windows 7 on, so every system the program
// runs on) lets it in for this window alone.
void allowShellAnnouncement(HWND window, UINT message) {
  if (message == 0) return;
  ChangeWindowMessageFilterEx(window, message, MSGFLT_ALLOW, nullptr);
}

}  // namespace

void TrayIcon::attach(HWND owner, std::function<void()> onClicked) {
  hwnd_ = owner;
  onClicked_ = std::move(onClicked);
  taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
  allowShellAnnouncement(hwnd_, taskbarCreated_);
}

void TrayIcon::install(HINSTANCE instance, int iconId, std::wstring tooltip) {
  // The program's own icon at the size the notification area shows; not
  // shared (LR_SHARED), so ours to destroy.
  const int size = GetSystemMetrics(SM_CXSMICON);
  trayIcon_.reset(static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(iconId), IMAGE_ICON, size > 0 ? size : 16, size > 0 ? size : 16, 0)));
  trayTip_ = std::move(tooltip);
  trayWanted_ = true;
  if (showing_) notifyTray();
}

void TrayIcon::showWhenAsked() {
  showing_ = true;
  if (trayWanted_) notifyTray();
}

NOTIFYICONDATAW TrayIcon::iconData() const {
  // The shell knows our one icon by the window and this number.
  constexpr UINT kIconNumber = 1;
  NOTIFYICONDATAW nid{};
  nid.cbSize = sizeof(nid);
  nid.hWnd = hwnd_;
  nid.uID = kIconNumber;
  return nid;
}

void TrayIcon::notifyTray() {
  NOTIFYICONDATAW nid = iconData();
  nid.uFlags = NIF_MESSAGE | NIF_TIP | (trayIcon_ ? NIF_ICON : 0);
  nid.uCallbackMessage = message_;
  nid.hIcon = trayIcon_.get();
  lstrcpynW(nid.szTip, trayTip_.c_str(), static_cast<int>(std::size(nid.szTip)));
  // The shell may know the icon when we think it does not (TaskbarCreated
  // also comes on a mere settings change) or have lost it when we think it
  // has it (it restarted): whichever verb fails, the other one is right.
  const DWORD first = trayInstalled_ ? NIM_MODIFY : NIM_ADD;
  const DWORD second = trayInstalled_ ? NIM_ADD : NIM_MODIFY;
  trayInstalled_ = win::late::shellNotifyIcon(first, &nid) != FALSE || win::late::shellNotifyIcon(second, &nid) != FALSE;
}

void TrayIcon::showNoticeOnce(const std::wstring& title, const std::wstring& text) {
  // A balloon at our icon: nothing to close, no change to the window. Without
  // the icon (no shell yet) nobody was told, so a later notice may try again.
  if (noticeShown_ || !trayInstalled_) return;
  NOTIFYICONDATAW nid = iconData();
  nid.uFlags = NIF_INFO;
  nid.dwInfoFlags = NIIF_WARNING;
  lstrcpynW(nid.szInfoTitle, title.c_str(), static_cast<int>(std::size(nid.szInfoTitle)));
  lstrcpynW(nid.szInfo, text.c_str(), static_cast<int>(std::size(nid.szInfo)));
  noticeShown_ = win::late::shellNotifyIcon(NIM_MODIFY, &nid) != FALSE;
}

void TrayIcon::remove() {
  const bool known = trayInstalled_ || trayWanted_;
  trayWanted_ = false;
  trayInstalled_ = false;
  if (!known) return;
  NOTIFYICONDATAW nid = iconData();
  win::late::shellNotifyIcon(NIM_DELETE, &nid);
}

bool TrayIcon::handleMessage(UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_TIMER && wp == timerId_) {
    KillTimer(hwnd_, timerId_);
    if (onClicked_) onClicked_();
    return true;
  }
  if (msg == message_) {
    // Button releases count as the icon's event; hovering does not.
    switch (LOWORD(lp)) {
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MBUTTONUP:
        // The tray is still finishing its own handling of the click (under
        // Wine it re-activates its window after a right click, which would
        // cancel a menu opened right now): raise the event a moment later.
        SetTimer(hwnd_, timerId_, 60, nullptr);
        break;
      default: break;
    }
    return true;
  }
  if (msg == taskbarCreated_ && taskbarCreated_ != 0 && trayWanted_) {
    // A shell that (re)started knows no icons: ours must come back, also
    // when the first one could not be added because no shell was running.
    trayInstalled_ = false;
    notifyTray();
    return true;
  }
  return false;
}

}  // namespace pelk
