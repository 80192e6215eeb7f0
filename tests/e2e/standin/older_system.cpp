// Built into the stand-in test programs PelkAssist_<system>.exe (never
// shipped): before the program's first line, its import entries, and the
// kit's once the kit is loaded, are pointed at functions here that answer as
// the older system PELK_PLAYED_SYSTEM names (older_systems.h) would:
//   - GetProcAddress finds no function that system lacks, LoadLibrary* and
//     GetModuleHandle* no library it lacks;
//   - the wait and queue functions fail with ERROR_INVALID_FLAGS for queue
//     bits it does not know;
//   - CreateWaitableTimerExW refuses the high-resolution flag before 1803;
//   - the version functions report that system.
// Wine answers every call as Windows 10 does; this is how the tests see
// what the program does where Windows would answer otherwise. Each kind of
// refusal is reported once through the test build's report file, so a test
// can tell that the stand-in was asked.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/win32/test_hooks.h"
#include "import_patch.h"
#include "older_systems.h"

#ifndef PELK_PLAYED_SYSTEM
#error "PELK_PLAYED_SYSTEM names the system the stand-in plays"
#endif

namespace {

using namespace e2e::older;

const PlayedSystem* g_system = nullptr;

// The real functions, found before any import is pointed elsewhere.
struct Real {
  decltype(&GetProcAddress) getProcAddress;
  decltype(&LoadLibraryW) loadLibraryW;
  decltype(&LoadLibraryA) loadLibraryA;
  decltype(&LoadLibraryExW) loadLibraryExW;
  decltype(&LoadLibraryExA) loadLibraryExA;
  decltype(&GetModuleHandleW) getModuleHandleW;
  decltype(&GetModuleHandleA) getModuleHandleA;
  decltype(&CreateWaitableTimerExW) createWaitableTimerExW;
  decltype(&MsgWaitForMultipleObjects) msgWaitForMultipleObjects;
  decltype(&MsgWaitForMultipleObjectsEx) msgWaitForMultipleObjectsEx;
  decltype(&GetQueueStatus) getQueueStatus;
  decltype(&PeekMessageW) peekMessageW;
  decltype(&PeekMessageA) peekMessageA;
} real{};

void reportOnce(LONG& flag, const std::string& line) {
  if (InterlockedExchange(&flag, 1) == 0) pelk::win::testReport("stand-in " + line);
}

std::string hex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(value));
  return text;
}

// The file name of a library as asked for: the part after the last slash,
// with ".dll" added when it has no extension, as LoadLibrary does.
std::string fileOf(const char* name) {
  std::string s(name ? name : "");
  const std::size_t slash = s.find_last_of("\\/");
  if (slash != std::string::npos) s.erase(0, slash + 1);
  if (s.find('.') == std::string::npos) s += ".dll";
  return s;
}

std::string narrow(const wchar_t* text) {
  std::string s;
  for (; text && *text; ++text) s += *text < 128 ? static_cast<char>(*text) : '?';
  return s;
}

bool lacks(const std::string& library) {
  static LONG reported = 0;
  if (!lacksLibrary(*g_system, library.c_str())) return false;
  reportOnce(reported, "refused library " + library);
  SetLastError(ERROR_MOD_NOT_FOUND);
  return true;
}

// Queue bits the played system does not know.
bool unknownBits(DWORD bits, const char* function) {
  static LONG reported = 0;
  if ((bits & ~g_system->queueBits) == 0) return false;
  reportOnce(reported, std::string("refused queue bits ") + hex(bits) + " in " + function);
  SetLastError(ERROR_INVALID_FLAGS);
  return true;
}

void dressImports(HMODULE module);

// Libraries of the system's own are left as they are; what the program
// loads from elsewhere (its kit) is dressed like the program.
void dressIfOurs(HMODULE module) {
  if (!module) return;
  wchar_t path[MAX_PATH], windows[MAX_PATH];
  const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
  const UINT w = GetWindowsDirectoryW(windows, MAX_PATH);
  if (n == 0 || w == 0 || n >= MAX_PATH || w >= MAX_PATH) return;
  if (_wcsnicmp(path, windows, w) == 0) return;
  dressImports(module);
}

// --- Stand-ins -------------------------------------------------------------

HMODULE WINAPI standLoadLibraryExW(LPCWSTR name, HANDLE file, DWORD flags) {
  if (name && lacks(fileOf(narrow(name).c_str()))) return nullptr;
  HMODULE m = real.loadLibraryExW(name, file, flags);
  if (!(flags & (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE | 0x40 /* AS_DATAFILE_EXCLUSIVE */)))
    dressIfOurs(m);
  return m;
}
HMODULE WINAPI standLoadLibraryExA(LPCSTR name, HANDLE file, DWORD flags) {
  if (name && lacks(fileOf(name))) return nullptr;
  HMODULE m = real.loadLibraryExA(name, file, flags);
  if (!(flags & (LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE | 0x40))) dressIfOurs(m);
  return m;
}
HMODULE WINAPI standLoadLibraryW(LPCWSTR name) { return standLoadLibraryExW(name, nullptr, 0); }
HMODULE WINAPI standLoadLibraryA(LPCSTR name) { return standLoadLibraryExA(name, nullptr, 0); }

HMODULE WINAPI standGetModuleHandleW(LPCWSTR name) {
  if (name && lacks(fileOf(narrow(name).c_str()))) return nullptr;
  return real.getModuleHandleW(name);
}
HMODULE WINAPI standGetModuleHandleA(LPCSTR name) {
  if (name && lacks(fileOf(name))) return nullptr;
  return real.getModuleHandleA(name);
}

HANDLE WINAPI standCreateWaitableTimerExW(LPSECURITY_ATTRIBUTES attributes, LPCWSTR name, DWORD flags,
                                          DWORD access) {
  static LONG reported = 0;
  constexpr DWORD kHighResolution = 0x00000002;
  if ((flags & kHighResolution) && !g_system->highResolutionTimer) {
    reportOnce(reported, "refused high-resolution timer");
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return real.createWaitableTimerExW(attributes, name, flags, access);
}

DWORD WINAPI standMsgWaitForMultipleObjectsEx(DWORD count, const HANDLE* handles, DWORD ms, DWORD wake,
                                              DWORD flags) {
  if (unknownBits(wake, "MsgWaitForMultipleObjectsEx")) return WAIT_FAILED;
  return real.msgWaitForMultipleObjectsEx(count, handles, ms, wake, flags);
}
DWORD WINAPI standMsgWaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL all, DWORD ms, DWORD wake) {
  if (unknownBits(wake, "MsgWaitForMultipleObjects")) return WAIT_FAILED;
  return real.msgWaitForMultipleObjects(count, handles, all, ms, wake);
}
DWORD WINAPI standGetQueueStatus(UINT flags) {
  if (unknownBits(flags, "GetQueueStatus")) return 0;
  return real.getQueueStatus(flags);
}
BOOL WINAPI standPeekMessageW(LPMSG msg, HWND w, UINT first, UINT last, UINT remove) {
  if (unknownBits(remove >> 16, "PeekMessage")) return FALSE;
  return real.peekMessageW(msg, w, first, last, remove);
}
BOOL WINAPI standPeekMessageA(LPMSG msg, HWND w, UINT first, UINT last, UINT remove) {
  if (unknownBits(remove >> 16, "PeekMessage")) return FALSE;
  return real.peekMessageA(msg, w, first, last, remove);
}

// The version functions: what the played system reports to a program whose
// manifest names it (and every newer one the program knows).
template <typename Info>
void fillVersion(Info* info) {
  info->dwMajorVersion = g_system->release.major;
  info->dwMinorVersion = g_system->release.minor;
  info->dwBuildNumber = g_system->release.build;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
  if (g_system->servicePack) {
    const char* text = "Service Pack 1";
    for (std::size_t i = 0; text[i]; ++i) info->szCSDVersion[i] = text[i];
  }
}

// GetVersionExW and GetVersionExA: the same record in either character set,
// short or extended as its size says.
template <typename Info, typename InfoEx>
BOOL getVersionEx(Info* info) {
  if (!info || (info->dwOSVersionInfoSize != sizeof(Info) && info->dwOSVersionInfoSize != sizeof(InfoEx))) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  fillVersion(info);
  if (info->dwOSVersionInfoSize == sizeof(InfoEx)) {
    auto* ex = reinterpret_cast<InfoEx*>(info);
    ex->wServicePackMajor = g_system->servicePack;
    ex->wServicePackMinor = 0;
    ex->wSuiteMask = VER_SUITE_SINGLEUSERTS;
    ex->wProductType = VER_NT_WORKSTATION;
    ex->wReserved = 0;
  }
  return TRUE;
}

BOOL WINAPI standGetVersionExW(LPOSVERSIONINFOW info) { return getVersionEx<OSVERSIONINFOW, OSVERSIONINFOEXW>(info); }
BOOL WINAPI standGetVersionExA(LPOSVERSIONINFOA info) { return getVersionEx<OSVERSIONINFOA, OSVERSIONINFOEXA>(info); }

DWORD WINAPI standGetVersion() {
  // Major in the low byte, minor in the next, the build in the high word;
  // the top bit clear on NT.
  return g_system->release.major | g_system->release.minor << 8 | (g_system->release.build & 0x7FFF) << 16;
}

// RtlGetVersion, found through GetProcAddress on ntdll.
LONG WINAPI standRtlGetVersion(OSVERSIONINFOW* info) {
  if (!info) return static_cast<LONG>(0xC000000DL);  // STATUS_INVALID_PARAMETER
  const DWORD size = info->dwOSVersionInfoSize;
  if (size != sizeof(OSVERSIONINFOW) && size != sizeof(OSVERSIONINFOEXW)) return static_cast<LONG>(0xC000000DL);
  standGetVersionExW(info);
  return 0;
}

// VerifyVersionInfoW over the played system, as Windows compares: the
// version fields asked for (major, minor, service pack major and minor) as
// one number, by the condition of the most significant one; the build
// number, platform and product type on their own.
int compare(DWORD a, DWORD b) { return a < b ? -1 : a > b ? 1 : 0; }
bool holds(int order, BYTE condition) {
  switch (condition) {
    case VER_EQUAL: return order == 0;
    case VER_GREATER: return order > 0;
    case VER_GREATER_EQUAL: return order >= 0;
    case VER_LESS: return order < 0;
    case VER_LESS_EQUAL: return order <= 0;
    default: return false;
  }
}
BYTE conditionOf(DWORDLONG mask, DWORD type) {
  int index = 0;
  while (type > 1) {
    type >>= 1;
    ++index;
  }
  return static_cast<BYTE>((mask >> (index * 3)) & 7);
}

BOOL WINAPI standVerifyVersionInfoW(LPOSVERSIONINFOEXW wanted, DWORD types, DWORDLONG mask) {
  if (!wanted || types == 0 || mask == 0) {
    SetLastError(ERROR_BAD_ARGUMENTS);
    return FALSE;
  }
  const DWORD have[] = {g_system->release.major, g_system->release.minor, g_system->servicePack, 0};
  const DWORD want[] = {wanted->dwMajorVersion, wanted->dwMinorVersion, wanted->wServicePackMajor,
                        wanted->wServicePackMinor};
  const DWORD kinds[] = {VER_MAJORVERSION, VER_MINORVERSION, VER_SERVICEPACKMAJOR, VER_SERVICEPACKMINOR};
  bool ok = true;
  BYTE condition = 0;
  int order = 0;
  for (int i = 0; i < 4; ++i) {
    if (!(types & kinds[i])) continue;
    if (!condition) condition = conditionOf(mask, kinds[i]);
    if (order == 0) order = compare(have[i], want[i]);
  }
  if (condition) ok = holds(order, condition);
  if (ok && (types & VER_BUILDNUMBER))
    ok = holds(compare(g_system->release.build, wanted->dwBuildNumber), conditionOf(mask, VER_BUILDNUMBER));
  if (ok && (types & VER_PLATFORMID))
    ok = holds(compare(VER_PLATFORM_WIN32_NT, wanted->dwPlatformId), conditionOf(mask, VER_PLATFORMID));
  if (ok && (types & VER_PRODUCT_TYPE))
    ok = holds(compare(VER_NT_WORKSTATION, wanted->wProductType), conditionOf(mask, VER_PRODUCT_TYPE));
  if (!ok) SetLastError(ERROR_OLD_WIN_VERSION);
  return ok ? TRUE : FALSE;
}

// The stand-ins by the names a program imports or looks up.
struct Entry {
  const char* library;
  const char* name;
  void* standIn;
};
const Entry kEntries[] = {
    {"kernel32.dll", "LoadLibraryW", reinterpret_cast<void*>(&standLoadLibraryW)},
    {"kernel32.dll", "LoadLibraryA", reinterpret_cast<void*>(&standLoadLibraryA)},
    {"kernel32.dll", "LoadLibraryExW", reinterpret_cast<void*>(&standLoadLibraryExW)},
    {"kernel32.dll", "LoadLibraryExA", reinterpret_cast<void*>(&standLoadLibraryExA)},
    {"kernel32.dll", "GetModuleHandleW", reinterpret_cast<void*>(&standGetModuleHandleW)},
    {"kernel32.dll", "GetModuleHandleA", reinterpret_cast<void*>(&standGetModuleHandleA)},
    {"kernel32.dll", "CreateWaitableTimerExW", reinterpret_cast<void*>(&standCreateWaitableTimerExW)},
    {"kernel32.dll", "GetVersionExW", reinterpret_cast<void*>(&standGetVersionExW)},
    {"kernel32.dll", "GetVersionExA", reinterpret_cast<void*>(&standGetVersionExA)},
    {"kernel32.dll", "GetVersion", reinterpret_cast<void*>(&standGetVersion)},
    {"kernel32.dll", "VerifyVersionInfoW", reinterpret_cast<void*>(&standVerifyVersionInfoW)},
    {"ntdll.dll", "RtlGetVersion", reinterpret_cast<void*>(&standRtlGetVersion)},
    {"user32.dll", "MsgWaitForMultipleObjects", reinterpret_cast<void*>(&standMsgWaitForMultipleObjects)},
    {"user32.dll", "MsgWaitForMultipleObjectsEx", reinterpret_cast<void*>(&standMsgWaitForMultipleObjectsEx)},
    {"user32.dll", "GetQueueStatus", reinterpret_cast<void*>(&standGetQueueStatus)},
    {"user32.dll", "PeekMessageW", reinterpret_cast<void*>(&standPeekMessageW)},
    {"user32.dll", "PeekMessageA", reinterpret_cast<void*>(&standPeekMessageA)},
};

FARPROC WINAPI standGetProcAddress(HMODULE module, LPCSTR name) {
  static LONG reported = 0;
  // By ordinal: nothing here is asked for that way.
  if (reinterpret_cast<ULONG_PTR>(name) >> 16 == 0) return real.getProcAddress(module, name);
  if (lacksFunction(*g_system, name)) {
    reportOnce(reported, std::string("refused function ") + name);
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  const FARPROC found = real.getProcAddress(module, name);
  if (!found) return nullptr;
  // A function that is stood in for is stood in for however it is reached.
  for (const Entry& e : kEntries)
    if (std::strcmp(e.name, name) == 0) return reinterpret_cast<FARPROC>(e.standIn);
  return found;
}

void dressImports(HMODULE module) {
  for (const Entry& e : kEntries) e2e::replaceImportIn(module, e.library, e.name, e.standIn);
  e2e::replaceImportIn(module, "kernel32.dll", "GetProcAddress", reinterpret_cast<void*>(&standGetProcAddress));
}

template <typename Fn>
Fn realOf(const wchar_t* library, const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(library), name)));
}

// Runs while the C runtime starts, before wWinMain.
struct PlaySystem {
  PlaySystem() {
    g_system = playedSystem(PELK_PLAYED_SYSTEM);
    if (!g_system) ExitProcess(97);  // a stand-in that plays nothing must not pass for one
    real.getProcAddress = realOf<decltype(real.getProcAddress)>(L"kernel32.dll", "GetProcAddress");
    real.loadLibraryW = realOf<decltype(real.loadLibraryW)>(L"kernel32.dll", "LoadLibraryW");
    real.loadLibraryA = realOf<decltype(real.loadLibraryA)>(L"kernel32.dll", "LoadLibraryA");
    real.loadLibraryExW = realOf<decltype(real.loadLibraryExW)>(L"kernel32.dll", "LoadLibraryExW");
    real.loadLibraryExA = realOf<decltype(real.loadLibraryExA)>(L"kernel32.dll", "LoadLibraryExA");
    real.getModuleHandleW = realOf<decltype(real.getModuleHandleW)>(L"kernel32.dll", "GetModuleHandleW");
    real.getModuleHandleA = realOf<decltype(real.getModuleHandleA)>(L"kernel32.dll", "GetModuleHandleA");
    real.createWaitableTimerExW =
        realOf<decltype(real.createWaitableTimerExW)>(L"kernel32.dll", "CreateWaitableTimerExW");
    real.msgWaitForMultipleObjects =
        realOf<decltype(real.msgWaitForMultipleObjects)>(L"user32.dll", "MsgWaitForMultipleObjects");
    real.msgWaitForMultipleObjectsEx =
        realOf<decltype(real.msgWaitForMultipleObjectsEx)>(L"user32.dll", "MsgWaitForMultipleObjectsEx");
    real.getQueueStatus = realOf<decltype(real.getQueueStatus)>(L"user32.dll", "GetQueueStatus");
    real.peekMessageW = realOf<decltype(real.peekMessageW)>(L"user32.dll", "PeekMessageW");
    real.peekMessageA = realOf<decltype(real.peekMessageA)>(L"user32.dll", "PeekMessageA");
    dressImports(GetModuleHandleW(nullptr));
    pelk::win::testReport(std::string("stand-in plays ") + g_system->release.name);
  }
} g_play;

}  // namespace
