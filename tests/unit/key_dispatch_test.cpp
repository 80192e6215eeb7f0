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

TEST(KeyPass, EmptyTargetBoxPostsToHandleZero) {
  FakeRuntime rt;
  rt.texts[Role::keyBox] = "A1";
  runKeyPass(rt);
  EXPECT_EQ(rt.posted, (std::vector<PostedKey>{{0, 65}, {0, 49}}));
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
