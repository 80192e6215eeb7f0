// The system's web browser control, hosted in place inside the browser
// pane's window.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

namespace pelk {

class BrowserHost {
 public:
  // Puts a web browser control into `pane` (borrowed; it must outlive the
  // host), filling its client area. Null when the control cannot be made,
  // e.g. where the system's browser component is missing: the pane then
  // stays an empty window and the program goes on without a page.
  static std::unique_ptr<BrowserHost> create(HWND pane);

  ~BrowserHost();
  BrowserHost(const BrowserHost&) = delete;
  BrowserHost& operator=(const BrowserHost&) = delete;

  // Starts loading `address` and returns at once. Every call makes a new
  // request, also for the address already shown or still loading.
  void navigate(const std::wstring& address);
  // Follows the pane's new client size.
  void fit();
  // Offers a message for the page to the control before it is dispatched,
  // as an in-place container must: a typed keystroke goes to the control's
  // own accelerators (which ask the site, and the site takes the keys that
  // would leave the game); the mouse's Back and Forward buttons are taken
  // outright. True when taken: the message must then be neither translated
  // nor dispatched.
  bool preTranslate(MSG& msg);

  struct Parts;  // the COM side, kept out of this header

 private:
  explicit BrowserHost(std::unique_ptr<Parts> parts);
  std::unique_ptr<Parts> parts_;
};

}  // namespace pelk
