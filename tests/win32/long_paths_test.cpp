// Files past MAX_PATH: the kit's write, its leftovers and its load, run here
// in this process against a folder whose path is longer than MAX_PATH, with
// Windows' own rule put back. Wine takes plain paths of any length, so the
// file and library calls of the code under test go through stand-ins that
// refuse them as Windows does: a plain path of MAX_PATH characters or more
// fails, and the loader, as on systems without long paths, takes no path
// that long at all, prefixed or not.
#include <windows.h>

#include <cstdio>
#include <string>

#include "core/win32/file_write.h"
#include "core/win32/module_loading.h"
#include "core/win32/program_folder.h"
#include "gtest/gtest.h"
#include "harness.h"
#include "import_patch.h"

namespace {

constexpr std::wstring_view kPrefix = L"\\\\?\\";

bool tooLong(const wchar_t* path) {
  return path && std::wstring_view(path).size() >= MAX_PATH && std::wstring_view(path).substr(0, 4) != kPrefix;
}

LONG refused = 0;
decltype(&CreateFileW) realCreateFileW = nullptr;
decltype(&MoveFileExW) realMoveFileExW = nullptr;
decltype(&DeleteFileW) realDeleteFileW = nullptr;
decltype(&FindFirstFileW) realFindFirstFileW = nullptr;
decltype(&LoadLibraryExW) realLoadLibraryExW = nullptr;

template <typename Result>
Result refuse(Result failed) {
  ++refused;
  SetLastError(ERROR_FILENAME_EXCED_RANGE);
  return failed;
}

HANDLE WINAPI strictCreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD how,
                                DWORD flags, HANDLE model) {
  if (tooLong(path)) return refuse(INVALID_HANDLE_VALUE);
  return realCreateFileW(path, access, share, security, how, flags, model);
}
BOOL WINAPI strictMoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
  if (tooLong(from) || tooLong(to)) return refuse(FALSE);
  return realMoveFileExW(from, to, flags);
}
BOOL WINAPI strictDeleteFileW(LPCWSTR path) {
  if (tooLong(path)) return refuse(FALSE);
  return realDeleteFileW(path);
}
HANDLE WINAPI strictFindFirstFileW(LPCWSTR pattern, LPWIN32_FIND_DATAW found) {
  if (tooLong(pattern)) return refuse(INVALID_HANDLE_VALUE);
  return realFindFirstFileW(pattern, found);
}
HMODULE WINAPI strictLoadLibraryExW(LPCWSTR path, HANDLE file, DWORD flags) {
  if (path && std::wstring_view(path).size() >= MAX_PATH) return refuse(HMODULE{});
  return realLoadLibraryExW(path, file, flags);
}

// This process's file and library calls under Windows' rule, for the scope.
class WindowsPathRule {
 public:
  WindowsPathRule() {
    refused = 0;
    realCreateFileW = swap("CreateFileW", &strictCreateFileW);
    realMoveFileExW = swap("MoveFileExW", &strictMoveFileExW);
    realDeleteFileW = swap("DeleteFileW", &strictDeleteFileW);
    realFindFirstFileW = swap("FindFirstFileW", &strictFindFirstFileW);
    realLoadLibraryExW = swap("LoadLibraryExW", &strictLoadLibraryExW);
  }
  ~WindowsPathRule() {
    e2e::replaceImport("kernel32.dll", "CreateFileW", reinterpret_cast<void*>(realCreateFileW));
    e2e::replaceImport("kernel32.dll", "MoveFileExW", reinterpret_cast<void*>(realMoveFileExW));
    e2e::replaceImport("kernel32.dll", "DeleteFileW", reinterpret_cast<void*>(realDeleteFileW));
    e2e::replaceImport("kernel32.dll", "FindFirstFileW", reinterpret_cast<void*>(realFindFirstFileW));
    e2e::replaceImport("kernel32.dll", "LoadLibraryExW", reinterpret_cast<void*>(realLoadLibraryExW));
  }
  WindowsPathRule(const WindowsPathRule&) = delete;
  WindowsPathRule& operator=(const WindowsPathRule&) = delete;
  bool inPlace() const {
    return realCreateFileW && realMoveFileExW && realDeleteFileW && realFindFirstFileW && realLoadLibraryExW;
  }

 private:
  template <typename Fn>
  static Fn swap(const char* name, Fn replacement) {
    return reinterpret_cast<Fn>(e2e::replaceImport("kernel32.dll", name, reinterpret_cast<void*>(replacement)));
  }
};

// A new folder whose full path is longer than MAX_PATH: three levels of
// long names under a new temporary folder. Made through the prefix.
std::wstring folderPastMaxPath() {
  std::wstring folder = e2e::newTempFolder();
  for (const wchar_t* level : {L"a", L"b", L"c"}) {
    folder += L"\\" + std::wstring(90, level[0]) + L"-level";
    CreateDirectoryW((std::wstring(kPrefix) + folder).c_str(), nullptr);
  }
  return folder;
}

std::wstring widen(const char* s) { return std::wstring(s, s + std::char_traits<char>::length(s)); }

TEST(LongPaths, TheKitIsWrittenTidiedAndLoadedInAFolderPastMaxPath) {
  const std::wstring folder = folderPastMaxPath();
  const std::wstring kit = folder + L"\\" + e2e::kitFileName();
  ASSERT_GE(kit.size(), static_cast<std::size_t>(MAX_PATH));
  std::printf("kit path: %zu characters\n", kit.size());
  const std::string library = e2e::fileBytes(widen(PELK_KIT_DLL)).value_or("");
  ASSERT_GT(library.size(), 1000u);

  // A leftover of a killed write, of a process that is gone.
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION gone{};
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring cmd = L"\"" + std::wstring(self) + L"\" --gtest_list_tests";
  ASSERT_TRUE(CreateProcessW(self, cmd.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr,
                             nullptr, &si, &gone));
  TerminateProcess(gone.hProcess, 0);
  WaitForSingleObject(gone.hProcess, 10000);
  CloseHandle(gone.hThread);
  CloseHandle(gone.hProcess);
  const std::wstring leftover = std::wstring(kPrefix) + kit + L"." + std::to_wstring(gone.dwProcessId) + L".tmp";
  HANDLE f = CreateFileW(leftover.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  CloseHandle(f);

  HMODULE loaded = nullptr;
  LONG refusedCalls = 0;
  bool written = false;
  {
    WindowsPathRule rule;
    ASSERT_TRUE(rule.inPlace()) << "the stand-ins could not be put in place";
    written = pelk::win::writeFileWhole(kit, library);
    pelk::win::removeAbandonedTemporaries(kit);
    loaded = pelk::win::loadLibraryQuietly(kit);
    refusedCalls = refused;
  }
  std::printf("calls refused for a plain path past MAX_PATH: %ld\n", refusedCalls);
  EXPECT_TRUE(written) << "the write reported a failure";
  EXPECT_TRUE(e2e::fileBytes(std::wstring(kPrefix) + kit) == library) << "the kit is not there, whole";
  EXPECT_EQ(GetFileAttributesW(leftover.c_str()), INVALID_FILE_ATTRIBUTES) << "the leftover is still there";
  ASSERT_NE(loaded, nullptr) << "the kit did not load";
  EXPECT_NE(GetProcAddress(loaded, "SkinH_AttachRes"), nullptr);
  FreeLibrary(loaded);
}

TEST(LongPaths, OnlyPathsPastMaxPathTakeTheExtendedFormMadeCanonical) {
  const std::wstring stem = L"C:\\" + std::wstring(130, L'x') + L"\\" + std::wstring(130, L'y');
  ASSERT_GT(stem.size(), static_cast<std::size_t>(MAX_PATH));
  const std::wstring nearly = stem.substr(0, MAX_PATH - 1);  // 259 characters: still a plain path
  const std::wstring shortKit = L"C:\\games\\" + e2e::kitFileName();
  const struct {
    const char* what;
    std::wstring in, out;
  } cases[] = {
      {"a short path", shortKit, shortKit},
      {"259 characters", nearly, nearly},
      {"260 characters", nearly + L"z", L"\\\\?\\" + nearly + L"z"},
      {"long, with / and . and ..", L"C:/" + std::wstring(130, L'x') + L"/./" + std::wstring(130, L'y') + L"/w/../k.dll",
       L"\\\\?\\" + stem + L"\\k.dll"},
      {"a long share path", L"\\\\server\\share\\" + std::wstring(250, L's') + L"\\k.dll",
       L"\\\\?\\UNC\\server\\share\\" + std::wstring(250, L's') + L"\\k.dll"},
      {"already extended", L"\\\\?\\" + stem + L"\\k.dll", L"\\\\?\\" + stem + L"\\k.dll"},
  };
  for (const auto& c : cases) EXPECT_EQ(e2e::utf8(pelk::win::fileCallPath(c.in)), e2e::utf8(c.out)) << c.what;
  // The library load's candidates: the path itself when short; past MAX_PATH
  // the extended form first (where the system has long paths on).
  EXPECT_EQ(pelk::win::loadablePaths(shortKit), std::vector<std::wstring>{shortKit});
  const std::vector<std::wstring> longForms = pelk::win::loadablePaths(stem + L"\\k.dll");
  ASSERT_FALSE(longForms.empty());
  EXPECT_EQ(e2e::utf8(longForms.front()), e2e::utf8(L"\\\\?\\" + stem + L"\\k.dll"));
  for (const std::wstring& form : longForms)
    EXPECT_TRUE(form.size() < MAX_PATH || form.substr(0, 4) == std::wstring(kPrefix)) << e2e::utf8(form);
}

}  // namespace
