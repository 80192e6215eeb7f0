// Crosshair capture: the target reference written for the window under the cursor.
#include <gtest/gtest.h>

#include <ostream>

#include "capture/capture.h"
#include "fake_runtime.h"
#include "keys/key_dispatch.h"

namespace pelk {
namespace {

using test::FakeRuntime;

struct CaptureCase {
  const char* name;
  WindowRef window;
  std::string title;
  std::string reference;
};

// Test names and failure messages show the case, not its bytes.
inline void PrintTo(const CaptureCase& c, std::ostream* os) { *os << c.name; }

class Capture : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(Capture, WritesHandleBarTitle) {
  FakeRuntime rt;
  rt.windowAtPoint = GetParam().window;
  rt.titles[GetParam().window] = GetParam().title;
  captureTarget(rt);
  EXPECT_EQ(rt.texts[Role::targetBox], GetParam().reference);
  // Whatever the title holds, the key pass reads back the captured handle.
  EXPECT_EQ(parseTargetHandle(rt.texts[Role::targetBox]), GetParam().window);
}

const std::string kLong(300, 'x');
const std::string kLongDoubleByteAtCut = std::string(253, 'x') + "\xD6\xD0" + "yy";

INSTANTIATE_TEST_SUITE_P(
    Table, Capture,
    ::testing::Values(CaptureCase{"Plain", 918, "\xA3\xAB", "918|\xA3\xAB"},
                      CaptureCase{"NoTitle", 918, "", "918|"},
                      CaptureCase{"BarInTitle", 918, "a|b", "918|a|b"},
                      CaptureCase{"TopBitSet", 0x8000027Eu, "t", "-2147483010|t"},
                      CaptureCase{"LongTitleKeeps254Bytes", 42, kLong, "42|" + std::string(254, 'x')},
                      CaptureCase{"DoubleByteAtTheCutIsDropped", 42, kLongDoubleByteAtCut,
                                  "42|" + std::string(253, 'x')}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(Capture, NoWindowAtThePointKeepsThePreviousReference) {
  FakeRuntime rt;
  rt.texts[Role::targetBox] = "918|old";
  rt.windowAtPoint = 0;
  rt.x = 12;
  rt.y = 34;
  captureTarget(rt);
  EXPECT_EQ(rt.texts[Role::targetBox], "918|old");
  EXPECT_EQ(rt.log, (std::vector<std::string>{"point 12,34"}));
}

TEST(Capture, PressStartsAndReleaseStopsTheCaptureTimer) {
  FakeRuntime rt;
  onCrosshairPressed(rt);
  EXPECT_EQ(rt.intervals[Role::captureTimer], 50);
  onCrosshairReleased(rt);
  EXPECT_EQ(rt.intervals[Role::captureTimer], 0);
  EXPECT_EQ(rt.intervals.count(Role::keyTimer), 0u);
}

}  // namespace
}  // namespace pelk
