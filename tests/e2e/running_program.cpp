// The running-program fixture (see running_program.h).
#include "running_program.h"

#include "frame/unit_ids.h"

namespace e2e {

namespace ids = pelk::ids;

RunningProgram::RunningProgram(Aim aim, const wchar_t* recorderTitle) : recorder(recorderTitle), aim_(aim) {}

void RunningProgram::SetUp() {
  ASSERT_TRUE(program.started()) << "the main window did not appear";
  keyBox = program.unit(ids::kKeyBox);
  targetBox = program.unit(ids::kTargetBox);
  speedBox = program.unit(ids::kSpeedBox);
  startButton = program.unit(ids::kStart);
  stopButton = program.unit(ids::kStop);
  ASSERT_TRUE(keyBox && targetBox && speedBox && startButton && stopButton) << "a unit is missing";
  // Start-up ends with the browser control, the longest step the GUI thread
  // takes (OLE, the control's libraries: seconds under an emulator). A test
  // begins once it is there, as a player does, so that no interval it times
  // has that step inside it.
  if (HWND pane = program.unit(ids::kBrowserPane)) {
    waitUntil([&] { return FindWindowExW(pane, nullptr, nullptr, nullptr) != nullptr; }, 20000);
    program.settle();
  }
  // Until a capture fills it, the reference is written from outside.
  if (aim_ == Aim::atRecorder) setText(targetBox, recorder.reference());
}

void RunningProgram::TearDown() { recorder.print(::testing::UnitTest::GetInstance()->current_test_info()->name()); }

::testing::AssertionResult stillWorking(const Program& program) {
  if (!program.running()) return ::testing::AssertionFailure() << "the program ended";
  if (!program.responsive()) return ::testing::AssertionFailure() << "the program does not answer";
  if (program.hasDialog()) return ::testing::AssertionFailure() << "the program shows a dialog box";
  return ::testing::AssertionSuccess();
}

}  // namespace e2e
