// DPI plumbing for the end-to-end tests (see dpi.h).
#include "dpi.h"

namespace e2e {

namespace {

// Looked up at run time: the call is missing from older systems, where the
// thread simply keeps its awareness.
using SetThreadAwareness = DPI_AWARENESS_CONTEXT(WINAPI*)(DPI_AWARENESS_CONTEXT);
const SetThreadAwareness setThreadAwareness = [] {
  using Fn = SetThreadAwareness;
  return reinterpret_cast<Fn>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetThreadDpiAwarenessContext")));
}();

}  // namespace

PhysicalPixels::PhysicalPixels() {
  if (setThreadAwareness) previous_ = setThreadAwareness(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
}

PhysicalPixels::~PhysicalPixels() {
  if (setThreadAwareness && previous_) setThreadAwareness(previous_);
}

SystemDpi::SystemDpi(DWORD dpi) {
  if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                      nullptr, &key_, nullptr) != ERROR_SUCCESS)
    return;
  DWORD size = sizeof(previous_), type = 0;
  had_ = RegQueryValueExW(key_, L"LogPixels", nullptr, &type, reinterpret_cast<BYTE*>(&previous_), &size) ==
             ERROR_SUCCESS &&
         type == REG_DWORD;
  set_ = RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof(dpi)) ==
         ERROR_SUCCESS;
}

SystemDpi::~SystemDpi() {
  if (!key_) return;
  if (set_) {
    if (had_)
      RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&previous_), sizeof(previous_));
    else
      RegDeleteValueW(key_, L"LogPixels");
  }
  RegCloseKey(key_);
}

}  // namespace e2e
