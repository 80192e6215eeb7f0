// The browser pane and the Refresh-game button, end to end over real HTTP:
// the real program loads the game address from a stand-in game host
// (game_server.py) whose request log the tests read. These tests run only
// through game_view_run.sh, which gives them a private network where the
// game host is the loopback address, and steer the server through files in
// its control folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "frame/unit_ids.h"
#include "harness.h"
#include "running_program.h"

namespace {

using namespace e2e;
namespace ids = pelk::ids;

constexpr char kGameRequest[] = "\"GET /flash/ HTTP/1.1\" host=game.pelk-world.test";
constexpr char kLobbyRequest[] = "\"GET /lobby/ HTTP/1.1\"";

std::wstring widen(const char* text) {
  std::wstring out;
  for (const char* p = text; *p; ++p) out += static_cast<wchar_t>(static_cast<unsigned char>(*p));
  return out;
}

// The server's folder, as Wine sees it: the Unix root is drive Z:.
std::wstring serverFolder() {
  const char* dir = std::getenv("PELK_GAME_SERVER");
  if (!dir || !*dir) return {};
  std::wstring path = L"Z:" + widen(dir);
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

std::size_t countLines(const std::string& log, const char* needle) {
  std::size_t n = 0;
  for (std::size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++n;
  return n;
}

// What the user can change in the panel: a refresh must leave all of it be.
struct PanelState {
  std::wstring keys, target, speed;
  bool speedEnabled;
  bool operator==(const PanelState&) const = default;
};

class GameView : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = serverFolder();
    if (folder.empty()) GTEST_SKIP() << "needs the stand-in game host: run through ctest (game_view_run.sh)";
    for (const wchar_t* name : {L"slow", L"down", L"moved"}) clearControl(name);
  }

  void TearDown() override {
    if (folder.empty()) return;
    std::printf("-- game server requests so far:\n%s", requestLog().c_str());
  }

  void start() {
    program.emplace();
    ASSERT_TRUE(program->started()) << "the main window did not appear";
    refresh = program->unit(ids::kRefreshGame);
    ASSERT_TRUE(refresh);
  }

  std::string requestLog() const { return fileBytes(folder + L"\\requests.log").value_or(""); }
  std::size_t gameLoads() const { return countLines(requestLog(), kGameRequest); }
  bool waitForGameLoads(std::size_t n, DWORD timeoutMs) const {
    return waitUntil([&] { return gameLoads() >= n; }, timeoutMs);
  }

  void setControl(const wchar_t* name, const char* content = "") {
    HANDLE f = CreateFileW((folder + L"\\control\\" + name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(f, content, static_cast<DWORD>(std::strlen(content)), &written, nullptr);
    CloseHandle(f);
  }
  void clearControl(const wchar_t* name) { DeleteFileW((folder + L"\\control\\" + name).c_str()); }

  PanelState panel() const {
    HWND speed = program->unit(ids::kSpeedBox);
    return {textOf(program->unit(ids::kKeyBox)), textOf(program->unit(ids::kTargetBox)), textOf(speed),
            IsWindowEnabled(speed) != FALSE};
  }

  // Points the key pass at the recorder and starts the key timer.
  void startKeysTo(const Recorder& recorder) {
    setText(program->unit(ids::kTargetBox), recorder.reference());
    click(program->unit(ids::kStart));
    ASSERT_TRUE(recorder.waitForKeyDowns(1, 3000)) << "Start posts a key at once";
  }

  std::wstring folder;
  std::optional<Program> program;
  HWND refresh = nullptr;
};

TEST_F(GameView, LoadsTheGameAtStartAndAgainOnEveryClick) {
  start();
  ASSERT_TRUE(waitForGameLoads(1, 20000)) << "the pane loads the game address from creation";
  // The pane holds the browser control's own window.
  HWND pane = program->unit(ids::kBrowserPane);
  ASSERT_TRUE(pane);
  EXPECT_NE(FindWindowExW(pane, nullptr, nullptr, nullptr), nullptr) << "no browser control inside the pane";
  // The same address as shown, and an answer any cache could keep: each
  // click is still a new request.
  for (std::size_t loads = 2; loads <= 4; ++loads) {
    click(refresh);
    ASSERT_TRUE(waitForGameLoads(loads, 10000)) << "click " << loads - 1 << " made no request";
  }
  sleepMs(1500);
  EXPECT_EQ(gameLoads(), 4u) << "one load at start and one per click, no more";
  EXPECT_TRUE(stillWorking(*program));
}

TEST_F(GameView, StartUpDoesNotWaitAndAClickDuringASlowLoadStartsItOver) {
  setControl(L"slow", "40");  // far longer than any wait below
  const ULONGLONG launched = GetTickCount64();
  start();
  EXPECT_LT(GetTickCount64() - launched, 20000u) << "the window waited for the page";
  ASSERT_TRUE(waitForGameLoads(1, 20000));
  EXPECT_TRUE(program->responsive(5000)) << "the window must answer while the page loads";
  click(refresh);
  // The first answer takes 40 s: a request within 10 s did not wait for it.
  ASSERT_TRUE(waitForGameLoads(2, 10000)) << "a click while the first load runs starts a new one at once";
  click(refresh);
  ASSERT_TRUE(waitForGameLoads(3, 10000));
  EXPECT_TRUE(program->responsive(5000));
}

TEST_F(GameView, ARefreshLeavesThePanelAndARunningKeyTimerAlone) {
  Recorder recorder;
  start();
  ASSERT_TRUE(waitForGameLoads(1, 20000));
  startKeysTo(recorder);
  const PanelState before = panel();
  ASSERT_EQ(before.target, recorder.reference());

  click(refresh);
  ASSERT_TRUE(waitForGameLoads(2, 10000));
  const std::size_t atRefresh = recorder.keyDownCount();
  // The default interval is 1000 ms: two more passes within a generous wait.
  EXPECT_TRUE(recorder.waitForKeyDowns(atRefresh + 2, 5000)) << "the key timer stopped at the refresh";
  EXPECT_TRUE(panel() == before) << "target before: " << ::testing::PrintToString(before.target)
                                 << ", after: " << ::testing::PrintToString(panel().target);
  for (const auto& e : recorder.keyDowns()) EXPECT_EQ(e.wParam, static_cast<WPARAM>('A'));
  click(program->unit(ids::kStop));
  recorder.print("refresh with keys running");
}

TEST_F(GameView, RunsOnWhileTheServerIsDownAndARefreshLaterGetsThrough) {
  setControl(L"down");
  sleepMs(300);  // the server checks its control folder every 50 ms
  Recorder recorder;
  start();
  startKeysTo(recorder);
  sleepMs(2000);  // the first load fails meanwhile
  click(refresh);
  click(refresh);
  const std::size_t afterClicks = recorder.keyDownCount();
  EXPECT_TRUE(recorder.waitForKeyDowns(afterClicks + 2, 5000)) << "keys stopped while the game host was down";
  EXPECT_TRUE(program->responsive());
  EXPECT_FALSE(program->hasDialog()) << "a failed load is not reported";
  EXPECT_TRUE(program->running());
  EXPECT_EQ(gameLoads(), 0u);

  // The user tries again once the host is back.
  clearControl(L"down");
  sleepMs(300);
  click(refresh);
  EXPECT_TRUE(waitForGameLoads(1, 10000)) << "a refresh after the failure reached the server";
  click(program->unit(ids::kStop));
}

TEST_F(GameView, ARefreshAfterThePaneWentElsewhereReturnsToTheGame) {
  setControl(L"moved");  // the game page sends the pane on to /lobby/
  start();
  ASSERT_TRUE(waitUntil([&] { return countLines(requestLog(), kLobbyRequest) >= 1; }, 20000))
      << "the pane did not follow the game page on";
  clearControl(L"moved");
  click(refresh);
  ASSERT_TRUE(waitForGameLoads(2, 10000)) << "the refresh did not load the game address";
  sleepMs(1000);
  EXPECT_EQ(countLines(requestLog(), kLobbyRequest), 1u) << "the refresh went to the page shown, not the game";
}

}  // namespace
