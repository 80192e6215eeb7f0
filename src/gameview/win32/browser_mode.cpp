// Opts the program into the browser control's current document mode: one
// DWORD value under the user's FEATURE_BROWSER_EMULATION key.
#include "gameview/win32/browser_mode.h"

#include <vector>

#include "core/win32/win32_handles.h"

namespace pelk {

std::wstring fileNameOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::optional<std::wstring> ownExeName() {
  // Paths may exceed MAX_PATH; the buffer grows until the name fits.
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return std::nullopt;
    if (n < buffer.size()) {
      std::wstring name = fileNameOf(std::wstring(buffer.data(), n));
      if (name.empty()) return std::nullopt;
      return name;
    }
    if (buffer.size() >= 32768) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
}

void optIntoCurrentDocumentMode() {
  const std::optional<std::wstring> name = ownExeName();
  if (!name) return;
  HKEY raw = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kBrowserEmulationKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &raw, nullptr) != ERROR_SUCCESS)
    return;
  const win::UniqueKey key(raw);
  DWORD type = 0, mode = 0, size = sizeof(mode);
  if (RegQueryValueExW(key.get(), name->c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&mode), &size) ==
          ERROR_SUCCESS &&
      type == REG_DWORD && size == sizeof(mode) && mode == kBrowserEmulationMode)
    return;  // already there: the registry is not written on every start
  const DWORD wanted = kBrowserEmulationMode;
  RegSetValueExW(key.get(), name->c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&wanted), sizeof(wanted));
}

}  // namespace pelk
