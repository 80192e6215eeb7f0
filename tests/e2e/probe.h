// What the test probe library (probe_dll.cpp) and the tests share: the state
// it keeps in a named file mapping, one per program process.
//
// The tests put the probe into the program with a WH_GETMESSAGE hook on the
// program's GUI thread; the system loads the library there for the hook.
// Inside the program it then
// - records every key-down the thread takes from its queue without a window
//   (a post to window 0 lands there), and
// - stands in for the program's PostMessageA and Shell_NotifyIconW (through
//   the program's import table): it can make key-down posts fail after a
//   given number, as a full queue or a blocked target would on Windows, and
//   records the balloon notices the program asks the shell for.
// None of this is in the program itself.
#pragma once

#include <windows.h>

#include <string>

namespace e2e::probe {

inline constexpr LONG kNever = -1;

struct State {
  volatile LONG ready;          // 1 once the probe runs inside the program and its stand-ins are in place
  volatile LONG failAfter;      // key-down posts that still succeed; kNever: all do
  volatile LONG failError;      // the last error a refused post leaves
  volatile LONG keyPosts;       // key-down posts passed on to the system
  volatile LONG refusedPosts;   // key-down posts refused by the probe
  volatile LONG threadKeyCount; // window-less key-downs the thread took
  LONG threadKeys[256];         // their wParam, the first 256
  volatile LONG notices;        // Shell_NotifyIconW calls with NIF_INFO
  wchar_t noticeTitle[64];      // of the last one
  wchar_t noticeText[256];
};

inline std::wstring mappingName(DWORD pid) { return L"Local\\PelkE2EProbe-" + std::to_wstring(pid); }

}  // namespace e2e::probe
