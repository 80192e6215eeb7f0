// The running-program fixture the end-to-end tests share: the program started
// from a fresh folder, aimed at a recorder window of this process, the units
// the tests drive at hand, and the recorder's log printed after each test.
// With it, the check that the program still works after a fault.
#pragma once

#include <gtest/gtest.h>

#include "harness.h"

namespace e2e {

class RunningProgram : public ::testing::Test {
 protected:
  // Where the key pass goes until a test says otherwise: the recorder, or
  // nowhere (the target box left as the program starts it).
  enum class Aim { atRecorder, nowhere };

  explicit RunningProgram(Aim aim = Aim::atRecorder, const wchar_t* recorderTitle = L"Recorder");

  // Fails the test when the window did not appear or a unit is missing.
  void SetUp() override;
  void TearDown() override;

  Recorder recorder;
  Program program;
  HWND keyBox = nullptr, targetBox = nullptr, speedBox = nullptr, startButton = nullptr, stopButton = nullptr;

 private:
  Aim aim_;
};

// Whether the program still works after a fault: it runs, answers messages
// and shows no dialog box (an error box would hold its user up).
::testing::AssertionResult stillWorking(const Program& program);

}  // namespace e2e
