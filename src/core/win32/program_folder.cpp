// The program's folder from GetModuleFileName, kept wide to the file call.
#include "core/win32/program_folder.h"

#include <windows.h>

#include "core/win32/win32_handles.h"
#include "core/win32/win32_text.h"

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

namespace {

constexpr std::wstring_view kExtended = L"\\\\?\\";
constexpr std::wstring_view kExtendedUnc = L"\\\\?\\UNC\\";
constexpr std::wstring_view kDevice = L"\\\\.\\";

bool startsWith(const std::wstring& text, std::wstring_view start) {
  return text.size() >= start.size() && std::wstring_view(text).substr(0, start.size()) == start;
}

// The path without its extended-length prefix, as the plain calls take it.
std::wstring plainForm(const std::wstring& path) {
  if (startsWith(path, kExtendedUnc)) return L"\\\\" + path.substr(kExtendedUnc.size());
  if (startsWith(path, kExtended)) return path.substr(kExtended.size());
  return path;
}

}  // namespace

std::wstring fileCallPath(const std::wstring& path) {
  if (path.size() < MAX_PATH || startsWith(path, kExtended) || startsWith(path, kDevice)) return path;
  // The prefix turns off the system's own tidying of the path ("/" to "\",
  // "." and ".." taken out), so it is done here first. GetFullPathNameW
  // takes paths of any length.
  std::wstring full(path.size() + 1, L'\0');
  for (;;) {
    const DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) return path;
    if (n < full.size()) {
      full.resize(n);
      break;
    }
    full.resize(n);
  }
  if (startsWith(full, L"\\\\")) return std::wstring(kExtendedUnc) + full.substr(2);
  return std::wstring(kExtended) + full;
}

std::vector<std::wstring> loadablePaths(const std::wstring& path) {
  const std::wstring plain = plainForm(path);
  if (plain.size() < MAX_PATH) return {plain};
  std::vector<std::wstring> forms{fileCallPath(plain)};
  std::wstring shortPath(plain.size() + kExtendedUnc.size() + 1, L'\0');
  const DWORD n = GetShortPathNameW(forms.front().c_str(), shortPath.data(), static_cast<DWORD>(shortPath.size()));
  if (n > 0 && n < shortPath.size()) {
    shortPath = plainForm(shortPath.substr(0, n));
    if (shortPath.size() < MAX_PATH) forms.push_back(shortPath);
  }
  return forms;
}

std::wstring programFilePath(std::string_view name) {
  // The folder stays wide from GetModuleFileName to the file call: a round
  // trip through code page 936 would turn Hangul, Thai or emoji into "?".
  return programFolder() + L"\\" + toWide(name);
}

}  // namespace pelk::win
