// The browser pane's document mode, end to end: at start the program opts its
// own file name into Internet Explorer's current document mode in the user's
// registry (one DWORD value), and where that value cannot be written it runs
// on unchanged.
#include <gtest/gtest.h>

#include <windows.h>
#include <sddl.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "frame/unit_ids.h"
#include "harness.h"
#include "running_program.h"

namespace {

using namespace e2e;
namespace ids = pelk::ids;

// Written out here rather than taken from the program, so a slip in the
// program's key path or mode shows.
constexpr wchar_t kEmulationKey[] =
    L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";
constexpr DWORD kEdgeMode = 11001;

struct Value {
  DWORD type = 0;
  std::vector<BYTE> data;
};

std::optional<Value> readValue(const std::wstring& name) {
  DWORD type = 0, size = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, kEmulationKey, name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr,
                   &size) != ERROR_SUCCESS)
    return std::nullopt;
  Value v;
  v.type = type;
  v.data.resize(size);
  if (RegGetValueW(HKEY_CURRENT_USER, kEmulationKey, name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type,
                   v.data.data(), &size) != ERROR_SUCCESS)
    return std::nullopt;
  v.data.resize(size);
  return v;
}

void deleteValue(const std::wstring& name) { RegDeleteKeyValueW(HKEY_CURRENT_USER, kEmulationKey, name.c_str()); }

// The names of every value under the key now (empty when there is no key).
std::vector<std::wstring> valueNames() {
  std::vector<std::wstring> names;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, kEmulationKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return names;
  for (DWORD i = 0;; ++i) {
    wchar_t name[16384];
    DWORD length = 16384;
    if (RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    names.emplace_back(name, length);
  }
  RegCloseKey(key);
  std::sort(names.begin(), names.end());
  return names;
}

class BrowserMode : public ::testing::TestWithParam<const wchar_t*> {};

// The value is named after the file the program runs as, whatever that is:
// the shipped name, and a copy renamed by its user (with a space and Chinese
// characters, which must reach the registry unmangled).
TEST_P(BrowserMode, OwnFileNameIsOptedIntoEdgeModeAtStart) {
  const std::wstring exeName = GetParam();
  deleteValue(exeName);
  ASSERT_FALSE(readValue(exeName)) << "the value could not be cleared before the run";
  std::vector<std::wstring> expected = valueNames();
  expected.push_back(exeName);
  std::sort(expected.begin(), expected.end());
  {
    Program program(L"", L"", L"", exeName);
    ASSERT_TRUE(program.started()) << "the main window did not appear";
    // Written just before the browser control is made, which follows the
    // window's first paint: wait for it.
    std::optional<Value> value;
    waitUntil([&] { return (value = readValue(exeName)).has_value(); }, 15000);
    ASSERT_TRUE(value) << "no value for the program's own file name";
    EXPECT_EQ(value->type, static_cast<DWORD>(REG_DWORD));
    ASSERT_EQ(value->data.size(), sizeof(DWORD));
    DWORD mode = 0;
    std::copy(value->data.begin(), value->data.end(), reinterpret_cast<BYTE*>(&mode));
    EXPECT_EQ(mode, kEdgeMode);
    EXPECT_EQ(valueNames(), expected) << "only the program's own value is added";
    PostMessageW(program.main(), WM_CLOSE, 0, 0);
    EXPECT_EQ(program.waitForExit(10000), 0u);
  }
  if (exeName != L"PelkAssist.exe") deleteValue(exeName);
}

INSTANTIATE_TEST_SUITE_P(Names, BrowserMode, ::testing::Values(L"PelkAssist.exe", L"怪物 助手.exe"));

// A key the program may not write to: the program starts, works and ends as
// ever, and leaves the registry as it found it.
TEST(BrowserModeBlocked, ProgramWorksWhenTheKeyCannotBeWritten) {
  const std::wstring exeName = L"PelkAssist.exe";
  deleteValue(exeName);
  HKEY raw = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kEmulationKey, 0, nullptr, 0,
                            KEY_ALL_ACCESS | READ_CONTROL | WRITE_DAC, nullptr, &raw, nullptr),
            ERROR_SUCCESS);
  // The lock is put on and taken off through this one handle, which keeps
  // the rights it was opened with whatever the key's new DACL says.
  struct Lock {
    HKEY key;
    std::vector<BYTE> original;
    bool locked = false;
    ~Lock() {
      if (locked && !original.empty())
        RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, reinterpret_cast<PSECURITY_DESCRIPTOR>(original.data()));
      RegCloseKey(key);
    }
  } lock{raw, {}};
  DWORD size = 0;
  RegGetKeySecurity(lock.key, DACL_SECURITY_INFORMATION, nullptr, &size);
  ASSERT_GT(size, 0u);
  lock.original.resize(size);
  ASSERT_EQ(RegGetKeySecurity(lock.key, DACL_SECURITY_INFORMATION, lock.original.data(), &size), ERROR_SUCCESS);

  // Everyone may read the key; nobody may set a value or make a subkey.
  PSECURITY_DESCRIPTOR denied = nullptr;
  ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(D;;0x0006;;;WD)(A;;KA;;;WD)",
                                                                   SDDL_REVISION_1, &denied, nullptr));
  const LONG set = RegSetKeySecurity(lock.key, DACL_SECURITY_INFORMATION, denied);
  LocalFree(denied);
  ASSERT_EQ(set, ERROR_SUCCESS);
  lock.locked = true;
  HKEY probe = nullptr;
  const LONG probeResult = RegOpenKeyExW(HKEY_CURRENT_USER, kEmulationKey, 0, KEY_SET_VALUE, &probe);
  if (probeResult == ERROR_SUCCESS) RegCloseKey(probe);
  ASSERT_EQ(probeResult, ERROR_ACCESS_DENIED) << "the lock does not hold: this test would prove nothing";
  const std::vector<std::wstring> before = valueNames();

  {
    Program program;
    ASSERT_TRUE(program.started()) << "the main window did not appear";
    EXPECT_TRUE(stillWorking(program));
    EXPECT_NE(program.unit(ids::kBrowserPane), nullptr);
    const std::vector<WPARAM> keys = keysPostedOnStart(program, L"AB");
    ASSERT_GE(keys.size(), 2u) << "no keys arrived after 开始";
    EXPECT_EQ(keys[0], static_cast<WPARAM>('A'));
    EXPECT_EQ(keys[1], static_cast<WPARAM>('B'));
    EXPECT_FALSE(readValue(exeName)) << "a value appeared under a key nobody may write";
    EXPECT_EQ(valueNames(), before);
    PostMessageW(program.main(), WM_CLOSE, 0, 0);
    EXPECT_EQ(program.waitForExit(10000), 0u);
  }
}

}  // namespace
