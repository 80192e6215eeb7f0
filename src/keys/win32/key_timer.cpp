// The key timer on a high-resolution waitable timer, with SetTimer behind it
// where the system has none.
#include "keys/win32/key_timer.h"

#include <algorithm>
#include <utility>

#include "core/win32/late_libraries.h"
#include "keys/tick_schedule.h"

namespace pelk {

namespace {

// From Windows 10 1803 on; older systems refuse it with ERROR_INVALID_PARAMETER.
// Not every SDK's headers define it.
constexpr DWORD kHighResolutionTimer = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

}  // namespace

KeyTimer::KeyTimer() {
  static_assert(alignof(KeyTimer) > 1, "the companion's ID is the object's address plus one");
  QueryPerformanceFrequency(&frequency_);
  // A synchronization (auto-reset) timer: the wait that sees it signalled
  // also resets it, so one deadline wakes the loop once.
  timer_.reset(CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS));
  highResolution_ = static_cast<bool>(timer_);
  // A plain waitable timer keeps the deadlines, at the system's timer
  // resolution; without one, the key timer falls back to SetTimer.
  if (!timer_) timer_.reset(CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS));
}

KeyTimer::~KeyTimer() { holdResolution(false); }

void KeyTimer::holdResolution(bool running) {
  const bool wanted = running && !highResolution_;
  if (wanted == resolutionRaised_) return;
  if (wanted)
    resolutionRaised_ = win::late::timeBeginPeriod(1);
  else {
    win::late::timeEndPeriod(1);
    resolutionRaised_ = false;
  }
}

void KeyTimer::attach(HWND owner, std::function<void()> onTick) {
  owner_ = owner;
  onTick_ = std::move(onTick);
}

std::int64_t KeyTimer::now() const {
  LARGE_INTEGER c;
  QueryPerformanceCounter(&c);
  const std::int64_t f = frequency_.QuadPart > 0 ? frequency_.QuadPart : 1;
  // Split so that counter * 10^7 cannot overflow after long uptimes.
  return c.QuadPart / f * 10'000'000 + c.QuadPart % f * 10'000'000 / f;
}

void KeyTimer::setInterval(std::int32_t milliseconds) {
  ++generation_;
  intervalMs_ = milliseconds;
  if (!timer_) {
    // SetTimer itself clamps a negative interval (read as unsigned) to its
    // maximum of about 24.8 days.
    if (!owner_) return;
    holdResolution(milliseconds != 0);
    if (milliseconds == 0)
      KillTimer(owner_, fallbackId());
    else
      SetTimer(owner_, fallbackId(), static_cast<UINT>(milliseconds), onTimer);
    return;
  }
  const bool wasRunning = period_ > 0;
  period_ = tickPeriod(milliseconds);
  holdResolution(period_ != 0);
  if (period_ == 0) {
    // A stopped timer is not armed: a one-pass Start (interval 0) costs no
    // call to stop it again.
    if (wasRunning) CancelWaitableTimer(timer_.get());
    killCompanion();
    return;
  }
  // Counted from the write, as SetTimer counts: a running timer given a new
  // interval starts a new period now.
  start_ = now();
  due_ = start_ + period_;
  arm();
}

void KeyTimer::arm() {
  // Relative to now, but for the absolute deadline: the monotonic clock is
  // the reference, so a change of the wall clock moves no tick. Periodic at
  // the interval: the timer then signals every later deadline of the same
  // grid by itself, and a tick costs no call to arm it again.
  const std::int64_t remaining = std::max<std::int64_t>(due_ - now(), 1);
  LARGE_INTEGER dueTime;
  dueTime.QuadPart = -remaining;
  const auto periodMs = static_cast<LONG>(std::min<std::int64_t>(period_ / kTicksPerMs, kLongestIntervalMs));
  SetWaitableTimer(timer_.get(), &dueTime, periodMs, nullptr, nullptr, FALSE);
  if (modalDepth_ > 0) armCompanion();
}

void KeyTimer::armCompanion() {
  if (!owner_ || period_ == 0) return;
  const std::int64_t remaining = due_ - now();
  const std::int64_t ms = std::clamp<std::int64_t>((remaining + kTicksPerMs - 1) / kTicksPerMs, USER_TIMER_MINIMUM,
                                                   USER_TIMER_MAXIMUM);
  companionSet_ = SetTimer(owner_, companionId(), static_cast<UINT>(ms), onTimer) != 0;
}

void KeyTimer::killCompanion() {
  // Only when set: a Stop click is one of the paths kept short.
  if (companionSet_ && owner_) KillTimer(owner_, companionId());
  companionSet_ = false;
}

HANDLE KeyTimer::waitHandle() const { return period_ > 0 ? timer_.get() : nullptr; }

void KeyTimer::serviceIfDue() {
  if (period_ > 0 && now() >= due_) tick();
}

void KeyTimer::onSignalled() {
  if (period_ == 0) return;
  // Only the clock says whether the deadline has come. A signal can be left
  // over: from a deadline already served between messages, from deadlines
  // that passed during a long pass, or from before a stop (cancelling a
  // timer does not clear its signal, nor does arming a synchronization timer
  // again). Taken for a tick, it would run a pass early and drop the one on
  // time. The timer is then armed again for the deadline, which also covers
  // a timer that signals a hair early.
  if (now() >= due_)
    tick();
  else
    arm();
}

void KeyTimer::tick() {
  const std::uint64_t generation = generation_;
  if (onTick_) onTick_();
  // A handler that set the interval during the tick has armed the timer
  // already. Otherwise the next deadline is taken after the tick ran, so
  // deadlines missed during a long pass collapse into this one tick. The
  // periodic timer signals it on its own (their signals merge into one,
  // which onSignalled drops); only the modal loop's companion needs arming.
  if (generation != generation_ || period_ == 0) return;
  due_ = nextDeadline(start_, period_, due_, now());
  if (modalDepth_ > 0) armCompanion();
}

void KeyTimer::useMessagesOnly() {
  if (!timer_) return;
  const bool running = period_ > 0;
  if (running) CancelWaitableTimer(timer_.get());
  killCompanion();
  holdResolution(false);
  timer_.reset();
  highResolution_ = false;
  period_ = 0;
  // SetTimer counts the interval from now, as a new interval would.
  if (running) setInterval(intervalMs_);
}

void KeyTimer::enterModalLoop() {
  ++modalDepth_;
  if (timer_) armCompanion();
}

void KeyTimer::exitModalLoop() {
  modalDepth_ = std::max(modalDepth_ - 1, 0);
  if (modalDepth_ == 0) killCompanion();
}

void CALLBACK KeyTimer::onTimer(HWND, UINT, UINT_PTR id, DWORD) {
  if (id & 1)
    reinterpret_cast<KeyTimer*>(id - 1)->onCompanionTimer();
  else if (KeyTimer* self = reinterpret_cast<KeyTimer*>(id); self->onTick_)
    self->onTick_();  // SetTimer keeps the period: nothing to arm
}

void KeyTimer::onCompanionTimer() {
  // SetTimer repeats until killed: outside a modal loop it has no business.
  if (modalDepth_ == 0) {
    companionSet_ = true;  // whatever we thought: it has just ticked
    killCompanion();
  }
  if (!timer_ || period_ == 0) return;
  if (now() >= due_)
    tick();  // arms the companion again while the modal loop runs
  else if (modalDepth_ > 0)
    armCompanion();  // woke early: SetTimer's resolution is coarser
}

}  // namespace pelk
