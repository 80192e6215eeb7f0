// The runtime's own part: start-up, the message loop, and the main window's
// messages it is handed, each to the object whose job it is.
#include "frame/win32/runtime.h"

#include <string>
#include <utility>

#include "core/carried.h"
#include "gameview/win32/browser_mode.h"
#include "core/win32/file_write.h"
#include "core/win32/program_folder.h"
#include "core/win32/test_hooks.h"
#include "gameview/game_view.h"
#include "frame/layout.h"

namespace pelk {

namespace {

// Timer IDs of the layout's timers are small; the runtime's own start high.
constexpr UINT_PTR kTrayEventTimer = 0x7001;

}  // namespace

Win32Runtime::Win32Runtime(HINSTANCE instance)
    : instance_(instance),
      kit_(instance),
      window_(instance, *this),
      tray_(kTrayMessage, kTrayEventTimer) {}

Win32Runtime::~Win32Runtime() = default;

int Win32Runtime::run() {
  if (!createMainWindow()) return 1;
  MSG msg;
  for (;;) {
    // Sleep until a message or the key timer's deadline. MWMO_INPUTAVAILABLE
    // also wakes for messages that arrived while the queue was being drained.
    // Until start-up is finished the wait is a short one: when it times
    // out, every unit has painted (paints are the last messages a queue
    // gives out) and the program has sat waiting for input, so the window
    // stands complete and skinned and the system counts the program as
    // started (WaitForInputIdle; a wait that cannot block does not count
    // under Wine). Only then come the tray icon (a call that waits for the
    // shell's answer) and the browser control (OLE, the control's
    // libraries, the first request), which takes longer than everything
    // before it; input that comes meanwhile waits for it.
    HANDLE timer = keyTimer_.waitHandle();
    switch (wait_.wait(timer, startUpFinished_ ? INFINITE : 1)) {
      case MessageWait::Result::timeout: finishStartUp(); continue;
      case MessageWait::Result::signalled:
        // A tick goes straight back to the wait, which returns at once for
        // any message that came meanwhile: looking at the queue here as
        // well would add a round trip to the system on every tick. The wait
        // returns the timer first only while it is signalled, and a signal
        // is spent by the wait that sees it, so messages are never held
        // back for long.
        keyTimer_.onSignalled();
        continue;
      case MessageWait::Result::failed:
        // The system could not wait. The key timer goes on on SetTimer's
        // messages, which need no handle; start-up cannot wait for a quiet
        // queue it cannot see, and finishes now. The next wait has neither
        // handle nor time limit, so it blocks: the loop never spins.
        keyTimer_.useMessagesOnly();
        finishStartUp();
        continue;
      case MessageWait::Result::message: break;
    }
    // A queue that never falls quiet (a flood of messages from elsewhere)
    // must not keep the tray icon and the game page away for ever.
    if (!startUpFinished_ && GetTickCount64() >= startUpDeadline_) finishStartUp();
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        win::testReport("loop ended with " + std::to_string(static_cast<int>(msg.wParam)));
        return static_cast<int>(msg.wParam);
      }
      // Tab moves between the units that are tab stops, as in a dialog. Keys
      // for the page in the browser pane (typed, or posted by a key pass to
      // the game there) are the page's: the dialog manager would turn Tab,
      // Enter and the arrow keys into moves between our units instead.
      // The control sees them first (BrowserHost::preTranslate): typed keys
      // go to its accelerators, which handle Tab, Backspace, Delete, the
      // arrows and Ctrl+C for the page; a pass's keys do not.
      const bool forPage = window_.inBrowserPane(msg.hwnd);
      const bool taken = forPage && browser_ && browser_->preTranslate(msg);
      if (!taken && (forPage || !IsDialogMessageW(window_.hwnd(), &msg))) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
      // A key timer tick that fell due during that message runs now, before
      // the next one: a busy queue must not hold the keys back.
      keyTimer_.serviceIfDue();
    }
    keyTimer_.serviceIfDue();
  }
}

bool Win32Runtime::createMainWindow() {
  if (!window_.registerClasses()) return false;
  if (!window_.create()) return false;
  tray_.attach(window_.hwnd(), [this] { fire(Role::mainWindow, Event::trayIcon); });
  window_.fitToDpi();
  keyTimer_.attach(window_.hwnd(), [this] { fire(Role::keyTimer, Event::tick); });

  window_.createFonts();
  window_.createUnits();
  fire(Role::mainWindow, Event::creationFinished);
  ShowWindow(window_.hwnd(), SW_SHOWNORMAL);
  UpdateWindow(window_.hwnd());
  startUpDeadline_ = GetTickCount64() + kLongestStartUpMs;
  return true;
}

void Win32Runtime::finishStartUp() {
  if (startUpFinished_) return;
  startUpFinished_ = true;
  tray_.showWhenAsked();
  startBrowser();
  // What a kill during an earlier run's kit write left beside the program
  // goes once the window stands: a look through one folder, after the paint.
  win::removeAbandonedTemporaries(win::programFilePath(kKitFileName));
  win::testReport("leftovers checked");
}

void Win32Runtime::startBrowser() {
  if (browserStarted_) return;
  browserStarted_ = true;
  // The web browser control lives inside the pane's own window, which keeps
  // the pane's place, style and ID whether or not the control can be made.
  // The pane starts loading the game address now; nothing waits for it.
  if (HWND pane = window_.unitWindow(Role::browserPane)) {
    // The control reads its document mode once, when it is made.
    optIntoCurrentDocumentMode();
    ole_.emplace();
    browser_ = BrowserHost::create(pane);
    setBrowserAddress(kGameAddress);
  }
}

void Win32Runtime::fire(Role role, Event event) {
  if (Handler handler = findHandler(role, event)) handler(*this);
}

void Win32Runtime::paneResized() {
  if (browser_) browser_->fit();
}

LRESULT Win32Runtime::onMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // The tray icon's clicks, its click timer and the shell's restart.
  if (tray_.handleMessage(msg, wp, lp)) return 0;
  switch (msg) {
    case WM_TIMER:
      // The layout's timers but the key timer, whose ticks go to it.
      for (const layout::Timer& t : layout::timers())
        if (static_cast<UINT_PTR>(t.id) == wp) fire(t.role, Event::tick);
      return 0;
    // Menus and moving or sizing the window run loops of their own, which
    // never wait on the key timer: a SetTimer companion stands in meanwhile.
    case WM_ENTERMENULOOP:
    case WM_ENTERSIZEMOVE: keyTimer_.enterModalLoop(); break;
    case WM_EXITMENULOOP:
    case WM_EXITSIZEMOVE: keyTimer_.exitModalLoop(); break;
    case WM_ENTERIDLE: keyTimer_.serviceIfDue(); break;
    case WM_DESTROY:
      // No key pass runs for a window that is going away.
      keyTimer_.setInterval(0);
      // The control leaves while its windows still stand.
      browser_.reset();
      tray_.remove();
      win::testReport("window destroyed");
      PostQuitMessage(exitCode_);
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace pelk
