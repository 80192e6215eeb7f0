// The notification-area icon: the program's own icon with its tooltip, kept
// in the shell across shell restarts, its clicks turned into one event, and
// the one notice a run may show at it.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>
#include <string_view>

#include "core/win32/win32_handles.h"

namespace pelk {

class TrayIcon {
 public:
  // `message` is the window message the shell sends for the icon's mouse
  // input, `timerId` the window timer that raises the click event.
  TrayIcon(UINT message, UINT_PTR timerId) : message_(message), timerId_(timerId) {}
  ~TrayIcon() { remove(); }
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;

  // The window the icon belongs to (borrowed) and what a click on the icon
  // does. Lets the shell's restart announcement through to the window.
  void attach(HWND owner, std::function<void()> onClicked);

  // Shows the icon resource `iconId` of `instance` at the small-icon size
  // with `tooltip`, and keeps it shown until remove(). Asked for before
  // showWhenAsked(), the icon waits for it.
  void install(HINSTANCE instance, int iconId, std::wstring tooltip);
  // From now on the icon goes to the shell as soon as it is asked for (and
  // now, if it was already). Until then the window does not wait for the
  // shell's answer, which comes in the shell's own time.
  void showWhenAsked();
  void showNoticeOnce(const std::wstring& title, const std::wstring& text);
  void remove();

  // The icon's own messages to the owner window: true when `msg` was one
  // of them (handled; the window procedure returns 0).
  bool handleMessage(UINT msg, WPARAM wp, LPARAM lp);

 private:
  // The record that names our icon to the shell, with nothing else set.
  NOTIFYICONDATAW iconData() const;
  void notifyTray();  // adds or updates the icon, whichever the shell needs

  UINT message_;
  UINT_PTR timerId_;
  HWND hwnd_ = nullptr;  // borrowed
  std::function<void()> onClicked_;
  win::UniqueIcon trayIcon_;
  bool trayInstalled_ = false;
  bool trayWanted_ = false;   // set once the icon was asked for, until it is removed
  bool noticeShown_ = false;  // the user is told once per run
  bool showing_ = false;      // see showWhenAsked()
  UINT taskbarCreated_ = 0;
  std::wstring trayTip_;
};

}  // namespace pelk
