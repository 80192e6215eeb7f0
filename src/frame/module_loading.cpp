// Library search hardening and quiet loading by path.
#include "frame/module_loading.h"

#include <cstdio>

#include "frame/program_folder.h"
#include "frame/test_hooks.h"

namespace pelk::win {

namespace {

// SetDefaultDllDirectories and the LOAD_LIBRARY_SEARCH_* flags come with
// Windows 8 (Windows 7 with KB2533623); SetThreadErrorMode with Windows 7.
// Older systems lack them, so they are looked up rather than imported.
template <typename Fn>
Fn kernelFunction(const char* name) {
  HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  return kernel ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(kernel, name))) : nullptr;
}

bool g_searchLimited = false;

// The thread's error mode with critical-error boxes off, for this scope.
class QuietErrors {
 public:
  QuietErrors() {
    using SetMode = BOOL(WINAPI*)(DWORD, DWORD*);
    setThreadMode_ = kernelFunction<SetMode>("SetThreadErrorMode");
    constexpr DWORD kQuiet = SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX;
    if (setThreadMode_) {
      threadMode_ = setThreadMode_(kQuiet, &old_) != FALSE;
    } else {
      // Only the process-wide mode exists; this is the one thread anyway.
      old_ = SetErrorMode(kQuiet);
    }
  }
  ~QuietErrors() {
    if (setThreadMode_) {
      if (threadMode_) setThreadMode_(old_, nullptr);
    } else {
      SetErrorMode(old_);
    }
  }
  QuietErrors(const QuietErrors&) = delete;
  QuietErrors& operator=(const QuietErrors&) = delete;

 private:
  BOOL(WINAPI* setThreadMode_)(DWORD, DWORD*) = nullptr;
  bool threadMode_ = false;
  DWORD old_ = 0;
};

#if defined(PELK_TEST_HOOKS)
void reportErrorMode(const char* when) {
  using GetMode = DWORD(WINAPI*)();
  const auto getThreadMode = kernelFunction<GetMode>("GetThreadErrorMode");
  char line[96];
  std::snprintf(line, sizeof line, "%s error-mode=0x%lx", when,
                static_cast<unsigned long>(getThreadMode ? getThreadMode() : GetErrorMode()));
  testReport(line);
}
#else
void reportErrorMode(const char*) {}
#endif

}  // namespace

void hardenLibrarySearch() {
  SetDllDirectoryW(L"");
  using SetDefault = BOOL(WINAPI*)(DWORD);
  if (const auto setDefault = kernelFunction<SetDefault>("SetDefaultDllDirectories"))
    g_searchLimited = setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32) != FALSE;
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
    module = LoadLibraryExW(path.c_str(), nullptr, g_searchLimited ? LOAD_LIBRARY_SEARCH_SYSTEM32 : 0);
    if (module) break;
  }
  testReport(module ? "kit-load loaded" : "kit-load failed");
  return module;
}

}  // namespace pelk::win
