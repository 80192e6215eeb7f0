// Library search hardening and quiet loading by path.
#include "core/win32/module_loading.h"

#include <cstdio>

#include "core/win32/late_libraries.h"
#include "core/win32/program_folder.h"
#include "core/win32/test_hooks.h"

namespace pelk::win {

namespace {

// SetDefaultDllDirectories and the LOAD_LIBRARY_SEARCH_* flags come with
// Windows 8 and, on Windows 7, with KB2533623: looked up, not imported.
bool g_searchLimited = false;
// LOAD_LIBRARY_SEARCH_SYSTEM32, which Windows 7's API does not declare.
constexpr DWORD kSearchSystem32 = 0x00000800;

// The thread's error mode with critical-error boxes off, for this scope
// (SetThreadErrorMode: Windows 7 on, so every system the program runs on).
class QuietErrors {
 public:
  QuietErrors() {
    constexpr DWORD kQuiet = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;
    set_ = SetThreadErrorMode(kQuiet, &old_) != FALSE;
  }
  ~QuietErrors() {
    if (set_) SetThreadErrorMode(old_, nullptr);
  }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  bool set_ = false;
  DWORD old_ = 0;
};

#if defined(PELK_TEST_HOOKS)
void reportErrorMode(const char* when) {
  char line[96];
  std::snprintf(line, sizeof line, "%s error-mode=0x%lx", when, static_cast<unsigned long>(GetThreadErrorMode()));
  testReport(line);
}
#else
void reportErrorMode(const char*) {}
#endif

}  // namespace

void hardenLibrarySearch() {
  SetDllDirectoryW(L"");
  g_searchLimited = late::setDefaultDllDirectories(kSearchSystem32) != FALSE;
}

HMODULE loadLibraryQuietly(const std::wstring& fullPath) {
  QuietErrors quiet;
  reportErrorMode("kit-load");
  // With the search limited, the library's imports come from the system
  // folder only; without it, the default order applies (the program's
  // folder first, the current directory no longer).
  // Past MAX_PATH the loader takes the extended-length form only where the
  // system has long paths on; elsewhere the short (8.3) name may still be
  // short enough (docs/windows-notes.md).
  HMODULE module = nullptr;
  for (const std::wstring& path : loadablePaths(fullPath)) {
    module = LoadLibraryExW(path.c_str(), nullptr, g_searchLimited ? kSearchSystem32 : 0);
    if (module) break;
  }
  testReport(module ? "kit-load loaded" : "kit-load failed");
  return module;
}

}  // namespace pelk::win
