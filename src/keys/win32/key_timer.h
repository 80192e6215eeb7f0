// The key timer: ticks at any interval from 1 ms up, on the GUI thread.
//
// SetTimer cannot go below 10 ms and on Windows rounds up to the system tick
// (15.6 ms by default), so the key timer is a high-resolution waitable timer
// instead, armed for absolute deadlines on the monotonic clock and waited on
// by the message loop next to the thread's messages. Ticks run between
// messages, one handler at a time, as WM_TIMER ticks would.
//
// Before Windows 10 1803 there is no high-resolution waitable timer: the
// plain one (or SetTimer) then fires on the system tick, 15.6 ms by default,
// so the system's timer resolution is raised to 1 ms while the key timer runs
// and given back when it stops.
// The waitable timer is periodic on the grid of deadlines, so a tick on time
// costs the wait and the pass alone: nothing is armed again.
//
// Modal loops of the system (menus, moving or sizing the window) pump
// messages without our loop; while one runs, a SetTimer companion wakes it at
// each deadline so the keys keep coming, at SetTimer's resolution.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

#include "core/win32/win32_handles.h"

namespace pelk {

class KeyTimer {
 public:
  KeyTimer();
  ~KeyTimer();
  KeyTimer(const KeyTimer&) = delete;
  KeyTimer& operator=(const KeyTimer&) = delete;

  // The window whose thread runs the SetTimer timers (borrowed) and what a
  // tick does. Those timers come straight here (a TIMERPROC), whatever the
  // window's own procedure does with WM_TIMER.
  void attach(HWND owner, std::function<void()> onTick);

  // 0 stops; above 0 ticks every that many ms, the first one interval after
  // this call; below 0 as SetTimer would take it (see tickPeriod).
  void setInterval(std::int32_t milliseconds);

  // The handle the message loop waits on; null when there is nothing to wait
  // for (stopped, or running on SetTimer).
  HANDLE waitHandle() const;
  // Runs a tick when its deadline has passed. Cheap enough to call after
  // every message.
  void serviceIfDue();
  // The wait handle was signalled: runs the tick if its deadline has come.
  void onSignalled();

  // The loop cannot wait on the timer's handle: from now on the key timer
  // runs on SetTimer's messages, keeping a running interval.
  void useMessagesOnly();

  // Modal loop notifications of the owner window.
  void enterModalLoop();
  void exitModalLoop();

  // Whether the high-resolution waitable timer is in use (false: the plain
  // waitable timer, or SetTimer when no waitable timer could be made).
  bool highResolution() const { return highResolution_; }

 private:
  // SetTimer's ticks, for both of the key timer's timers: each one's ID is
  // the object's address (the companion's one more), so a tick finds its
  // object without a table, and no ID can meet the small ones the window
  // gives its own timers.
  static void CALLBACK onTimer(HWND owner, UINT msg, UINT_PTR id, DWORD time);
  UINT_PTR fallbackId() const { return reinterpret_cast<UINT_PTR>(this); }
  UINT_PTR companionId() const { return fallbackId() + 1; }
  void onCompanionTimer();
  void tick();
  void arm();
  void armCompanion();
  void killCompanion();
  std::int64_t now() const;
  // Holds a 1 ms system timer resolution while `running` on a timer that
  // needs it (not the high-resolution one); each raise has its one release.
  void holdResolution(bool running);

  HWND owner_ = nullptr;  // borrowed: the main window
  std::function<void()> onTick_;
  win::UniqueHandle timer_;
  bool highResolution_ = false;
  LARGE_INTEGER frequency_{};
  std::int64_t period_ = 0;  // 100 ns units; 0 stopped
  std::int64_t start_ = 0, due_ = 0;
  std::int32_t intervalMs_ = 0;  // the last interval set, as given
  std::uint64_t generation_ = 0;  // bumped by every setInterval
  int modalDepth_ = 0;
  bool resolutionRaised_ = false;
  bool companionSet_ = false;
};

}  // namespace pelk
