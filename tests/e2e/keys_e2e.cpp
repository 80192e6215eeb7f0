// The key pass and run control, end to end: the real program posts keys to a
// recorder window of this process while the test clicks and types.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "frame/unit_ids.h"
#include "harness.h"
#include "running_program.h"

namespace {

using namespace e2e;
namespace ids = pelk::ids;

// The innermost window of the browser control in the pane (its first
// children down), where the page takes its keys. The program makes the
// control right after its first paint; null when none comes.
HWND pageWindowIn(HWND pane) {
  HWND page = nullptr;
  waitUntil([&] { return (page = FindWindowExW(pane, nullptr, nullptr, nullptr)) != nullptr; }, 10000);
  for (HWND inner; page && (inner = FindWindowExW(page, nullptr, nullptr, nullptr)) != nullptr;) page = inner;
  return page;
}

class Keys : public RunningProgram {
 protected:
  void typeIntoKeyBox(const std::wstring& keys) {
    if (keys.empty()) {
      click(keyBox);
      selectAll(keyBox);
      pressKey(VK_DELETE, true);
    } else {
      typeInto(keyBox, keys);
    }
  }

  void setSpeed(const std::wstring& digits) {
    click(program.unit(ids::kModifyTime));
    typeInto(speedBox, digits);
    ASSERT_EQ(textOf(speedBox), digits);
  }

  static std::vector<WPARAM> codes(const std::vector<Recorder::Entry>& entries) {
    std::vector<WPARAM> out;
    for (const auto& e : entries) out.push_back(e.wParam);
    return out;
  }
};

TEST_F(Keys, StartsInTheLayoutStateAndPostsNothingUntilAsked) {
  EXPECT_EQ(textOf(speedBox), L"1000");
  EXPECT_FALSE(IsWindowEnabled(speedBox));
  EXPECT_FALSE(IsWindowEnabled(targetBox));
  EXPECT_EQ(textOf(keyBox), L"A");  // the stored "a", shown as typed letters are
  sleepMs(1500);
  EXPECT_TRUE(recorder.entries().empty());
}

TEST_F(Keys, StartPostsOneKeyDownPerByteAtOnceThenEveryInterval) {
  typeIntoKeyBox(L"a13");
  ASSERT_EQ(textOf(keyBox), L"A13");
  setSpeed(L"400");
  const double clicked = recorder.now();
  click(program.unit(ids::kStart));
  ASSERT_TRUE(recorder.waitForKeyDowns(3, 2000));
  const auto first = recorder.keyDowns();
  EXPECT_EQ(codes(first), (std::vector<WPARAM>{65, 49, 51}));
  for (const auto& e : first) EXPECT_EQ(e.lParam, 0);
  EXPECT_LT(first[0].ms - clicked, 350.0) << "the first pass runs at the click";

  ASSERT_TRUE(recorder.waitForKeyDowns(9, 4000));
  const auto all = recorder.keyDowns();
  EXPECT_EQ(codes(all), (std::vector<WPARAM>{65, 49, 51, 65, 49, 51, 65, 49, 51}));
  // About one interval apart; Wine's timer is accurate, the bound is generous.
  EXPECT_NEAR(all[3].ms - all[0].ms, 400.0, 200.0);
  EXPECT_NEAR(all[6].ms - all[3].ms, 400.0, 200.0);

  click(program.unit(ids::kStop));
  sleepMs(100);
  const std::size_t afterStop = recorder.keyDowns().size();
  sleepMs(1200);
  EXPECT_EQ(recorder.keyDowns().size(), afterStop) << "Stop stops the key timer";
  EXPECT_EQ(recorder.keyUpCount(), 0u);
}

TEST_F(Keys, StartTwiceAddsAPass) {
  typeIntoKeyBox(L"a");
  // The default 1000 ms: two quick clicks give two passes before any tick.
  click(program.unit(ids::kStart));
  click(program.unit(ids::kStart));
  ASSERT_TRUE(recorder.waitForKeyDowns(2, 2000));
  const auto downs = recorder.keyDowns();
  EXPECT_LT(downs[1].ms - downs[0].ms, 700.0);
  click(program.unit(ids::kStop));
}

TEST_F(Keys, ConfirmTimeStartsTicksOneIntervalLaterAndLocks) {
  typeIntoKeyBox(L"a");
  setSpeed(L"600");
  EXPECT_TRUE(IsWindowEnabled(speedBox));
  const double clicked = recorder.now();
  click(program.unit(ids::kConfirmTime));
  EXPECT_FALSE(IsWindowEnabled(speedBox)) << "Confirm-time locks the speed box";
  ASSERT_TRUE(recorder.waitForKeyDowns(1, 3000));
  EXPECT_GT(recorder.keyDowns()[0].ms - clicked, 400.0) << "no pass at the click";
  click(program.unit(ids::kStop));
}

TEST_F(Keys, PresetsWriteTheSpeedEvenWhileLocked) {
  ASSERT_FALSE(IsWindowEnabled(speedBox));
  click(program.unit(ids::kRecommendedTime));
  // A real click is handled when the program gets to it: wait for its text.
  EXPECT_TRUE(waitUntil([&] { return textOf(speedBox) == L"800"; }, 10000)) << textOf(speedBox).c_str();
  EXPECT_FALSE(IsWindowEnabled(speedBox));
  click(program.unit(ids::kPerfectTime));
  EXPECT_TRUE(waitUntil([&] { return textOf(speedBox) == L"1200"; }, 10000)) << textOf(speedBox).c_str();
  click(program.unit(ids::kModifyTime));
  EXPECT_TRUE(IsWindowEnabled(speedBox));
  click(program.unit(ids::kModifyTime));
  EXPECT_TRUE(IsWindowEnabled(speedBox)) << "Modify-time while unlocked keeps it unlocked";
  sleepMs(300);
  EXPECT_TRUE(recorder.entries().empty());
}

TEST_F(Keys, EmptyKeyBoxPostsNothing) {
  typeIntoKeyBox(L"");
  ASSERT_EQ(textOf(keyBox), L"");
  click(program.unit(ids::kStart));
  sleepMs(1500);
  EXPECT_TRUE(recorder.entries().empty());
  click(program.unit(ids::kStop));
}

TEST_F(Keys, F1AndF2AreNotBound) {
  typeIntoKeyBox(L"a");
  pressKey(VK_F1);
  click(program.main());  // focus on the window itself too
  pressKey(VK_F1);
  sleepMs(1300);
  EXPECT_TRUE(recorder.entries().empty()) << "F1 starts nothing";

  click(program.unit(ids::kStart));
  ASSERT_TRUE(recorder.waitForKeyDowns(1, 2000));
  pressKey(VK_F2);
  ASSERT_TRUE(recorder.waitForKeyDowns(2, 2500)) << "F2 stops nothing";
  click(program.unit(ids::kStop));
}

TEST_F(Keys, StartPressSinksTheKeyBoxAndAReleaseElsewhereClicksNothing) {
  const RECT r = screenRect(startButton);
  moveTo((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  // Real input reaches the program when it gets to it (later still under an
  // emulator): wait for the border; the press then holds it until the release.
  auto sunken = [&] { return (exStyleOf(keyBox) & WS_EX_CLIENTEDGE) && !(exStyleOf(keyBox) & WS_EX_STATICEDGE); };
  auto shallow = [&] { return (exStyleOf(keyBox) & WS_EX_STATICEDGE) && !(exStyleOf(keyBox) & WS_EX_CLIENTEDGE); };
  mouseDown();
  EXPECT_TRUE(waitUntil(sunken, 5000)) << "pressing Start sinks the key box";
  sleepMs(200);
  EXPECT_TRUE(sunken()) << "the press ended while the button was held";
  moveTo(r.left + 300, r.top - 150);
  mouseUp();
  EXPECT_TRUE(waitUntil(shallow, 5000)) << "the release puts the shallow border back";
  sleepMs(600);
  EXPECT_TRUE(recorder.entries().empty()) << "a release outside the button is no click";
}

TEST_F(Keys, SpaceBarClicksStartWithoutTouchingTheBorder) {
  typeIntoKeyBox(L"a");
  // Clicking Stop gives it the focus; Shift+Tab moves it back to Start.
  click(program.unit(ids::kStop));
  pressChord(VK_SHIFT, VK_TAB);
  pressKey(VK_SPACE);
  ASSERT_TRUE(recorder.waitForKeyDowns(1, 2000));
  EXPECT_TRUE(exStyleOf(keyBox) & WS_EX_STATICEDGE);
  click(program.unit(ids::kStop));
}

TEST_F(Keys, ClosingWhileRunningExitsWithZeroAndNoQuestion) {
  typeIntoKeyBox(L"a");
  setSpeed(L"100");
  click(program.unit(ids::kStart));
  ASSERT_TRUE(recorder.waitForKeyDowns(2, 2000));
  click(program.main());
  pressChord(VK_MENU, VK_F4);
  EXPECT_EQ(program.waitForExit(8000), 0u);
  EXPECT_FALSE(program.hasDialog());
}

// The game shown in the browser pane is a window of the program's own thread,
// so keys posted to it pass through the program's message loop. Tab and the
// arrow keys must reach it there, not move the focus between the units.
TEST_F(Keys, TabAndArrowKeysPostedIntoTheBrowserPaneReachThePage) {
  HWND pane = program.unit(ids::kBrowserPane);
  ASSERT_TRUE(pane);
  HWND page = pageWindowIn(pane);
  ASSERT_TRUE(page) << "no browser control in the pane";
  const auto handle = static_cast<std::int32_t>(reinterpret_cast<INT_PTR>(page));
  setText(targetBox, std::to_wstring(handle) + L"|");
  // Key codes 40 (down), 9 (Tab) and 39 (right), as the key box's bytes.
  setText(keyBox, L"(\t'");
  click(startButton);
  sleepMs(2500);  // the pass at the click and two ticks
  GUITHREADINFO info{};
  info.cbSize = sizeof(info);
  ASSERT_TRUE(GetGUIThreadInfo(GetWindowThreadProcessId(program.main(), nullptr), &info));
  EXPECT_EQ(info.hwndFocus, startButton) << "keys posted to the page moved the focus between the units";
  click(program.unit(ids::kStop));
}

// Keys the user types into the page go to the browser control's own
// accelerators first and, where the control leaves them (Wine's control has
// no page to handle them for), to the page's window: never to the dialog
// manager, which would move the focus out of the page to our units.
TEST_F(Keys, KeysTypedIntoTheBrowserPaneStayWithThePage) {
  HWND pane = program.unit(ids::kBrowserPane);
  ASSERT_TRUE(pane);
  HWND page = pageWindowIn(pane);
  ASSERT_TRUE(page) << "no browser control in the pane";
  const DWORD thread = GetWindowThreadProcessId(program.main(), nullptr);
  // The focus into the page, as a click on a shown page would put it.
  click(program.main());
  if (AttachThreadInput(GetCurrentThreadId(), thread, TRUE)) {
    SetFocus(page);
    AttachThreadInput(GetCurrentThreadId(), thread, FALSE);
  }
  auto focus = [&] {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    GetGUIThreadInfo(thread, &info);
    return info.hwndFocus;
  };
  HWND before = focus();
  if (!before || !IsChild(pane, before)) GTEST_SKIP() << "the page does not take the focus on this system";
  for (WORD vk : {WORD{VK_TAB}, WORD{VK_RIGHT}, WORD{VK_BACK}, WORD{VK_DELETE}}) pressKey(vk, vk == VK_RIGHT || vk == VK_DELETE);
  pressChord(VK_CONTROL, 'C');
  sleepMs(300);
  HWND after = focus();
  EXPECT_TRUE(after && IsChild(pane, after)) << "typed keys moved the focus out of the page";
  EXPECT_TRUE(program.responsive());
  EXPECT_EQ(recorder.keyDownCount(), 0u);
}

}  // namespace
