// The message loop's wait against systems that refuse its mask, in this
// process: MsgWaitForMultipleObjectsEx is stood in for by one that refuses
// what the case says, as Windows 7 refuses Windows 8's queue bits.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "frame/win32/message_wait.h"
#include "harness.h"
#include "import_patch.h"

namespace {

using pelk::MessageWait;

enum class Refuse { nothing, newerBits, everything };

std::atomic<Refuse> g_refuse{Refuse::nothing};
std::atomic<int> g_calls{0};
std::atomic<DWORD> g_newerBitsAfterProbe{0};
decltype(&MsgWaitForMultipleObjectsEx) g_real = nullptr;

DWORD WINAPI refusingWait(DWORD count, const HANDLE* handles, DWORD ms, DWORD wake, DWORD flags) {
  const int call = ++g_calls;
  const bool refused = g_refuse == Refuse::everything ||
                       (g_refuse == Refuse::newerBits && (wake & ~pelk::kWindows7Wake) != 0);
  if (call > 1 && (wake & pelk::kWindows8Wake)) g_newerBitsAfterProbe = wake;
  if (refused) {
    SetLastError(ERROR_INVALID_FLAGS);
    return WAIT_FAILED;
  }
  return g_real(count, handles, ms, wake, flags);
}

class MessageWaitCase : public ::testing::Test {
 protected:
  void SetUp() override {
    g_real = reinterpret_cast<decltype(g_real)>(
        e2e::replaceImport("user32.dll", "MsgWaitForMultipleObjectsEx", reinterpret_cast<void*>(&refusingWait)));
    ASSERT_NE(g_real, nullptr) << "this test program does not import MsgWaitForMultipleObjectsEx";
    g_calls = 0;
    g_newerBitsAfterProbe = 0;
    MSG drained;
    while (PeekMessageW(&drained, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  void TearDown() override {
    e2e::replaceImport("user32.dll", "MsgWaitForMultipleObjectsEx", reinterpret_cast<void*>(g_real));
    g_refuse = Refuse::nothing;
  }
};

// Posted to this thread from another one after `ms`.
std::thread postLater(DWORD thread, DWORD ms) {
  return std::thread([thread, ms] {
    Sleep(ms);
    PostThreadMessageW(thread, WM_APP + 7, 0, 0);
  });
}

TEST_F(MessageWaitCase, AsksForTheBitsTheSystemKnowsAndWakesForAMessage) {
  const struct {
    const char* system;
    Refuse refuse;
    DWORD mask;
  } cases[] = {
      {"Windows 8 and later", Refuse::nothing, pelk::kWindows7Wake | pelk::kWindows8Wake},
      {"Windows 7", Refuse::newerBits, pelk::kWindows7Wake},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.system);
    g_refuse = c.refuse;
    g_calls = 0;
    g_newerBitsAfterProbe = 0;
    MessageWait wait;
    EXPECT_EQ(wait.mask(), c.mask);
    EXPECT_EQ(wait.wait(nullptr, 0), MessageWait::Result::timeout) << "an empty queue";
    std::thread poster = postLater(GetCurrentThreadId(), 100);
    EXPECT_EQ(wait.wait(nullptr, 5000), MessageWait::Result::message);
    poster.join();
    MSG msg;
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_APP + 7, WM_APP + 7, PM_REMOVE));
    EXPECT_FALSE(wait.degraded());
    if (c.refuse == Refuse::newerBits) {
      EXPECT_EQ(g_newerBitsAfterProbe.load(), 0u) << "newer bits asked for again";
    }
  }
}

TEST_F(MessageWaitCase, AWaitThatAlwaysFailsNeverSpins) {
  g_refuse = Refuse::everything;
  MessageWait wait;
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(event);
  // With a handle the caller is told, and goes on without the handle.
  EXPECT_EQ(wait.wait(event, INFINITE), MessageWait::Result::failed);
  EXPECT_FALSE(wait.degraded());
  // Without one the wait cannot fail over to anything but WaitMessage.
  EXPECT_EQ(wait.wait(nullptr, INFINITE), MessageWait::Result::failed);
  EXPECT_TRUE(wait.degraded());
  const int callsBefore = g_calls;
  // From here a wait blocks until a message comes.
  std::thread poster = postLater(GetCurrentThreadId(), 300);
  const ULONGLONG start = GetTickCount64();
  EXPECT_EQ(wait.wait(nullptr, INFINITE), MessageWait::Result::message);
  const ULONGLONG took = GetTickCount64() - start;
  poster.join();
  std::printf("[message wait] degraded wait returned after %llu ms\n", static_cast<unsigned long long>(took));
  EXPECT_GE(took, 200u) << "the wait returned before the message came";
  EXPECT_EQ(g_calls, callsBefore) << "the refused wait was called again";
  MSG msg;
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_APP + 7, WM_APP + 7, PM_REMOVE));
  // A time limit or a handle cannot be kept any more: the caller is told at
  // once rather than kept waiting for ever or spinning.
  EXPECT_EQ(wait.wait(nullptr, 1), MessageWait::Result::failed);
  EXPECT_EQ(wait.wait(event, INFINITE), MessageWait::Result::failed);
  CloseHandle(event);
}

}  // namespace
