// The key timer where the system has no high-resolution waitable timer (before
// Windows 10 1803): the fallback timers fire on the system tick, 15.6 ms by
// default, unless the timer resolution is raised. The timer is driven here in
// this process, with the system's timer calls stood in for through its
// imports: creation of the high-resolution timer refused as old systems
// refuse it, and timeBeginPeriod/timeEndPeriod counted. The timer looks the
// latter two up when it first needs them (the multimedia library is not
// loaded at start), so they are stood in for where the lookup answers.
#include <gtest/gtest.h>

#include <windows.h>

#include <mmsystem.h>

#include "keys/win32/key_timer.h"
#include "import_patch.h"

namespace {

enum class Timers { all, noHighResolution, none };

Timers offered = Timers::all;
int begins = 0, ends = 0;
UINT lastPeriod = 0;
decltype(&CreateWaitableTimerExW) realCreate = nullptr;
decltype(&timeBeginPeriod) realBegin = nullptr;
decltype(&timeEndPeriod) realEnd = nullptr;
decltype(&GetProcAddress) realLookUp = nullptr;

HANDLE WINAPI createTimer(LPSECURITY_ATTRIBUTES attributes, LPCWSTR name, DWORD flags, DWORD access) {
  if (offered == Timers::none || (offered == Timers::noHighResolution && (flags & 2) != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);  // what Windows before 1803 says to the high-resolution flag
    return nullptr;
  }
  return realCreate(attributes, name, flags, access);
}

MMRESULT WINAPI beginPeriod(UINT period) {
  ++begins;
  lastPeriod = period;
  return realBegin(period);
}

MMRESULT WINAPI endPeriod(UINT period) {
  ++ends;
  return realEnd(period);
}

FARPROC WINAPI lookUp(HMODULE module, LPCSTR name) {
  const FARPROC real = realLookUp(module, name);
  if (!real || IS_INTRESOURCE(name)) return real;  // by ordinal: not ours
  if (lstrcmpA(name, "timeBeginPeriod") == 0) {
    realBegin = reinterpret_cast<decltype(realBegin)>(reinterpret_cast<void*>(real));
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&beginPeriod));
  }
  if (lstrcmpA(name, "timeEndPeriod") == 0) {
    realEnd = reinterpret_cast<decltype(realEnd)>(reinterpret_cast<void*>(real));
    return reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&endPeriod));
  }
  return real;
}

struct Case {
  const char* name;
  Timers offered;
  bool highResolution;
  int raises;  // timeBeginPeriod calls from a start, an interval change and a stop
};

class KeyTimerResolution : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    realCreate = reinterpret_cast<decltype(realCreate)>(
        e2e::replaceImport("kernel32.dll", "CreateWaitableTimerExW", reinterpret_cast<void*>(&createTimer)));
    realLookUp = reinterpret_cast<decltype(realLookUp)>(
        e2e::replaceImport("kernel32.dll", "GetProcAddress", reinterpret_cast<void*>(&lookUp)));
  }
  void SetUp() override {
    ASSERT_TRUE(realCreate && realLookUp) << "the timer calls could not be stood in for";
    offered = GetParam().offered;
    begins = ends = 0;
    lastPeriod = 0;
    owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(owner);
  }
  void TearDown() override {
    if (owner) DestroyWindow(owner);
  }

  // Runs the timer's ticks for `ms`, as the program's message loop does.
  static void runFor(pelk::KeyTimer& timer, DWORD ms) {
    const ULONGLONG end = GetTickCount64() + ms;
    MSG msg;
    while (GetTickCount64() < end) {
      HANDLE h = timer.waitHandle();
      const DWORD woke = MsgWaitForMultipleObjectsEx(h ? 1 : 0, h ? &h : nullptr, 20, QS_ALLINPUT, 0);
      if (h && woke == WAIT_OBJECT_0) timer.onSignalled();
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
  }

  HWND owner = nullptr;
};

TEST_P(KeyTimerResolution, IsRaisedToOneMillisecondOnlyWhileAFallbackTimerRuns) {
  const Case& c = GetParam();
  int ticks = 0;
  {
    pelk::KeyTimer timer;
    timer.attach(owner, [&] { ++ticks; });
    EXPECT_EQ(timer.highResolution(), c.highResolution);
    EXPECT_EQ(begins, 0) << "nothing is raised while the timer is stopped";

    timer.setInterval(5);
    EXPECT_EQ(begins, c.raises);
    if (c.raises) {
      EXPECT_EQ(lastPeriod, 1u);
    }
    timer.setInterval(3);  // a new interval for a running timer: still one raise
    EXPECT_EQ(begins, c.raises);
    runFor(timer, 300);
    timer.setInterval(0);
    EXPECT_EQ(ends, c.raises) << "given back when the timer stops";

    timer.setInterval(-1);  // running again, as SetTimer takes a negative interval
    EXPECT_EQ(begins, 2 * c.raises);
  }  // and given back when the timer goes
  EXPECT_EQ(ends, begins);
  // SetTimer alone ticks too, straight to the timer (not through the owner's
  // WM_TIMER), at no less than its 10 ms floor.
  EXPECT_GE(ticks, c.offered == Timers::none ? 5 : 10) << "the timer ticks";
}

INSTANTIATE_TEST_SUITE_P(Table, KeyTimerResolution,
                         ::testing::Values(Case{"HighResolutionTimer", Timers::all, true, 0},
                                           Case{"PlainWaitableTimer", Timers::noHighResolution, false, 1},
                                           Case{"SetTimerAlone", Timers::none, false, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
