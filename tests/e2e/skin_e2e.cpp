// The skin loader, end to end: the kit library written next to the program on
// its first run (and never again), and skin 11 really dressing the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/unit_ids.h"
#include "harness.h"
#include "screen.h"

namespace {

using namespace e2e;
namespace ids = pelk::ids;

// A file's bytes, or a marker no real file here holds when it is missing.
std::string readAll(const std::wstring& path) { return fileBytes(path).value_or("<missing>"); }

void writeAll(const std::wstring& path, const std::string& data) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD wrote = 0;
  if (!data.empty()) WriteFile(f, data.data(), static_cast<DWORD>(data.size()), &wrote, nullptr);
  CloseHandle(f);
}

std::wstring widen(const char* s) { return std::wstring(s, s + std::char_traits<char>::length(s)); }

// Wine reports ARCHIVE with whatever it stored; the other bits are what count.
DWORD attributesOf(const std::wstring& path) { return GetFileAttributesW(path.c_str()) & ~FILE_ATTRIBUTE_ARCHIVE; }

FILETIME writeTime(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
  return data.ftLastWriteTime;
}

// A colour of the carried skin 11, read from its theme source: "[section]"
// then "key = #RRGGBB".
COLORREF themeColour(const std::string& section, const std::string& key) {
  std::istringstream in(readAll(widen(PELK_SKIN11_THEME)));
  std::string line, current;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > 2 && line.front() == '[') current = line.substr(1, line.size() - 2);
    const std::size_t eq = line.find('=');
    if (current != section || eq == std::string::npos) continue;
    std::string name = line.substr(0, eq);
    name.erase(name.find_last_not_of(' ') + 1);
    if (name != key) continue;
    const std::size_t hash = line.find('#', eq);
    const unsigned long rgb = std::stoul(line.substr(hash + 1, 6), nullptr, 16);
    return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  }
  return CLR_INVALID;
}

COLORREF pixelAt(int x, int y) {
  HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, x, y);
  ReleaseDC(nullptr, screen);
  return c;
}

// Points that show a unit's own background, away from its text.
struct Sample {
  const char* what;
  int id;
  const char* section;
  const char* key;
};

const Sample kSamples[] = {
    {"status bar", ids::kStatusBar, "statusbar", "background"},
    {"key box", ids::kKeyBox, "edit", "background"},
    {"disabled target box", ids::kTargetBox, "edit", "disabled_background"},
};

POINT quietSpot(HWND unit) {
  const RECT r = screenRect(unit);
  return {r.right - 8, (r.top + r.bottom) / 2};
}

class Skin : public ::testing::Test {
 protected:
  std::wstring folder = newTempFolder();
  std::wstring kit = folder + L"\\" + kitFileName();
};

TEST_F(Skin, FirstRunWritesTheCarriedKitHiddenAndLaterRunsLeaveItAlone) {
  {
    Program first(folder);
    ASSERT_TRUE(first.started());
  }
  const std::string carried = readAll(widen(PELK_KIT_DLL));
  ASSERT_GT(carried.size(), 1000u);
  EXPECT_TRUE(readAll(kit) == carried) << "exactly the carried bytes";
  EXPECT_EQ(attributesOf(kit), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN)) << "hidden is its only attribute";

  // The user clears the hidden attribute; the next run leaves the file as found.
  SetFileAttributesW(kit.c_str(), FILE_ATTRIBUTE_NORMAL);
  const FILETIME before = writeTime(kit);
  Sleep(1100);
  {
    Program second(folder);
    ASSERT_TRUE(second.started());
  }
  EXPECT_EQ(attributesOf(kit), 0u) << "not hidden again";
  const FILETIME after = writeTime(kit);
  EXPECT_EQ(CompareFileTime(&before, &after), 0) << "not rewritten";
  EXPECT_TRUE(readAll(kit) == carried);
}

TEST_F(Skin, AForeignOrEmptyKitFileIsLeftAloneAndEverythingElseWorks) {
  for (const std::string& existing : {std::string(), std::string("not a library at all")}) {
    writeAll(kit, existing);
    Program program(folder);
    ASSERT_TRUE(program.started()) << "starts with a " << existing.size() << "-byte kit file";
    EXPECT_FALSE(keysPostedOnStart(program, L"A").empty()) << "keys still go out";
    EXPECT_EQ(readAll(kit), existing) << "the file is left exactly as found";
    EXPECT_EQ(attributesOf(kit), 0u);
  }
}

TEST_F(Skin, SkinElevenColoursTheWindowUnlikeTheUnskinnedOne) {
  std::vector<COLORREF> skinned, plain;
  {
    Program program(folder);
    ASSERT_TRUE(program.started());
    sleepMs(500);
    for (const Sample& s : kSamples) skinned.push_back(pixelAt(quietSpot(program.unit(s.id)).x, quietSpot(program.unit(s.id)).y));
  }
  const std::wstring other = newTempFolder();
  writeAll(other + L"\\" + kitFileName(), "");  // a kit that cannot load: no skin
  {
    Program program(other);
    ASSERT_TRUE(program.started());
    sleepMs(500);
    for (const Sample& s : kSamples) plain.push_back(pixelAt(quietSpot(program.unit(s.id)).x, quietSpot(program.unit(s.id)).y));
  }
  for (std::size_t i = 0; i < std::size(kSamples); ++i) {
    const COLORREF expected = themeColour(kSamples[i].section, kSamples[i].key);
    ASSERT_NE(expected, CLR_INVALID) << kSamples[i].what;
    EXPECT_EQ(skinned[i], expected) << kSamples[i].what << " shows the theme's colour";
    EXPECT_NE(plain[i], expected) << kSamples[i].what << " differs without the skin";
  }
}

TEST_F(Skin, AFolderNamedOutsideTheCodePageStillGetsItsKitAndSkin) {
  // Hangul and an emoji: code page 936 has no bytes for either, so a path
  // that went through it would name another folder ("??-?").
  const std::wstring wide = folder + L"\\\uAC8C\uC784-\U0001F3AE";
  ASSERT_TRUE(CreateDirectoryW(wide.c_str(), nullptr));
  const std::wstring wideKit = wide + L"\\" + kitFileName();
  Program program(wide);
  ASSERT_TRUE(program.started());
  sleepMs(500);
  EXPECT_TRUE(readAll(wideKit) == readAll(widen(PELK_KIT_DLL))) << "the carried kit is written there";
  EXPECT_EQ(attributesOf(wideKit), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
  const Sample& s = kSamples[0];
  const POINT p = quietSpot(program.unit(s.id));
  EXPECT_EQ(pixelAt(p.x, p.y), themeColour(s.section, s.key)) << "and loaded: the skin is applied";
}

// The kit's temporary files in a folder: whatever was left beside its name.
std::vector<std::wstring> leftovers(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW((folder + L"\\" + kitFileName() + L".*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do names.push_back(found.cFileName);
  while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

TEST_F(Skin, AKillDuringTheKitWriteLeavesNoPartialKitAndTheNextRunWritesItWhole) {
  const std::wstring exe = folder + L"\\PelkAssist.exe";
  ASSERT_TRUE(CopyFileW(hookedProgramPath().c_str(), exe.c_str(), FALSE));
  const std::wstring report = newTempFolder() + L"\\report.txt";
  PROCESS_INFORMATION pi{};
  {
    // The test build holds still for a while half way through the write.
    ScopedEnvironment pause(L"PELK_TEST_PAUSE_KIT_WRITE", L"20000");
    ScopedEnvironment reportTo(L"PELK_TEST_REPORT", report);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    std::wstring cmd = L"\"" + exe + L"\"";
    ASSERT_TRUE(CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi));
  }
  // Half of the kit is on the disk when the program is killed.
  const bool halfWritten = waitUntil(
      [&] { return fileBytes(report).value_or("").find("file write half way") != std::string::npos; }, 15000);
  TerminateProcess(pi.hProcess, 9);
  WaitForSingleObject(pi.hProcess, 5000);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  ASSERT_TRUE(halfWritten) << "the write never started";
  EXPECT_EQ(GetFileAttributesW(kit.c_str()), INVALID_FILE_ATTRIBUTES) << "a partial kit stands under the kit's name";
  const std::size_t carried = readAll(widen(PELK_KIT_DLL)).size();
  std::size_t partial = 0;
  for (const std::wstring& name : leftovers(folder)) partial = std::max(partial, fileBytes(folder + L"\\" + name).value_or("").size());
  EXPECT_EQ(partial, carried / 2) << "the kill came half way through the write";

  {
    Program next(folder);
    ASSERT_TRUE(next.started());
  }
  EXPECT_TRUE(readAll(kit) == readAll(widen(PELK_KIT_DLL))) << "the next run writes the whole kit";
  EXPECT_EQ(attributesOf(kit), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN));
}

// Another process of this test program, held suspended (alive, doing
// nothing) until it is ended or goes out of scope.
class HeldProcess {
 public:
  HeldProcess() {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    std::wstring cmd = L"\"" + std::wstring(self) + L"\" --gtest_list_tests";
    CreateProcessW(self, cmd.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, nullptr, &si,
                   &pi_);
  }
  ~HeldProcess() { end(); }
  HeldProcess(const HeldProcess&) = delete;
  HeldProcess& operator=(const HeldProcess&) = delete;
  DWORD id() const { return pi_.dwProcessId; }
  // Ends it and lets go of it: its id then names no process.
  void end() {
    if (!pi_.hProcess) return;
    TerminateProcess(pi_.hProcess, 0);
    WaitForSingleObject(pi_.hProcess, 10000);
    CloseHandle(pi_.hThread);
    CloseHandle(pi_.hProcess);
    pi_.hProcess = pi_.hThread = nullptr;
  }

 private:
  PROCESS_INFORMATION pi_{};
};

TEST_F(Skin, LeftoversOfAKilledKitWriteAreRemovedAtStartAndALiveWritersAreNot) {
  HeldProcess ended, running;
  ASSERT_NE(ended.id(), 0u);
  ASSERT_NE(running.id(), 0u);
  const DWORD gone = ended.id();
  ended.end();
  const DWORD live = running.id();  // another copy, writing right now
  const DWORD self = GetCurrentProcessId();
  // A time before this test process started: no file of it can be that old.
  FILETIME created{}, unused{};
  GetProcessTimes(GetCurrentProcess(), &created, &unused, &unused, &unused);
  ULARGE_INTEGER before{};
  before.LowPart = created.dwLowDateTime;
  before.HighPart = created.dwHighDateTime;
  before.QuadPart -= 3600ull * 10000000ull;  // an hour
  const FILETIME anHourBefore{before.LowPart, before.HighPart};
  const std::wstring name = kitFileName();
  std::wstring upperName = name;
  CharUpperBuffW(upperName.data(), static_cast<DWORD>(upperName.size()));
  const struct {
    const char* what;
    std::wstring name;
    bool hidden;
    bool old;
    bool removed;
  } cases[] = {
      {"a killed write's leftover", name + L"." + std::to_wstring(gone) + L".tmp", true, false, true},
      {"a write in progress in a running copy", name + L"." + std::to_wstring(live) + L".tmp", true, false, false},
      {"older than the process now holding its id", upperName + L"." + std::to_wstring(self) + L".TMP", true, true, true},
      {"not hidden: not one the program wrote", name + L"." + std::to_wstring(gone) + L"0.tmp", false, false, false},
      {"no process id in the name", name + L".12ab.tmp", true, false, false},
      {"another file's temporary", L"Other.dll." + std::to_wstring(gone) + L".tmp", true, false, false},
  };
  for (const auto& c : cases) {
    const std::wstring path = folder + L"\\" + c.name;
    writeAll(path, "part of a kit");
    if (c.old) {
      HANDLE f = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      SetFileTime(f, &anHourBefore, &anHourBefore, &anHourBefore);
      CloseHandle(f);
    }
    if (c.hidden) SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
  }
  const std::wstring report = newTempFolder() + L"\\report.txt";
  {
    ScopedEnvironment reportTo(L"PELK_TEST_REPORT", report);
    Program program(folder, L"", hookedProgramPath());
    ASSERT_TRUE(program.started());
    // Told once the folder has been looked through.
    EXPECT_TRUE(waitUntil([&] { return readAll(report).find("leftovers checked") != std::string::npos; }, 15000))
        << "the program never looked for leftovers";
    EXPECT_TRUE(program.responsive());
  }
  for (const auto& c : cases) {
    const bool present = GetFileAttributesW((folder + L"\\" + c.name).c_str()) != INVALID_FILE_ATTRIBUTES;
    EXPECT_EQ(present, !c.removed) << c.what << ": " << utf8(c.name) << (c.removed ? " is still there" : " was removed");
  }
  EXPECT_TRUE(readAll(kit) == readAll(widen(PELK_KIT_DLL))) << "the kit itself is written as ever";
}

TEST_F(Skin, ATruncatedKitIsSkippedWithCriticalErrorBoxesOffAndLeftAsFound) {
  // What a kill mid-write used to leave: the first part of a real kit.
  const std::string truncated = readAll(widen(PELK_KIT_DLL)).substr(0, 4096);
  writeAll(kit, truncated);
  const std::wstring report = folder + L"\\report.txt";
  {
    ScopedEnvironment reportTo(L"PELK_TEST_REPORT", report);
    Program program(folder, L"", hookedProgramPath());
    ASSERT_TRUE(program.started()) << "the window shows: no box holds the start";
    EXPECT_FALSE(program.hasDialog());
    EXPECT_FALSE(keysPostedOnStart(program, L"A").empty()) << "everything else works, unskinned";
  }
  const std::string seen = readAll(report);
  std::printf("[report]\n%s", seen.c_str());
  const std::size_t at = seen.find("kit-load error-mode=0x");
  ASSERT_NE(at, std::string::npos) << "the load was not reported";
  const unsigned long mode = std::stoul(seen.substr(at + 22), nullptr, 16);
  EXPECT_NE(mode & SEM_FAILCRITICALERRORS, 0u) << "the load ran with the system's error boxes on";
  EXPECT_NE(seen.find("kit-load failed"), std::string::npos);
  EXPECT_EQ(readAll(kit), truncated) << "the file is left exactly as found";
}

TEST_F(Skin, TheStatusBarTextSitsInTheMiddleOfTheBar) {
  // The bar is placed by the layout rather than sizing itself; text centred
  // in heights the bar worked out on its own once landed above it, with only
  // the glyphs' feet showing along its top edge.
  Program program(folder);
  ASSERT_TRUE(program.started());
  sleepMs(500);
  const COLORREF paper = themeColour("statusbar", "background");
  const COLORREF rule = themeColour("statusbar", "border");
  ASSERT_NE(paper, CLR_INVALID);
  ASSERT_NE(rule, CLR_INVALID);
  const RECT r = screenRect(program.unit(ids::kStatusBar));
  const int middle = (r.top + r.bottom) / 2;
  // Glyphs may be smoothed, so ink is whatever is neither the bar's background
  // nor its rules (the divider between the panels crosses every row).
  int inked = 0;
  for (int y = middle - 1; y <= middle + 1; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const COLORREF c = pixelAt(x, y);
      if (c != paper && c != rule) ++inked;
    }
  EXPECT_GT(inked, 50) << "the panels' text crosses the bar's middle rows";
}


// 9-point 宋体 is drawn as Windows draws it, from the font's small bitmaps:
// each stroke is a line of pixels in the skin's text colour. Smoothed thin
// strokes never reach that colour (they came out mid-grey), and the buttons
// looked disabled.
TEST_F(Skin, ButtonTextIsInkedInTheSkinsTextColour) {
  Program program(folder);
  ASSERT_TRUE(program.started());
  sleepMs(500);
  for (int id : {ids::kStart, ids::kStop, ids::kConfirmTime, ids::kPerfectTime}) {
    SCOPED_TRACE(id);
    HWND button = program.unit(id);
    ASSERT_NE(button, nullptr);
    // Which look the kit chose (at rest, focused, default) is its business;
    // in every enabled look of skin 11 the text is the same colour.
    const bool enabled = IsWindowEnabled(button) != FALSE;
    const COLORREF ink = enabled ? themeColour("button.normal", "text") : themeColour("button.disabled", "text");
    ASSERT_NE(ink, CLR_INVALID);
    if (enabled) {
      ASSERT_EQ(ink, themeColour("button.focus", "text"));
    }
    const std::uint32_t wanted = (GetRValue(ink) << 16) | (GetGValue(ink) << 8) | GetBValue(ink);

    const Image img = captureScreen(screenRect(button));
    std::uint32_t darkest = 0xFFFFFF;
    // Inside the border and the focus rectangle.
    for (int y = 4; y < img.height - 4; ++y)
      for (int x = 4; x < img.width - 4; ++x)
        if (luminance(img.at(x, y)) < luminance(darkest)) darkest = img.at(x, y);
    std::printf("[ink] button %d: darkest pixel %06X, the skin's text %06X\n", id, darkest, wanted);
    // Within an eighth of the range: #1F1F1F text gives at most #3F3F3F.
    EXPECT_LE(std::abs(luminance(darkest) - luminance(wanted)), 32) << "the text is as dark as the skin's text colour";
  }
}

}  // namespace
