// Soak: the key timer at 10 ms with 100 keys against a recorder. Reports the
// program's handle, GDI and USER object counts and private bytes before and
// after, and checks that nothing grows and no key is lost or reordered.
// The test command runs it briefly; scripts/soak.sh runs it for ten minutes
// (PELK_SOAK_SECONDS) and keeps the report in docs/.
#include <gtest/gtest.h>

#include "harness.h"  // windows.h first: psapi.h needs its types

#include <psapi.h>

#include <cstdio>
#include <string>

#include "frame/unit_ids.h"

namespace {

using namespace e2e;
namespace ids = pelk::ids;

struct Footprint {
  DWORD handles = 0, gdi = 0, user = 0, windows = 0;
  SIZE_T privateBytes = 0;
};

struct WindowCount {
  DWORD pid;
  DWORD count;
};

BOOL CALLBACK countChild(HWND, LPARAM lp) {
  ++reinterpret_cast<WindowCount*>(lp)->count;
  return TRUE;
}

BOOL CALLBACK countTopLevel(HWND w, LPARAM lp) {
  auto* c = reinterpret_cast<WindowCount*>(lp);
  DWORD owner = 0;
  GetWindowThreadProcessId(w, &owner);
  if (owner == c->pid) {
    ++c->count;
    EnumChildWindows(w, countChild, lp);
  }
  return TRUE;
}

// Wine 8 counts none of a process's handles, GDI or USER objects (the calls
// succeed and give 0) and leaves PrivateUsage at 0. The windows a process
// owns are its USER objects that matter here, and PagefileUsage is the same
// figure as PrivateUsage on Windows, so those two are always measured.
Footprint measure(HANDLE process) {
  Footprint f;
  GetProcessHandleCount(process, &f.handles);
  f.gdi = GetGuiResources(process, GR_GDIOBJECTS);
  f.user = GetGuiResources(process, GR_USEROBJECTS);
  WindowCount windows{GetProcessId(process), 0};
  EnumWindows(countTopLevel, reinterpret_cast<LPARAM>(&windows));
  f.windows = windows.count;
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof(counters);
  if (GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof(counters)))
    f.privateBytes = counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage;
  return f;
}

DWORD soakSeconds() {
  wchar_t value[32] = {};
  if (GetEnvironmentVariableW(L"PELK_SOAK_SECONDS", value, 32) > 0) return std::wcstoul(value, nullptr, 10);
  return 15;
}

TEST(Soak, KeyTimerAt10MsWith100KeysLosesNothingAndDoesNotGrow) {
  Recorder recorder;
  Program program;
  ASSERT_TRUE(program.started());
  setText(program.unit(ids::kTargetBox), recorder.reference());
  std::wstring keys;
  const std::wstring alphabet = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int i = 0; i < 100; ++i) keys += alphabet[static_cast<std::size_t>(i) % alphabet.size()];
  setText(program.unit(ids::kKeyBox), keys);
  click(program.unit(ids::kModifyTime));
  setText(program.unit(ids::kSpeedBox), L"10");
  sleepMs(500);
  const Footprint before = measure(program.process());

  const DWORD seconds = soakSeconds();
  click(program.unit(ids::kStart));
  sleepMs(seconds * 1000);
  click(program.unit(ids::kStop));
  sleepMs(1000);  // let the last pass arrive
  const Footprint after = measure(program.process());

  const auto downs = recorder.keyDowns();
  std::size_t outOfPlace = 0;
  for (std::size_t i = 0; i < downs.size(); ++i)
    if (downs[i].wParam != static_cast<WPARAM>(keys[i % keys.size()])) ++outOfPlace;
  const double passes = static_cast<double>(downs.size()) / 100.0;
  std::printf("[soak] %lu s at 10 ms, 100 keys: %zu key-downs (%.0f passes, %.1f passes/s), %zu out of place, %zu key-ups\n",
              static_cast<unsigned long>(seconds), downs.size(), passes, passes / seconds, outOfPlace,
              recorder.keyUpCount());
  std::printf("[soak] windows %lu -> %lu, private bytes %zu -> %zu\n", before.windows, after.windows,
              static_cast<std::size_t>(before.privateBytes), static_cast<std::size_t>(after.privateBytes));
  if (before.handles == 0 && before.gdi == 0 && before.user == 0)
    std::printf("[soak] handle, GDI and USER object counts: not kept by this Windows (Wine gives 0)\n");
  else
    std::printf("[soak] handles %lu -> %lu, GDI objects %lu -> %lu, USER objects %lu -> %lu\n", before.handles,
                after.handles, before.gdi, after.gdi, before.user, after.user);
  std::fflush(stdout);
  recorder.clear();

  EXPECT_GT(downs.size(), 0u);
  EXPECT_EQ(downs.size() % 100, 0u) << "every pass arrives whole";
  EXPECT_EQ(outOfPlace, 0u) << "no key lost or reordered";
  // A measurement that gives nothing would make the growth checks pass vacuously.
  ASSERT_GT(before.windows, 0u);
  ASSERT_GT(before.privateBytes, 0u);
  EXPECT_EQ(after.windows, before.windows);
  EXPECT_LE(after.handles, before.handles + 8);
  EXPECT_LE(after.gdi, before.gdi + 8);
  EXPECT_LE(after.user, before.user + 8);
  EXPECT_LE(after.privateBytes, before.privateBytes + 8u * 1024 * 1024);
  EXPECT_TRUE(program.responsive());
}

}  // namespace
