// The tray icon and its menu, end to end: the icon Wine's tray shows for the
// program, clicks on it, the pop-up menu's entries and what they do.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "frame/unit_ids.h"
#include "harness.h"

namespace {

using namespace e2e;
namespace ids = pelk::ids;

// What the screen shows inside a window: its size and pixels.
struct Picture {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  bool operator==(const Picture&) const = default;
};

Picture picture(HWND w) {
  const RECT r = screenRect(w);
  Picture p;
  p.width = r.right - r.left;
  p.height = r.bottom - r.top;
  if (p.width <= 0 || p.height <= 0) return p;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = p.width;
  info.bmiHeader.biHeight = -p.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, dib);
  BitBlt(memory, 0, 0, p.width, p.height, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  const auto* px = static_cast<const std::uint32_t*>(bits);
  p.pixels.assign(px, px + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
  SelectObject(memory, old);
  DeleteObject(dib);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return p;
}

class Tray : public ::testing::Test {
 protected:
  void SetUp() override {
    // Icons of programs that were killed linger until the pointer touches
    // them; Wine drops each one then. Sweep them away first.
    for (HWND stale : trayIcons()) {
      const RECT r = screenRect(stale);
      moveTo((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    moveTo(600, 600);
    sleepMs(200);
    before = trayIcons().size();
    program = std::make_unique<Program>();
    ASSERT_TRUE(program->started());
    ASSERT_TRUE(waitUntil([&] { return trayIcons().size() == before + 1; }, 5000)) << "the icon appears at start";
    icon = trayIcons().back();
  }

  void clickIcon(bool right) {
    const RECT r = screenRect(icon);
    moveTo((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    INPUT in[2]{};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));
    sleepMs(100);
  }

  HWND waitForMenu() {
    HWND menu = nullptr;
    waitUntil([&] { return (menu = openMenuOf(program->pid())) != nullptr; }, 3000);
    return menu;
  }

  std::size_t before = 0;
  std::unique_ptr<Program> program;
  HWND icon = nullptr;
};

TEST_F(Tray, LeftAndRightClicksPopUpTheSameMenuAsTheMenuBar) {
  // Menus live in their owner's process under Wine, so their entries cannot
  // be read from here; what the user sees can. The menu bar's drop-down is the
  // reference: every pop-up from the icon must look exactly like it.
  const RECT frame = screenRect(program->main());
  clickFirstMenuBarEntry(program->main());
  HWND barMenu = waitForMenu();
  ASSERT_TRUE(barMenu) << "the menu bar's 菜单 opens";
  moveTo(frame.right - 40, frame.bottom - 40);  // no entry under the pointer
  sleepMs(150);
  const Picture reference = picture(barMenu);
  pressKey(VK_ESCAPE);
  pressKey(VK_ESCAPE);
  ASSERT_TRUE(waitUntil([&] { return openMenuOf(program->pid()) == nullptr; }, 3000));
  // Two entries and a separator: taller than two plain lines, shorter than four.
  const int line = GetSystemMetrics(SM_CYMENU);
  EXPECT_GT(reference.height, 2 * line - 4);
  EXPECT_LT(reference.height, 4 * line);

  for (bool right : {false, true}) {
    clickIcon(right);
    HWND menu = waitForMenu();
    ASSERT_TRUE(menu) << (right ? "right" : "left") << " click opens the menu";
    moveTo(frame.right - 40, frame.bottom - 40);
    sleepMs(150);
    EXPECT_TRUE(picture(menu) == reference) << (right ? "right" : "left") << " click shows the same entries";
    // Closing it without a choice changes nothing.
    pressKey(VK_ESCAPE);
    ASSERT_TRUE(waitUntil([&] { return openMenuOf(program->pid()) == nullptr; }, 3000));
    EXPECT_TRUE(program->running());
    EXPECT_TRUE(IsWindowVisible(program->main()));
    EXPECT_FALSE(IsIconic(program->main()));
  }
}

TEST_F(Tray, ShowMainWindowRestoresAMinimisedWindow) {
  ShowWindowAsync(program->main(), SW_MINIMIZE);
  ASSERT_TRUE(waitUntil([&] { return IsIconic(program->main()) != FALSE; }, 3000));
  clickIcon(false);
  ASSERT_TRUE(waitForMenu());
  pressKey(VK_DOWN);
  pressKey(VK_RETURN);
  EXPECT_TRUE(waitUntil([&] { return !IsIconic(program->main()) && IsWindowVisible(program->main()); }, 3000));
  WINDOWPLACEMENT wp{};
  wp.length = sizeof(wp);
  GetWindowPlacement(program->main(), &wp);
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
}

TEST_F(Tray, ExitWhileTheKeyTimerRunsEndsWithZeroAndTakesTheIconAway) {
  Recorder recorder;
  setText(program->unit(ids::kTargetBox), recorder.reference());
  click(program->unit(ids::kStart));
  ASSERT_TRUE(recorder.waitForKeyDowns(1, 2000));
  clickIcon(true);
  ASSERT_TRUE(waitForMenu());
  pressKey(VK_UP);  // from no selection, Up lands on the last entry
  pressKey(VK_RETURN);
  EXPECT_EQ(program->waitForExit(8000), 0u);
  EXPECT_FALSE(program->hasDialog());
  EXPECT_TRUE(waitUntil([&] { return trayIcons().size() == before; }, 5000)) << "no stale icon is left";
}

// What a shell that starts again does: tell every top-level window.
void announceShellStart() {
  const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(HWND_BROADCAST, taskbarCreated, 0, 0, SMTO_ABORTIFHUNG, 3000, &ignored);
}

TEST_F(Tray, TheIconComesBackWhenTheShellStartsAgain) {
  // The shell here also draws the desktop every test runs on, so it is not
  // killed: it is made to forget the icon, as a shell that died would have,
  // and then announces its start the way a new shell does.
  NOTIFYICONDATAW forget{};
  forget.cbSize = sizeof(forget);
  forget.hWnd = program->main();
  forget.uID = 1;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_DELETE, &forget));
  ASSERT_TRUE(waitUntil([&] { return trayIcons().size() == before; }, 5000));
  announceShellStart();
  ASSERT_TRUE(waitUntil([&] { return trayIcons().size() == before + 1; }, 5000)) << "the icon is back";
  icon = trayIcons().back();
  clickIcon(false);
  EXPECT_TRUE(waitForMenu()) << "the new icon still reaches the program";
  pressKey(VK_ESCAPE);
}

TEST_F(Tray, AShellAnnouncementWhileTheIconIsShownNeitherDoublesNorLosesIt) {
  // Windows also sends the announcement on some settings changes, with the
  // icon still in place; the program must still take it away when it ends.
  announceShellStart();
  sleepMs(500);
  EXPECT_EQ(trayIcons().size(), before + 1);
  clickIcon(true);
  ASSERT_TRUE(waitForMenu());
  pressKey(VK_UP);
  pressKey(VK_RETURN);
  EXPECT_EQ(program->waitForExit(8000), 0u);
  EXPECT_TRUE(waitUntil([&] { return trayIcons().size() == before; }, 5000)) << "no stale icon is left";
}

TEST_F(Tray, TooltipReadsTheProductName) {
  const RECT r = screenRect(icon);
  // Come from outside the tray, then rest on the icon as a hand would.
  moveTo(600, 600);
  sleepMs(300);
  for (int dx = -6; dx <= 0; dx += 2) {
    moveTo((r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2);
    sleepMs(60);
  }
  // The tray's tooltip window takes the text of the icon under the pointer.
  std::wstring tip;
  waitUntil(
      [&] {
        HWND w = nullptr;
        while ((w = FindWindowExW(nullptr, w, L"tooltips_class32", nullptr)) != nullptr) {
          const std::wstring text = textOf(w);
          if (text.find(L"Pelk") != std::wstring::npos) {
            tip = text;
            return true;
          }
        }
        return false;
      },
      4000);
  if (tip.empty()) {
    std::printf("tray icons: %zu, ours at %ld,%ld-%ld,%ld\n", trayIcons().size(), r.left, r.top, r.right, r.bottom);
    HWND w = nullptr;
    while ((w = FindWindowExW(nullptr, w, L"tooltips_class32", nullptr)) != nullptr) {
      const std::wstring text = textOf(w);
      std::printf("tooltip %p visible=%d length=%zu\n", static_cast<void*>(w), IsWindowVisible(w), text.size());
    }
    POINT p{};
    GetCursorPos(&p);
    std::printf("cursor %ld,%ld\n", p.x, p.y);
  }
  EXPECT_EQ(tip, L"Pelk辅助后台 1.2");
}

}  // namespace

namespace {

// Every way out ends the program the orderly way, through the window's
// destruction and the message loop, not by cutting the process short: the
// browser control and OLE are taken down, the tray icon goes, the code is 0.
// The test build reports what it went through; the shipped build is taken
// through its menu bar as well, the one way out no other test takes on it.
enum class Way { trayEntry, menuBarEntry, closeButton };

// Takes `way` out of `program`; the tick count when the request was made.
ULONGLONG askToEnd(const Program& program, Way way) {
  if (way == Way::closeButton) {
    const ULONGLONG asked = GetTickCount64();
    PostMessageW(program.main(), WM_SYSCOMMAND, SC_CLOSE, 0);
    return asked;
  }
  // Open the menu, then take its last entry, 退出程序.
  if (way == Way::trayEntry) {
    const RECT r = screenRect(trayIcons().back());
    clickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  } else {
    clickFirstMenuBarEntry(program.main());
  }
  EXPECT_TRUE(waitUntil([&] { return openMenuOf(program.pid()) != nullptr; }, 3000)) << "the menu opens";
  pressKey(VK_UP);
  const ULONGLONG asked = GetTickCount64();
  pressKey(VK_RETURN);
  return asked;
}

TEST(OrderlyExit, ExitEntryMenuBarAndCloseButtonEndThroughTheLoopWithZero) {
  const struct {
    const char* what;
    Way way;
    bool shippedBuildToo;
  } ways[] = {{"tray menu 退出程序", Way::trayEntry, false}, {"menu bar 退出程序", Way::menuBarEntry, true},
              {"close button", Way::closeButton, false}};
  for (const auto& w : ways) {
    SCOPED_TRACE(w.what);
    const std::size_t before = trayIcons().size();
    const std::wstring report = newTempFolder() + L"\\report.txt";
    ScopedEnvironment reportTo(L"PELK_TEST_REPORT", report);
    Program program(L"", L"", hookedProgramPath());
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(waitUntil([&] { return trayIcons().size() == before + 1; }, 5000));
    const ULONGLONG asked = askToEnd(program, w.way);
    EXPECT_EQ(program.waitForExit(8000), 0u);
    const ULONGLONG took = GetTickCount64() - asked;
    std::printf("[exit] %s: ended %llu ms after the request\n", w.what, static_cast<unsigned long long>(took));
    EXPECT_LE(took, 1000u) << "the process ends within a second";
    const std::string seen = fileBytes(report).value_or("");
    const std::size_t destroyed = seen.find("window destroyed"), ended = seen.find("loop ended with 0");
    EXPECT_NE(destroyed, std::string::npos) << "the window was not destroyed:\n" << seen;
    EXPECT_NE(ended, std::string::npos) << "the loop did not end with WM_QUIT's code:\n" << seen;
    EXPECT_LT(destroyed, ended);
    EXPECT_TRUE(waitUntil([&] { return trayIcons().size() == before; }, 5000)) << "no stale icon is left";

    // A stand-in for an older system is both builds at once: nothing more to run.
    if (!w.shippedBuildToo || programPath() == hookedProgramPath()) continue;
    SCOPED_TRACE("the shipped build");
    Program shipped;
    ASSERT_TRUE(shipped.started());
    ASSERT_TRUE(waitUntil([&] { return trayIcons().size() == before + 1; }, 5000));
    askToEnd(shipped, w.way);
    const DWORD code = shipped.waitForExit(8000);
    std::printf("[exit] %s, shipped build: ended with %lu\n", w.what, static_cast<unsigned long>(code));
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(waitUntil([&] { return trayIcons().size() == before; }, 5000)) << "no stale icon is left";
  }
}

}  // namespace
