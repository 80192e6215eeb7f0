// The key timer end to end: its ticks as the recorder window receives them.
// Bounds are generous: other Wine programs may share the two cores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

#include "frame/unit_ids.h"
#include "harness.h"
#include "running_program.h"

namespace {

using namespace e2e;
namespace ids = pelk::ids;

class KeyTimer : public RunningProgram {
 protected:
  void TearDown() override {
    if (program.running()) clickAndWait(stopButton);
    RunningProgram::TearDown();
  }

  // The speed box is locked; the program reads it only at Start, so its text
  // may be written from outside.
  void setSpeed(const std::wstring& ms) { ASSERT_TRUE(setTextAndWait(speedBox, ms, 5000)); }

  std::vector<double> keyTimes(WPARAM code) const {
    std::vector<double> out;
    for (const auto& e : recorder.keyDowns())
      if (e.wParam == code) out.push_back(e.ms);
    return out;
  }

  // The passes of "A" at a 100 ms interval from `from` to `to` (recorder
  // times) came one per 100 ms, give or take the machine's load, while the
  // program was held up by `what`.
  void expectPassesEvery100Ms(double from, double to, const char* log, const char* what) const {
    const auto times = keyTimes('A');
    const auto during = std::count_if(times.begin(), times.end(), [&](double t) { return t >= from && t < to; });
    std::printf("%s %.0f ms: %ld passes\n", log, to - from, static_cast<long>(during));
    const double expected = (to - from) / 100.0;
    EXPECT_GE(static_cast<double>(during), expected / 2) << "keys stopped while " << what;
    EXPECT_LE(static_cast<double>(during), expected + 2);
  }
};

TEST_F(KeyTimer, PassAtStartThenOneEveryInterval) {
  // At 100 ms each gap is checked; at 10 ms (the fallback's raised system
  // resolution on older systems, SetTimer's floor) a single gap is at the
  // mercy of the machine's load, so the mean from the second pass on.
  const struct {
    const wchar_t* speed;
    double interval;
    std::size_t passes;
    bool eachGap;
    double meanTolerance;
  } cases[] = {{L"100", 100.0, 12, true, 25.0}, {L"10", 10.0, 60, false, 4.0}};
  setText(keyBox, L"A");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.interval);
    setSpeed(c.speed);
    const std::size_t before = keyTimes('A').size();
    const double clicked = recorder.now();
    ASSERT_TRUE(clickAndWait(startButton));
    ASSERT_TRUE(recorder.waitForKeyDowns(before + c.passes, 5000));
    ASSERT_TRUE(clickAndWait(stopButton));
    const auto all = keyTimes('A');
    const std::vector<double> times(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
    ASSERT_GE(times.size(), c.passes);
    EXPECT_LT(times[0] - clicked, 250.0) << "the first pass comes with the click";
    std::vector<double> gaps;
    for (std::size_t i = 1; i < c.passes; ++i) gaps.push_back(times[i] - times[i - 1]);
    if (c.eachGap) {
      for (std::size_t i = 0; i < gaps.size(); ++i) {
        EXPECT_GT(gaps[i], c.interval * 0.4) << "gap " << i;
        EXPECT_LT(gaps[i], c.interval * 3) << "gap " << i;
      }
    } else {
      gaps.erase(gaps.begin());
    }
    const double mean = std::accumulate(gaps.begin(), gaps.end(), 0.0) / static_cast<double>(gaps.size());
    std::printf("%.0f ms interval: mean gap %.2f ms over %zu gaps\n", c.interval, mean, gaps.size());
    EXPECT_NEAR(mean, c.interval, c.meanTolerance) << "mean period";
  }
}

TEST_F(KeyTimer, OneMillisecondIsFarBelowTheSetTimerFloor) {
  setText(keyBox, L"A");
  setSpeed(L"1");
  ASSERT_TRUE(clickAndWait(startButton));
  ASSERT_TRUE(recorder.waitForKeyDowns(1, 3000));
  sleepMs(1500);
  ASSERT_TRUE(clickAndWait(stopButton));
  const auto times = keyTimes('A');
  // One second, starting a little after the first pass.
  const double from = times.front() + 200.0, to = from + 1000.0;
  const auto inSecond = std::count_if(times.begin(), times.end(), [&](double t) { return t >= from && t < to; });
  std::printf("1 ms interval: %ld passes in one second\n", static_cast<long>(inSecond));
  // SetTimer's 10 ms floor allows at most about 100. Well above that shows the
  // finer timer at work even on a loaded machine or under an emulator.
  EXPECT_GT(inSecond, 150);
  EXPECT_LE(inSecond, 1001) << "never more than one pass per interval";
}

TEST_F(KeyTimer, StopStopsAtOnce) {
  setText(keyBox, L"A");
  setSpeed(L"1");
  ASSERT_TRUE(clickAndWait(startButton));
  ASSERT_TRUE(recorder.waitForKeyDowns(50, 3000));
  ASSERT_TRUE(clickAndWait(stopButton));
  const double stopped = recorder.now();
  sleepMs(1200);
  const auto times = keyTimes('A');
  const auto late = std::count_if(times.begin(), times.end(), [&](double t) { return t > stopped + 250.0; });
  EXPECT_EQ(late, 0) << "keys after Stop returned";
}

TEST_F(KeyTimer, RestartAfterStopWaitsAWholeInterval) {
  // Stopping a timer that ticks every millisecond leaves it, as often as
  // not, with a deadline that came just before the Stop. None of that may
  // carry over: after the next Start, the first tick is one interval later.
  setText(keyBox, L"A");
  for (int round = 0; round < 5; ++round) {
    setSpeed(L"1");
    ASSERT_TRUE(clickAndWait(startButton));
    sleepMs(100);
    ASSERT_TRUE(clickAndWait(stopButton));
    sleepMs(300);  // every key of the fast run has arrived
    setSpeed(L"200");
    recorder.clear();
    ASSERT_TRUE(clickAndWait(startButton));
    ASSERT_TRUE(recorder.waitForKeyDowns(2, 3000));
    ASSERT_TRUE(clickAndWait(stopButton));
    const auto times = keyTimes('A');
    EXPECT_GT(times[1] - times[0], 120.0) << "round " << round << ": a tick came right after Start";
  }
}

TEST_F(KeyTimer, LongPassIsFollowedByNoBurstOfMissedTicks) {
  // A pass of 20,000 keys takes far longer than the 10 ms interval: well
  // over a hundred deadlines go by while it runs.
  ASSERT_TRUE(setTextAndWait(keyBox, std::wstring(20'000, L'A'), 10000));
  setSpeed(L"10");
  const double clicked = recorder.now();
  ASSERT_TRUE(clickAndWait(startButton, 60000));
  ASSERT_TRUE(recorder.waitForKeyDowns(1, 10000));
  // Taken between handlers, so after the pass that is running now and the
  // one tick that stands for every deadline it missed.
  ASSERT_TRUE(setTextAndWait(keyBox, L"B", 60000));
  const double shortFrom = recorder.now();
  sleepMs(1000);
  ASSERT_TRUE(clickAndWait(stopButton));
  const double shortTo = recorder.now();
  // Let the recorder take in everything that was posted.
  std::size_t seen = 0;
  waitUntil(
      [&] {
        const std::size_t n = recorder.keyDownCount();
        const bool settled = n == seen;
        seen = n;
        return settled;
      },
      30000);

  const auto a = keyTimes('A'), b = keyTimes('B');
  const double longSpan = shortFrom - clicked;
  std::printf("long passes: %zu keys over %.0f ms; short passes: %zu over %.0f ms\n", a.size(), longSpan, b.size(),
              shortTo - shortFrom);
  EXPECT_EQ(a.size() % 20'000, 0u) << "whole passes only";
  EXPECT_GE(a.size(), 20'000u);
  // Ticks on the grid of 10 ms fit at most span/10 + 2 passes in the short
  // window; a catch-up burst would add one pass for every missed deadline.
  const double gridMax = (shortTo - shortFrom) / 10.0 + 2.0;
  const double missed = longSpan / 10.0;
  ASSERT_GT(missed, 40.0) << "the long pass must miss many deadlines for this test to mean anything";
  EXPECT_LE(static_cast<double>(b.size()), gridMax + 15.0) << "a burst of catch-up passes";
  EXPECT_GE(b.size(), 10u) << "the timer keeps running after the long pass";
}

TEST_F(KeyTimer, TheWindowAnswersWhilePassesLongerThanTheIntervalRunAtOneMillisecond) {
  // A pass of 300 keys takes several milliseconds, so the timer is due
  // again whenever a pass ends: messages must still get their turn between
  // ticks.
  ASSERT_TRUE(setTextAndWait(keyBox, std::wstring(300, L'A'), 10000));
  setSpeed(L"1");
  ASSERT_TRUE(clickAndWait(startButton, 10000));
  ASSERT_TRUE(recorder.waitForKeyDowns(3'000, 30000)) << "passes go on";
  for (int round = 0; round < 5; ++round) {
    const double asked = recorder.now();
    EXPECT_TRUE(program.responsive(5000)) << "round " << round << ": no answer while the timer runs";
    std::printf("round %d: answered in %.1f ms\n", round, recorder.now() - asked);
  }
  // A change of the key box between passes is taken by the next pass.
  ASSERT_TRUE(setTextAndWait(keyBox, L"B", 10000));
  EXPECT_TRUE(waitUntil([&] { return keyTimes('B').size() > 10; }, 20000)) << "the next passes take the change";
  ASSERT_TRUE(clickAndWait(stopButton, 10000));
}

TEST_F(KeyTimer, KeysKeepComingWhileTheMenuIsOpen) {
  setText(keyBox, L"A");
  setSpeed(L"100");
  ASSERT_TRUE(clickAndWait(startButton));
  ASSERT_TRUE(recorder.waitForKeyDowns(2, 3000));
  clickFirstMenuBarEntry(program.main());
  auto menuOpen = [&] { return openMenuOf(program.pid()) != nullptr; };
  ASSERT_TRUE(waitUntil(menuOpen, 3000)) << "菜单 opens";
  const double from = recorder.now();
  sleepMs(1500);
  const double to = recorder.now();
  const bool stillOpen = menuOpen();
  pressKey(VK_ESCAPE);
  pressKey(VK_ESCAPE);
  ASSERT_TRUE(stillOpen) << "the menu stayed open while keys were counted";
  expectPassesEvery100Ms(from, to, "menu open", "the menu was open");
}

TEST_F(KeyTimer, KeysKeepComingWhileTheWindowIsDragged) {
  setText(keyBox, L"A");
  setSpeed(L"100");
  ASSERT_TRUE(clickAndWait(startButton));
  ASSERT_TRUE(recorder.waitForKeyDowns(2, 3000));
  // Hold the caption and move by small steps: the system's move loop runs
  // from the press to the release.
  TITLEBARINFO title{};
  title.cbSize = sizeof(title);
  GetTitleBarInfo(program.main(), &title);
  const RECT before = screenRect(program.main());
  const int x = before.left + 120, y = (title.rcTitleBar.top + title.rcTitleBar.bottom) / 2;
  moveTo(x, y);
  mouseDown();
  const double from = recorder.now();
  for (int step = 1; step <= 30; ++step) {
    moveTo(x + step * 2, y + step);
    sleepMs(50);
  }
  const double to = recorder.now();
  mouseUp();
  sleepMs(200);
  const RECT after = screenRect(program.main());
  ASSERT_TRUE(after.left != before.left || after.top != before.top) << "the drag moved the window";
  expectPassesEvery100Ms(from, to, "dragged", "the window was dragged");
}

}  // namespace
