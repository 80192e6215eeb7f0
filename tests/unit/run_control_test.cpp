// Run control: Start, Stop, the speed box's lock and presets.
#include <gtest/gtest.h>

#include <ostream>

#include "fake_runtime.h"
#include "keys/run_control.h"

namespace pelk {
namespace {

using test::FakeRuntime;

struct SpeedCase {
  const char* text;
  std::int32_t interval;
};

// Test names and failure messages show the case, not its bytes.
inline void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.text; }

// The speed box holds the case's text; a key and a target are set.
class SpeedText : public ::testing::TestWithParam<SpeedCase> {
 protected:
  void SetUp() override {
    rt.texts[Role::speedBox] = GetParam().text;
    rt.texts[Role::keyBox] = "A";
    rt.texts[Role::targetBox] = "7|t";
  }
  FakeRuntime rt;
};

TEST_P(SpeedText, StartSetsTheTruncatedIntervalThenRunsOnePass) {
  onStartClicked(rt);
  EXPECT_EQ(rt.intervals[Role::keyTimer], GetParam().interval) << GetParam().text;
  ASSERT_EQ(rt.posted.size(), 1u) << "Start runs its pass whatever the interval";
  // The interval is set before the pass posts anything.
  const auto interval = std::find(rt.log.begin(), rt.log.end(),
                                  "interval " + std::to_string(static_cast<int>(Role::keyTimer)) + "=" +
                                      std::to_string(GetParam().interval));
  const auto post = std::find(rt.log.begin(), rt.log.end(), "post");
  EXPECT_LT(interval, post);
}

TEST_P(SpeedText, ConfirmSetsTheIntervalLocksAndPostsNothing) {
  onConfirmTimeClicked(rt);
  EXPECT_EQ(rt.intervals[Role::keyTimer], GetParam().interval);
  EXPECT_TRUE(rt.disabled[Role::speedBox]);
  EXPECT_TRUE(rt.posted.empty());
}

INSTANTIATE_TEST_SUITE_P(Table, SpeedText,
                         ::testing::Values(SpeedCase{"1000", 1000}, SpeedCase{"", 0}, SpeedCase{"0", 0},
                                           SpeedCase{"abc", 0}, SpeedCase{"800.9", 800}, SpeedCase{"-5", -5},
                                           SpeedCase{"1", 1}, SpeedCase{"50", 50}, SpeedCase{"4294967296", 0},
                                           SpeedCase{"99999999999999999999", 0}, SpeedCase{"1e400", 0},
                                           SpeedCase{" 12abc", 12}));

TEST(RunControl, StartTwiceRunsTwoPasses) {
  FakeRuntime rt;
  rt.texts[Role::speedBox] = "1000";
  rt.texts[Role::keyBox] = "A13";
  rt.texts[Role::targetBox] = "7|t";
  onStartClicked(rt);
  onStartClicked(rt);
  EXPECT_EQ(rt.posted.size(), 6u);
  EXPECT_EQ(rt.intervals[Role::keyTimer], 1000);
}

TEST(RunControl, StopStopsTheKeyTimerOnly) {
  FakeRuntime rt;
  rt.intervals[Role::keyTimer] = 1000;
  rt.intervals[Role::captureTimer] = 50;
  onStopClicked(rt);
  EXPECT_EQ(rt.intervals[Role::keyTimer], 0);
  EXPECT_EQ(rt.intervals[Role::captureTimer], 50);
  EXPECT_TRUE(rt.posted.empty());
}

TEST(RunControl, PresetsWriteTheTextInEitherLockStateAndLeaveTheTimer) {
  for (bool locked : {true, false}) {
    FakeRuntime rt;
    rt.disabled[Role::speedBox] = locked;
    rt.intervals[Role::keyTimer] = 1000;
    onRecommendedTimeClicked(rt);
    EXPECT_EQ(rt.texts[Role::speedBox], "800");
    onPerfectTimeClicked(rt);
    EXPECT_EQ(rt.texts[Role::speedBox], "1200");
    EXPECT_EQ(rt.disabled[Role::speedBox], locked);
    EXPECT_EQ(rt.intervals[Role::keyTimer], 1000);
  }
}

TEST(RunControl, ModifyUnlocksAndTouchesNothingElse) {
  FakeRuntime rt;
  rt.disabled[Role::speedBox] = true;
  rt.intervals[Role::keyTimer] = 1000;
  onModifyTimeClicked(rt);
  EXPECT_FALSE(rt.disabled[Role::speedBox]);
  EXPECT_EQ(rt.intervals[Role::keyTimer], 1000);
  EXPECT_EQ(rt.log.size(), 1u);
}

TEST(RunControl, StartPressAndReleaseOnlySwapTheKeyBoxBorder) {
  FakeRuntime rt;
  onStartPressed(rt);
  EXPECT_EQ(rt.borders[Role::keyBox], BorderStyle::sunken);
  onStartReleased(rt);
  EXPECT_EQ(rt.borders[Role::keyBox], BorderStyle::shallowSunken);
  EXPECT_EQ(rt.log, (std::vector<std::string>{"border 1", "border 3"}));
}

}  // namespace
}  // namespace pelk
