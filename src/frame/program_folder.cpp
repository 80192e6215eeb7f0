// The program's folder from GetModuleFileName, kept wide to the file call.
#include "frame/program_folder.h"

#include <windows.h>

#include "frame/win32_handles.h"

namespace pelk::win {

std::wstring programFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring programFilePath(std::string_view name) {
  // The folder stays wide from GetModuleFileName to the file call: a round
  // trip through code page 936 would turn Hangul, Thai or emoji into "?".
  return programFolder() + L"\\" + toWide(name);
}

}  // namespace pelk::win
