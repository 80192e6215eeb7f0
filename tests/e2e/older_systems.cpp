// The data behind older_systems.h. Sources: Microsoft's reference page of
// each function (learn.microsoft.com, "Requirements: Minimum supported
// client"), cited by header and function; for queue bits, winuser.h's
// QS_* definitions and the MsgWaitForMultipleObjectsEx page.
#include "older_systems.h"

#include <cstring>
#include <iterator>

namespace e2e::older {

namespace {

// clang-format off
constexpr Arrival kArrivals[] = {
  // Per-monitor DPI, version 2 (winuser.h).
  {"user32.dll", "GetDpiForWindow",                  &kWindows10v1607, "winuser.h GetDpiForWindow: Windows 10, version 1607"},
  {"user32.dll", "GetDpiForSystem",                  &kWindows10v1607, "winuser.h GetDpiForSystem: Windows 10, version 1607"},
  {"user32.dll", "GetSystemMetricsForDpi",           &kWindows10v1607, "winuser.h GetSystemMetricsForDpi: Windows 10, version 1607"},
  {"user32.dll", "AdjustWindowRectExForDpi",         &kWindows10v1607, "winuser.h AdjustWindowRectExForDpi: Windows 10, version 1607"},
  {"user32.dll", "SystemParametersInfoForDpi",       &kWindows10v1607, "winuser.h SystemParametersInfoForDpi: Windows 10, version 1607"},
  {"user32.dll", "EnableNonClientDpiScaling",        &kWindows10v1607, "winuser.h EnableNonClientDpiScaling: Windows 10, version 1607"},
  {"user32.dll", "SetThreadDpiAwarenessContext",     &kWindows10v1607, "winuser.h SetThreadDpiAwarenessContext: Windows 10, version 1607"},
  {"user32.dll", "GetThreadDpiAwarenessContext",     &kWindows10v1607, "winuser.h GetThreadDpiAwarenessContext: Windows 10, version 1607"},
  {"user32.dll", "GetWindowDpiAwarenessContext",     &kWindows10v1607, "winuser.h GetWindowDpiAwarenessContext: Windows 10, version 1607"},
  {"user32.dll", "GetAwarenessFromDpiAwarenessContext", &kWindows10v1607, "winuser.h GetAwarenessFromDpiAwarenessContext: Windows 10, version 1607"},
  {"user32.dll", "AreDpiAwarenessContextsEqual",     &kWindows10v1607, "winuser.h AreDpiAwarenessContextsEqual: Windows 10, version 1607"},
  {"user32.dll", "IsValidDpiAwarenessContext",       &kWindows10v1607, "winuser.h IsValidDpiAwarenessContext: Windows 10, version 1607"},
  {"user32.dll", "SetProcessDpiAwarenessContext",    &kWindows10v1703, "winuser.h SetProcessDpiAwarenessContext: Windows 10, version 1703"},
  {"user32.dll", "SetDialogDpiChangeBehavior",       &kWindows10v1703, "winuser.h SetDialogDpiChangeBehavior: Windows 10, version 1703"},
  {"user32.dll", "GetDpiFromDpiAwarenessContext",    &kWindows10v1803, "winuser.h GetDpiFromDpiAwarenessContext: Windows 10, version 1803"},
  {"user32.dll", "SetThreadDpiHostingBehavior",      &kWindows10v1803, "winuser.h SetThreadDpiHostingBehavior: Windows 10, version 1803"},
  {"user32.dll", "GetSystemDpiForProcess",           &kWindows10v1803, "winuser.h GetSystemDpiForProcess: Windows 10, version 1803"},
  {"user32.dll", "LogicalToPhysicalPointForPerMonitorDPI", &kWindows81, "winuser.h LogicalToPhysicalPointForPerMonitorDPI: Windows 8.1"},
  {"user32.dll", "PhysicalToLogicalPointForPerMonitorDPI", &kWindows81, "winuser.h PhysicalToLogicalPointForPerMonitorDPI: Windows 8.1"},
  // Pointer input (winuser.h).
  {"user32.dll", "EnableMouseInPointer",             &kWindows8, "winuser.h EnableMouseInPointer: Windows 8"},
  {"user32.dll", "IsMouseInPointerEnabled",          &kWindows8, "winuser.h IsMouseInPointerEnabled: Windows 8"},
  {"user32.dll", "GetPointerType",                   &kWindows8, "winuser.h GetPointerType: Windows 8"},
  {"user32.dll", "GetPointerInfo",                   &kWindows8, "winuser.h GetPointerInfo: Windows 8"},
  {"user32.dll", "GetCurrentInputMessageSource",     &kWindows8, "winuser.h GetCurrentInputMessageSource: Windows 8"},
  {"user32.dll", "SetDisplayAutoRotationPreferences", &kWindows8, "winuser.h SetDisplayAutoRotationPreferences: Windows 8"},
  // Kernel (processthreadsapi.h, sysinfoapi.h, fileapi.h, ...).
  {"kernel32.dll", "GetSystemTimePreciseAsFileTime", &kWindows8, "sysinfoapi.h GetSystemTimePreciseAsFileTime: Windows 8"},
  {"kernel32.dll", "CreateFile2",                    &kWindows8, "fileapi.h CreateFile2: Windows 8"},
  {"kernel32.dll", "CopyFile2",                      &kWindows8, "winbase.h CopyFile2: Windows 8"},
  {"kernel32.dll", "GetCurrentThreadStackLimits",    &kWindows8, "processthreadsapi.h GetCurrentThreadStackLimits: Windows 8"},
  {"kernel32.dll", "SetThreadInformation",           &kWindows8, "processthreadsapi.h SetThreadInformation: Windows 8"},
  {"kernel32.dll", "GetThreadInformation",           &kWindows8, "processthreadsapi.h GetThreadInformation: Windows 8"},
  {"kernel32.dll", "SetProcessInformation",          &kWindows8, "processthreadsapi.h SetProcessInformation: Windows 8"},
  {"kernel32.dll", "GetProcessInformation",          &kWindows8, "processthreadsapi.h GetProcessInformation: Windows 8"},
  {"kernel32.dll", "SetProcessMitigationPolicy",     &kWindows8, "processthreadsapi.h SetProcessMitigationPolicy: Windows 8"},
  {"kernel32.dll", "GetProcessMitigationPolicy",     &kWindows8, "processthreadsapi.h GetProcessMitigationPolicy: Windows 8"},
  {"kernel32.dll", "PrefetchVirtualMemory",          &kWindows8, "memoryapi.h PrefetchVirtualMemory: Windows 8"},
  {"kernel32.dll", "GetOverlappedResultEx",          &kWindows8, "ioapiset.h GetOverlappedResultEx: Windows 8"},
  {"kernel32.dll", "GetFirmwareType",                &kWindows8, "winbase.h GetFirmwareType: Windows 8"},
  {"kernel32.dll", "SetThreadDescription",           &kWindows10v1607, "processthreadsapi.h SetThreadDescription: Windows 10, version 1607"},
  {"kernel32.dll", "GetThreadDescription",           &kWindows10v1607, "processthreadsapi.h GetThreadDescription: Windows 10, version 1607"},
  {"kernel32.dll", "IsWow64Process2",                &kWindows10v1709, "wow64apiset.h IsWow64Process2: Windows 10, version 1709"},
  {"kernel32.dll", "CreatePseudoConsole",            &kWindows10v1809, "consoleapi.h CreatePseudoConsole: Windows 10, version 1809"},
  {"kernel32.dll", "GetMachineTypeAttributes",       &kWindows11, "processthreadsapi.h GetMachineTypeAttributes: Windows 11"},
  // Themes (uxtheme.h).
  {"uxtheme.dll", "OpenThemeDataForDpi",             &kWindows10v1703, "uxtheme.h OpenThemeDataForDpi: Windows 10, version 1703"},
  // Libraries Windows 7 does not have at all, and what they bring.
  {"shcore.dll", nullptr,                            &kWindows8, "shellscalingapi.h and shcore.dll: first shipped with Windows 8"},
  {"shcore.dll", "GetDpiForMonitor",                 &kWindows81, "shellscalingapi.h GetDpiForMonitor: Windows 8.1"},
  {"shcore.dll", "SetProcessDpiAwareness",           &kWindows81, "shellscalingapi.h SetProcessDpiAwareness: Windows 8.1"},
  {"shcore.dll", "GetProcessDpiAwareness",           &kWindows81, "shellscalingapi.h GetProcessDpiAwareness: Windows 8.1"},
  {"shcore.dll", "GetScaleFactorForMonitor",         &kWindows81, "shellscalingapi.h GetScaleFactorForMonitor: Windows 8.1"},
  {"api-ms-win-shcore-scaling-l1-1-1.dll", nullptr,  &kWindows81, "the API set of shellscalingapi.h's functions: Windows 8.1"},
  {"api-ms-win-core-path-l1-1-0.dll", nullptr,       &kWindows8, "pathcch.h PathCchCombineEx and the rest: Windows 8"},
  {"api-ms-win-core-path-l1-1-0.dll", "PathCchCombineEx", &kWindows8, "pathcch.h PathCchCombineEx: Windows 8"},
  {"api-ms-win-core-synch-l1-2-0.dll", nullptr,      &kWindows8, "synchapi.h WaitOnAddress's API set: Windows 8"},
  {"api-ms-win-core-synch-l1-2-0.dll", "WaitOnAddress", &kWindows8, "synchapi.h WaitOnAddress: Windows 8"},
  {"dcomp.dll", nullptr,                             &kWindows8, "dcomp.h DCompositionCreateDevice: Windows 8"},
};
// clang-format on

// QS_KEY 0x1, QS_MOUSEMOVE 0x2, QS_MOUSEBUTTON 0x4, QS_POSTMESSAGE 0x8,
// QS_TIMER 0x10, QS_PAINT 0x20, QS_SENDMESSAGE 0x40, QS_HOTKEY 0x80,
// QS_ALLPOSTMESSAGE 0x100, QS_RAWINPUT 0x400 (Windows XP): winuser.h.
constexpr DWORD kWindows7Bits = 0x05FF;
// QS_TOUCH 0x800 and QS_POINTER 0x1000, "_WIN32_WINNT >= 0x0602" in
// winuser.h: Windows 8.
constexpr DWORD kWindows8Bits = kWindows7Bits | 0x0800 | 0x1000;

constexpr PlayedSystem kPlayed[] = {
    // Windows 7 SP1 as Windows Update leaves it: KB2533623 brings
    // SetDefaultDllDirectories (libloaderapi.h: "Windows 7 with KB2533623").
    // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION: synchapi.h CreateWaitableTimerExW,
    // "Windows 10, version 1803". No per-monitor DPI messages before 8.1.
    {"windows7sp1", kWindows7Sp1, 1, kWindows7Bits, false, false},
    // Windows 10 1607, the first with per-monitor DPI version 2.
    {"windows10v1607", kWindows10v1607, 0, kWindows8Bits, false, true},
};

bool sameFile(const char* a, const char* b) { return lstrcmpiA(a, b) == 0; }

}  // namespace

std::span<const Arrival> arrivals() { return kArrivals; }
std::span<const PlayedSystem> playedSystems() { return kPlayed; }

const PlayedSystem* playedSystem(const char* id) {
  for (const PlayedSystem& s : kPlayed)
    if (std::strcmp(s.id, id) == 0) return &s;
  return nullptr;
}

bool lacksFunction(const PlayedSystem& system, const char* name) {
  for (const Arrival& a : kArrivals)
    if (a.function && std::strcmp(a.function, name) == 0 && !atLeast(system.release, *a.since)) return true;
  return false;
}

bool lacksLibrary(const PlayedSystem& system, const char* file) {
  for (const Arrival& a : kArrivals)
    if (!a.function && sameFile(a.library, file) && !atLeast(system.release, *a.since)) return true;
  return false;
}

}  // namespace e2e::older
