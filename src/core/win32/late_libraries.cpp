// System functions looked up on first use: from the system folder only, or
// in the system libraries every process has loaded.
#include "core/win32/late_libraries.h"

#include <string>

namespace pelk::win::late {

namespace {

// By full path in the system folder: whatever the search order of the
// moment, a look-alike of a system library elsewhere is never loaded. The
// module stays loaded for the life of the process, as an import would.
HMODULE systemLibrary(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  std::wstring path(folder, length);
  path += L'\\';
  path += name;
  return LoadLibraryW(path.c_str());
}

template <typename Fn>
Fn lookUp(HMODULE library, const char* name) {
  return library ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name))) : nullptr;
}

constexpr wchar_t kShell[] = L"shell32.dll";
constexpr wchar_t kOle[] = L"ole32.dll";
constexpr wchar_t kAutomation[] = L"oleaut32.dll";
constexpr wchar_t kMultimedia[] = L"winmm.dll";

// Each library is loaded once, on the first call that needs it.
template <const wchar_t* name>
HMODULE loaded() {
  static const HMODULE module = systemLibrary(name);
  return module;
}

// A library every Win32 process has mapped before its first line runs.
HMODULE mapped(const wchar_t* name) { return GetModuleHandleW(name); }

}  // namespace

// Each function is looked up on every call: they are all rare (a tray icon
// change, the browser control's start, a navigation, a key timer start or
// stop), a lookup is cheap next to any of them, and a stand-in put where the
// lookup answers is always seen.

BOOL shellNotifyIcon(DWORD message, NOTIFYICONDATAW* data) {
  using Fn = BOOL(WINAPI*)(DWORD, NOTIFYICONDATAW*);
  const Fn fn = lookUp<Fn>(loaded<kShell>(), "Shell_NotifyIconW");
  return fn ? fn(message, data) : FALSE;
}

HRESULT oleInitialize() {
  using Fn = HRESULT(WINAPI*)(void*);
  const Fn fn = lookUp<Fn>(loaded<kOle>(), "OleInitialize");
  return fn ? fn(nullptr) : E_NOTIMPL;
}

void oleUninitialize() {
  using Fn = void(WINAPI*)();
  const Fn fn = lookUp<Fn>(loaded<kOle>(), "OleUninitialize");
  if (fn) fn();
}

HRESULT coCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, void** object) {
  using Fn = HRESULT(WINAPI*)(REFCLSID, IUnknown*, DWORD, REFIID, void**);
  const Fn fn = lookUp<Fn>(loaded<kOle>(), "CoCreateInstance");
  if (fn) return fn(clsid, outer, context, iid, object);
  if (object) *object = nullptr;
  return E_NOTIMPL;
}

BSTR sysAllocStringLen(const OLECHAR* text, UINT length) {
  using Fn = BSTR(WINAPI*)(const OLECHAR*, UINT);
  const Fn fn = lookUp<Fn>(loaded<kAutomation>(), "SysAllocStringLen");
  return fn ? fn(text, length) : nullptr;
}

void sysFreeString(BSTR text) {
  using Fn = void(WINAPI*)(BSTR);
  const Fn fn = lookUp<Fn>(loaded<kAutomation>(), "SysFreeString");
  if (fn) fn(text);
}

HRESULT variantClear(VARIANTARG* value) {
  using Fn = HRESULT(WINAPI*)(VARIANTARG*);
  const Fn fn = lookUp<Fn>(loaded<kAutomation>(), "VariantClear");
  return fn ? fn(value) : E_NOTIMPL;
}

bool timeBeginPeriod(UINT milliseconds) {
  using Fn = UINT(WINAPI*)(UINT);
  const Fn fn = lookUp<Fn>(loaded<kMultimedia>(), "timeBeginPeriod");
  return fn && fn(milliseconds) == 0;  // TIMERR_NOERROR
}

void timeEndPeriod(UINT milliseconds) {
  using Fn = UINT(WINAPI*)(UINT);
  const Fn fn = lookUp<Fn>(loaded<kMultimedia>(), "timeEndPeriod");
  if (fn) fn(milliseconds);
}

UINT getDpiForWindow(HWND window) {
  using Fn = UINT(WINAPI*)(HWND);
  const Fn fn = lookUp<Fn>(mapped(L"user32.dll"), "GetDpiForWindow");
  return fn ? fn(window) : 0;
}

BOOL adjustWindowRectExForDpi(RECT* rect, DWORD style, BOOL menu, DWORD exStyle, UINT dpi) {
  using Fn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
  const Fn fn = lookUp<Fn>(mapped(L"user32.dll"), "AdjustWindowRectExForDpi");
  if (fn) {
    RECT scaled = *rect;
    if (fn(&scaled, style, menu, exStyle, dpi)) {
      *rect = scaled;
      return TRUE;
    }
  }
  return AdjustWindowRectEx(rect, style, menu, exStyle);
}

BOOL setDefaultDllDirectories(DWORD flags) {
  using Fn = BOOL(WINAPI*)(DWORD);
  const Fn fn = lookUp<Fn>(mapped(L"kernel32.dll"), "SetDefaultDllDirectories");
  if (fn) return fn(flags);
  SetLastError(ERROR_PROC_NOT_FOUND);
  return FALSE;
}

}  // namespace pelk::win::late
