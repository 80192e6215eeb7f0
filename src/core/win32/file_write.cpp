// Whole-file writes: temporary name, flush, move into place.
#include "core/win32/file_write.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string_view>

#include "core/win32/program_folder.h"
#include "core/win32/test_hooks.h"
#include "core/win32/win32_handles.h"

namespace pelk::win {

namespace {

bool writeAll(HANDLE file, const char* data, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 20));
    DWORD wrote = 0;
    if (!WriteFile(file, data + done, chunk, &wrote, nullptr) || wrote != chunk) return false;
    done += wrote;
  }
  return true;
}

std::wstring temporaryFor(const std::wstring& path, DWORD processId) {
  return path + L"." + std::to_wstring(processId) + L".tmp";
}

bool sameName(std::wstring_view a, std::wstring_view b) {
  // File names compare as the file system does: without regard to case.
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// The writer's process id in "<name>.<id>.tmp", the form temporaryFor gives;
// nothing for any other name.
std::optional<DWORD> writerOf(std::wstring_view found, std::wstring_view name) {
  constexpr std::wstring_view kSuffix = L".tmp";
  if (found.size() <= name.size() + 1 + kSuffix.size()) return std::nullopt;
  if (!sameName(found.substr(0, name.size()), name) || found[name.size()] != L'.') return std::nullopt;
  if (!sameName(found.substr(found.size() - kSuffix.size()), kSuffix)) return std::nullopt;
  const std::wstring_view digits = found.substr(name.size() + 1, found.size() - name.size() - 1 - kSuffix.size());
  // Written in decimal without leading zeros, and an id fits in 32 bits.
  if (digits.size() > 10 || digits.front() == L'0') return std::nullopt;
  unsigned long long id = 0;
  for (const wchar_t c : digits) {
    if (c < L'0' || c > L'9') return std::nullopt;
    id = id * 10 + static_cast<unsigned>(c - L'0');
  }
  if (id > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<DWORD>(id);
}

// Whether the process that last wrote a file at `written` may still be
// running. Ids are reused: a process that started after the file's last
// write cannot have written it. Asked and not answered (another user's
// process, say), the writer is taken to be running.
bool writerMayBeRunning(DWORD id, const FILETIME& written) {
  UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, id));
  if (!process) return GetLastError() != ERROR_INVALID_PARAMETER;  // no process has that id
  if (WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0) return false;  // ended; a handle keeps its id
  FILETIME started{}, ended{}, kernel{}, user{};
  if (!GetProcessTimes(process.get(), &started, &ended, &kernel, &user)) return true;
  // Two seconds' grace for clocks set back and file systems that keep coarse
  // times: a file that close to the start is left for a later run.
  ULARGE_INTEGER start{}, write{};
  start.LowPart = started.dwLowDateTime;
  start.HighPart = started.dwHighDateTime;
  write.LowPart = written.dwLowDateTime;
  write.HighPart = written.dwHighDateTime;
  constexpr ULONGLONG kGrace = 2ull * 10'000'000ull;  // in 100 ns units
  return start.QuadPart <= write.QuadPart + kGrace;
}

}  // namespace

void removeAbandonedTemporaries(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L'\\');
  if (slash == std::wstring::npos) return;
  const std::wstring folder = path.substr(0, slash + 1);
  const std::wstring name = path.substr(slash + 1);
  WIN32_FIND_DATAW found{};
  UniqueFind search(FindFirstFileW(fileCallPath(path + L".*.tmp").c_str(), &found));
  if (!search) return;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !(found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN))
      continue;
    const std::optional<DWORD> writer = writerOf(found.cFileName, name);
    if (!writer || writerMayBeRunning(*writer, found.ftLastWriteTime)) continue;
    DeleteFileW(fileCallPath(folder + found.cFileName).c_str());
  } while (FindNextFileW(search.get(), &found));
}

bool writeFileWhole(const std::wstring& path, std::string_view bytes) {
  // The same folder, so the move is a rename on one volume; a name of this
  // process's own, so two copies of the program starting together never
  // write into one temporary file. Hidden, like the file it becomes.
  // Each name past MAX_PATH in the extended-length form: the temporary's
  // name is longer than the file's and may cross it alone.
  const std::wstring target = fileCallPath(path);
  const std::wstring temporary = fileCallPath(temporaryFor(path, GetCurrentProcessId()));
  bool ok = false;
  {
    UniqueFile file(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN,
                                nullptr));
    if (!file) return false;
    const std::size_t half = bytes.size() / 2;
    ok = writeAll(file.get(), bytes.data(), half);
    testReport("file write half way");
    testPause(L"KIT_WRITE");  // lets a test kill the program half way
    ok = ok && writeAll(file.get(), bytes.data() + half, bytes.size() - half);
    // The data must be on the disk before the name points at it: after a
    // power loss the rename could otherwise survive and the data not.
    ok = ok && FlushFileBuffers(file.get());
  }
  if (ok) ok = MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
  if (!ok) DeleteFileW(temporary.c_str());
  return ok;
}

}  // namespace pelk::win
