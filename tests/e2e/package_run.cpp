// The release package, end to end: the program unpacked from the zip into a
// fresh folder starts there as a user would start it, does its job, writes
// its kit beside itself and ends cleanly. package_run.sh makes and unpacks
// the package and names the folder (PELK_PACKAGE_DIR) and the version in the
// package's name (PELK_PACKAGE_VERSION).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/unit_ids.h"
#include "harness.h"

namespace {

using namespace e2e;
namespace ids = pelk::ids;

std::wstring fromEnvironment(const wchar_t* name) {
  const wchar_t* v = _wgetenv(name);
  return v ? v : L"";
}

// The FileVersion text of the program's version resource.
std::wstring fileVersionOf(const std::wstring& exe) {
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(exe.c_str(), &ignored);
  if (size == 0) return L"";
  std::vector<BYTE> data(size);
  if (!GetFileVersionInfoW(exe.c_str(), 0, size, data.data())) return L"";
  void* text = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(data.data(), L"\\StringFileInfo\\080404b0\\FileVersion", &text, &length) || length == 0)
    return L"";
  return static_cast<const wchar_t*>(text);
}

TEST(Package, RunsFromTheUnpackedZip) {
  const std::wstring folder = fromEnvironment(L"PELK_PACKAGE_DIR");
  const std::wstring version = fromEnvironment(L"PELK_PACKAGE_VERSION");
  ASSERT_FALSE(folder.empty()) << "run through tests/e2e/package_run.sh";
  const std::wstring exe = folder + L"\\PelkAssist.exe";
  const std::wstring kit = folder + L"\\" + e2e::kitFileName();
  ASSERT_NE(GetFileAttributesW(exe.c_str()), INVALID_FILE_ATTRIBUTES) << "no program in the package";
  ASSERT_EQ(GetFileAttributesW(kit.c_str()), INVALID_FILE_ATTRIBUTES) << "the package must not carry the kit file";
  // The version in the package's name is the program's own.
  EXPECT_EQ(fileVersionOf(exe), version + L".0");

  Program program(folder, L"", L"", L"PelkAssist.exe", /*copy=*/false);
  ASSERT_TRUE(program.started()) << "the unpacked program showed no main window";
  wchar_t title[128] = {};
  GetWindowTextW(program.main(), title, 128);
  EXPECT_STREQ(title, ids::kMainWindowTitle);
  const std::vector<WPARAM> keys = keysPostedOnStart(program, L"ABC");
  ASSERT_GE(keys.size(), 3u) << "no keys arrived after 开始";
  EXPECT_EQ(std::vector<WPARAM>(keys.begin(), keys.begin() + 3), (std::vector<WPARAM>{'A', 'B', 'C'}));
  // The kit is written beside the program at start, hidden.
  const DWORD attributes = GetFileAttributesW(kit.c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << "no kit file beside the unpacked program";
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_FALSE(program.hasDialog());
  PostMessageW(program.main(), WM_CLOSE, 0, 0);
  EXPECT_EQ(program.waitForExit(10000), 0u);
}

}  // namespace
