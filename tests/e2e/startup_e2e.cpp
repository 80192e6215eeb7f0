// Start-up as a player sees it, with no input at all: the window, then the
// tray icon and the browser control in the pane; after that the program
// sleeps in its loop and uses next to no CPU. Run against the shipped
// program and against each stand-in for an older system, where a wait the
// system refuses once kept start-up from finishing and spun the loop.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "frame/unit_ids.h"
#include "harness.h"

namespace {

using namespace e2e;
namespace ids = pelk::ids;

// Icons of programs that were killed linger until the pointer touches them;
// Wine drops each one then.
void sweepStaleTrayIcons() {
  for (HWND stale : trayIcons()) {
    const RECT r = screenRect(stale);
    moveTo((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  moveTo(600, 600);
  sleepMs(200);
}

TEST(StartUp, TrayIconAndBrowserControlComeAndThenTheProgramSleeps) {
  sweepStaleTrayIcons();
  const std::size_t before = trayIcons().size();
  const std::wstring report = newTempFolder() + L"\\report.txt";
  ScopedEnvironment reportTo(L"PELK_TEST_REPORT", report);
  Program program(L"", L"", hookedProgramPath());
  ASSERT_TRUE(program.started());
  HWND pane = program.unit(ids::kBrowserPane);
  ASSERT_TRUE(pane);

  // Nothing is clicked or typed: start-up finishes by itself.
  EXPECT_TRUE(waitUntil([&] { return trayIcons().size() == before + 1; }, 10000)) << "no tray icon";
  EXPECT_TRUE(waitUntil([&] { return FindWindowExW(pane, nullptr, nullptr, nullptr) != nullptr; }, 20000))
      << "no browser control in the pane";
  program.settle();
  // Let the control's first navigation (no network here) run its course.
  sleepMs(2000);

  const CpuTime from = cpuTimeOf(program.process(), program.pid());
  sleepMs(5000);
  const CpuTime to = cpuTimeOf(program.process(), program.pid());
  const double used = cpuMsBetween(from, to);
  // The threads' sum can fall when a thread ends between the readings.
  std::printf("[start-up] CPU over 5 s at rest: %.0f ms (process %.0f ms, threads' sum %.0f ms -> %.0f ms)\n",
              used, to.processMs - from.processMs, from.threadsMs, to.threadsMs);
  // A loop that spins uses the whole 5,000 ms of a core; a sleeping one a few.
  EXPECT_LT(used, 250.0) << "the program does not sleep";
  EXPECT_TRUE(program.responsive());

  // A stand-in for an older system says so in the report: a run of the
  // plain test build under its name would prove nothing.
  const std::string seen = fileBytes(report).value_or("");
  wchar_t chosen[MAX_PATH] = {};
  if (GetEnvironmentVariableW(L"PELK_E2E_PROGRAM", chosen, MAX_PATH) > 0) {
    EXPECT_NE(seen.find("stand-in plays"), std::string::npos) << "the stand-in did not run:\n" << seen;
  }
  std::printf("[start-up] report:\n%s\n", seen.c_str());
}

}  // namespace
