// The key timer's schedule: deadlines stay on the grid of whole periods from
// the start, late ticks do not shift later ones, missed ones collapse.
#include <gtest/gtest.h>

#include "keys/tick_schedule.h"

namespace pelk {
namespace {

TEST(TickPeriod, ZeroStopsPositiveIsExactNegativeIsTheLongestSetTimerKeeps) {
  struct Case {
    std::int32_t ms;
    std::int64_t period;
  };
  const Case cases[] = {
      {0, 0},
      {1, 10'000},
      {16, 160'000},
      {1000, 10'000'000},
      {0x7FFFFFFF, 0x7FFFFFFFLL * 10'000},
      {-1, 0x7FFFFFFFLL * 10'000},
      {INT32_MIN, 0x7FFFFFFFLL * 10'000},
  };
  for (const Case& c : cases) EXPECT_EQ(tickPeriod(c.ms), c.period) << c.ms;
}

TEST(NextDeadline, StaysOnTheGridOfTheStart) {
  struct Case {
    const char* what;
    std::int64_t start, period, due, now, next;
  };
  const Case cases[] = {
      {"on time", 1000, 100, 1100, 1100, 1200},
      {"a little late: no drift", 1000, 100, 1100, 1137, 1200},
      {"late by almost a period", 1000, 100, 1100, 1199, 1200},
      {"exactly on the next deadline: that one is gone too", 1000, 100, 1100, 1200, 1300},
      {"three deadlines missed: one tick, then the next ahead", 1000, 100, 1100, 1450, 1500},
      {"signalled a hair early: still one period on", 1000, 100, 1100, 1099, 1200},
      {"clock before the start", 1000, 100, 1100, 900, 1200},
      {"later in the run", 0, 10'000, 990'000, 995'000, 1'000'000},
      {"24.8 days apart, no overflow", 0, 0x7FFFFFFFLL * 10'000, 0x7FFFFFFFLL * 10'000, 0x7FFFFFFFLL * 10'000 + 5,
       2 * 0x7FFFFFFFLL * 10'000},
  };
  for (const Case& c : cases) EXPECT_EQ(nextDeadline(c.start, c.period, c.due, c.now), c.next) << c.what;
}

TEST(NextDeadline, ATickRunningLateEveryTimeKeepsTheMeanPeriod) {
  // 1000 ticks, each served 0.7 periods late: the deadlines still advance by
  // exactly one period each, so the run ends where the grid says.
  const std::int64_t start = 123, period = 10'000;
  std::int64_t due = start + period;
  for (int i = 0; i < 1000; ++i) due = nextDeadline(start, period, due, due + 7'000);
  EXPECT_EQ(due, start + 1001 * period);
}

}  // namespace
}  // namespace pelk
