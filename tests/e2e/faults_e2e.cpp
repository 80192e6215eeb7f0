// Bad input and faults, end to end: each case has a safe outcome, and the
// program keeps working afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "frame/unit_ids.h"
#include "harness.h"
#include "running_program.h"

namespace {

using namespace e2e;
namespace ids = pelk::ids;

bool exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Pastes with Ctrl+V into the focused edit box, as a user would.
void pasteInto(HWND edit, const std::wstring& text) {
  copyToClipboard(text);
  click(edit);
  selectAll(edit);
  pressChord(VK_CONTROL, 'V');
  sleepMs(100);
}

class Faults : public RunningProgram {
 protected:
  // A child process with a window of its own to aim at.
  struct Notepad {
    PROCESS_INFORMATION pi{};
    HWND window = nullptr;
    Notepad() {
      STARTUPINFOW si{};
      si.cb = sizeof(si);
      wchar_t cmd[] = L"notepad.exe";
      if (!CreateProcessW(nullptr, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return;
      WaitForInputIdle(pi.hProcess, 10000);
      waitUntil(
          [&] {
            HWND w = nullptr;
            while ((w = FindWindowExW(nullptr, w, L"Notepad", nullptr)) != nullptr) {
              DWORD owner = 0;
              GetWindowThreadProcessId(w, &owner);
              if (owner == pi.dwProcessId) {
                window = w;
                return true;
              }
            }
            return false;
          },
          10000);
      // Beside the program, not over it: the tests click the program with
      // real input, which would land on a window in front of it.
      if (window) SetWindowPos(window, nullptr, 1280, 420, 320, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ~Notepad() {
      if (pi.hProcess) {
        TerminateProcess(pi.hProcess, 0);
        WaitForSingleObject(pi.hProcess, 5000);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
      }
    }
    std::wstring reference() const {
      return std::to_wstring(static_cast<std::int32_t>(reinterpret_cast<UINT_PTR>(window))) + L"|notepad";
    }
  };
};

TEST_F(Faults, SpeedTextsPastedPastTheNumberFilterGiveOnePassAndNoCrash) {
  struct Case {
    const wchar_t* text;
  };
  // None of these is a usable interval: each Start runs its one pass and the
  // key timer never ticks (0 stops it; a negative interval is clamped by the
  // system to about 24.8 days).
  const Case cases[] = {{L"-5"}, {L"1e999"}, {L"abc"}, {L"99999999999999999999"}};
  HWND speed = program.unit(ids::kSpeedBox);
  click(program.unit(ids::kModifyTime));
  for (const Case& c : cases) {
    recorder.clear();
    pasteInto(speed, c.text);
    if (textOf(speed) != c.text) setText(speed, c.text);  // the filter refused the paste: type it in by other means
    ASSERT_EQ(textOf(speed), c.text);
    click(program.unit(ids::kStart));
    ASSERT_TRUE(recorder.waitForKeyDowns(1, 2000)) << "Start runs its pass for " << std::string(c.text, c.text + wcslen(c.text));
    sleepMs(1500);
    EXPECT_EQ(recorder.keyDowns().size(), 1u) << "no tick follows";
    EXPECT_TRUE(program.responsive());
  }
  EXPECT_FALSE(program.hasDialog());
}

// Each posted message costs a round trip to the Wine server, so a full
// megabyte takes minutes here: the test command pastes 200,000 keys, and
// scripts/soak.sh runs the full megabyte (PELK_BIG_KEYBOX=1000000).
std::size_t bigKeyBoxSize() {
  wchar_t value[32] = {};
  if (GetEnvironmentVariableW(L"PELK_BIG_KEYBOX", value, 32) > 0) return std::wcstoul(value, nullptr, 10);
  return 200000;
}

TEST_F(Faults, AHugeKeyBoxPastedInIsPostedWholeAndTheWindowStaysResponsive) {
  HWND speed = program.unit(ids::kSpeedBox);
  click(program.unit(ids::kModifyTime));
  pasteInto(speed, L"0");  // one pass only
  const std::size_t size = bigKeyBoxSize();
  std::wstring keys(size, L'A');
  for (std::size_t i = 0; i < size; i += 7) keys[i] = L'1';
  const double t0 = recorder.now();
  pasteInto(keyBox, keys);
  ASSERT_EQ(textOf(keyBox).size(), size) << "the whole list is taken in";
  const double t1 = recorder.now();
  click(program.unit(ids::kStart));
  ASSERT_TRUE(recorder.waitForKeyDowns(size, static_cast<DWORD>(size / 2 + 30000))) << "got " << recorder.keyDownCount();
  std::printf("[timing] paste %.0f ms, pass delivered in %.0f ms\n", t1 - t0, recorder.now() - t1);
  const auto downs = recorder.keyDowns();
  std::size_t wrong = 0;
  for (std::size_t i = 0; i < size; ++i)
    if (downs[i].wParam != static_cast<WPARAM>(keys[i])) ++wrong;
  EXPECT_EQ(wrong, 0u) << "every key in order";
  EXPECT_TRUE(program.responsive(5000));
  recorder.clear();  // keep the log short
}

TEST_F(Faults, ATargetThatGoesAwayMidRunFailsSilentlyAndTheTimerGoesOn) {
  // The target may be a window destroyed under the running timer, or a whole
  // process that ends; either way later posts fail quietly, and a new target
  // gets keys without a restart.
  struct Case {
    const char* what;
    bool otherProcess;  // a notepad that exits, else a window of ours destroyed
    const wchar_t* speed;
  };
  const Case cases[] = {{"a window closed after the capture", false, L"100"},
                        {"a target process that exits", true, L"50"}};
  HWND speed = program.unit(ids::kSpeedBox);
  click(program.unit(ids::kModifyTime));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<Recorder> window;
    std::unique_ptr<Notepad> process;
    if (c.otherProcess) {
      process = std::make_unique<Notepad>();
      ASSERT_TRUE(process->window) << "notepad started";
    } else {
      window = std::make_unique<Recorder>(L"Doomed", RECT{1080, 420, 1260, 600});
    }
    setText(program.unit(ids::kTargetBox), process ? process->reference() : window->reference());
    pasteInto(speed, c.speed);
    click(program.unit(ids::kStart));
    if (window) {
      ASSERT_TRUE(window->waitForKeyDowns(2, 2000));
    } else {
      sleepMs(300);  // another process's queue cannot be watched from here
    }
    window.reset();
    process.reset();
    sleepMs(800);
    EXPECT_TRUE(stillWorking(program));
    recorder.clear();
    setText(program.unit(ids::kTargetBox), recorder.reference());
    EXPECT_TRUE(recorder.waitForKeyDowns(2, 2000)) << "a new target gets keys while the timer still runs";
    click(program.unit(ids::kStop));
  }
}

TEST_F(Faults, AHungTargetNeverBlocksAPass) {
  Notepad target;
  ASSERT_TRUE(target.window) << "notepad started";
  ASSERT_NE(SuspendThread(target.pi.hThread), static_cast<DWORD>(-1));
  setText(program.unit(ids::kTargetBox), target.reference());
  HWND speed = program.unit(ids::kSpeedBox);
  click(program.unit(ids::kModifyTime));
  pasteInto(speed, L"10");
  click(program.unit(ids::kStart));
  for (int i = 0; i < 10; ++i) {
    EXPECT_TRUE(program.responsive(1000)) << "the window answers while posting to a hung target";
    sleepMs(100);
  }
  click(program.unit(ids::kStop));
  ResumeThread(target.pi.hThread);
  EXPECT_TRUE(program.running());
}

// A system without the browser component: the pane cannot hold the control,
// stays an empty window in its place, and everything else works, a click on
// Refresh-game included.
TEST(BrowserPane, WithoutTheBrowserComponentThePaneStaysEmptyAndTheRestWorks) {
  // Wine loads no ieframe.dll into a program that the prefix's per-program
  // overrides deny it (a blank value), so the web browser control cannot be
  // created there. The environment cannot carry this: Wine hands a child
  // its WINE* variables from its own start, not from SetEnvironmentVariable.
  constexpr wchar_t kOverrides[] = L"Software\\Wine\\AppDefaults\\" PELK_PROGRAM_NAME L"\\DllOverrides";
  ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kOverrides, L"ieframe", REG_SZ, L"", sizeof(wchar_t)), ERROR_SUCCESS);
  struct Undo {
    const wchar_t* key;
    ~Undo() { RegDeleteKeyValueW(HKEY_CURRENT_USER, key, L"ieframe"); }
  } undo{kOverrides};
  Recorder recorder;
  Program program;
  ASSERT_TRUE(program.started());

  HWND pane = program.unit(ids::kBrowserPane);
  ASSERT_TRUE(pane) << "the pane is there without the control";
  EXPECT_TRUE(IsWindowVisible(pane));
  // The program tries to make the control once its window has painted and
  // sat idle: after one settling the queue is empty, the attempt follows at
  // once, and the second settling is answered only after it.
  program.settle();
  sleepMs(200);
  program.settle();
  EXPECT_EQ(FindWindowExW(pane, nullptr, nullptr, nullptr), nullptr) << "the control was made: nothing was left out";

  setText(program.unit(ids::kTargetBox), recorder.reference());
  click(program.unit(ids::kStart));
  ASSERT_TRUE(recorder.waitForKeyDowns(1, 3000));
  for (int i = 0; i < 3; ++i) click(program.unit(ids::kRefreshGame));
  const std::size_t afterClicks = recorder.keyDownCount();
  EXPECT_TRUE(recorder.waitForKeyDowns(afterClicks + 2, 5000)) << "the key timer runs on";
  EXPECT_EQ(textOf(program.unit(ids::kTargetBox)), recorder.reference());
  EXPECT_TRUE(stillWorking(program));
  click(program.unit(ids::kStop));
}

// Safe loading: the kit is loaded from the program's own folder by full path
// only, so a library of that name elsewhere (here: the current directory) is
// never picked up, and a look-alike without the export is skipped.
TEST(KitLoading, APlantedLibraryInTheCurrentDirectoryIsNeverLoaded) {
  const std::wstring programFolder = newTempFolder();
  const std::wstring current = newTempFolder();
  // The program's folder has no usable kit: the name is taken by a folder, so
  // the carried kit cannot be written there either.
  ASSERT_TRUE(CreateDirectoryW((programFolder + L"\\" + kitFileName()).c_str(), nullptr));
  ASSERT_TRUE(CopyFileW(besideTests(L"planted_kit.dll").c_str(), (current + L"\\" + kitFileName()).c_str(), FALSE));
  {
    Program program(programFolder, current);
    ASSERT_TRUE(program.started());
    EXPECT_FALSE(keysPostedOnStart(program, L"A").empty()) << "runs unskinned, everything else works";
  }
  EXPECT_FALSE(exists(current + L"\\planted-kit-was-loaded.txt")) << "the planted library was loaded";
}

TEST(KitLoading, ASystemLibraryPlantedBesideTheProgramIsNeverLoaded) {
  // The skin kit loads dwmapi.dll by bare name. A library of that name in the
  // program's folder (a Downloads folder, say) comes first in the default
  // search; the override makes the loader take such a file when it finds
  // one, where it would otherwise prefer its own.
  const std::wstring folder = newTempFolder();
  ASSERT_TRUE(CopyFileW(besideTests(L"planted_kit.dll").c_str(), (folder + L"\\dwmapi.dll").c_str(), FALSE));
  wchar_t overrides[1024] = {};
  GetEnvironmentVariableW(L"WINEDLLOVERRIDES", overrides, 1024);
  ScopedEnvironment nativeFirst(L"WINEDLLOVERRIDES", std::wstring(overrides) + (overrides[0] ? L";" : L"") + L"dwmapi=n,b");
  {
    Program program(folder);
    ASSERT_TRUE(program.started());
    EXPECT_FALSE(keysPostedOnStart(program, L"A").empty()) << "keys go out";
  }
  EXPECT_TRUE(exists(folder + L"\\" + kitFileName())) << "the kit was written and so loaded";
  EXPECT_FALSE(exists(folder + L"\\planted-kit-was-loaded.txt")) << "the planted dwmapi.dll was loaded";
}

TEST(KitLoading, AKitWithoutTheExportIsSkippedAndLeftInPlace) {
  const std::wstring folder = newTempFolder();
  const std::wstring kit = folder + L"\\" + kitFileName();
  ASSERT_TRUE(CopyFileW(besideTests(L"planted_kit.dll").c_str(), kit.c_str(), FALSE));
  WIN32_FILE_ATTRIBUTE_DATA before{};
  GetFileAttributesExW(kit.c_str(), GetFileExInfoStandard, &before);
  {
    Program program(folder);
    ASSERT_TRUE(program.started());
    EXPECT_FALSE(keysPostedOnStart(program, L"A").empty()) << "keys go out";
    EXPECT_FALSE(program.hasDialog());
  }
  WIN32_FILE_ATTRIBUTE_DATA after{};
  GetFileAttributesExW(kit.c_str(), GetFileExInfoStandard, &after);
  EXPECT_EQ(CompareFileTime(&before.ftLastWriteTime, &after.ftLastWriteTime), 0) << "left as found";
  EXPECT_EQ(before.nFileSizeLow, after.nFileSizeLow);
}

// Without a requested execution level a 32-bit program counts as a legacy
// one, and Windows virtualizes its file writes for a standard user; writes of
// executable files (the kit) are then refused. The manifest must ask to run
// as the user.
// The manifest the program carries, as text; empty when it has none.
std::string programManifest() {
  HMODULE image = LoadLibraryExW(programPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!image) return {};
  HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  const char* data = found ? static_cast<const char*>(LockResource(LoadResource(image, found))) : nullptr;
  std::string manifest = data ? std::string(data, SizeofResource(image, found)) : std::string();
  FreeLibrary(image);
  return manifest;
}

TEST(ProgramFile, ItsManifestAsksToRunAsTheInvokingUser) {
  const std::string manifest = programManifest();
  ASSERT_FALSE(manifest.empty()) << "no manifest";
  EXPECT_NE(manifest.find("<requestedExecutionLevel level=\"asInvoker\""), std::string::npos) << manifest;
}

TEST(ProgramFile, ItsManifestDeclaresLongPathAwarenessAmongTheWindowsSettings) {
  const std::string manifest = programManifest();
  ASSERT_FALSE(manifest.empty()) << "no manifest";
  const std::size_t settings = manifest.find("windowsSettings>");
  const std::size_t end = manifest.find("windowsSettings>", settings + 1);
  const std::size_t aware = manifest.find(
      "<longPathAware xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">true</longPathAware>");
  ASSERT_NE(aware, std::string::npos) << manifest;
  EXPECT_TRUE(settings < aware && aware < end) << "outside the windows settings:\n" << manifest;
}

}  // namespace
