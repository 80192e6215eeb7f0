// Crosshair capture with a real mouse: press on "＋", move over a window,
// release; the target box names the window and the key pass goes there.
#include <gtest/gtest.h>

#include "frame/unit_ids.h"
#include "harness.h"
#include "running_program.h"

namespace {

using namespace e2e;
namespace ids = pelk::ids;

POINT centre(HWND w) {
  const RECT r = screenRect(w);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// Moves in small steps, as a hand would, so each capture tick sees a real
// pointer position on the way.
void glide(POINT from, POINT to) {
  for (int i = 1; i <= 8; ++i)
    moveTo(from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8);
}

// The target box is left as the program starts it: a capture fills it.
class Capture : public RunningProgram {
 protected:
  Capture() : RunningProgram(Aim::nowhere, L"记录器 A|甲") {}
  void SetUp() override {
    RunningProgram::SetUp();
    if (HasFatalFailure()) return;
    crosshair = program.unit(ids::kCrosshair);
    ASSERT_TRUE(crosshair);
  }

  // Press on the crosshair, glide to `over`, dwell, release there.
  void drag(POINT over) {
    const POINT start = centre(crosshair);
    moveTo(start.x, start.y);
    mouseDown();
    glide(start, over);
    sleepMs(250);  // several 50 ms ticks over the target
    mouseUp();
    sleepMs(100);
  }

  HWND crosshair = nullptr;
};

TEST_F(Capture, DragOntoAnotherProcessWindowNamesItAndStartPostsThere) {
  drag(centre(recorder.window()));
  EXPECT_EQ(textOf(targetBox), recorder.reference());
  typeInto(keyBox, L"a");
  click(program.unit(ids::kStart));
  ASSERT_TRUE(recorder.waitForKeyDowns(1, 2000));
  EXPECT_EQ(recorder.keyDowns()[0].wParam, 65u);
  click(program.unit(ids::kStop));
  recorder.print("after capture and Start");
}

TEST_F(Capture, PressAndReleaseWithinOneTickCapturesNothing) {
  setText(targetBox, L"918|before");
  const POINT at = centre(crosshair);
  moveTo(at.x, at.y);
  INPUT clickNow[2]{};
  clickNow[0].type = clickNow[1].type = INPUT_MOUSE;
  clickNow[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  clickNow[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, clickNow, sizeof(INPUT));
  sleepMs(400);
  EXPECT_EQ(textOf(targetBox), L"918|before");
}

TEST_F(Capture, PressWithoutMovingCapturesTheCrosshairItself) {
  const POINT at = centre(crosshair);
  moveTo(at.x, at.y);
  mouseDown();
  sleepMs(300);
  const std::wstring seen = textOf(targetBox);
  mouseUp();
  EXPECT_EQ(seen, std::to_wstring(static_cast<std::int32_t>(reinterpret_cast<UINT_PTR>(crosshair))) + L"|＋");
}

TEST_F(Capture, OverTheDisabledTargetBoxAWindowAroundItIsTaken) {
  drag(centre(targetBox));
  const std::wstring reference = textOf(targetBox);
  const std::size_t bar = reference.find(L'|');
  ASSERT_NE(bar, std::wstring::npos) << "something was captured";
  const auto handle = static_cast<std::uint32_t>(std::stol(reference.substr(0, bar)));
  HWND taken = reinterpret_cast<HWND>(static_cast<UINT_PTR>(handle));
  EXPECT_NE(taken, targetBox) << "disabled windows are passed over";
  EXPECT_TRUE(taken == program.main() || IsChild(taken, targetBox)) << "a window around the box is taken";
}

TEST_F(Capture, ReleaseFarAwayStopsFollowingThePointer) {
  drag(centre(recorder.window()));
  const std::wstring captured = textOf(targetBox);
  ASSERT_EQ(captured, recorder.reference());
  // After the release the box no longer follows the pointer.
  const POINT elsewhere = centre(program.unit(ids::kStart));
  glide(centre(recorder.window()), elsewhere);
  sleepMs(300);
  EXPECT_EQ(textOf(targetBox), captured);
}

// The button can lose the mouse while it is held: the system cancels the
// press (WM_CANCELMODE, e.g. for Alt+Tab or a UAC prompt), or another window
// takes the capture (WM_CAPTURECHANGED). Either ends the capture as the
// release does; no button-up ever comes.
TEST_F(Capture, LosingTheMouseWhileHeldStopsFollowingThePointer) {
  const UINT messages[] = {WM_CANCELMODE, WM_CAPTURECHANGED};
  for (UINT message : messages) {
    SCOPED_TRACE(message == WM_CANCELMODE ? "WM_CANCELMODE" : "WM_CAPTURECHANGED");
    const POINT start = centre(crosshair);
    moveTo(start.x, start.y);
    mouseDown();
    sleepMs(250);
    const std::wstring held = textOf(targetBox);
    ASSERT_EQ(held, std::to_wstring(static_cast<std::int32_t>(reinterpret_cast<UINT_PTR>(crosshair))) + L"|＋")
        << "the press samples";
    DWORD_PTR r = 0;
    ASSERT_TRUE(SendMessageTimeoutW(crosshair, message, 0, 0, SMTO_ABORTIFHUNG, 2000, &r));
    glide(start, centre(recorder.window()));
    sleepMs(300);  // six capture ticks, had the timer gone on
    const std::wstring after = textOf(targetBox);
    mouseUp();
    sleepMs(100);
    EXPECT_EQ(after, held) << "the target box still follows the pointer";
    EXPECT_EQ(textOf(targetBox), held);
  }
}

TEST_F(Capture, ANewCaptureWhileRunningMovesTheNextPassToTheNewWindow) {
  Recorder second(L"Recorder B", RECT{1080, 420, 1260, 600});
  drag(centre(recorder.window()));
  typeInto(keyBox, L"a");
  HWND modify = program.unit(ids::kModifyTime), speed = program.unit(ids::kSpeedBox);
  click(modify);
  typeInto(speed, L"300");
  click(program.unit(ids::kStart));
  ASSERT_TRUE(recorder.waitForKeyDowns(2, 3000));

  drag(centre(second.window()));
  EXPECT_EQ(textOf(targetBox), second.reference());
  const std::size_t firstCount = recorder.keyDowns().size();
  ASSERT_TRUE(second.waitForKeyDowns(2, 3000)) << "the running timer now posts to the new window";
  sleepMs(400);
  EXPECT_LE(recorder.keyDowns().size(), firstCount + 1) << "at most a pass already under way went to the old window";
  click(program.unit(ids::kStop));
  second.print("second recorder");
}

}  // namespace
