// A check of the test environment, run once before the end-to-end suite: a
// program that crashes under this Wine must end with its exception code.
// Where Wine's debugger takes the crash instead, the crashed program waits
// for it, and every test whose program crashes would hang until its time-out
// rather than fail at once. Run without arguments it starts itself with
// "crash", which crashes on purpose, and tells what became of that process.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>

namespace {

struct HandleCloser {
  void operator()(HANDLE h) const { CloseHandle(h); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

int crash() {
  volatile int* nowhere = nullptr;
  *nowhere = 1;
  return 0;
}

int fail(const char* what) {
  std::fprintf(stderr,
               "TEST ENVIRONMENT NOT READY: %s\n"
               "A crash must end its process: start Wine with its debugger off (winedbg.exe=d in\n"
               "WINEDLLOVERRIDES, as scripts/wine-env.sh sets it), or every crash in the suite hangs.\n",
               what);
  return 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc > 1 && std::wcscmp(argv[1], L"crash") == 0) return crash();

  wchar_t self[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return fail("this check cannot find its own file");
  std::wstring command = L"\"" + std::wstring(self, n) + L"\" crash";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    return fail("the crashing process could not be started");
  }
  const Handle process(pi.hProcess), thread(pi.hThread);

  // Well within the check's own time limit, however slow the emulator.
  const DWORD waited = WaitForSingleObject(process.get(), 60000);
  DWORD code = STILL_ACTIVE;
  GetExitCodeProcess(process.get(), &code);
  if (waited != WAIT_OBJECT_0) {
    TerminateProcess(process.get(), 1);
    return fail("the crashed process was still there after 60 s (held by a debugger?)");
  }
  std::printf("the crashed process ended with 0x%08lx\n", static_cast<unsigned long>(code));
  // An access violation; under a user-mode emulator the fault reaches Wine as
  // an unexpected trap and is reported as an illegal instruction instead.
  if (code != static_cast<DWORD>(EXCEPTION_ACCESS_VIOLATION) &&
      code != static_cast<DWORD>(EXCEPTION_ILLEGAL_INSTRUCTION)) {
    return fail("the crashed process ended without its exception code");
  }
  return 0;
}
