// What older Windows systems lack, as data: the functions and libraries each
// release added, the queue bits each release knows, and the systems the
// stand-in builds of the program play (standin/older_system.cpp). Every row
// says where the fact comes from, so a reader can check it.
//
// Wine answers as Windows 10 does whatever it is asked, so without these the
// tests here could never see a call that Windows 7 would refuse.
#pragma once

#include <windows.h>

#include <span>

namespace e2e::older {

// A Windows release as its version functions report it.
struct Release {
  const char* name;
  DWORD major, minor, build;
};

inline constexpr Release kWindows7Sp1{"Windows 7 SP1", 6, 1, 7601};
inline constexpr Release kWindows8{"Windows 8", 6, 2, 9200};
inline constexpr Release kWindows81{"Windows 8.1", 6, 3, 9600};
inline constexpr Release kWindows10v1507{"Windows 10 1507", 10, 0, 10240};
inline constexpr Release kWindows10v1607{"Windows 10 1607", 10, 0, 14393};
inline constexpr Release kWindows10v1703{"Windows 10 1703", 10, 0, 15063};
inline constexpr Release kWindows10v1709{"Windows 10 1709", 10, 0, 16299};
inline constexpr Release kWindows10v1803{"Windows 10 1803", 10, 0, 17134};
inline constexpr Release kWindows10v1809{"Windows 10 1809", 10, 0, 17763};
inline constexpr Release kWindows11{"Windows 11", 10, 0, 22000};

// Whether `system` is at least `release`.
constexpr bool atLeast(const Release& system, const Release& release) {
  if (system.major != release.major) return system.major > release.major;
  if (system.minor != release.minor) return system.minor > release.minor;
  return system.build >= release.build;
}

// A function (or, with `function` null, a whole library) and the first
// release that has it.
struct Arrival {
  const char* library;
  const char* function;
  const Release* since;
  const char* source;
};

// Functions a Win32 program might reach for that are newer than Windows 7
// SP1 with its updates, and libraries Windows 7 does not have.
std::span<const Arrival> arrivals();

// A system a stand-in build plays.
struct PlayedSystem {
  const char* id;  // as in the stand-in program's name: PelkAssist_<id>.exe
  Release release;
  WORD servicePack;
  DWORD queueBits;          // QS_* bits its wait and queue functions accept
  bool highResolutionTimer; // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION accepted
  bool sendsDpiChanges;     // per-monitor DPI: WM_DPICHANGED and its kin
};

std::span<const PlayedSystem> playedSystems();
const PlayedSystem* playedSystem(const char* id);

// Whether `system` lacks the function `name` (any library), or the library
// `file` (a file name, no folder).
bool lacksFunction(const PlayedSystem& system, const char* name);
bool lacksLibrary(const PlayedSystem& system, const char* file);

}  // namespace e2e::older
