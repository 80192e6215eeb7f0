// The key pass and the target reference.
#include <gtest/gtest.h>

#include <ostream>

#include "fake_runtime.h"
#include "keys/key_dispatch.h"

namespace pelk {
namespace {

using test::FakeRuntime;
using test::PostedKey;

struct PassCase {
  const char* name;
  std::string keys;
  std::vector<std::int32_t> codes;
};

// Test names and failure messages show the case, not its bytes.
inline void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }

class KeyPass : public ::testing::TestWithParam<PassCase> {};

TEST_P(KeyPass, PostsOneKeyDownPerByteInOrderToTheTarget) {
  FakeRuntime rt;
  rt.texts[Role::keyBox] = GetParam().keys;
  rt.texts[Role::targetBox] = "918|Recorder";
  runKeyPass(rt);
  std::vector<PostedKey> expected;
  for (std::int32_t c : GetParam().codes) expected.push_back({918, c});
  EXPECT_EQ(rt.posted, expected);
}

INSTANTIATE_TEST_SUITE_P(Table, KeyPass,
                         ::testing::Values(PassCase{"A", "A", {65}}, PassCase{"A13", "A13", {65, 49, 51}},
                                           PassCase{"AA", "AA", {65, 65}}, PassCase{"Empty", "", {}},
                                           PassCase{"DoubleByte", "\xD6\xD0", {0xD6, 0xD0}},
                                           PassCase{"LineBreak", "\r\n", {13, 10}},
                                           PassCase{"LowerCase", "a", {97}}, PassCase{"Space", " ", {32}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(KeyPass, EmptyKeyBoxDoesNotReadTheTargetBox) {
  FakeRuntime rt;
  rt.texts[Role::targetBox] = "918|x";
  runKeyPass(rt);
  EXPECT_EQ(rt.reads[Role::targetBox], 0);
  EXPECT_TRUE(rt.posted.empty());
}

// A post to window 0 lands in the program's own thread queue: without a
// target there is nothing to post to.
TEST(KeyPass, NoTargetHandlePostsNothing) {
  for (const char* reference : {"", "|x", "abc|x", "918", "0|zero", "4294967296|wraps to 0"}) {
    FakeRuntime rt;
    rt.texts[Role::keyBox] = "A1";
    rt.texts[Role::targetBox] = reference;
    runKeyPass(rt);
    EXPECT_EQ(rt.postAttempts, 0u) << "target reference \"" << reference << "\"";
    EXPECT_TRUE(rt.notices.empty());
  }
}

struct FailureCase {
  const char* name;
  std::size_t failFrom;     // the first post that fails
  PostOutcome outcome;
  std::size_t attempts;     // posts tried in the pass of "ABCDE"
  const char* lostCount;    // in the notice; nullptr when none is due
};

inline void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class PassFailure : public ::testing::TestWithParam<FailureCase> {};

// The pass stops at the first refused post (every later one would fail the
// same way) and says how many keys of the pass were lost, and why.
TEST_P(PassFailure, StopsAtTheFirstFailedPostAndSaysWhatWasLost) {
  const FailureCase& c = GetParam();
  FakeRuntime rt;
  rt.texts[Role::keyBox] = "ABCDE";
  rt.texts[Role::targetBox] = "918|t";
  rt.failFrom = c.failFrom;
  rt.failWith = c.outcome;
  runKeyPass(rt);
  EXPECT_EQ(rt.postAttempts, c.attempts);
  const std::vector<PostedKey> all{{918, 'A'}, {918, 'B'}, {918, 'C'}, {918, 'D'}, {918, 'E'}};
  EXPECT_EQ(rt.posted, std::vector<PostedKey>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(c.failFrom)));
  if (!c.lostCount) {
    EXPECT_TRUE(rt.notices.empty());
    return;
  }
  ASSERT_EQ(rt.notices.size(), 1u);
  EXPECT_EQ(rt.notices[0].title, lostKeysTitle());
  EXPECT_EQ(rt.notices[0].text, lostKeysText(std::stoul(c.lostCount), c.outcome));
  EXPECT_NE(rt.notices[0].text.find(c.lostCount), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PassFailure,
    ::testing::Values(FailureCase{"QueueFullAtTheFirstKey", 0, PostOutcome::queueFull, 1, "5"},
                      FailureCase{"QueueFullAtTheFourthKey", 3, PostOutcome::queueFull, 4, "2"},
                      FailureCase{"RefusedAtTheLastKey", 4, PostOutcome::refused, 5, "1"},
                      FailureCase{"TargetGoneStopsWithoutNotice", 2, PostOutcome::failed, 3, nullptr}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(PassFailure, EveryFailingPassAsksForTheNoticeAndTheNextPassTriesAgain) {
  FakeRuntime rt;
  rt.texts[Role::keyBox] = "AB";
  rt.texts[Role::targetBox] = "918|t";
  rt.failFrom = 1;
  runKeyPass(rt);
  runKeyPass(rt);
  EXPECT_EQ(rt.postAttempts, 3u) << "the second pass starts over and stops at its first failure";
  EXPECT_EQ(rt.notices.size(), 2u) << "showing it once per run is the runtime's part";
}

TEST(PassFailure, TheTwoReasonsReadDifferentlyAndNameTheCount) {
  const Text full = lostKeysText(12345, PostOutcome::queueFull);
  const Text refused = lostKeysText(12345, PostOutcome::refused);
  EXPECT_NE(full, refused);
  EXPECT_NE(full.find("12345"), std::string::npos);
  EXPECT_NE(refused.find("12345"), std::string::npos);
  EXPECT_TRUE(lostKeysText(3, PostOutcome::failed).empty());
  EXPECT_TRUE(lostKeysText(3, PostOutcome::posted).empty());
}

TEST(KeyPass, LongKeyBoxReadsEachBoxOnce) {
  FakeRuntime rt;
  rt.texts[Role::keyBox] = std::string(1 << 20, 'A');
  rt.texts[Role::targetBox] = "5|t";
  runKeyPass(rt);
  EXPECT_EQ(rt.posted.size(), std::size_t{1} << 20);
  EXPECT_EQ(rt.reads[Role::keyBox], 1);
  EXPECT_EQ(rt.reads[Role::targetBox], 1);
}

struct HandleCase {
  const char* reference;
  WindowRef handle;
};

// Test names and failure messages show the case, not its bytes.
inline void PrintTo(const HandleCase& c, std::ostream* os) { *os << c.reference; }

class TargetHandle : public ::testing::TestWithParam<HandleCase> {};

TEST_P(TargetHandle, ReadsTheNumberBeforeTheFirstBar) {
  EXPECT_EQ(parseTargetHandle(GetParam().reference), GetParam().handle) << GetParam().reference;
}

INSTANTIATE_TEST_SUITE_P(Table, TargetHandle,
                         ::testing::Values(HandleCase{"918|\xA3\xAB", 918}, HandleCase{"918|a|b", 918},
                                           HandleCase{"918|", 918}, HandleCase{"", 0}, HandleCase{"918", 0},
                                           HandleCase{"|918", 0}, HandleCase{"abc|x", 0},
                                           HandleCase{"-2147483010|top bit", 0x8000027Eu},
                                           HandleCase{"-1|x", 0xFFFFFFFFu},
                                           HandleCase{"4294967296|wraps", 0}, HandleCase{"4294967306|wraps", 10}));

}  // namespace
}  // namespace pelk
