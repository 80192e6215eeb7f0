// The test probe library (see probe.h): loaded into the program by the tests'
// WH_GETMESSAGE hook; it watches the thread's queue and stands in for two of
// the program's system calls: PostMessageA through its import, and
// Shell_NotifyIconW (which the program looks up when it needs it) where the
// lookup answers. In any other process it does nothing.
#include <windows.h>

#include <shellapi.h>

#include "import_patch.h"
#include "probe.h"

namespace {

using e2e::probe::State;

State* state = nullptr;
HANDLE mapping = nullptr;
bool inProgram = false;
decltype(&PostMessageA) realPostMessageA = nullptr;
decltype(&Shell_NotifyIconW) realShellNotifyIconW = nullptr;
decltype(&GetProcAddress) realGetProcAddress = nullptr;

BOOL WINAPI probePostMessageA(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_KEYDOWN && state) {
    const LONG limit = state->failAfter;
    if (limit != e2e::probe::kNever && state->keyPosts >= limit) {
      InterlockedIncrement(&state->refusedPosts);
      SetLastError(static_cast<DWORD>(state->failError));
      return FALSE;
    }
    const BOOL ok = realPostMessageA(hwnd, msg, wp, lp);
    if (ok) InterlockedIncrement(&state->keyPosts);
    return ok;
  }
  return realPostMessageA(hwnd, msg, wp, lp);
}

BOOL WINAPI probeShellNotifyIconW(DWORD verb, PNOTIFYICONDATAW data) {
  if (state && data && (data->uFlags & NIF_INFO)) {
    lstrcpynW(state->noticeTitle, data->szInfoTitle, 64);
    lstrcpynW(state->noticeText, data->szInfo, 256);
    InterlockedIncrement(&state->notices);
  }
  return realShellNotifyIconW(verb, data);
}

FARPROC WINAPI probeGetProcAddress(HMODULE module, LPCSTR name) {
  const FARPROC real = realGetProcAddress(module, name);
  if (!real || IS_INTRESOURCE(name) || lstrcmpA(name, "Shell_NotifyIconW") != 0) return real;
  realShellNotifyIconW = reinterpret_cast<decltype(&Shell_NotifyIconW)>(reinterpret_cast<void*>(real));
  return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&probeShellNotifyIconW));
}

void settleIn() {
  // Runs on the program's GUI thread, the only one that posts or notifies.
  // The program's imports will point into this library: it must stay loaded
  // until the program ends, whatever becomes of the hook.
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&settleIn), &self);
  realPostMessageA = reinterpret_cast<decltype(&PostMessageA)>(
      e2e::replaceImport("user32.dll", "PostMessageA", reinterpret_cast<void*>(&probePostMessageA)));
  realGetProcAddress = reinterpret_cast<decltype(&GetProcAddress)>(
      e2e::replaceImport("kernel32.dll", "GetProcAddress", reinterpret_cast<void*>(&probeGetProcAddress)));
  InterlockedExchange(&state->ready, realPostMessageA && realGetProcAddress ? 1 : -1);
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK probeGetMessageHook(int code, WPARAM wp, LPARAM lp) {
  if (inProgram && code == HC_ACTION && wp == PM_REMOVE) {
    if (state->ready == 0) settleIn();
    const MSG* m = reinterpret_cast<const MSG*>(lp);
    if (m->hwnd == nullptr && m->message == WM_KEYDOWN) {
      const LONG n = InterlockedIncrement(&state->threadKeyCount);
      if (n <= 256) state->threadKeys[n - 1] = static_cast<LONG>(m->wParam);
    }
  }
  return CallNextHookEx(nullptr, code, wp, lp);
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    // Only the program has a mapping made for it by a test.
    mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, e2e::probe::mappingName(GetCurrentProcessId()).c_str());
    if (mapping) state = static_cast<State*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(State)));
    inProgram = state != nullptr;
  }
  return TRUE;
}
