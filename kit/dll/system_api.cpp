// Run-time look-ups of the kit's post-Windows-7 functions (see system_api.h).
#include "system_api.h"

#include <string>

#include "gdi_guard.h"

namespace pelk::skin::sys {
namespace {

template <typename F>
F lookUp(HMODULE module, const char* name) {
  return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// user32 is loaded in every process that has windows; asking once is enough.
struct User32 {
  using DpiForWindow = UINT(WINAPI*)(HWND);
  using MetricsForDpi = int(WINAPI*)(int, UINT);
  DpiForWindow dpiForWindow;
  MetricsForDpi metricsForDpi;
  User32() {
    HMODULE user = GetModuleHandleW(L"user32.dll");
    dpiForWindow = lookUp<DpiForWindow>(user, "GetDpiForWindow");
    metricsForDpi = lookUp<MetricsForDpi>(user, "GetSystemMetricsForDpi");
  }
};

const User32& user32() {
  static const User32 functions;
  return functions;
}

// A library of the system folder, by its full path: a copy lying in the
// program's folder or the current directory is never the one loaded.
HMODULE systemLibrary(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return nullptr;
  std::wstring path(folder, n);
  path += L'\\';
  path += name;
  // Its own imports are looked for beside it, in the system folder.
  return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

}  // namespace

UINT systemDpi() {
  static const UINT dpi = [] {
    const WindowDc screen(nullptr, WindowDc::client);
    const int d = screen ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 96;
    return d > 0 ? static_cast<UINT>(d) : 96u;
  }();
  return dpi;
}

UINT dpiForWindow(HWND hwnd) {
  if (user32().dpiForWindow) {
    const UINT dpi = user32().dpiForWindow(hwnd);
    if (dpi > 0) return dpi;
  }
  return systemDpi();
}

int metricForDpi(int index, UINT dpi) {
  // At the system DPI both give the same; the plain one is the cheaper ask.
  if (dpi == systemDpi()) return GetSystemMetrics(index);
  if (user32().metricsForDpi) return user32().metricsForDpi(index, dpi);
  return MulDiv(GetSystemMetrics(index), static_cast<int>(dpi), static_cast<int>(systemDpi()));
}

void useClassicFrame(HWND hwnd) {
  using SetAttribute = HRESULT(WINAPI*)(HWND, DWORD, LPCVOID, DWORD);
  static const SetAttribute setAttribute = lookUp<SetAttribute>(systemLibrary(L"dwmapi.dll"), "DwmSetWindowAttribute");
  if (!setAttribute) return;
  const int disabled = 1;  // DWMNCRP_DISABLED
  setAttribute(hwnd, 2 /* DWMWA_NCRENDERING_POLICY */, &disabled, sizeof disabled);
}

}  // namespace pelk::skin::sys
