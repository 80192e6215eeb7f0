// The test build's observation points (see test_hooks.h).
#include "core/win32/test_hooks.h"

#if defined(PELK_TEST_HOOKS)
#include <windows.h>

#include <cwchar>
#include <string>

#include "core/win32/win32_handles.h"

namespace pelk::win {

namespace {

std::wstring environment(const std::wstring& name) {
  wchar_t value[1024] = {};
  const DWORD n = GetEnvironmentVariableW(name.c_str(), value, 1024);
  return n > 0 && n < 1024 ? std::wstring(value, n) : std::wstring();
}

}  // namespace

void testReport(std::string_view line) {
  const std::wstring path = environment(L"PELK_TEST_REPORT");
  if (path.empty()) return;
  const UniqueFile f(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f) return;
  const std::string text = std::string(line) + "\n";
  DWORD wrote = 0;
  WriteFile(f.get(), text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr);
}

void testPause(const wchar_t* point) {
  const std::wstring ms = environment(std::wstring(L"PELK_TEST_PAUSE_") + point);
  if (!ms.empty()) Sleep(static_cast<DWORD>(std::wcstoul(ms.c_str(), nullptr, 10)));
}

}  // namespace pelk::win
#endif
