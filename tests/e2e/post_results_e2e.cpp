// What becomes of a key pass's posts, seen from inside the program through
// the test probe (probe.h): with no target nothing is posted (a post to
// window 0 would feed the program's own thread its keys), and a refused post
// ends the pass and tells the user once, without a box.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/unit_ids.h"
#include "harness.h"
#include "probe.h"
#include "running_program.h"

namespace {

using namespace e2e;
namespace ids = pelk::ids;

// The probe inside a running program, through a WH_GETMESSAGE hook on its
// GUI thread.
class Probe {
 public:
  explicit Probe(const Program& program) : thread_(GetWindowThreadProcessId(program.main(), nullptr)) {
    mapping_ = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(probe::State),
                                  probe::mappingName(program.pid()).c_str());
    if (!mapping_) return;
    state_ = static_cast<probe::State*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(probe::State)));
    if (!state_) return;
    ZeroMemory(state_, sizeof(*state_));
    state_->failAfter = probe::kNever;
    library_ = LoadLibraryW(besideTests(L"pelk_probe.dll").c_str());
    auto* proc = library_ ? reinterpret_cast<HOOKPROC>(
                                reinterpret_cast<void*>(GetProcAddress(library_, "probeGetMessageHook")))
                          : nullptr;
    if (proc) hook_ = SetWindowsHookExW(WH_GETMESSAGE, proc, library_, thread_);
    // The hook runs (and the library comes in) with the next message the
    // program's thread takes.
    waitUntil(
        [&] {
          PostThreadMessageW(thread_, WM_NULL, 0, 0);
          return state_->ready != 0;
        },
        5000);
  }
  ~Probe() {
    if (hook_) UnhookWindowsHookEx(hook_);
    if (library_) FreeLibrary(library_);
    if (state_) UnmapViewOfFile(state_);
    if (mapping_) CloseHandle(mapping_);
  }
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;

  bool ready() const { return state_ && state_->ready == 1; }
  probe::State& state() { return *state_; }
  DWORD thread() const { return thread_; }
  std::vector<LONG> threadKeys() const {
    const LONG count = state_->threadKeyCount;
    const LONG n = std::min<LONG>(count, 256);
    return std::vector<LONG>(state_->threadKeys, state_->threadKeys + n);
  }

 private:
  DWORD thread_;
  HANDLE mapping_ = nullptr;
  probe::State* state_ = nullptr;
  HMODULE library_ = nullptr;
  HHOOK hook_ = nullptr;
};

// Each test aims the pass itself.
class PostResults : public RunningProgram {
 protected:
  PostResults() : RunningProgram(Aim::nowhere) {}
};

TEST_F(PostResults, WithNoTargetTheProgramsOwnThreadTakesNoneOfTheKeys) {
  Probe probe(program);
  ASSERT_TRUE(probe.ready()) << "the probe did not come into the program";
  // The control: a window-less key-down in the program's queue is seen.
  ASSERT_TRUE(PostThreadMessageW(probe.thread(), WM_KEYDOWN, 'Z', 0));
  ASSERT_TRUE(waitUntil([&] { return probe.threadKeys().size() == 1; }, 3000)) << "the probe sees the thread's keys";

  for (const wchar_t* reference : {L"", L"|untitled", L"abc|x"}) {
    ASSERT_TRUE(setTextAndWait(targetBox, reference, 3000));
    ASSERT_TRUE(setTextAndWait(keyBox, L"ABC", 3000));
    ASSERT_TRUE(clickAndWait(program.unit(ids::kStart)));
    sleepMs(1300);  // and one tick of the layout's 1000 ms
    ASSERT_TRUE(clickAndWait(program.unit(ids::kStop)));
  }
  EXPECT_EQ(probe.threadKeys(), std::vector<LONG>{'Z'}) << "the pass fed the program its own keys";
  EXPECT_EQ(probe.state().keyPosts, 0) << "nothing is posted without a target";
  EXPECT_TRUE(program.responsive());
}

struct RefusalCase {
  const char* name;
  DWORD error;              // what the system says when it refuses a post
  const wchar_t* notice;    // what the user is told, for 5 keys lost
};

class RefusedPosts : public PostResults, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedPosts, ThePassStopsAtTheFirstAndTheUserIsToldOnce) {
  Probe probe(program);
  ASSERT_TRUE(probe.ready()) << "the probe did not come into the program";
  const RECT before = screenRect(program.main());
  ASSERT_TRUE(setTextAndWait(targetBox, recorder.reference(), 3000));
  ASSERT_TRUE(setTextAndWait(keyBox, L"ABCDEFGH", 3000));
  probe.state().failError = static_cast<LONG>(GetParam().error);
  probe.state().failAfter = 3;

  ASSERT_TRUE(clickAndWait(program.unit(ids::kStart)));
  ASSERT_TRUE(recorder.waitForKeyDowns(3, 3000));
  EXPECT_EQ(probe.state().keyPosts, 3);
  EXPECT_EQ(probe.state().refusedPosts, 1) << "the pass went on posting after a refusal";
  ASSERT_TRUE(waitUntil([&] { return probe.state().notices >= 1; }, 3000)) << "the user was not told";
  EXPECT_STREQ(probe.state().noticeTitle, L"按键未送达");
  EXPECT_STREQ(probe.state().noticeText, GetParam().notice);

  // Later passes (a tick, another Start) fail again at once, and the user is
  // not told again.
  sleepMs(1300);
  ASSERT_TRUE(clickAndWait(program.unit(ids::kStart)));
  EXPECT_TRUE(waitUntil([&] { return probe.state().refusedPosts >= 3; }, 3000));
  EXPECT_EQ(probe.state().notices, 1);
  EXPECT_EQ(recorder.keyDownCount(), 3u);

  // Nothing else changed: no box, the window where it was, the key timer on.
  EXPECT_FALSE(program.hasDialog());
  const RECT after = screenRect(program.main());
  EXPECT_TRUE(EqualRect(&before, &after)) << "the window moved or changed size";
  EXPECT_EQ(textOf(keyBox), L"ABCDEFGH");
  EXPECT_EQ(textOf(targetBox), recorder.reference());
  probe.state().failAfter = probe::kNever;
  EXPECT_TRUE(recorder.waitForKeyDowns(3 + 8, 3000)) << "the key timer goes on when posts succeed again";
  EXPECT_EQ(probe.state().notices, 1);
  ASSERT_TRUE(clickAndWait(program.unit(ids::kStop)));
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedPosts,
    ::testing::Values(RefusalCase{"QueueFull", ERROR_NOT_ENOUGH_QUOTA,
                                  L"本轮 5 个按键未送达目标窗口：目标窗口的消息队列已满。"},
                      RefusalCase{"TargetRunsHigher", ERROR_ACCESS_DENIED,
                                  L"本轮 5 个按键未送达目标窗口：目标程序以更高权限运行，拒收了按键。"}),
    [](const auto& p) { return std::string(p.param.name); });

// A target that is gone fails every post too: the pass stops, as it would on
// any failure, but the user is not bothered; a new capture is the cure.
TEST_F(PostResults, ATargetThatIsGoneEndsThePassWithoutANotice) {
  Probe probe(program);
  ASSERT_TRUE(probe.ready());
  ASSERT_TRUE(setTextAndWait(targetBox, recorder.reference(), 3000));
  ASSERT_TRUE(setTextAndWait(keyBox, L"ABCDEFGH", 3000));
  probe.state().failError = ERROR_INVALID_WINDOW_HANDLE;
  probe.state().failAfter = 2;
  ASSERT_TRUE(clickAndWait(program.unit(ids::kStart)));
  ASSERT_TRUE(clickAndWait(program.unit(ids::kStop)));
  EXPECT_EQ(probe.state().keyPosts, 2);
  EXPECT_EQ(probe.state().refusedPosts, 1);
  sleepMs(300);
  EXPECT_EQ(probe.state().notices, 0);
}

}  // namespace
