// When a periodic timer's next tick is due. Platform-free, so the rules are
// tested on the host; the Win32 key timer arms its waitable timer from them.
//
// Times are counts of 100 ns units on one monotonic clock. Every deadline is
// a whole number of periods after the timer's start, so lateness of one tick
// never shifts the ticks after it (no drift), and a tick that was held up past
// several deadlines is followed by the next deadline still ahead, not by a
// burst of catch-up ticks.
#pragma once

#include <cstdint>

namespace pelk {

// 100 ns units per millisecond.
inline constexpr std::int64_t kTicksPerMs = 10'000;

// The longest interval SetTimer keeps (USER_TIMER_MAXIMUM, 0x7FFFFFFF ms,
// about 24.8 days). A negative interval handed to SetTimer is read as a huge
// unsigned value and clamped to this, so such a timer in effect never ticks;
// the key timer gives a negative interval the same meaning.
inline constexpr std::int64_t kLongestIntervalMs = 0x7FFFFFFF;

// The period of a timer set to `milliseconds`; 0 for a stopped timer.
constexpr std::int64_t tickPeriod(std::int32_t milliseconds) {
  if (milliseconds == 0) return 0;
  if (milliseconds < 0) return kLongestIntervalMs * kTicksPerMs;
  return static_cast<std::int64_t>(milliseconds) * kTicksPerMs;
}

// The deadline after a tick that ran at `now` for the deadline `due`: the
// first multiple of `period` after `start` that lies after `now`, and never
// earlier than one period after `due` (a timer that signals a hair before its
// deadline must not tick twice for it). `period` must be above 0.
constexpr std::int64_t nextDeadline(std::int64_t start, std::int64_t period, std::int64_t due, std::int64_t now) {
  const std::int64_t elapsed = now - start;
  const std::int64_t periods = elapsed < 0 ? 0 : elapsed / period;
  const std::int64_t next = start + (periods + 1) * period;
  return next > due + period ? next : due + period;
}

}  // namespace pelk
